// Entry lines as the scan writes them, read back into their fields: every width of number the columns can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/entry_fields.h"

namespace {

// DOS packed date and time.
uint16_t dosDate(int year, int month, int day) {
  // The year takes the top seven bits, so 1980 to 2107 fit. 15 March 1994 gives 14 << 9 | 3 << 5 |
  // 15, which is 0x1C6F.
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Leaves the low five bits, the seconds, at zero, since the cases give none. 14:07 becomes 14 <<
// 11 | 7 << 5, which is 0x70E0.
uint16_t dosTime(int hour, int minute) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5));
}

// One picture's facts, serving both as input to the formatter and as the values expected back.
// With a null signature the facts from width to order are not used, but size and date still are.
struct FieldsCase {
  const char* name;
  const char* signature;  // null: the reader rejected the file
  uint16_t width, height;
  int16_t colours;
  char table, order;
  uint32_t size;
  int year, month, day, hour, minute;
  int fullYear;  // as the listing gives it
};

class EntryFieldsCases : public ::testing::TestWithParam<FieldsCase> {};

// The cases sit at the edges: 65535 and 4294967295 are the largest values their types hold, and
// 2107 is the last year of a DOS date. Noon and half past midnight test the 12-hour clock, where
// hour 0 is written as 12 with an "a".
INSTANTIATE_TEST_SUITE_P(
    Lines, EntryFieldsCases,
    ::testing::Values(
        FieldsCase{"Icon", "GIF87a", 16, 16, 2, 'G', 'S', 268, 2001, 2, 3, 0, 0, 2001},
        FieldsCase{"Photo", "GIF89a", 640, 480, 256, 'L', 'I', 123456, 1994, 3, 15, 14, 7, 1994},
        FieldsCase{"WiderThanItsColumns", "GIF89a", 65535, 65535, 256, 'G', 'I', 4294967295u, 2079,
                   12, 31, 23, 59, 2079},
        FieldsCase{"NoonAndThreeDigitYear", "GIF89a", 4000, 3000, 4, 'G', 'S', 52428800, 2107, 6,
                   30, 12, 0, 2107},
        FieldsCase{"MidnightIn1980", "GIF87a", 1, 1, 2, 'L', 'S', 0, 1980, 1, 1, 0, 30, 1980},
        FieldsCase{"Error", nullptr, 0, 0, 0, 'G', 'S', 9, 1999, 12, 31, 11, 59, 1999}),
    [](const auto& info) { return std::string(info.param.name); });

