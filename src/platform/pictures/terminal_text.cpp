// Names and CP437 text converted for the terminal, with the width of every character.
#include "platform/pictures/terminal_text.h"

#include <cwchar>

#include "platform/text/cp437.h"
#include "platform/text/unicode_text.h"
#include "platform/text/utf8_decoder.h"

namespace {

std::string utf8Of(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

ShownCharacter shown(char32_t c, bool utf8) {
  if (c >= 0x20 && c < 0x7F) return ShownCharacter{std::string(1, static_cast<char>(c)), 1};
  if (utf8 && c >= 0xA0) {
    // Combining marks (0) and unprintable characters (-1) fall through to "?", so each entry takes
    // one or two columns.
    const int width = wcwidth(static_cast<wchar_t>(c));
    if (width == 1 || width == 2) return ShownCharacter{utf8Of(c), width};
  }
  return ShownCharacter{"?", 1};
}

}  // namespace

std::vector<ShownCharacter> terminalName(const std::string& name, bool utf8) {
  std::vector<ShownCharacter> out;
  Utf8Decoder decoder;
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(name[i]));
    if (step == Utf8Decoder::Step::character) out.push_back(shown(decoder.character(), utf8));
    if (step == Utf8Decoder::Step::dropped || step == Utf8Decoder::Step::interrupted)
      out.push_back(ShownCharacter{"?", 1});
    // An interrupting byte is fed again: when a letter cuts a sequence short, "?" comes first,
    // then the letter itself.
    if (step != Utf8Decoder::Step::interrupted) ++i;
  }
  if (decoder.abandon() > 0) out.push_back(ShownCharacter{"?", 1});
  return out;
}

std::string terminalCp437(const std::string& text, bool utf8) {
  std::string out;
  for (unsigned char byte : text) {
    // Control bytes are the console writer's, never glyphs here.
    if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
      continue;
    }
    out += utf8 ? utf8Of(cp437ToUnicode(byte)) : std::string(1, cp437ToAscii(byte));
  }
  return out;
}
