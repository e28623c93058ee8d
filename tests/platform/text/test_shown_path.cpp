// A UTF-8 path as CP437 text: what CP437 has stays, one '?' for each character it lacks, one for each byte that is no UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/shown_path.h"

namespace {

// Runs each row of a table through shownPath and compares the whole result, so a mark too many
// fails as surely as a wrong one. The row's name becomes part of the test's name, so it has to be
// unique and free of blanks and signs.
struct ShownCase {
  const char* name;
  std::string path;
  std::string shown;
};

class ShownPaths : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownPaths, AsTheScreenShowsThem) {
  EXPECT_EQ(shownPath(GetParam().path), GetParam().shown);
}

// Some literals are split because a hex escape takes in every hex digit that follows: "\x7f" and
// "b" written together would be read as one escape.
const ShownCase shownCases[] = {
    {"PrintableAscii", "/pics/A b~1.GIF", "/pics/A b~1.GIF"},
    {"ControlsAndDel",
     "a\x01\x1f\x7f"
     "b",
     "a???b"},
    {"UpperHalfCharacters", "caf\xc3\xa9 \xe2\x95\x90 \xc2\xa0", "caf\x82 \xcd \xff"},
    {"ACharacterCp437LacksIsOneMark", "\xe2\x82\xac\xf0\x9f\x98\x80.", "??."},
    {"StrayContinuationBytes", "\x80\xbfq", "??q"},
    {"LeadByteThenAscii", "\xc3z", "?z"},
    {"LeadByteThenACharacter", "\xc3\xc3\xa9", "?\x82"},
    {"CutAtTheEnd", "x\xe2\x95", "x??"},
    {"OverlongTwoBytes", "\xc0\xaf", "??"},
    {"OverlongThreeBytes",
     "\xe0\x82\xa9"
     "a",
     "???a"},
    {"Surrogate",
     "\xed\xa0\x80"
     "a",
     "???a"},
    {"BeyondUnicode",
     "\xf4\x90\x80\x80"
     "a",
     "????a"},
    {"InvalidLeadBytes",
     "\xf5\xff"
     "a",
     "??a"},
};

INSTANTIATE_TEST_SUITE_P(Table, ShownPaths, testing::ValuesIn(shownCases),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
