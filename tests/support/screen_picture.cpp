// A whole screen taken from the model, written in its file form and read back from it.
#include "support/screen_picture.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8_decoder.h"
#include "support/utf8_text.h"

namespace {

// Turns a whole screen into text fit for a diff, and such text back into a screen. Writing first
// gives each attribute a character, then puts out the glyph rows, the attribute map, the legend
// and the cursor. Reading takes the same sections in the same order through one LineReader, and
// the first failure ends the chain. The map comes before the legend that explains it, so it is
// held as characters until the legend is known. Both directions share the headings and
// glyphCharacter, so changing those makes stored files unreadable.
const std::string TEXT_HEADING =
    "text, 25 rows between bars (CP437 shown as Unicode, NUL as U+2400):";
const std::string MAP_HEADING = "attributes, one character a cell (see the legend):";
const std::string LEGEND_HEADING = "legend:";
const std::string LEGEND_INDENT = "  ";
// NUL and the blank are both shown blank on the screen; in the file they differ.
constexpr char32_t SHOWN_NUL = U'\u2400';

// A character used here must stay out of FREE_CHARACTERS; otherwise one legend could give it to
// two attributes, and readLegend would refuse the file.
const std::pair<unsigned char, char> COMMON_ATTRIBUTES[] = {
    {0x07, '.'}, {0x70, '#'}, {0x02, 'g'}, {0x0F, 'W'}};
// The rest, in the order they are given out: none of the common ones, no bar.
const std::string FREE_CHARACTERS =
    "abcdefhijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ0123456789+*=%&@$!?~^<>:;-_/";

const char* const COLOURS[16] = {"black",     "blue",          "green",       "cyan",
                                 "red",       "magenta",       "brown",       "light grey",
                                 "dark grey", "light blue",    "light green", "light cyan",
                                 "light red", "light magenta", "yellow",      "white"};

using Legend = std::map<unsigned char, char>;  // attribute -> its character

char32_t glyphCharacter(unsigned char byte) { return byte == 0 ? SHOWN_NUL : cp437ToUnicode(byte); }

// The inverse of glyphCharacter over all 256 bytes, built at the first call. emplace keeps the
// first entry, so the lowest byte would win if two shared a character.
const std::map<char32_t, unsigned char>& glyphBytes() {
  static const std::map<char32_t, unsigned char> bytes = [] {
    std::map<char32_t, unsigned char> made;
    for (int byte = 0; byte < 256; ++byte)
      made.emplace(glyphCharacter(static_cast<unsigned char>(byte)),
                   static_cast<unsigned char>(byte));
    return made;
  }();
  return bytes;
}

// The common attributes keep their characters; the others take free ones in
// the order of their values.
Legend legendFor(const ScreenPicture& picture) {
  // Serves as a sorted set: its order makes the handing out of free characters repeatable.
  std::map<unsigned char, bool> present;
  for (const auto& row : picture.cells)
    for (const ScreenCell& cell : row) present[cell.attribute] = true;
  Legend legend;
  for (const auto& [attribute, character] : COMMON_ATTRIBUTES)
    if (present.count(attribute) != 0) legend[attribute] = character;
  std::size_t free = 0;
  // With 07, 1E and 4F on the screen, 07 already has '.', so 1E takes 'a' and 4F takes 'b'. If 17
  // appears as well, it takes 'a' and the other two move on by one.
  for (const auto& [attribute, unused] : present) {
    if (legend.count(attribute) != 0) continue;
    if (free == FREE_CHARACTERS.size()) throw std::runtime_error("too many attributes to map");
    legend[attribute] = FREE_CHARACTERS[free++];
  }
  return legend;
}

// The low four bits pick the foreground, the next three the background, the top bit blinking: 0x9E
// gives "yellow on blue, blinking". This text is for the reader of the file only; readLegend
// ignores it.
std::string colours(unsigned char attribute) {
  std::string text =
      std::string(COLOURS[attribute & 0x0F]) + " on " + COLOURS[(attribute >> 4) & 0x07];
  if ((attribute & 0x80) != 0) text += ", blinking";
  return text;
}

std::string textRow(const ScreenCell (&row)[SCREEN_COLUMNS]) {
  std::string line = "|";
  for (const ScreenCell& cell : row) line += screenFileGlyph(cell.glyph);
  return line + "|\n";
}

std::string mapRow(const ScreenCell (&row)[SCREEN_COLUMNS], const Legend& legend) {
  std::string line = "|";
  // at() throws for an attribute without a character, so the legend must come from the same
  // picture.
  for (const ScreenCell& cell : row) line += legend.at(cell.attribute);
  return line + "|\n";
}

std::string legendLines(const Legend& legend) {
  std::string lines = LEGEND_HEADING + "\n";
  char hex[3];
  for (const auto& [attribute, character] : legend) {
    std::snprintf(hex, sizeof hex, "%02X", attribute);
    lines += LEGEND_INDENT + character + " " + hex + " " + colours(attribute) + "\n";
  }
  return lines;
}

std::string cursorLine(const ScreenPicture& picture) {
  if (picture.cursorShape == CURSOR_HIDDEN) return "cursor: hidden\n";
  return "cursor: shape " + std::to_string(picture.cursorShape) + ", column " +
         std::to_string(picture.cursorColumn) + ", row " + std::to_string(picture.cursorRow) + "\n";
}

// The file's lines, taken one at a time; a failure names the line.
struct LineReader {
  std::vector<std::string> lines;
  // The index of the line to take next. Once a line is taken, this equals that line's number
  // counted from 1, which is why fail() prints it unchanged.
  std::size_t next = 0;
  std::string error;

