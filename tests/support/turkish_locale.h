// The Turkish locale for tests of case rules: made with localedef when the system has none.
#pragma once

#include <string>

// The name of the locale whose case rules differ from ASCII's: its capital of
// 'i' is the dotted I, which no single byte holds, so toupper('i') is 'i'.
inline constexpr const char TURKISH_LOCALE[] = "tr_TR.UTF-8";

// The LOCPATH under which TURKISH_LOCALE can be loaded: empty when the
// system has it; otherwise a directory of this test program, where localedef
// made it once (removed at exit). Throws std::runtime_error when it cannot
// be had (the locale sources of Debian's `locales` package are missing).
const std::string& turkishLocalePath();

// The environment assignments that put a program into the Turkish locale
// ("LANG=... LC_ALL=... LOCPATH=..."), for a shell command line.
std::string turkishLocaleAssignments();

// Puts this process into the Turkish locale (every category) for its
// lifetime, and back into the "C" locale afterwards.
class TurkishLocale {
 public:
  TurkishLocale();
  ~TurkishLocale();
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  // True when the locale really is in force and folds case its own way.
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool hadLocpath_ = false;
  std::string oldLocpath_;
};
