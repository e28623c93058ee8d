// CP437 text as the user's locale writes it, for text that leaves the program (the printout).
#pragma once

#include <array>
#include <string>

// For each CP437 byte, the bytes it becomes in the character set of the
// locale's LC_CTYPE as set now: under UTF-8 the character's UTF-8 form;
// under another character set that has the character, its byte there, else
// '?'; where the locale is plain ASCII (the C locale), or its character set
// is unknown to the system, the CP437 byte itself. Bytes below 0x80 (ASCII
// and the control codes: line feed, form feed) are always themselves.
class LocaleText {
 public:
  LocaleText();
  std::string convert(const char* bytes, std::size_t count) const;
  // The locale's character set, as the system names it.
  const std::string& characterSet() const { return characterSet_; }

 private:
  std::string characterSet_;
  std::array<std::string, 256> forms_;
};
