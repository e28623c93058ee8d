// The locale's form of every CP437 byte: UTF-8 from the program's own table, other sets through iconv.
#include "platform/text/locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>

#include "platform/text/cp437.h"
#include "platform/text/unicode_text.h"

namespace {

std::string utf8Of(char32_t character) {
  std::string text;
  appendUtf8(text, character);
  return text;
}

// The C locale's set, by the names glibc and others give it.
bool isPlainAscii(const std::string& set) {
  return set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII" || set == "646";
}

}  // namespace

// The whole table is built here, so setlocale must have run before; a later change of locale
// leaves the forms as they are.
LocaleText::LocaleText() : characterSet_(nl_langinfo(CODESET)) {
  for (int byte = 0; byte < 0x80; ++byte) forms_[byte] = std::string(1, static_cast<char>(byte));
  const bool utf8 = characterSet_ == "UTF-8" || characterSet_ == "utf8";
  // The value -1 is also what iconv_open returns on failure, so plain ASCII and an unknown set
  // take the same path below.
  iconv_t converter = (utf8 || isPlainAscii(characterSet_))
                          ? reinterpret_cast<iconv_t>(-1)
                          : iconv_open(characterSet_.c_str(), "CP437");
  for (int byte = 0x80; byte < 0x100; ++byte) {
    std::string& form = forms_[byte];
    if (utf8) {
      form = utf8Of(cp437ToUnicode(static_cast<unsigned char>(byte)));
    } else if (converter == reinterpret_cast<iconv_t>(-1)) {
      form = std::string(1, static_cast<char>(byte));
    } else {
      char in[1] = {static_cast<char>(byte)};
      char out[8];
      char* inAt = in;
      char* outAt = out;
      std::size_t inLeft = 1, outLeft = sizeof out;
      // Back to the initial shift state, so that no byte's form depends on the one converted
      // before it.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      // A form longer than the eight bytes of out fails here too, and becomes '?'.
      const bool converted =
          iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) &&
          inLeft == 0;
      form = converted ? std::string(out, static_cast<std::size_t>(outAt - out)) : "?";
    }
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
}

std::string LocaleText::convert(const char* bytes, std::size_t count) const {
  std::string text;
  text.reserve(count);
  // Where char is signed, byte 0xC4 is -60; without the cast it would index far outside the 256
  // forms.
  for (std::size_t i = 0; i < count; ++i) text += forms_[static_cast<unsigned char>(bytes[i])];
  return text;
}
