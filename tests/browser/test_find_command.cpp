// The / key: the name typed after " Find:", the search round the catalogue, and the page drawn at the cursor.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "browser/find_command.h"
#include "browser/key_loop.h"
#include "browser/page_list.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "support/catalogue_test.h"
#include "support/screen_reader.h"
#include "support/table_fixture.h"
#include "support/turkish_locale.h"

namespace {

constexpr int ERROR_HZ = 3000;
constexpr unsigned char REVERSE = 0x70;

// Thirty entries over three pages: ALPHA, CAT and CATS (entries 0 to 2),
// PIC01 to PIC26 (entries 3 to 28) and ZEBRA on page 2, row 9.
std::vector<std::string> names() {
  std::vector<std::string> names = {"ALPHA", "CAT", "CATS"};
  for (int n = 1; n <= 26; ++n)
    names.push_back("PIC" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  names.push_back("ZEBRA");
  return names;
}

class FindTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& name : names())
      pairs.emplace_back(makeEntryLine(name), makeDescriptionLine("About " + name));
    fillEntryTable(pairs);
    drawCatalogueFrame();
  }
  // The browser as the key loop leaves it, at entry `current`.
  void showAt(int current) {
    catalogue.listCursor = ListCursor{current / 10, current % 10};
    drawPageList();
    highlightEntry();
  }
  // The page of the ListCursor is drawn, and its name field alone is in
  // reverse video; no box is left over the list.
  void expectPageAtCursor() {
    const ListCursor cursor = catalogue.listCursor;
    const std::vector<std::string> all = names();
    EXPECT_EQ(screenText(3, 3, 12), makeEntryLine(all[cursor.page * 10]).substr(0, 12));
    EXPECT_EQ(countAttribute(REVERSE), 12);
    EXPECT_TRUE(attributesAre(3, 3 + 2 * cursor.row, 12, REVERSE)) << screenDump();
    EXPECT_EQ(screenText(3, 3 + 2 * cursor.row, 12),
              makeEntryLine(all[currentEntryNumber()]).substr(0, 12));
    EXPECT_NE(screenText(20, 10, 1), "\xC9");
    EXPECT_NE(screenText(60, 14, 1), "\xBC");
  }
};

struct FindCase {
  const char* name;
  int from;           // the current entry before /
  std::string typed;  // the keys after /, up to and including Enter or Esc
  int to;             // the current entry afterwards
  bool beeps;
};

class FindCases : public FindTest, public ::testing::WithParamInterface<FindCase> {};

INSTANTIATE_TEST_SUITE_P(
    ThirtyEntries, FindCases,
    ::testing::Values(FindCase{"PrefixOnAnotherPage", 0, "ZEB\r", 29, false},
                      FindCase{"WrapsRoundToTheFirst", 29, "AL\r", 0, false},
                      FindCase{"CaseDiffers", 5, "zebra\r", 29, false},
                      FindCase{"BlankAfterCatFindsCatNotCats", 5, "CAT \r", 1, false},
                      FindCase{"FromCatTheNextCatIsCats", 1, "cat\r", 2, false},
                      FindCase{"RoundToTheCurrentEntryItself", 1, "CAT \r", 1, false},
                      FindCase{"WholeNameFieldWithExtension", 0, "pic26    gif\r", 28, false},
                      FindCase{"ThirteenthCharacterRefusedWithABeep", 0, "PIC12    GIFX\r", 14,
                               true},
                      FindCase{"BackspaceAndLeftErase", 0,
                               "ZQX\b\x01"
                               "EB\r",
                               29, false},
                      FindCase{"NoMatchBeepsAndStays", 14, "DOG\r", 14, true},
                      FindCase{"EscGivesUp", 3, "ZEB\x1b", 3, false},
                      FindCase{"EmptyInputIsNoJump", 3, "\r", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FindCases, PutsTheCursorAndDrawsItsPage) {
  const FindCase& c = GetParam();
  showAt(c.from);
  keys.add('/');
  for (char key : c.typed) {
    if (key == '\x01')
      keys.addExtended(KEY_LEFT);  // stands for Left in the typed text
    else
      keys.add(static_cast<unsigned char>(key));
  }
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(currentEntryNumber(), c.to);
  EXPECT_EQ(speaker.count(ERROR_HZ), c.beeps ? 1 : 0);
  EXPECT_EQ(speaker.events.size(), c.beeps ? 1u : 0u);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  expectPageAtCursor();
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.front(), " Find:");
}

// " Find:" in the box, the name echoed right after it in attribute 7 with
// the cursor shown, twelve characters at most.
TEST_F(FindTest, EchoesTheNameAfterFindWithTheCursorShown) {
  showAt(0);
  keys.addText("zebra.gif-and-more");
  EXPECT_THROW(findEntryByName(), KeysExhausted);  // still reading
  EXPECT_EQ(screenText(20, 12, 41), "\xBA  Find:zebra.gif-an" + std::string(20, ' ') + "\xBA");
  EXPECT_TRUE(attributesAre(22, 12, 18, 7));
  EXPECT_EQ(console.cursorColumn, 40);
  EXPECT_EQ(console.cursorRow, 12);
  EXPECT_EQ(console.cursorShape, CURSOR_NORMAL);
}

// After "Find:", a character past the twelfth, or one CP437 cannot hold, is
// not stored and sounds the error beep; the name typed is still searched.
TEST_F(FindTest, CharactersNotStoredSoundTheErrorBeep) {
  showAt(0);
  keys.addText("PIC0");
  keys.add(CHARACTER_NOT_IN_CODE_PAGE);
  keys.addText("2    GIFXY");  // twelve, then two more
  keys.add(KEY_ENTER);
  findEntryByName();
  EXPECT_EQ(speaker.events, std::vector<ToneEvent>(3, ToneEvent{3000, 50}));
  EXPECT_EQ(currentEntryNumber(), 4) << "PIC02";
}

// Under Turkish rules the capital of 'i' is no single byte: the search
// folds ASCII letters alone, so "pic" still finds PIC01.
TEST_F(FindTest, CaseFoldsByAsciiWhateverTheLocale) {
  TurkishLocale turkish;
  ASSERT_TRUE(turkish.active());
  showAt(0);
  keys.addText("/pic\r");
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(currentEntryNumber(), 3);
  EXPECT_TRUE(speaker.events.empty());
}

}  // namespace
