// Turning a UTF-8 path into CP437 text for the screen.
#include "platform/text/shown_path.h"

#include "platform/text/cp437.h"
#include "platform/text/utf8_decoder.h"

namespace {

constexpr char UNSHOWN = '?';

// A character as the byte the screen shows for it.
char shownCharacter(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  const int byte = unicodeToCp437Key(character);
  return byte >= 0 ? static_cast<char>(byte) : UNSHOWN;
}

}  // namespace

std::string shownPath(const std::string& path) {
  std::string shown;
  Utf8Decoder utf8;
  for (std::size_t at = 0; at < path.size();) {
    const Utf8Decoder::Step step = utf8.feed(static_cast<unsigned char>(path[at]));
    if (step != Utf8Decoder::Step::interrupted) ++at;
    if (step == Utf8Decoder::Step::character) {
      shown += shownCharacter(utf8.character());
    } else if (step != Utf8Decoder::Step::pending) {
      shown.append(utf8.dropped(), UNSHOWN);  // every byte that is no character
    }
  }
  shown.append(utf8.abandon(), UNSHOWN);
  return shown;
}
