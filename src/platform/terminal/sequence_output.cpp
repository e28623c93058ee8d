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

// Where the bytes written so far leave the terminal, followed as the write
// goes on: each byte is looked at once, however often the write waits.
class SequenceScan {
 public:
  explicit SequenceScan(const std::string& bytes) : bytes_(bytes) {}
  void advanceTo(std::size_t written);
  std::string closing() const;

 private:
  // The keys of the kitty command whose body runs from stringAt_ + 1 to `end`.
  std::string kittyKeys(std::size_t end) const {
    if (end <= stringAt_ + 1) return ",";
    const std::string body = bytes_.substr(stringAt_ + 1, end - (stringAt_ + 1));
    return "," + body.substr(0, body.find(';'));
  }

  const std::string& bytes_;
  std::size_t at_ = 0;  // bytes looked at
  Place place_ = Place::text;
  bool kittyOpen_ = false;     // a transfer's chunks still to come
  std::size_t stringAt_ = 0;   // where the string sequence's body begins
  bool kittyCommand_ = false;  // the string is a kitty command
};

void SequenceScan::advanceTo(std::size_t written) {
  written = std::min(written, bytes_.size());
  for (; at_ < written; ++at_) {
    const unsigned char byte = static_cast<unsigned char>(bytes_[at_]);
    switch (place_) {
      case Place::text:
        if (byte == 0x1b) place_ = Place::escape;
        break;
      case Place::escape:
        if (byte == '[') {
          place_ = Place::controlSequence;
        } else if (byte == 'P' || byte == '_' || byte == ']' || byte == '^' || byte == 'X') {
          place_ = Place::string;
          stringAt_ = at_ + 1;
          kittyCommand_ = byte == '_' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == 'G';
        } else {
          place_ = byte == 0x1b ? Place::escape : Place::text;
        }
        break;
      case Place::controlSequence:
        if (byte >= 0x40 && byte <= 0x7e) place_ = Place::text;
        if (byte == 0x1b) place_ = Place::escape;
        break;
      case Place::string:
        if (byte == 0x1b) place_ = Place::stringEscape;
        if (byte == 0x07 && bytes_[stringAt_ - 1] == ']') place_ = Place::text;  // OSC by BEL
        break;
      case Place::stringEscape:
        if (byte == '\\') {
          // A kitty command's keys, before its payload: m=1 says chunks follow.
          if (kittyCommand_) kittyOpen_ = kittyKeys(at_ - 1).find(",m=1") != std::string::npos;
          place_ = Place::text;
        } else {
          place_ = byte == 0x1b ? Place::stringEscape : Place::string;
        }
        break;
    }
  }
}

std::string SequenceScan::closing() const {
  std::string closing;
  if (place_ != Place::text) closing += SEQUENCE_END;
  bool kittyOpen = kittyOpen_;
  // A kitty command cut short is ended by the ST above as it stands: a
  // transfer is under way after it only when its keys so far say that
  // chunks follow (m=1), whether it began the transfer or went on with it.
  if ((place_ == Place::string || place_ == Place::stringEscape) && kittyCommand_)
    kittyOpen = kittyKeys(at_).find(",m=1") != std::string::npos;
  if (kittyOpen) closing += KITTY_LAST_CHUNK;
  closing += NORMAL_ATTRIBUTE;
  return closing;
}

}  // namespace

std::string sequenceClosing(const std::string& bytes, std::size_t written) {
  SequenceScan scan(bytes);
  scan.advanceTo(written);
  return scan.closing();
}

bool writeWholeSequence(int descriptor, const std::string& bytes, long long stallMs) {
  SequenceScan scan(bytes);
  return writeSequenceToTerminal(descriptor, bytes.data(), bytes.size(), stallMs,
                                 [&scan](std::size_t written) {
                                   if (written == 0) return std::string();
                                   scan.advanceTo(written);
                                   return scan.closing();
                                 });
}
