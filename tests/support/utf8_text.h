// A character as UTF-8 bytes, for tests that write or expect what a UTF-8 terminal shows.
#pragma once

#include <string>

// The UTF-8 bytes of a character of the Basic Multilingual Plane (U+0000 to
// U+FFFF, where every CP437 glyph is).
std::string utf8Bytes(char32_t character);
