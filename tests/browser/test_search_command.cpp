// S, N and the long names of /: words and real file names searched for round the catalogue from the entry after the current one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "browser/entry_search.h"
#include "browser/find_command.h"
#include "browser/key_loop.h"
#include "browser/page_list.h"
#include "builder/entry_line.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/long_named_pictures.h"
#include "support/catalogue_test.h"
#include "support/screen_reader.h"
#include "support/table_fixture.h"
#include "support/turkish_locale.h"

namespace {

constexpr int ERROR_HZ = 3000;
constexpr unsigned char REVERSE = 0x70;

constexpr char HOLIDAY[] = "holiday_photo_05000.gif";   // in the directory
constexpr char INSTALL[] = "install_local_python.gif";  // in the directory
constexpr char GONE[] = "gone_picture_name_long.gif";   // no longer there

// The entry line of a long-named picture as a scan writes it: its alias
// (base and extension), the facts, and as much of the long name as fits (16
// characters).
std::string longNamedLine(const std::string& alias, const std::string& longName) {
  return withLongNameTail(makeEntryLine(alias.substr(0, alias.find('.'))), longName);
}

// The alias of each long-named picture in the directory, by its long name.
std::map<std::string, std::string> aliasesIn(const std::string& directory) {
  std::vector<LongNamedPicture> pictures;
  findLongNamedPictures(directory, pictures);
  std::map<std::string, std::string> aliases;
  for (const LongNamedPicture& picture : pictures) aliases[picture.longName] = picture.found.name;
  return aliases;
}

// Thirty entries over three pages. Entry 0 and 29 both speak of a garden;
// 1 holds a CP437 e acute; 2, 3 and 28 are long-named; 4 to 27 are PIC01 to
// PIC24, "About PIC01" and so on.
std::vector<std::pair<std::string, std::string>> entries(
    std::map<std::string, std::string> aliases) {
  // The picture that is gone has an alias no picture of the directory has.
  aliases[GONE] = "GO~1LM7I.GIF";
  std::vector<std::pair<std::string, std::string>> pairs = {
      {makeEntryLine("ALPHA"), makeDescriptionLine("A tabby on the garden wall")},
      {makeEntryLine("CAFE"), makeDescriptionLine("Caf\x82 au lait")},
      {longNamedLine(aliases.at(HOLIDAY), HOLIDAY), makeDescriptionLine("Beach at noon")},
      {longNamedLine(aliases.at(INSTALL), INSTALL), makeDescriptionLine("A screenshot")},
  };
  for (int n = 1; n <= 24; ++n) {
    const std::string name = "PIC" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    pairs.emplace_back(makeEntryLine(name), makeDescriptionLine("About " + name));
  }
  pairs.emplace_back(longNamedLine(aliases.at(GONE), GONE), makeDescriptionLine("  "));
  pairs.emplace_back(makeEntryLine("ZEBRA"), makeDescriptionLine("Stripes in the Garden"));
  return pairs;
}

class SearchTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    resetLastSearch();
    writeWholeFile(directory.file(HOLIDAY), "GIF89a");
    writeWholeFile(directory.file(INSTALL), "GIF89a");
    fillEntryTable(entries(aliasesIn(directory.path())));
    drawCatalogueFrame();
  }
  void TearDown() override {
    resetLastSearch();
    CatalogueTest::TearDown();
  }
  void showAt(int current) {
    catalogue.listCursor = ListCursor{current / 10, current % 10};
    drawPageList();
    highlightEntry();
  }
  // The keys typed at entry `current`, then Esc to end the key loop.
  void runKeysFrom(int current, const std::string& typed) {
    showAt(current);
    keys.addText(typed);
    keys.add(KEY_ESC);
    runKeyLoop();
  }
  // `typed` as keys; '\x01' stands for Left.
  void type(const std::string& typed) {
    for (char key : typed) {
      if (key == '\x01')
        keys.addExtended(KEY_LEFT);
      else
        keys.add(static_cast<unsigned char>(key));
    }
  }
};

struct SearchCase {
  const char* name;
  int from;           // the current entry before the keys
  std::string typed;  // the keys, up to and including the last Enter or Esc
  int to;             // the current entry afterwards
  int beeps;
};

class SearchCases : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