  explicit LineReader(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    // Keeps a last line that lacks its newline: "a\nb" and "a\nb\n" both give two lines.
    if (start < text.size()) lines.push_back(text.substr(start));
  }
  bool take(std::string& line) {
    if (next == lines.size()) return fail("the file ends too soon");
    line = lines[next++];
    return true;
  }
  bool expect(const std::string& wanted) {
    std::string line;
    // When take() fails, its own error stands, because the comparison is then skipped.
    return take(line) && (line == wanted || fail("expected \"" + wanted + "\""));
  }
  bool fail(const std::string& why) {
    error = "line " + std::to_string(next) + ": " + why;
    return false;
  }
};

// The characters between the bars of a row: 80 of them.
bool barredRow(LineReader& reader, std::vector<char32_t>& characters) {
  std::string line;
  if (!reader.take(line)) return false;
  // The length check keeps a lone "|" from passing as both bars.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|')
    return reader.fail("a row must stand between bars");
  Utf8Decoder decoder;
  characters.clear();
  // Feeds only the bytes between the bars to the decoder, which may need several of them for one
  // character.
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    const Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(line[i]));
    if (step == Utf8Decoder::Step::character) characters.push_back(decoder.character());
    if (step == Utf8Decoder::Step::dropped || step == Utf8Decoder::Step::interrupted)
      return reader.fail("the row is not UTF-8");
  }
  // Catches a sequence that the closing bar cuts short.
  if (decoder.pending()) return reader.fail("the row is not UTF-8");
  // Counts characters, not bytes: a box-drawing glyph alone takes three bytes in UTF-8.
  if (characters.size() != SCREEN_COLUMNS)
    return reader.fail("a row must hold 80 characters, not " + std::to_string(characters.size()));
  return true;
}

bool readText(LineReader& reader, ScreenPicture& picture) {
  if (!reader.expect(TEXT_HEADING)) return false;
  std::vector<char32_t> characters;
  for (auto& row : picture.cells) {
    if (!barredRow(reader, characters)) return false;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const auto found = glyphBytes().find(characters[column]);
      if (found == glyphBytes().end())
        return reader.fail("column " + std::to_string(column + 1) + " is no CP437 glyph");
      // Sets the glyph only; the attribute follows in applyMap, once the legend has been read.
      row[column].glyph = found->second;
    }
  }
  return true;
}

bool readMap(LineReader& reader, std::vector<std::vector<char32_t>>& map) {
  if (!reader.expect(MAP_HEADING)) return false;
  map.assign(SCREEN_ROWS, {});
  for (auto& row : map)
    if (!barredRow(reader, row)) return false;
  return true;
}

