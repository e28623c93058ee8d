// Encoding one Unicode character as UTF-8.
#include "support/utf8_text.h"

std::string utf8Bytes(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88. Values above U+FFFF do not fit
    // this form.
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}
