// The entry line of one picture, written in its four fixed-column pieces.
#include "builder/entry_line.h"

#include <cstdio>

#include "builder/gif_header.h"
#include "platform/shown_path.h"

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

template <typename... Values>
void appendFormatted(std::string& line, const char* format, Values... values) {
  char piece[128];
  int length = std::snprintf(piece, sizeof piece, format, values...);
  if (length > 0) line.append(piece, static_cast<std::size_t>(length));
}

}  // namespace

std::string formatEntryLine(const std::string& foundName, const GifFacts* facts, uint32_t size,
                            uint16_t date, uint16_t time) {
  std::string::size_type dot = foundName.find('.');
  // Without a dot, the whole name becomes the base and the extension stays empty.
  std::string base = foundName.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : foundName.substr(dot + 1);
  DecodedDate day = decodeDate(date);
  DecodedTime clock = decodeTime(time);

  std::string line;
  // These first 12 characters are the name field that compareKeys sorts by and the viewer turns
  // back into a file name, so their columns must not move: "CAT.GIF" becomes "CAT      GIF".
  appendFormatted(line, "%-8s %3s  ", base.c_str(), extension.c_str());
  if (facts == nullptr) {
    // 21 characters, as wide as the facts usually take, so that size, date and time stay in their
    // columns.
    line += "ERROR in GIF file    ";
  } else {
    appendFormatted(line, "%3s %4dx%3dx%-3d %c%c  ", versionText(*facts).c_str(),
                    static_cast<int>(facts->width), static_cast<int>(facts->height),
                    static_cast<int>(facts->colours), facts->tableLetter, facts->interlaceLetter);
  }
  appendFormatted(line, "%7li  %02d-%02d-%02d  ", static_cast<long>(size), day.month, day.day,
                  day.year);
  appendFormatted(line, "%2d:%02d%c\n", clock.hour, clock.minute, clock.letter);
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
