// The UTF-8 decoding steps: lead bytes, continuation bytes, and the forms that are no character.
#include "platform/text/utf8_decoder.h"

// Decodes UTF-8 as a small state machine. While nothing is pending, feed passes the byte to begin;
// otherwise it shifts six more bits into character_. Sequences that fail end in drop, which clears
// the counters so that the next byte starts afresh.
Utf8Decoder::Step Utf8Decoder::drop(std::size_t bytes, Step step) {
  dropped_ = bytes;
  continuationBytesLeft_ = 0;
  taken_ = 0;
  return step;
}

Utf8Decoder::Step Utf8Decoder::begin(unsigned char byte) {
  if (byte < 0x80) {
    character_ = byte;
    return Step::character;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    character_ = byte & 0x1F;
    continuationBytesLeft_ = 1;
    smallestCharacter_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    character_ = byte & 0x0F;
    continuationBytesLeft_ = 2;
    smallestCharacter_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    character_ = byte & 0x07;
    continuationBytesLeft_ = 3;
    smallestCharacter_ = 0x10000;
  } else {
    return drop(1, Step::dropped);  // a continuation byte, 0xC0, 0xC1, 0xF5-0xFF
  }
  taken_ = 1;
  return Step::pending;
}

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
  if (!pending()) return begin(byte);
  // taken_ does not count this byte, so dropped() covers only the bytes before it.
  if ((byte & 0xC0) != 0x80) return drop(taken_, Step::interrupted);
  character_ = (character_ << 6) | (byte & 0x3F);
  ++taken_;
  if (--continuationBytesLeft_ > 0) return Step::pending;
  // Checked once all bits are in: E0 80 AF yields 0x2F, below the 0x800 that three bytes require,
  // so all three are dropped.
  const bool wellFormed = character_ >= smallestCharacter_ && character_ <= 0x10FFFF &&
                          !(character_ >= 0xD800 && character_ <= 0xDFFF);
  if (!wellFormed) return drop(taken_, Step::dropped);
  taken_ = 0;
  return Step::character;
}

// The count is saved first because drop sets taken_ to 0.
std::size_t Utf8Decoder::abandon() {
  const std::size_t begun = taken_;
  drop(begun, Step::dropped);
  return begun;
}
