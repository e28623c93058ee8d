// Turning a UTF-8 path into CP437 text for the screen.
#include "platform/shown_path.h"

#include "platform/cp437.h"

namespace {

constexpr char UNSHOWN = '?';

// The length of the UTF-8 character that `lead` starts, and its payload
// bits; 0 for a byte that starts none.
int utf8Length(unsigned char lead, char32_t& bits) {
  int length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    bits = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    bits = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    bits = lead & 0x07;
  }
  return length;
}

// Decodes the character at `at`; moves `at` past the bytes it takes (one
// byte only when they are no well-formed character). -1: no character.
long nextCharacter(const std::string& text, std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  char32_t character = 0;
  const int length = utf8Length(lead, character);
  if (length == 0 || at + static_cast<std::size_t>(length - 1) > text.size()) return -1;
  for (int i = 1; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i - 1)]);
    if ((byte & 0xC0) != 0x80) return -1;
    character = (character << 6) | (byte & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < smallest[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF))
    return -1;
  at += static_cast<std::size_t>(length - 1);
  return static_cast<long>(character);
}

}  // namespace

std::string shownPath(const std::string& path) {
  std::string shown;
  std::size_t at = 0;
  while (at < path.size()) {
    const long character = nextCharacter(path, at);
    if (character >= 0x20 && character < 0x7F) {
      shown += static_cast<char>(character);
      continue;
    }
    const int byte = character >= 0 ? unicodeToCp437Key(static_cast<char32_t>(character)) : -1;
    shown += byte >= 0 ? static_cast<char>(byte) : UNSHOWN;
  }
  return shown;
}