// The legend's lines, up to the cursor line: character to attribute.
bool readLegend(LineReader& reader, std::map<char32_t, unsigned char>& legend) {
  if (!reader.expect(LEGEND_HEADING)) return false;
  // Looks at the next line without taking it, so the first line lacking the indent, normally the
  // cursor line, is left for readCursor.
  while (reader.next < reader.lines.size() &&
         reader.lines[reader.next].rfind(LEGEND_INDENT, 0) == 0) {
    const std::string& line = reader.lines[reader.next++];
    char character = 0;
    unsigned attribute = 0;
    // The leading blank in the format skips the indent, so a space can't be a map character. "  g
    // 02 green on black" yields 'g' and 0x02, and the rest is not examined.
    if (std::sscanf(line.c_str(), " %c %2x", &character, &attribute) != 2 || attribute > 0xFF)
      return reader.fail("a legend line is \"  <character> <attribute in hex> <colours>\"");
    // A character may stand for one attribute only, but two characters may share an attribute.
    if (!legend
             .emplace(static_cast<unsigned char>(character), static_cast<unsigned char>(attribute))
             .second)
      return reader.fail("the legend gives a character twice");
  }
  return true;
}

bool applyMap(LineReader& reader, const std::vector<std::vector<char32_t>>& map,
              const std::map<char32_t, unsigned char>& legend, ScreenPicture& picture) {
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const auto found = legend.find(map[row][column]);
      // The reader is already past the map by now, so the message itself names the map's row and
      // column.
      if (found == legend.end())
        return reader.fail("the attribute map's row " + std::to_string(row + 1) + ", column " +
                           std::to_string(column + 1) + " holds a character the legend lacks");
      picture.cells[row][column].attribute = found->second;
    }
  return true;
}

bool readCursor(LineReader& reader, ScreenPicture& picture) {
  std::string line;
  if (!reader.take(line)) return false;
  picture.cursorShape = CURSOR_HIDDEN;
  picture.cursorColumn = picture.cursorRow = 0;
  if (line == "cursor: hidden") return true;
  char end = 0;
  // The final %c matches only if something follows the row number: "row 10" converts three items,
  // "row 10x" four, and only three is accepted. A hidden shape must use the short form, so it is
  // refused here.
  if (std::sscanf(line.c_str(), "cursor: shape %d, column %d, row %d%c", &picture.cursorShape,
                  &picture.cursorColumn, &picture.cursorRow, &end) == 3 &&
      picture.cursorShape != CURSOR_HIDDEN)
    return true;
  return reader.fail("expected \"cursor: hidden\" or \"cursor: shape S, column C, row R\"");
}

}  // namespace

ScreenPicture takeScreenPicture() {
  ScreenPicture picture;
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
      picture.cells[row][column] = console.cells[row][column];
  picture.cursorShape = console.cursorShape;
  // A hidden cursor keeps position 0, so screens that differ only in where an unseen cursor stands
  // give equal pictures.
  if (picture.cursorShape != CURSOR_HIDDEN) {
    picture.cursorColumn = console.cursorColumn;
    picture.cursorRow = console.cursorRow;
  }
  return picture;
}

std::string screenFileGlyph(unsigned char byte) { return utf8Bytes(glyphCharacter(byte)); }

// The caption must be a single line, since readScreenFile skips exactly one before the text
// heading. Throws when the picture has more attributes than there are characters to give out.
std::string screenFileText(const ScreenPicture& picture, const std::string& caption) {
  const Legend legend = legendFor(picture);
  std::string text = caption + "\n" + TEXT_HEADING + "\n";
  for (const auto& row : picture.cells) text += textRow(row);
  text += MAP_HEADING + "\n";
  for (const auto& row : picture.cells) text += mapRow(row, legend);
  return text + legendLines(legend) + cursorLine(picture);
}

// Fills the caller's picture as it goes, so after a false return it may be partly overwritten. On
// success `error` is left empty.
bool readScreenFile(const std::string& text, ScreenPicture& picture, std::string& error) {
  LineReader reader(text);
  std::string caption;
  std::vector<std::vector<char32_t>> map;
  std::map<char32_t, unsigned char> legend;
  bool read = reader.take(caption) && readText(reader, picture) && readMap(reader, map) &&
              readLegend(reader, legend) && applyMap(reader, map, legend, picture) &&
              readCursor(reader, picture);
  // Leftover lines are an error, even blank ones.
  if (read && reader.next != reader.lines.size()) read = reader.fail("more lines than a screen");
  error = reader.error;
  return read;
}
