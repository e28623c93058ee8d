// The CP437 character set: the glyph shown for each byte and the byte typed for a character.
//
// The text room, the platform's bottom: the characters the program deals in,
// with no system call in it. CP437 is the one character set of the screen and
// the catalogue; UTF-8 is what the Linux side speaks (the keys typed, the
// names on disk). Its face: this header (CP437 glyphs and the bytes typed),
// utf8_decoder.h (UTF-8 byte by byte), shown_path.h (a path as CP437 text),
// ascii_case.h (letter case whatever the locale) and byte_chunks.h (sixteen
// bytes of a line compared at once). Pure functions: call them from
// anywhere; they keep no state.
#pragma once

// The Unicode character shown for a CP437 byte: 0x00 and 0x20 are blank,
// 0x01-0x1F and 0x7F the pictures, 0x80-0xFF the letters, boxes and signs.
char32_t cp437ToUnicode(unsigned char byte);

// What a terminal whose locale is not UTF-8 shows for the byte: ASCII as
// itself, '=' for the double horizontal line, '-' for the single one, '|' for
// the vertical lines, '+' for every corner, tee and cross, '*' for the square
// root sign, blank for 0x00 and 0xFF, '?' for every other byte.
char cp437ToAscii(unsigned char byte);

// The key code 0x80-0xFF that CP437 has for a typed character, or -1 when it
// has none there. ASCII is not looked up here, and neither are the pictures
// at 0x01-0x1F and 0x7F: they are never keys.
int unicodeToCp437Key(char32_t character);
