// Text for the cells around a picture: names in the terminal's own character set, CP437 text as glyphs.
#pragma once

#include <string>
#include <vector>

// One character as the terminal shows it: its bytes and the cells it takes.
struct ShownCharacter {
  std::string bytes;
  int width = 1;
};

// A name as the file system holds it (UTF-8), character by character: on a
// UTF-8 terminal each printable character the terminal shows one or two
// cells wide as itself; elsewhere printable ASCII as itself. Every other
// character, control characters and bytes that are no UTF-8 among them, is
// '?', so no name can act on the terminal.
std::vector<ShownCharacter> terminalName(const std::string& name, bool utf8);

// CP437 text (as the catalogue holds it) as the terminal's characters: the
// glyph's UTF-8 on a UTF-8 terminal, else its ASCII stand-in; one cell each.
std::string terminalCp437(const std::string& text, bool utf8);
