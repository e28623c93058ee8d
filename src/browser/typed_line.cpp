// The text typed after a message of the box: the name to find, the words to search for.
#include "browser/typed_line.h"

#include <vector>

#include "platform/console/console.h"
#include "platform/console/line_input.h"

std::string typedText(int characters) {
  // The input's capacity counts the Enter that ends it.
  const int capacity = characters + 1;
  std::vector<char> input(2 + static_cast<std::size_t>(capacity), '\0');
  input[0] = static_cast<char>(capacity);
  setCursorShape(CURSOR_NORMAL);
  const LineEnd end = lineInputOrEscape(input.data(), refusedInTypedLine);
  setCursorShape(CURSOR_HIDDEN);
  if (end == LineEnd::escape) return {};
  return std::string(input.data() + 2, static_cast<unsigned char>(input[1]));
}
