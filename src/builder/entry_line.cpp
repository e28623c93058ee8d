// The entry line of one picture in its fixed columns: the name field, the facts, the size, date and time.
#include "builder/entry_line.h"

#include "builder/gif_header.h"
#include "platform/text/shown_path.h"

namespace {

struct DecodedDate {
  int month, day, year;
};
struct DecodedTime {
  int hour, minute;
  char letter;
};

DecodedDate decodeDate(uint16_t date) {
  // The top seven bits count years from 1980, and the line shows two digits: 44 gives 124, then
  // 24.
  int year = (date >> 9) + 80;
  if (year >= 100) year -= 100;
  return {(date >> 5) & 0x0F, date & 0x1F, year};
}

// The 12-hour clock: hour 0 is 12a, 12 is 12p, 13 to 23 are 1p to 11p.
DecodedTime decodeTime(uint16_t time) {
  int hour = time >> 11;
  char letter = hour >= 12 ? 'p' : 'a';
  if (hour == 0)
    hour = 12;
  else if (hour > 12)
    hour -= 12;
  // The low five bits, the seconds in steps of two, are dropped.
  return {hour, (time >> 5) & 0x3F, letter};
}

// The fields are written by hand, not by snprintf: the scan writes a line
// for every picture, and formatting them took a third of a large build.

// `text`, at least `width` characters: blanks after it (`left`) or before.
void appendText(std::string& line, const char* text, std::size_t length, std::size_t width,
                bool left) {
  const std::size_t fill = length < width ? width - length : 0;
  if (!left) line.append(fill, ' ');
  line.append(text, length);
  if (left) line.append(fill, ' ');
}

// `value` in decimal, at least `width` characters wide: `fill` before it,
// or blanks after it (`left`), as printf's %Nd, %0Nd and %-Nd write it.
void appendNumber(std::string& line, long value, std::size_t width, char fill = ' ',
                  bool left = false) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = end;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t length = static_cast<std::size_t>(end - start) + (value < 0 ? 1 : 0);
  const std::size_t padding = length < width ? width - length : 0;
  if (!left && fill == ' ') line.append(padding, ' ');
  if (value < 0) line += '-';
  if (!left && fill != ' ') line.append(padding, fill);
  line.append(start, end);
  if (left) line.append(padding, ' ');
}

// "%-8s %3s  ": the name field, base and extension.
void appendName(std::string& line, const std::string& foundName) {
  const std::string::size_type dot = foundName.find('.');
  const std::size_t baseLength = dot == std::string::npos ? foundName.size() : dot;
  appendText(line, foundName.data(), baseLength, 8, true);
  line += ' ';
  const std::size_t extension = dot == std::string::npos ? foundName.size() : dot + 1;
  appendText(line, foundName.data() + extension, foundName.size() - extension, 3, false);
  line += "  ";
}

// "%3s %4dx%3dx%-3d %c%c  ": the version, width x height x colours, the letters.
void appendFacts(std::string& line, const GifFacts& facts) {
  const std::string version = versionText(facts);
  appendText(line, version.data(), version.size(), 3, false);
  line += ' ';
  appendNumber(line, facts.width, 4);
  line += 'x';
  appendNumber(line, facts.height, 3);
  line += 'x';
  appendNumber(line, facts.colours, 3, ' ', true);
  line += ' ';
  line += facts.tableLetter;
  line += facts.interlaceLetter;
  line += "  ";
}

// "%7li  %02d-%02d-%02d  %2d:%02d%c\n": the size, the date and the time.
void appendSizeDateTime(std::string& line, uint32_t size, uint16_t date, uint16_t time) {
  const DecodedDate day = decodeDate(date);
  const DecodedTime clock = decodeTime(time);
  appendNumber(line, static_cast<long>(size), 7);
  line += "  ";
  appendNumber(line, day.month, 2, '0');
  line += '-';
  appendNumber(line, day.day, 2, '0');
  line += '-';
  appendNumber(line, day.year, 2, '0');
  line += "  ";
  appendNumber(line, clock.hour, 2);
  line += ':';
  appendNumber(line, clock.minute, 2, '0');
  line += clock.letter;
  line += '\n';
}

}  // namespace

std::string formatEntryLine(const std::string& foundName, const GifFacts* facts, uint32_t size,
                            uint16_t date, uint16_t time) {
  std::string line;
  line.reserve(64);
  appendName(line, foundName);
  if (facts == nullptr)
    line += "ERROR in GIF file    ";
  else
    appendFacts(line, *facts);
  appendSizeDateTime(line, size, date, time);
  return line;
}

std::string withLongNameTail(const std::string& line, const std::string& longName) {
  static const char SEPARATOR[] = "  ";
  // The line must not be empty, or this subtraction would wrap around.
  const std::size_t length = line.size() - 1;  // before the line end
  const std::size_t separator = sizeof SEPARATOR - 1;
  // At least one character of the name has to fit after the separator. A line of 60 characters
  // leaves 78 - 60 - 2 = 16 for it; one of 76 leaves none and goes back unchanged.
  if (length + separator >= ENTRY_LINE_LIMIT) return line;
  const std::string tail = shownPath(longName).substr(0, ENTRY_LINE_LIMIT - length - separator);
  if (tail.empty()) return line;
  return line.substr(0, length) + SEPARATOR + tail + '\n';
}
