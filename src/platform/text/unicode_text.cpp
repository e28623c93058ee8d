// CP437 and UTF-8 text read as Unicode characters, and characters written as UTF-8.
#include "platform/text/unicode_text.h"

#include "platform/text/cp437.h"
#include "platform/text/utf8_decoder.h"

// Turns CP437 or UTF-8 bytes into a list of TextCharacter entries, and writes one character back
// as UTF-8. The CP437 reader makes one entry for each byte. The UTF-8 reader drives a Utf8Decoder
// and keeps the bytes that form no character as entries that are not valid, so no input byte is
// lost.
std::vector<TextCharacter> cp437Characters(std::string_view text) {
  std::vector<TextCharacter> characters;
  characters.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7F;
    characters.push_back({control ? char32_t{byte} : cp437ToUnicode(byte), true, 0});
  }
  return characters;
}

std::vector<TextCharacter> utf8Characters(std::string_view text) {
  std::vector<TextCharacter> characters;
  characters.reserve(text.size());
  Utf8Decoder decoder;
  std::size_t begun = 0;  // where the character being decoded began
  const auto dropBytes = [&](std::size_t from, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
      characters.push_back({0, false, static_cast<unsigned char>(text[from + k])});
  };
  for (std::size_t at = 0; at < text.size();) {
    if (!decoder.pending()) begun = at;
    switch (decoder.feed(static_cast<unsigned char>(text[at]))) {
      case Utf8Decoder::Step::pending:
        ++at;
        break;
      case Utf8Decoder::Step::character:
        characters.push_back({decoder.character(), true, 0});
        ++at;
        break;
      case Utf8Decoder::Step::dropped:
        ++at;
        // The last byte is already counted in at, so the run starts dropped() bytes back: ED A0 80
        // at offset 0 gives at 3, dropped 3, start 0.
        dropBytes(at - decoder.dropped(), decoder.dropped());
        break;
      case Utf8Decoder::Step::interrupted:
        // For E2 82 41 the two bytes from begun are recorded and at stays on 41. The decoder is no
        // longer pending, so the second feed takes it.
        dropBytes(begun, decoder.dropped());
        break;  // the byte is fed again
    }
  }
  if (decoder.pending()) {
    const std::size_t count = decoder.abandon();
    dropBytes(text.size() - count, count);
  }
  return characters;
}

// U+20AC takes the three-byte branch and comes out as E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
