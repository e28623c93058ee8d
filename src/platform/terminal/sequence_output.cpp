// Writing a picture's bytes with their closing held ready for a cut.
#include "platform/terminal/sequence_output.h"

#include <algorithm>

#include "platform/terminal/detail/terminal_output.h"

namespace {

// ST: ends a DCS (sixel), an APC (kitty) or an OSC (iTerm2) cut short, and
// aborts a control sequence; on a terminal outside any it does nothing.
constexpr char SEQUENCE_END[] = "\x1b\\";
// Ends a kitty transfer in chunks, the rest of its data never sent.
constexpr char KITTY_LAST_CHUNK[] = "\x1b_Gm=0\x1b\\";
constexpr char NORMAL_ATTRIBUTE[] = "\x1b[0m";

enum class Place { text, escape, controlSequence, string, stringEscape };

}  // namespace

std::string sequenceClosing(const std::string& bytes, std::size_t written) {
  written = std::min(written, bytes.size());
  Place place = Place::text;
  bool kittyOpen = false;     // a transfer's chunks still to come
  std::size_t stringAt = 0;   // where the string sequence's body begins
  bool kittyCommand = false;  // the string is a kitty command
  for (std::size_t i = 0; i < written; ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    switch (place) {
      case Place::text:
        if (byte == 0x1b) place = Place::escape;
        break;
      case Place::escape:
        if (byte == '[') {
          place = Place::controlSequence;
        } else if (byte == 'P' || byte == '_' || byte == ']' || byte == '^' || byte == 'X') {
          place = Place::string;
          stringAt = i + 1;
          kittyCommand = byte == '_' && i + 1 < bytes.size() && bytes[i + 1] == 'G';
        } else {
          place = byte == 0x1b ? Place::escape : Place::text;
        }
        break;
      case Place::controlSequence:
        if (byte >= 0x40 && byte <= 0x7e) place = Place::text;
        if (byte == 0x1b) place = Place::escape;
        break;
      case Place::string:
        if (byte == 0x1b) place = Place::stringEscape;
        if (byte == 0x07 && bytes[stringAt - 1] == ']') place = Place::text;  // OSC by BEL
        break;
      case Place::stringEscape:
        if (byte == '\\') {
          if (kittyCommand) {
            // The command's keys, before its payload: m=1 says chunks follow.
            const std::string body = bytes.substr(stringAt + 1, i - 1 - (stringAt + 1));
            const std::string keys = "," + body.substr(0, body.find(';'));
            kittyOpen = keys.find(",m=1") != std::string::npos;
          }
          place = Place::text;
        } else {
          place = byte == 0x1b ? Place::stringEscape : Place::string;
        }
        break;
    }
  }
  std::string closing;
  if (place != Place::text) closing += SEQUENCE_END;
  if ((place == Place::string || place == Place::stringEscape) && kittyCommand && !kittyOpen) {
    // A kitty command cut short that begins a transfer (not a deletion):
    // the ST above ends it, and its transfer is under way.
    const std::string body =
        written > stringAt + 1 ? bytes.substr(stringAt + 1, written - (stringAt + 1)) : "";
    const std::string keys = "," + body.substr(0, body.find(';'));
    kittyOpen = keys.find(",a=T") != std::string::npos || keys.find(",a=t") != std::string::npos ||
                keys.find(",m=1") != std::string::npos;
  }
  if (kittyOpen) closing += KITTY_LAST_CHUNK;
  closing += NORMAL_ATTRIBUTE;
  return closing;
}

bool writeWholeSequence(int descriptor, const std::string& bytes, long long stallMs) {
  return writeSequenceToTerminal(
      descriptor, bytes.data(), bytes.size(), stallMs, [&bytes](std::size_t written) {
        return written == 0 ? std::string() : sequenceClosing(bytes, written);
      });
}
