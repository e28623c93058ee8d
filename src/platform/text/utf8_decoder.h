// UTF-8 decoded byte by byte: the one rule of what is a character, for the keys typed and the names shown.
#pragma once

#include <cstddef>

// Fed the bytes of UTF-8 text one at a time. A byte below 0x80 is a
// character by itself; a lead byte (0xC2-0xDF, 0xE0-0xEF, 0xF0-0xF4) begins
// one of two, three or four bytes, whose other bytes are continuation bytes
// (0x80-0xBF). A character that is an overlong form, a surrogate or beyond
// U+10FFFF is none, and so is any other byte of 0x80 and above on its own.
class Utf8Decoder {
 public:
  enum class Step {
    pending,      // the byte is taken; the character begun needs more
    character,    // the byte is taken and ends a character: character()
    dropped,      // the byte is taken; it and the bytes begun before it are
                  // no character (dropped() of them in all)
    interrupted,  // the byte cannot continue the character begun: the bytes
                  // before it are no character (dropped()); the byte is not
                  // taken and is the caller's to feed again
  };
  Step feed(unsigned char byte);
  // Ends a character begun: the number of its bytes, which are no character
  // (0 when none was begun).
  std::size_t abandon();
  // True while a character begun waits for its next byte.
  bool pending() const { return continuationBytesLeft_ > 0; }
  char32_t character() const { return character_; }
  std::size_t dropped() const { return dropped_; }

 private:
  Step begin(unsigned char byte);
  Step drop(std::size_t bytes, Step step);

  char32_t character_ = 0;
  char32_t smallestCharacter_ = 0;
  int continuationBytesLeft_ = 0;
  std::size_t taken_ = 0;  // bytes of the character begun
  std::size_t dropped_ = 0;
};
