// A path of the file system as CP437 text that the screen can show.
#pragma once

#include <string>

// The path's characters as CP437 bytes. Linux names are UTF-8: printable
// ASCII stays itself, a character that CP437 has in its upper half becomes
// that byte, and everything else (control characters, DEL, characters CP437
// lacks, bytes that are no UTF-8) becomes '?'. No byte of the result is a
// control of the console writer.
std::string shownPath(const std::string& path);
