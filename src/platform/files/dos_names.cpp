// DOS names and picture names, by their bytes alone.
#include "platform/files/detail/dos_names.h"

#include <cstring>

#include "platform/text/ascii_case.h"

// Both tests judge a name by its bytes alone and never touch the disk: one accepts a single-dot
// 8.3 name, the other a .gif ending in either case.
bool isDosName(const char* name) {
  static const char reserved[] = "/\\:*?\"<>|+,;=[]";
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr || std::strchr(dot + 1, '.') != nullptr) return false;
  std::size_t base = static_cast<std::size_t>(dot - name);
  std::size_t extension = std::strlen(dot + 1);
  if (base < 1 || base > 8 || extension < 1 || extension > 3) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (c == dot) continue;
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x21 || byte > 0x7E || std::strchr(reserved, byte) != nullptr) return false;
  }
  return true;
}

bool hasGifExtension(const char* name) {
  const std::size_t length = std::strlen(name);
  // Longer than 4, not equal: ".gif" with nothing before the dot does not count.
  return length > 4 && sameIgnoringAsciiCase(name + length - 4, ".GIF");
}
