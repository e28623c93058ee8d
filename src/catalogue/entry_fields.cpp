// Reading an entry line's fixed columns back into its name, facts, size, date, time and long name.
#include "catalogue/entry_fields.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t NAME_FIELD = 12;
constexpr std::size_t TIME_LENGTH = 6;  // "hh:mma"

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A byte loop: find_first_of would call memchr over the two ends for every
// byte of the line, and a search reads every long-named picture's line.
std::string_view withoutLineEnd(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != '\n' && line[end] != '\0') ++end;
  return line.substr(0, end);
}

// "mm-dd-" at `at`: no field before the date holds a '-', so the first such
// text after the name field begins it.
bool beginsDate(std::string_view line, std::size_t at) {
  return at + 6 <= line.size() && isDigit(line[at]) && isDigit(line[at + 1]) &&
         line[at + 2] == '-' && isDigit(line[at + 3]) && isDigit(line[at + 4]) &&
         line[at + 5] == '-';
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    found.push_back(text.substr(start, end - start));
    at = end;
  }
  return found;
}

// A number of decimal digits only; none for anything else or an overflow.
std::optional<long> number(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "87a  640x480x256 GS" by its words: the version, the size (in which the
// blanks that fill a short height stand: "  16x 16x2"), the two letters.
std::optional<PictureFacts> readFacts(const std::vector<std::string_view>& facts) {
  if (facts.size() < 3 || facts.back().size() != 2) return std::nullopt;
  PictureFacts read;
  read.version = std::string(facts[0]);
  std::string joined;
  for (std::size_t k = 1; k + 1 < facts.size(); ++k) joined += facts[k];
  const std::string_view size = joined;
  const std::size_t first = size.find('x');
  const std::size_t second = first == std::string_view::npos ? first : size.find('x', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto width = number(size.substr(0, first));
  const auto height = number(size.substr(first + 1, second - first - 1));
  const auto colours = number(size.substr(second + 1));
  const char table = facts.back()[0], order = facts.back()[1];
  if (!width || !height || !colours || (table != 'G' && table != 'L') ||
      (order != 'I' && order != 'S'))
    return std::nullopt;
  read.width = *width;
  read.height = *height;
  read.colours = *colours;
  read.globalTable = table == 'G';
  read.interlaced = order == 'I';
  return read;
}

// "03-15-94   2:07p" at `at`; `end` receives where it ends.
std::optional<EntryStamp> readStamp(std::string_view line, std::size_t at, std::size_t& end) {
  std::size_t digits = 0;
  while (at + 6 + digits < line.size() && isDigit(line[at + 6 + digits])) ++digits;
  const std::size_t time = at + 6 + digits + 2;
  if (digits < 2 || digits > 3 || time + TIME_LENGTH > line.size() ||
      line.substr(at + 6 + digits, 2) != "  ")
    return std::nullopt;
  const std::string_view clock = line.substr(time, TIME_LENGTH);
  const auto hour = number(clock.substr(0, 2).substr(clock[0] == ' ' ? 1 : 0));
  const auto minute = number(clock.substr(3, 2));
  const char letter = clock[5];
  if (!hour || !minute || clock[2] != ':' || *hour < 1 || *hour > 12 ||
      (letter != 'a' && letter != 'p'))
    return std::nullopt;
  EntryStamp stamp;
  stamp.month = static_cast<int>(*number(line.substr(at, 2)));
  stamp.day = static_cast<int>(*number(line.substr(at + 3, 2)));
  stamp.year = static_cast<int>(*number(line.substr(at + 6, digits)));
  // The 12-hour clock: 12a is midnight, 12p noon.
  stamp.hour = static_cast<int>(*hour % 12) + (letter == 'p' ? 12 : 0);
  stamp.minute = static_cast<int>(*minute);
  end = time + TIME_LENGTH;
  return stamp;
}

}  // namespace

std::string nameFieldAsFileName(std::string_view line) {
  line = withoutLineEnd(line.substr(0, std::min(line.size(), NAME_FIELD)));
  std::string_view base = line.substr(0, std::min<std::size_t>(line.size(), 8));
  const std::size_t blank = base.find(' ');
  if (blank != std::string_view::npos) base = base.substr(0, blank);
  std::string extension;
  if (line.size() > 9)
    for (char c : line.substr(9))
      if (c != ' ') extension += c;
  return extension.empty() ? std::string(base) : std::string(base) + "." + extension;
}

namespace {

// Where the date begins after the name field; past the line when it has none.
std::size_t dateColumn(std::string_view line) {
  std::size_t date = NAME_FIELD;
  while (date < line.size() && !beginsDate(line, date)) ++date;
  return date;
}

// The date and time at `date`, and the long name after them.
void readStampAndLongName(std::string_view line, std::size_t date, EntryFields& fields) {
  std::size_t end = line.size();
  fields.stamp = readStamp(line, date, end);
  if (fields.stamp && line.substr(end).starts_with("  ")) fields.longName = line.substr(end + 2);
}

}  // namespace

namespace {

// The name field, the stamp and the long name of a line without its line
// end whose date begins at `date`.
EntryFields nameFieldsAt(std::string_view line, std::size_t date) {
  EntryFields fields;
  fields.name = nameFieldAsFileName(line);
  fields.longNameMayBeCut = line.size() >= LONGEST_WRITTEN_LINE;
  if (date < line.size()) readStampAndLongName(line, date, fields);
  return fields;
}

}  // namespace

EntryFields readEntryFields(std::string_view line) {
  line = withoutLineEnd(line);
  const std::size_t date = dateColumn(line);
  EntryFields fields = nameFieldsAt(line, date);
  if (date >= line.size()) return fields;
  std::vector<std::string_view> before =
      words(line.substr(std::min(NAME_FIELD, line.size()), date - NAME_FIELD));
  if (!before.empty()) {
    const auto bytes = number(before.back());
    if (bytes && *bytes <= static_cast<long>(UINT32_MAX))
      fields.bytes = static_cast<uint32_t>(*bytes);
    before.pop_back();
    fields.facts = readFacts(before);
  }
  return fields;
}

EntryFields readNameFields(std::string_view line) {
  line = withoutLineEnd(line);
  return nameFieldsAt(line, dateColumn(line));
}

int fullYear(int year) {
  return year < 80 ? 2000 + year : (year < 100 ? 1900 + year : 2000 + year);
}

std::string_view descriptionText(std::string_view line) {
  line = withoutLineEnd(line);
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}
