// The expected-screen files of the whole-screen tests: every cell survives them, a difference is named, a bad file and a missing one fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "support/scratch_directory.h"
#include "support/screen_expectation.h"
#include "support/screen_picture.h"

namespace {

// Every glyph byte in turn, and 64 attributes from `firstAttribute` on.
ScreenPicture patterned(int firstAttribute) {
  ScreenPicture picture;
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      // The cell's number in reading order. Row 3, column 60 (from 0) is n = 300, which gives
      // glyph 300 % 256 = 44 and attribute firstAttribute + 44. The highest start used, 192,
      // reaches 192 + 63 = 255 and still fits a byte.
      const int n = row * SCREEN_COLUMNS + column;
      picture.cells[row][column] = {static_cast<unsigned char>(n % 256),
                                    static_cast<unsigned char>(firstAttribute + n % 64)};
    }
  return picture;
}

// Compares twice: through `screenDifferences`, and field by field without it, so a difference that
// function overlooked would still be caught.
void expectSameScreen(const ScreenPicture& a, const ScreenPicture& b) {
  EXPECT_EQ(screenDifferences(a, b), "");
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      // ASSERT leaves this helper at the first wrong cell; EXPECT could print a failure for every
      // cell of the screen. The printed row and column count from 0.
      ASSERT_EQ(a.cells[row][column].glyph, b.cells[row][column].glyph) << row << " " << column;
      ASSERT_EQ(a.cells[row][column].attribute, b.cells[row][column].attribute);
    }
  EXPECT_EQ(a.cursorShape, b.cursorShape);
  EXPECT_EQ(a.cursorColumn, b.cursorColumn);
  EXPECT_EQ(a.cursorRow, b.cursorRow);
}

// Sets ZANTOR_UPDATE_SCREENS for the scope, and takes it away afterwards.
class UpdateVariable {
 public:
  explicit UpdateVariable(const char* value) { setenv("ZANTOR_UPDATE_SCREENS", value, 1); }
  ~UpdateVariable() { unsetenv("ZANTOR_UPDATE_SCREENS"); }
};

TEST(ScreenFile, EveryGlyphAttributeAndCursorReadsBackAsItWasWritten) {
  // Each pattern holds 64 attributes, so four starts cover all 256.
  for (int first : {0, 64, 128, 192}) {
    SCOPED_TRACE(first);
    ScreenPicture picture = patterned(first);
    // The first round has a hidden cursor at 0, 0; the others a visible one at differing places,
    // for 192 column 24 and row 12.
    picture.cursorShape = first == 0 ? CURSOR_HIDDEN : CURSOR_NORMAL;
    picture.cursorColumn = first == 0 ? 0 : first / 8;
    picture.cursorRow = first == 0 ? 0 : first / 16;
    ScreenPicture read;
    std::string error;
    // The text goes straight from the writer to the reader, with no file on disk in between.
    ASSERT_TRUE(readScreenFile(screenFileText(picture, "caption"), read, error)) << error;
    expectSameScreen(picture, read);
  }
}

TEST(ScreenFile, DifferencesNameEachCellByRowAndColumn) {
  const ScreenPicture expected = patterned(0);
  ScreenPicture drawn = expected;
  // Indices count from 0 but the report counts from 1: cell [11][35] must be named as row 12,
  // column 36. The pattern has neither this glyph nor the attribute below in the cells changed, so
  // exactly two cells differ.
  drawn.cells[11][35].glyph = 'w';
  drawn.cells[23][2].attribute = 0x0F;
  drawn.cursorShape = CURSOR_NORMAL;
  drawn.cursorColumn = 28;
  drawn.cursorRow = 10;
  const std::string differences = screenDifferences(expected, drawn);
  EXPECT_NE(differences.find("2 cells differ"), std::string::npos) << differences;
  EXPECT_NE(differences.find("row 12, column 36: expected"), std::string::npos) << differences;
  EXPECT_NE(differences.find("drawn 'w' (77)"), std::string::npos) << differences;
  EXPECT_NE(differences.find("row 24, column 3: expected"), std::string::npos) << differences;
  EXPECT_NE(differences.find("in 0F"), std::string::npos) << differences;
  // Under each row that differs, a mark stands in the column that differs.
  const std::string markedRow = "row 12:\n";
  const std::size_t rowAt = differences.find(markedRow);
  ASSERT_NE(rowAt, std::string::npos) << differences;
  // Finds the drawn row inside row 12's block and steps past its line end, to the start of the
  // line of marks. The search begins at `rowAt` so that no earlier row can match.
  const std::size_t marks = differences.find('\n', differences.find("drawn    |", rowAt)) + 1;
  // The caret is preceded by 12 characters of label and bar and by the 35 columns left of column
  // 36, 47 blanks in all.
  EXPECT_EQ(differences.substr(marks, differences.find('\n', marks) - marks),
            std::string(12 + 35, ' ') + "^");
  EXPECT_NE(differences.find("cursor: expected hidden, drawn shape 2, column 28, row 10"),
            std::string::npos)
      << differences;
}

