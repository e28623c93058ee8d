// Entry lines byte for byte: columns, the 12-hour clock, the years, values wider than their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "builder/entry_line.h"
#include "builder/gif_header.h"

namespace {

// Pins down the text that formatEntryLine builds for one picture and the tail that
// withLongNameTail puts after it. Dates and times go in as packed 16-bit DOS words, and the
// picture facts as a struct filled by hand, so no picture is read. One table covers the columns, a
// second test the total length, and a third the long name, which is added to lines already ended
// by their newline.
uint16_t dosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// The hour takes the top five bits, the minute the next six and half the second the low five:
// 14:07:30 gives 28672 + 224 + 15 = 28911. An odd second is rounded down, which no line can show,
// as the time ends with the minute.
uint16_t dosTime(int hour, int minute, int second = 0) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// The signature must have at least six bytes, as six are copied whatever they are. That lets a
// case pass line ends, or letters other than GIF. The zero after them is not written here.
GifFacts facts(const char* signature, uint16_t width, uint16_t height, int colours, char table,
               char interlace) {
  GifFacts f;
  std::memcpy(f.signature, signature, 6);
  f.width = width;
  f.height = height;
  f.colours = static_cast<int16_t>(colours);
  f.tableLetter = table;
  f.interlaceLetter = interlace;
  return f;
}

// A rejected case still fills in its facts; the test then leaves them out of the call.
struct LineCase {
  const char* name;
  std::string foundName;
  bool rejected;
  GifFacts facts;
  uint32_t size;
  uint16_t date, time;
  std::string expected;
};

// A value wider than its field pushes the rest of the line to the right instead of being cut:
// 65535x10000 and a ten-digit size add 1 + 2 + 3 characters. Hours 0 and 12 both show as 12, told
// apart by a and p. The years 1999 and 2099 both show as 99, but 2105 as 105.
TEST(EntryLine, IsWrittenInFixedColumns) {
  const GifFacts cat = facts("GIF87a", 640, 480, 256, 'G', 'S');
  const GifFacts small = facts("GIF89a", 2, 2, 2, 'G', 'I');
  const LineCase cases[] = {
      {"catExample", "CAT.GIF", false, cat, 123456, dosDate(1994, 3, 15), dosTime(14, 7, 30),
       "CAT      GIF  87a  640x480x256 GS   123456  03-15-94   2:07p\n"},
      {"rejectedExample", "A.GIF", true, cat, 300, dosDate(2000, 1, 1), dosTime(0, 5),
       "A        GIF  ERROR in GIF file        300  01-01-00  12:05a\n"},
      {"noon", "NOON.GIF", false, small, 42, dosDate(1999, 12, 31), dosTime(12, 5),
       "NOON     GIF  89a    2x  2x2   GI       42  12-31-99  12:05p\n"},
      {"afternoon", "PM.gif", false, small, 42, dosDate(1980, 1, 1), dosTime(13, 30),
       "PM       gif  89a    2x  2x2   GI       42  01-01-80   1:30p\n"},
      {"morning", "AM.Gif", false, small, 42, dosDate(2085, 6, 9), dosTime(9, 7),
       "AM       Gif  89a    2x  2x2   GI       42  06-09-85   9:07a\n"},
      {"lastHour", "LATE.GIF", false, small, 0, dosDate(2099, 12, 31), dosTime(23, 59, 58),
       "LATE     GIF  89a    2x  2x2   GI        0  12-31-99  11:59p\n"},
      {"year2105", "FAR.GIF", false, small, 42, dosDate(2105, 7, 4), dosTime(1, 0),
       "FAR      GIF  89a    2x  2x2   GI       42  07-04-105   1:00a\n"},
      {"eightLetters", "ABCDEFGH.GIF", false, small, 42, dosDate(2000, 1, 1), dosTime(0, 0),
       "ABCDEFGH GIF  89a    2x  2x2   GI       42  01-01-00  12:00a\n"},
      {"shortExtension", "X.G", false, small, 42, dosDate(2000, 1, 1), dosTime(0, 0),
       "X          G  89a    2x  2x2   GI       42  01-01-00  12:00a\n"},
      {"wideFields", "WIDE.GIF", false, facts("GIF89a", 65535, 10000, 16, 'L', 'S'), 4294967295u,
       dosDate(2000, 1, 1), dosTime(0, 0),
       "WIDE     GIF  89a 65535x10000x16  LS  4294967295  01-01-00  12:00a\n"},
      {"widestThatFit", "FIT.GIF", false, facts("GIF87a", 9999, 999, 256, 'G', 'S'), 9999999,
       dosDate(2000, 1, 1), dosTime(0, 0),
       "FIT      GIF  87a 9999x999x256 GS  9999999  01-01-00  12:00a\n"},
      {"versionWithoutF", "ODD.GIF", false, facts("GABCDE", 2, 2, 2, 'G', 'S'), 42,
       dosDate(2000, 1, 1), dosTime(0, 0),
       "ODD      GIF  CDE    2x  2x2   GS       42  01-01-00  12:00a\n"},
      {"versionWithLineEnd", "CR.GIF", false, facts("GIF8\r\n", 2, 2, 2, 'G', 'S'), 42,
       dosDate(2000, 1, 1), dosTime(0, 0),
       "CR       GIF  8??    2x  2x2   GS       42  01-01-00  12:00a\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With a null pointer the error text takes the place of the version, the dimensions and the
    // two letters, while the file size, date and time keep their columns.
    EXPECT_EQ(formatEntryLine(c.foundName, c.rejected ? nullptr : &c.facts, c.size, c.date, c.time),
              c.expected);
  }
}

TEST(EntryLine, IsSixtyCharactersAndANewlineWhenEveryValueFits) {
  const GifFacts one = facts("GIF89a", 1, 1, 2, 'L', 'S');
  // The names try the shortest and the longest base name and a one-letter extension. The base name
  // is padded on its right, the extension on its left.
  for (const char* name : {"A.GIF", "ABCDEFGH.GIF", "A.B"}) {
    SCOPED_TRACE(name);
    for (bool rejected : {false, true}) {
      // 9999999 is the largest size that fits its seven characters, and 2107 the last year a DOS
      // date can hold: 2107 - 1980 = 127 fills its seven bits.
      const std::string line = formatEntryLine(name, rejected ? nullptr : &one, 9999999,
                                               dosDate(2107, 12, 31), dosTime(23, 58));
      EXPECT_EQ(line.size(), 62u);  // 2107 shows as 107
      const std::string line2 =
          formatEntryLine(name, rejected ? nullptr : &one, 1, dosDate(2099, 12, 31), dosTime(0, 0));
      EXPECT_EQ(line2.size(), 61u);
      // The time takes places 54 to 59, counted from 0, with the newline after it.
      EXPECT_EQ(line2.substr(54), "12:00a\n");
    }
  }
}

// A long name follows the line: two blanks, the name in CP437, cut at 78
// characters before the line end.
TEST(EntryLine, ALongNameEndsTheLineAsCp437Text) {
  const GifFacts photo = facts("GIF89a", 640, 480, 256, 'G', 'S');
  const std::string line =
      formatEntryLine("HO~VHZCW.GIF", &photo, 123456, dosDate(1994, 3, 15), dosTime(14, 7));
  // Ten digits in a field of seven add three characters and the year 105 adds one, so this line
  // has 61 + 4 = 65 with its newline.
  const std::string wide =
      formatEntryLine("WIDE.GIF", &photo, 4294967295u, dosDate(2105, 1, 1), dosTime(0, 0));
  ASSERT_EQ(wide.size(), 65u);
  struct Case {
    const char* what;
    std::string line, longName, expected;
  } cases[] = {
      {"cut at 78", line, "holiday photo 2023.gif",
       "HO~VHZCW GIF  89a  640x480x256 GS   123456  03-15-94   2:07p  holiday photo 20\n"},
      {"a letter CP437 has", line, "caf\xC3\xA9.gif", line.substr(0, 60) + "  caf\x82.gif\n"},
      {"no-break space", line,
       "a\xC2\xA0"
       "b.gif",
       line.substr(0, 60) + "  a\xFF"
                            "b.gif\n"},
      {"characters CP437 lacks", line, "\xE6\x97\xA5\xF0\x9F\x98\x80.gif",
       line.substr(0, 60) + "  ??.gif\n"},
      // CP437 shows these as pictures, but as bytes they are CR and Ctrl-Z.
      {"CP437's pictures of control codes", line, "\xE2\x99\xAA\xE2\x86\x92.gif",
       line.substr(0, 60) + "  ??.gif\n"},
      {"control bytes", line, "a\tb\x1B[2J\r\n.gif", line.substr(0, 60) + "  a?b?[2J??.gif\n"},
      {"a C1 control", line,
       "\xC2\x9B"
       "2J.gif",
       line.substr(0, 60) + "  ?2J.gif\n"},
      {"bytes that are no UTF-8", line, "\xFF\xFE\x80\xC3.gif",
       line.substr(0, 60) + "  ????.gif\n"},
      {"a wide line leaves less", wide, "0123456789abcdef.gif",
       wide.substr(0, 64) + "  0123456789ab\n"},
      {"one character fits", std::string(75, 'x') + "\n", "long name.gif",
       std::string(75, 'x') + "  l\n"},
      {"not one fits", std::string(76, 'x') + "\n", "long name.gif", std::string(76, 'x') + "\n"},
      {"a line already too long", std::string(90, 'x') + "\n", "long name.gif",
       std::string(90, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tailed = withLongNameTail(c.line, c.longName);
    EXPECT_EQ(tailed, c.expected);
    // The tail may fill a line up to the limit and its newline, but a line that starts out longer
    // must not grow.
    EXPECT_LE(tailed.size(), std::max<std::size_t>(c.line.size(), ENTRY_LINE_LIMIT + 1));
  }
}

}  // namespace
