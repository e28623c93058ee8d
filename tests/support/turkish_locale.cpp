// Making and entering the Turkish locale for tests of case rules.
#include "support/turkish_locale.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <clocale>
#include <filesystem>
#include <stdexcept>

#include "support/program_runner.h"
#include "support/shell_quote.h"

namespace {

bool systemHasTurkish() {
  // Loading the locale as a separate object tests for it without changing the locale the process
  // runs in.
  locale_t turkish = newlocale(LC_CTYPE_MASK, TURKISH_LOCALE, static_cast<locale_t>(nullptr));
  if (turkish == static_cast<locale_t>(nullptr)) return false;
  freelocale(turkish);
  return true;
}

std::string madeTurkishLocale() {
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char pattern[] = "/tmp/zantor-locale-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Static because the exit handler captures nothing. It is constructed before the handler is
  // registered, so at exit the handler runs first and still finds the string alive.
  static const std::string directory = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  });
  ProgramRun run;
  run.argv = {"localedef", "-i", "tr_TR", "-f", "UTF-8", directory + "/" + TURKISH_LOCALE};
  run.timeout = std::chrono::seconds(120);
  const ProgramResult result = runChildProgram(run);
  if (result.status != 0)
    throw std::runtime_error("localedef could not make " + std::string(TURKISH_LOCALE) +
                             " (is Debian's locales package installed?): " + result.standardError);
  return directory;
}

}  // namespace

const std::string& turkishLocalePath() {
  // Worked out on the first call and kept, so localedef does not run again for later callers.
  static const std::string path = systemHasTurkish() ? std::string() : madeTurkishLocale();
  return path;
}

std::string turkishLocaleAssignments() {
  std::string text = std::string("LANG=") + TURKISH_LOCALE + " LC_ALL=" + TURKISH_LOCALE;
  if (!turkishLocalePath().empty()) text += " LOCPATH=" + shellQuoted(turkishLocalePath());
  return text;
}

TurkishLocale::TurkishLocale() {
  const std::string& path = turkishLocalePath();
  // The value is copied because setenv may invalidate the pointer. The flag tells a variable set
  // to the empty string from one not set at all, which the destructor must unset.
  if (const char* old = getenv("LOCPATH")) {
    hadLocpath_ = true;
    oldLocpath_ = old;
  }
  // This has to come before setlocale, which looks up LOCPATH when it loads the locale.
  if (!path.empty()) setenv("LOCPATH", path.c_str(), 1);
  const bool entered = std::setlocale(LC_ALL, TURKISH_LOCALE) != nullptr;
  // The case rules that break an ASCII comparison: no capital for 'i'. The
  // call goes through a volatile pointer: inlined, its table could be read
  // before the locale changed.
  int (*volatile upper)(int) = std::toupper;
  active_ = entered && upper('i') == 'i';
}

TurkishLocale::~TurkishLocale() {
  std::setlocale(LC_ALL, "C");
  if (hadLocpath_)
    setenv("LOCPATH", oldLocpath_.c_str(), 1);
  else
    unsetenv("LOCPATH");
}