TEST(ScreenFile, AFileThatIsNoScreenIsRefusedWithItsLine) {
  const std::string good = screenFileText(patterned(0), "caption");
  std::vector<std::string> lines;
  // Cuts the text into lines without their line ends; `joined` puts them back, so an unchanged
  // list would give the good text again.
  for (std::size_t start = 0, end; (end = good.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(good.substr(start, end - start));
  auto joined = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part + "\n";
    return text;
  };
  // Each case spoils one thing. The bytes E4 B8 80 are valid UTF-8 for a single character, so that
  // row still holds 80 and fails only because CP437 lacks it. C3 opens a two-byte sequence that
  // the blank after it cannot finish, so there the decoding itself fails.
  struct Case {
    const char* name;
    int line;  // 1-based, the line to change; 0 to drop the last line
    std::string replacement;
    std::string error;
  } cases[] = {
      {"shortRow", 5, "|" + std::string(79, ' ') + "|", "line 5: a row must hold 80 characters"},
      {"noBars", 5, std::string(80, ' '), "line 5: a row must stand between bars"},
      {"notCp437", 3, "|\xE4\xB8\x80" + std::string(79, ' ') + "|", "line 3: column 1 is no CP437"},
      {"brokenUtf8", 3, "|\xC3" + std::string(79, ' ') + "|", "line 3: the row is not UTF-8"},
      {"unknownAttribute", 29, "|" + std::string(80, ' ') + "|", "the legend lacks"},
      {"noCursor", 0, "", "the file ends too soon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that an error can come only from the one line changed.
    std::vector<std::string> changed = lines;
    if (c.line == 0)
      changed.pop_back();
    else
      changed[c.line - 1] = c.replacement;
    ScreenPicture read;
    std::string error;
    EXPECT_FALSE(readScreenFile(joined(changed), read, error));
    // Looks for the text anywhere in the message, which may say more around it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The file is written only with ZANTOR_UPDATE_SCREENS=1: otherwise a
// missing file and a different screen fail and leave the file as it is.
TEST(ScreenFile, OnlyTheUpdateVariableWritesTheExpectedScreen) {
  ScratchDirectory scratch;
  const std::string path = scratch.file("screen.txt");
  const ScreenPicture drawn = patterned(0);
  const ::testing::AssertionResult missing = screenMatchesFile(drawn, path, "caption");
  EXPECT_FALSE(missing);
  // The failure must tell the reader how to create the file.
  EXPECT_NE(std::string(missing.message()).find("ZANTOR_UPDATE_SCREENS=1"), std::string::npos);
  EXPECT_FALSE(fileExists(path));
  {
    // Being set is not enough: a value other than 1 must not write. The variable goes away at the
    // end of the block.
    UpdateVariable notOne("yes");
    EXPECT_FALSE(screenMatchesFile(drawn, path, "caption"));
    EXPECT_FALSE(fileExists(path));
  }
  {
    UpdateVariable one("1");
    EXPECT_TRUE(screenMatchesFile(drawn, path, "caption"));
  }
  // The file holds exactly the text of the drawn screen, and the next check, with the variable
  // gone again, compares against it.
  EXPECT_EQ(readWholeFile(path), screenFileText(drawn, "caption"));
  EXPECT_TRUE(screenMatchesFile(drawn, path, "caption"));

  ScreenPicture changed = drawn;
  // The pattern puts glyph 0 in this cell, so 'x' is a real difference.
  changed.cells[0][0].glyph = 'x';
  EXPECT_FALSE(screenMatchesFile(changed, path, "caption"));
  // The failed comparison has left the first picture's text in the file.
  EXPECT_EQ(readWholeFile(path), screenFileText(drawn, "caption"));
}

}  // namespace
