// Text of the catalogue and of the file system as Unicode characters, for output in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One character of a text: a Unicode character, or a byte that is none
// (a file name whose bytes are not UTF-8).
struct TextCharacter {
  char32_t character = 0;
  bool valid = true;
  unsigned char byte = 0;  // the byte itself when not valid
};

// CP437 text: bytes 0x20-0x7E as ASCII, the upper half as the letters and
// signs CP437 has there, and 0x00-0x1F and 0x7F as the control characters
// they are in a text file, not as the pictures the screen shows for them.
std::vector<TextCharacter> cp437Characters(std::string_view text);

// UTF-8 text, as Linux names files: every byte that begins or continues no
// character by UTF-8's rules is a character that is not valid.
std::vector<TextCharacter> utf8Characters(std::string_view text);

// The character in UTF-8, appended.
void appendUtf8(std::string& out, char32_t character);