// Formats a line, then reads it back with and without a long-name tail; the tail must not disturb
// the columns before it. The name-only reader has to agree with the full one on both forms.
TEST_P(EntryFieldsCases, ReadBackAsWritten) {
  const FieldsCase& c = GetParam();
  GifFacts facts;
  if (c.signature != nullptr) std::strcpy(facts.signature, c.signature);
  facts.width = c.width;
  facts.height = c.height;
  facts.colours = c.colours;
  facts.tableLetter = c.table;
  facts.interlaceLetter = c.order;
  const std::string line =
      formatEntryLine("PICTURE.GIF", c.signature != nullptr ? &facts : nullptr, c.size,
                      dosDate(c.year, c.month, c.day), dosTime(c.hour, c.minute));
  for (const std::string& form : {line, withLongNameTail(line, "a picture with a long name.gif")}) {
    const EntryFields fields = readEntryFields(form);
    EXPECT_EQ(fields.name, "PICTURE.GIF") << form;
    ASSERT_EQ(fields.facts.has_value(), c.signature != nullptr) << form;
    if (fields.facts) {
      // Skips "GIF", so "GIF89a" is compared as "89a". The pointer is not null here, because the
      // assertion above ties the presence of facts to it.
      EXPECT_EQ(fields.facts->version, std::string(c.signature + 3)) << form;
      EXPECT_EQ(fields.facts->width, c.width) << form;
      EXPECT_EQ(fields.facts->height, c.height) << form;
      EXPECT_EQ(fields.facts->colours, c.colours) << form;
      EXPECT_EQ(fields.facts->globalTable, c.table == 'G') << form;
      EXPECT_EQ(fields.facts->interlaced, c.order == 'I') << form;
    }
    ASSERT_TRUE(fields.bytes.has_value()) << form;
    EXPECT_EQ(*fields.bytes, c.size) << form;
    // Asserted rather than expected, because reading through an empty optional below would be
    // undefined.
    ASSERT_TRUE(fields.stamp.has_value()) << form;
    EXPECT_EQ(fullYear(fields.stamp->year), c.fullYear) << form;
    EXPECT_EQ(fields.stamp->month, c.month) << form;
    EXPECT_EQ(fields.stamp->day, c.day) << form;
    // The line holds a 12-hour time, but the reader gives 24 hours: 2:07p comes back as 14.
    EXPECT_EQ(fields.stamp->hour, c.hour) << form;
    EXPECT_EQ(fields.stamp->minute, c.minute) << form;
    // Read for its names alone, the line gives the same names.
    const EntryFields named = readNameFields(form);
    EXPECT_EQ(named.name, fields.name) << form;
    EXPECT_EQ(named.longName, fields.longName) << form;
    EXPECT_EQ(named.longNameMayBeCut, fields.longNameMayBeCut) << form;
    EXPECT_FALSE(named.facts.has_value()) << form;
  }
  EXPECT_EQ(readEntryFields(line).longName, "");
  const std::string tailed = withLongNameTail(line, "a picture with a long name.gif");
  // Both strings end in one line-end character, and two blanks part the tail from the line. With
  // 60 characters before the line end, line.size() is 61 and the name starts at index 62; cut at
  // 78 it is the 16 characters "a picture with a".
  EXPECT_EQ(readEntryFields(tailed).longName,
            tailed.substr(line.size() + 1, tailed.size() - line.size() - 2));
  // A line that fills all 78 characters may hold a whole name or a cut one, and the reader cannot
  // tell which, so reaching 78 is enough to set the flag.
  EXPECT_EQ(readEntryFields(tailed).longNameMayBeCut, tailed.size() - 1 >= 78);
}

// A line edited by hand out of the program's form keeps what can be read.
TEST(EntryFields, AHandEditedLineKeepsWhatCanBeRead) {
  EXPECT_FALSE(readEntryFields("CAT      GIF  some words").stamp.has_value());
  EXPECT_FALSE(readEntryFields("CAT      GIF  some words").facts.has_value());
  EXPECT_EQ(readEntryFields("CAT      GIF  some words").name, "CAT.GIF");
  EXPECT_EQ(readEntryFields("").name, "");
  EXPECT_EQ(readEntryFields("NOEXT").name, "NOEXT");
  // The columns have the right form, but month 13, day 45 and 99:99 are out of range, so no stamp
  // is given.
  EXPECT_FALSE(readEntryFields("CAT      GIF  87a  1x1x2   GS      9  13-45-94  99:99p").stamp);
  // No long name where no time was read before it, for the names alone too.
  for (const char* line :
       {"CAT      GIF  some words  tail", "",
        "CAT      GIF  87a  1x1x2   GS      9  13-45-94  99:99p  tail",
        "CAT      GIF  ERROR in GIF file         9  03-15-94   2:07p  a tail\n"}) {
    EXPECT_EQ(readNameFields(line).longName, readEntryFields(line).longName) << line;
    EXPECT_EQ(readNameFields(line).name, readEntryFields(line).name) << line;
  }
  // An error line still carries a time, so its tail counts as a long name; the line end is not
  // part of it.
  EXPECT_EQ(readNameFields("CAT      GIF  ERROR in GIF file         9  03-15-94   2:07p  a tail\n")
                .longName,
            "a tail");
}

}  // namespace
