// Letter case by ASCII's rules alone, whatever the locale: for names and batch-file words.
#pragma once

#include <string>
#include <string_view>

// 'a'-'z' as 'A'-'Z'; every other byte as it is. The locale's rules do not
// apply: under Turkish rules the capital of 'i' is no single byte, and a
// name comparison by them would not match "gif" with "GIF".
constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The name with its ASCII letters upper-cased, as DOS keeps names.
inline std::string asciiUpperCased(std::string_view name) {
  std::string upper(name);
  for (char& byte : upper) byte = asciiUpper(byte);
  return upper;
}

constexpr bool isAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The two names are the same but for the case of ASCII letters.
constexpr bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}