INSTANTIATE_TEST_SUITE_P(
    ThirtyEntries, SearchCases,
    ::testing::Values(SearchCase{"WordOnAnotherPage", 0, "SStripes\r", 29, 0},
                      SearchCase{"CaseDiffersAndLowerCaseKey", 0, "sgARDEN\r", 29, 0},
                      SearchCase{"WrapsRoundPastTheLast", 29, "Sgarden\r", 0, 0},
                      SearchCase{"RoundToTheCurrentEntryItself", 29, "SStripes\r", 29, 0},
                      SearchCase{"RealNameBeyondTheCutTail", 0, "S05000\r", 2, 0},
                      SearchCase{"GonePictureByItsTail", 0, "Scture_n\r", 28, 0},
                      SearchCase{"GonePictureBeyondItsTailNotFound", 0, "Sname_long\r", 0, 1},
                      SearchCase{"AccentedLetterAsItIs", 5, "Scaf\x82 au\r", 1, 0},
                      SearchCase{"AccentedCapitalIsAnotherCharacter", 5, "Scaf\x90\r", 5, 1},
                      SearchCase{"NoMatchBeepsAndStays", 14, "Sdog\r", 14, 1},
                      SearchCase{"EscGivesUp", 3, "SStripes\x1b", 3, 0},
                      SearchCase{"EmptyInputIsNoSearch", 3, "S\r", 3, 0},
                      SearchCase{"BackspaceAndLeftErase", 0, "SStrXQ\b\x01ipes\r", 29, 0},
                      SearchCase{"FindByTheRealNameStart", 0, "/install_loc\r", 3, 0},
                      SearchCase{"FindStillByTheNameField", 0, "/zeb\r", 29, 0},
                      SearchCase{"RepeatAfterFind", 0, "/pic\rNn", 6, 0},
                      SearchCase{"RepeatAfterSearchWraps", 20, "Sgarden\rN", 0, 0},
                      SearchCase{"RepeatWithoutMatchKeepsTheCursor", 0, "Sstripes\rN", 29, 0},
                      SearchCase{"RepeatKeepsTheLastSearchNotAGivenUpOne", 0, "Spic2\rSzebra\x1bN",
                                 24, 0},
                      SearchCase{"RepeatWithNoSearchIsNoCommand", 5, "N", 5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SearchCases, PutsTheCursorAndDrawsItsPage) {
  const SearchCase& c = GetParam();
  showAt(c.from);
  type(c.typed);
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(currentEntryNumber(), c.to);
  EXPECT_EQ(speaker.count(ERROR_HZ), c.beeps);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  // The page of the cursor drawn again, its name field alone highlighted,
  // and no box left over the list.
  const ListCursor cursor = catalogue.listCursor;
  EXPECT_EQ(countAttribute(REVERSE), 12);
  EXPECT_TRUE(attributesAre(3, 3 + 2 * cursor.row, 12, REVERSE)) << screenDump();
  EXPECT_EQ(screenText(3, 3 + 2 * cursor.row, 12),
            std::string(currentEntry().entryBlock).substr(0, 12));
  EXPECT_NE(screenText(20, 10, 1), "\xC9");
}

// " Search:" in the box, thirty characters echoed after it with the cursor
// shown, the rest refused.
TEST_F(SearchTest, EchoesThirtyCharactersAfterSearch) {
  showAt(0);
  keys.addText("abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_THROW(searchEntryByWords(), KeysExhausted);  // still reading
  EXPECT_EQ(screenText(20, 12, 41), "\xBA  Search:abcdefghijklmnopqrstuvwxyz0123\xBA");
  EXPECT_TRUE(attributesAre(30, 12, 30, 7));
  EXPECT_EQ(console.cursorShape, CURSOR_NORMAL);
}

// Under Turkish rules the capital of 'i' is no single byte: the search
// folds ASCII letters alone, so "STRIPES" still finds "Stripes".
TEST_F(SearchTest, CaseFoldsByAsciiWhateverTheLocale) {
  TurkishLocale turkish;
  ASSERT_TRUE(turkish.active());
  runKeysFrom(0, "SSTRIPES IN\r/INSTALL\r");
  EXPECT_EQ(currentEntryNumber(), 3);
  EXPECT_TRUE(speaker.events.empty());
}

// A description typed with E is searched by its new words at once, and no
// longer by its old ones.
TEST_F(SearchTest, AnEditedDescriptionIsSearchedByItsNewWords) {
  runKeysFrom(14, "EZebra crossing\r");
  runKeysFrom(0, "Scrossing\r");
  EXPECT_EQ(currentEntryNumber(), 14);
  EXPECT_TRUE(speaker.events.empty());
  runKeysFrom(0, "SAbout PIC11\r");
  EXPECT_EQ(currentEntryNumber(), 0);
  EXPECT_EQ(speaker.count(ERROR_HZ), 1);
}

// In a list shown in another order, S and N go through the positions of
// that order: with the list reversed, the next "garden" after the first
// position (entry 29) is at the last position (entry 0).
TEST_F(SearchTest, FollowsTheOrderTheListShows) {
  catalogue.shownOrder.clear();
  for (int n = catalogue.entryCount - 1; n >= 0; --n) catalogue.shownOrder.push_back(n);
  showAt(0);
  keys.addText("SGarden\r");
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(currentPosition(), 29);
  EXPECT_EQ(shownEntry(currentPosition()), 0);
  keys.addText("N");
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(shownEntry(currentPosition()), 29);
  EXPECT_TRUE(speaker.events.empty());
}

// Once a table is filled anew, the search goes by the new table's lines: a
// long name in an entry where the table before had a DOS-named picture is
// still found.
TEST_F(SearchTest, ATableFilledAgainIsSearchedByItsOwnLines) {
  resetCatalogueStore();
  fillNumberedEntries(30);
  fillEntryTable(entries(aliasesIn(directory.path())));
  drawCatalogueFrame();
  showAt(0);
  keys.addText("S05000\r");
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(currentEntryNumber(), 2);
  EXPECT_TRUE(speaker.events.empty());
}

// The folder's names last changed an hour ago: the real names a search
// worked out from its listing are kept for the next search, until the
// folder or the table changes.
void settleFolder(const std::string& folder) {
  const std::filesystem::path path(folder);
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

int searchFromFirst(const std::string& typed) {
  catalogue.listCursor = ListCursor{};
  searchAndJump(SearchKind::words, typed);
  return currentEntryNumber();
}

// A picture renamed in the folder between two searches is looked at by
// its new name in the second: its entry (an alias the folder did not hold
// at the first search) is found by a part of the new name past the line's
// tail, and the old name's part no longer finds the renamed picture.
TEST_F(SearchTest, APictureRenamedBetweenSearchesIsFoundByItsNewName) {
  const std::string renamed = "holiday_photo_05777.gif";
  std::vector<std::pair<std::string, std::string>> pairs = entries(aliasesIn(directory.path()));
  pairs[5] = {longNamedLine(firstAlias(renamed), renamed), makeDescriptionLine("Renamed")};
  fillEntryTable(pairs);
  settleFolder(directory.path());
  EXPECT_EQ(searchFromFirst("05777"), 0);  // the picture is gone: only its tail
  EXPECT_EQ(searchFromFirst("05000"), 2);
  std::filesystem::rename(directory.file(HOLIDAY), directory.file(renamed));
  ASSERT_EQ(aliasesIn(directory.path()).at(renamed), firstAlias(renamed));
  EXPECT_EQ(searchFromFirst("05777"), 5);
  EXPECT_EQ(searchFromFirst("05000"), 0);
  EXPECT_EQ(speaker.count(ERROR_HZ), 2);
}

// A table filled anew between two searches, as a load fills it, is
// searched by its own lines, though it has as many entries as before and
// the folder has not changed: the long-named picture moved to another
// entry is found there.
TEST_F(SearchTest, ATableReloadedBetweenSearchesIsSearchedByItsNewLines) {
  settleFolder(directory.path());
  EXPECT_EQ(searchFromFirst("05000"), 2);
  std::vector<std::pair<std::string, std::string>> pairs = entries(aliasesIn(directory.path()));
  std::reverse(pairs.begin(), pairs.end());
  fillEntryTable(pairs);
  EXPECT_EQ(searchFromFirst("05000"), 27);
  EXPECT_EQ(searchFromFirst("install_loc"), 26);
  EXPECT_TRUE(speaker.events.empty());
}

// A description block as the words search reads it: 80 bytes, the line up
// to its zero, and after the zero what an earlier, longer line left.
struct BlockCase {
  const char* name;
  std::string block;  // the block's bytes from its start; the rest zeros
  std::string text;
  bool found;
};

std::string blanks(std::size_t count) { return std::string(count, ' '); }

class DescriptionBlocks : public SearchTest, public ::testing::WithParamInterface<BlockCase> {};

INSTANTIATE_TEST_SUITE_P(
    WordsSearch, DescriptionBlocks,
    ::testing::Values(
        // The search reads the block sixteen bytes at a time.
        BlockCase{"AcrossTheFirstChunkEnd", blanks(13) + "Quartz\n", "quartz", true},
        BlockCase{"AcrossTheFourthChunkEnd", blanks(61) + "Quartz\n", "QUARTZ", true},
        BlockCase{"FirstByteInBothCasesTheSecondMatches", blanks(9) + "qua Quartz\n", "QUARTZ",
                  true},
        BlockCase{"LaterLettersInEitherCase", blanks(9) + "QuArTz\n", "qUaRtZ", true},
        // A line of 80 bytes has no zero: its last byte is its own.
        BlockCase{"EndingTheBlockWithoutZero", std::string(75, 'x') + "ZEBRA", "zebra", true},
        BlockCase{"CutByTheBlockEnd", std::string(77, 'x') + "ZEB", "zebra", false},
        BlockCase{"AfterTheZeroIsAnEarlierLine",
                  blanks(9) + "short\n" + std::string(1, '\0') + "Quartz", "quartz", false},
        BlockCase{"ZeroInTheChunkOfTheMatch", blanks(9) + "ab\n" + std::string(1, '\0') + "Quartz",
                  "Quartz", false},
        // Only ASCII letters fold: a byte differing in bit 5 is another.
        BlockCase{"HighByteAsItIs", blanks(9) + "caf\x82\n", "\x82", true},
        BlockCase{"HighByteNotFolded", blanks(9) + "caf\xA2\n", "\x82", false},
        BlockCase{"SignNotFolded", blanks(9) + "`x\n", "@x", false},
        BlockCase{"BracketNotFolded", blanks(9) + "{x\n", "[x", false},
        BlockCase{"LaterByteNotFolded", blanks(9) + "x`\n", "X@", false},
        // Beyond 65 bytes the byte looked at with the first is the 65th.
        BlockCase{"TextOfSeventyBytes", blanks(9) + std::string(64, 'A') + "qRsTuV\n",
                  std::string(64, 'a') + "QrStUv", true},
        BlockCase{"TextOfSeventyBytesDifferingAtTheEnd", blanks(9) + std::string(69, 'a') + "c\n",
                  std::string(70, 'a'), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The one pass over the descriptions, by the store's signs and by the
// blocks themselves (a table without signs), and the question asked of one
// entry give the same answer.
TEST_P(DescriptionBlocks, MatchAsTheTextIsInTheLine) {
  const BlockCase& c = GetParam();
  fillEntryTable({{makeEntryLine("ALPHA"), makeDescriptionLine("")}});
  char* block = entryAt(0).descriptionBlock;
  ASSERT_LE(c.block.size(), static_cast<std::size_t>(LINE_SIZE));
  std::fill(block, block + LINE_SIZE, '\0');
  std::copy(c.block.begin(), c.block.end(), block);
  descriptionChanged(0);
  ASSERT_TRUE(descriptionSignsHeld());
  EntryMatcher matcher(SearchKind::words, c.text);
  EXPECT_EQ(matcher(0), c.found);
  EXPECT_EQ(matcher.firstMatchAt(0, 1), c.found ? 0 : -1) << "by the signs";
  catalogue.descriptionSign.clear();
  EntryMatcher byBlocks(SearchKind::words, c.text);
  EXPECT_EQ(byBlocks.firstMatchAt(0, 1), c.found ? 0 : -1) << "by the blocks";
}

// Under Turkish rules 'i' and 'I' are no case pair, and the first byte of
// the text is where the search looks first: ASCII's rules still hold there.
TEST_F(SearchTest, FirstLetterFoldsByAsciiUnderTurkishRules) {
  TurkishLocale turkish;
  ASSERT_TRUE(turkish.active());
  fillEntryTable({{makeEntryLine("ALPHA"), makeDescriptionLine("Pink")},
                  {makeEntryLine("BRAVO"), makeDescriptionLine("INK IN ink")}});
  EntryMatcher upper(SearchKind::words, "In"), lower(SearchKind::words, "iN");
  EXPECT_EQ(upper.firstMatchAt(0, 2), 0);
  EXPECT_EQ(lower.firstMatchAt(0, 2), 0);
  EXPECT_EQ(EntryMatcher(SearchKind::words, "ink in").firstMatchAt(0, 2), 1);
}

// Two bytes the same, or one ASCII letter in two cases.
bool sameCharacter(char a, char b) {
  const char lower = static_cast<char>(a | 0x20);
  return a == b || (lower == static_cast<char>(b | 0x20) && lower >= 'a' && lower <= 'z');
}

// The text in the line (up to its zero or 80 bytes), read the plainest way.
bool plainlyHolds(const char* line, const std::string& text) {
  const std::size_t length = strnlen(line, LINE_SIZE);
  for (std::size_t at = 0; at + text.size() <= length; ++at) {
    std::size_t k = 0;
    while (k < text.size() && sameCharacter(line[at + k], text[k])) ++k;
    if (k == text.size()) return true;
  }
  return false;
}

// Random descriptions of few letters, so that texts pass many signs, and
// texts taken from them in other cases or made up: the pass by the signs
// and by the blocks, in the file's order and another, finds what asking
// each line in turn finds.
TEST_F(SearchTest, ThePassFindsWhatAPlainReadingOfEachLineFinds) {
  std::mt19937 random(20270101);
  const std::string letters = "abcABC \x82\x90";
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int n = 0; n < 300; ++n) {
    std::string words;
    const std::size_t size = random() % 70;
    for (std::size_t k = 0; k < size; ++k) words += letters[random() % letters.size()];
    pairs.emplace_back(makeEntryLine("P" + std::to_string(n)), makeDescriptionLine(words));
  }
  fillEntryTable(pairs);
  std::vector<int32_t> reversed;
  for (int n = catalogue.entryCount - 1; n >= 0; --n) reversed.push_back(n);
  const std::vector<TextSign> signs = catalogue.descriptionSign;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const std::string& from = pairs[random() % pairs.size()].second;
    const std::size_t size = 1 + random() % 12;
    if (round % 2 == 0 && from.size() > size + 10) {
      text = from.substr(9 + random() % (from.size() - size - 10), size);
      for (char& c : text)
        if (sameCharacter(c, static_cast<char>(c ^ 0x20)) && random() % 2 == 0) c ^= 0x20;
    } else {
      for (std::size_t k = 0; k < size; ++k) text += letters[random() % letters.size()];
    }
    const int start = static_cast<int>(random() % pairs.size());
    for (bool bySigns : {true, false})
      for (bool inReverse : {false, true}) {
        catalogue.descriptionSign = bySigns ? signs : std::vector<TextSign>{};
        catalogue.shownOrder = inReverse ? reversed : std::vector<int32_t>{};
        int expected = -1;
        for (int p = start; p < catalogue.entryCount && expected < 0; ++p)
          if (plainlyHolds(entryAt(shownEntry(p)).descriptionBlock, text)) expected = p;
        EntryMatcher matcher(SearchKind::words, text);
        ASSERT_EQ(matcher.firstMatchAt(start, catalogue.entryCount), expected)
            << ::testing::PrintToString(text) << " from " << start << (bySigns ? " by signs" : "")
            << (inReverse ? " reversed" : "");
      }
  }
}

// The step round the catalogue is one over positions, so a list shown in
// another order can step through it the same way.
TEST(FirstRoundFrom, StepsFromAfterTheCurrentRoundToIt) {
  // The first position of a range at which `holds` is true.
  const auto firstWhere = [](auto holds) {
    return [holds](int from, int to) {
      for (int p = from; p < to; ++p)
        if (holds(p)) return p;
      return -1;
    };
  };
  const auto even = firstWhere([](int n) { return n % 2 == 0; });
  EXPECT_EQ(firstRoundFrom(0, 5, even), 2);
  EXPECT_EQ(firstRoundFrom(4, 5, even), 0);
  EXPECT_EQ(firstRoundFrom(3, 5, firstWhere([](int n) { return n == 3; })), 3);
  EXPECT_EQ(firstRoundFrom(2, 5, firstWhere([](int) { return false; })), -1);
  EXPECT_EQ(firstRoundFrom(0, 0, even), -1);
}

}  // namespace
