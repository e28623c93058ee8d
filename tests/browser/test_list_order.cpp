// The list's orders: the natural comparison of names, the keys read from entry lines, and the O key over a catalogue of DOS and long names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "browser/find_command.h"
#include "browser/key_loop.h"
#include "browser/list_order.h"
#include "browser/natural_order.h"
#include "browser/page_list.h"
#include "browser/view_command.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "catalogue/saving.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/long_named_pictures.h"
#include "platform/files/picture_folder.h"
#include "platform/files/picture_names.h"
#include "platform/system/container_room.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/screen_reader.h"

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

struct NaturalCase {
  const char* a;
  const char* b;
  int order;  // -1: a first, 0: alike, 1: b first
};

TEST(NaturalOrder, ComparesLettersFoldedDigitRunsByValueAndOtherBytesAsBytes) {
  const NaturalCase cases[] = {
      {"photo_2", "photo_10", -1},   // digit runs of different lengths, by value
      {"photo_10", "photo_9", 1},    //
      {"photo_010", "photo_10", 1},  // equal values: the shorter run first
      {"photo_02", "photo_10", -1},  // leading zeros do not count towards the value
      {"photo_007", "photo_7", 1},   //
      {"Photo_2", "photo_2", 0},     // ASCII letters in either case alike
      {"ABC", "abd", -1},            //
      {"a_b", "aZ", -1},             // '_' (0x5F) before 'z' (0x7A): folded, not raw
      {"a1", "a_", -1},              // a digit against another byte: as that digit
      {"a9", "a/", 1},               // '9' (0x39) after '/' (0x2F)
      {"caf\xC3\xA9", "cafe", 1},    // bytes beyond ASCII as unsigned bytes, after ASCII
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", -1},  // and never folded
      {"photo", "photo_1", -1},                        // a name that starts the other comes first
      {"", "a", -1},                                   //
      {"x99999999999999999999", "x100000000000000000000", -1},  // runs beyond any integer
      {"2024-1-5", "2024-01-05", -1},                           // several runs, each compared
  };
  for (const NaturalCase& c : cases) {
    EXPECT_EQ(sign(compareNaturally(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareNaturally(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

// An entry line with the given size, date and time in their columns.
std::string lineWith(const std::string& base, long size, const char* date, const char* time,
                     bool faulty = false) {
  char line[128];
  std::snprintf(line, sizeof line, "%-8s GIF  %s%7li  %s  %s\n", base.c_str(),
                faulty ? "ERROR in GIF file    " : "87a  640x480x256 GS  ", size, date, time);
  return line;
}

constexpr uint32_t minutesAt(int yearsFrom1980, int month, int day, int hour, int minute) {
  return ((static_cast<uint32_t>(yearsFrom1980) * 13 + month) * 32 + day) * 1440 + hour * 60 +
         minute;
}

TEST(EntryLineKeys, ReadTheSizeAndTheDateWithItsCenturyAndTwelveHourClock) {
  struct Case {
    std::string line;
    uint32_t size, minutes;
  };
  const Case cases[] = {
      {lineWith("CAT", 123456, "03-15-94", " 2:07p"), 123456, minutesAt(14, 3, 15, 14, 7)},
      {lineWith("CAT", 1, "01-01-80", "12:00a"), 1, minutesAt(0, 1, 1, 0, 0)},
      {lineWith("CAT", 1, "12-31-99", "11:59p"), 1, minutesAt(19, 12, 31, 23, 59)},
      {lineWith("CAT", 1, "01-01-00", "12:30p"), 1, minutesAt(20, 1, 1, 12, 30)},
      {lineWith("CAT", 1, "06-30-79", " 9:05a"), 1, minutesAt(99, 6, 30, 9, 5)},
      // A picture the reader rejected keeps its size and date.
      {lineWith("BAD", 77, "03-15-94", " 2:07p", true), 77, minutesAt(14, 3, 15, 14, 7)},
      // Eight digits push the date a column to the right.
      {lineWith("BIG", 12345678, "03-15-94", " 2:07p"), 12345678, minutesAt(14, 3, 15, 14, 7)},
      // A hand-edited line without the fields reads as 0: last in both orders.
      {"SOMETHING ELSE ENTIRELY\n", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const EntryLineKeys keys = entryLineKeys(c.line);
    EXPECT_EQ(keys.size, c.size) << c.line;
    EXPECT_EQ(keys.minutes, c.minutes) << c.line;
  }
  EXPECT_LT(entryLineKeys(lineWith("A", 1, "12-31-99", "11:59p")).minutes,
            entryLineKeys(lineWith("A", 1, "01-01-00", "12:00a")).minutes);
}

// Thirty pictures of DOS and long names. Listed here in the order "by name"
// must give; the catalogue holds them sorted by their name fields, as a
// build writes them, which is another order altogether.
const char* const NATURAL_NAMES[] = {
    "A1.GIF",
    "A2.GIF",
    "A10.GIF",
    "A100.GIF",
    "B.GIF",
    "beach 2.gif",
    "Beach 10.gif",
    "beach 100.gif",  // gone from the folder: its line's tail names it
    "holiday photo 2023 1.gif",
    "holiday photo 2023 2.gif",
    "holiday photo 2023 3.gif",
    "holiday photo 2023 4.gif",
    "holiday photo 2023 5.gif",
    "holiday photo 2023 6.gif",
    "holiday photo 2023 7.gif",
    "holiday photo 2023 8.gif",
    "holiday photo 2023 9.gif",
    "holiday photo 2023 10.gif",
    "holiday photo 2023 11.gif",
    "holiday photo 2023 12.gif",
    "holiday photo 2023 13.gif",
    "holiday photo 2023 14.gif",
    "holiday photo 2023 15.gif",
    "holiday photo 2023 16.gif",
    "holiday photo 2023 17.gif",
    "holiday photo 2023 18.gif",
    "holiday photo 2023 19.gif",
    "holiday photo 2023 20.gif",
    "PIC2.GIF",
    "PIC10.GIF"};
constexpr int PICTURES = 30;
const char GONE[] = "beach 100.gif";

bool isDosName(const std::string& name) { return name.find(' ') == std::string::npos; }

class ListOrderTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    for (const char* name : NATURAL_NAMES) writeWholeFile(directory.file(name), "GIF89a");
    // Aliases as the directory gives them, then the gone picture's file removed.
    std::vector<LongNamedPicture> longNamed;
    ASSERT_EQ(findLongNamedPictures(directory.path(), longNamed), 0);
    std::map<std::string, std::string> aliasOf;
    for (const LongNamedPicture& picture : longNamed)
      aliasOf[picture.longName] = picture.found.name;
    ASSERT_EQ(deleteFile(directory.file(GONE)), 0);

    // Each picture a size and date of its own, so that each order differs.
    std::vector<std::string> lines;
    for (int k = 0; k < PICTURES; ++k) {
      const std::string name = NATURAL_NAMES[k];
      std::string field = isDosName(name) ? name.substr(0, name.find('.')) : aliasOf.at(name);
      if (!isDosName(name)) field = field.substr(0, field.find('.'));
      char date[16];
      std::snprintf(date, sizeof date, "%02d-%02d-%02d", 1 + k % 12, 1 + (k * 7) % 28,
                    (85 + k * 3) % 100);
      std::string line = lineWith(field, 1000 + (k * 37) % PICTURES * 10, date, "10:00a");
      if (!isDosName(name)) line = line.substr(0, 60) + "  " + name.substr(0, 16) + "\n";
      lines.push_back(line);
      realNameOfLine[line.substr(0, 12)] = name;
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
      text += line.substr(0, line.size() - 1) + "\r\n";
      text += "         About " + realNameOfLine[line.substr(0, 12)] + "\r\n";
    }
    catalogueBytes = text;
    writeCatalogueFile(directory, text);
    ASSERT_EQ(loadCatalogue(), StageOutcome::done);
    ASSERT_EQ(catalogue.entryCount, PICTURES);
    drawPageList();
    highlightEntry();
  }

  std::string realNameAt(int position) {
    return realNameOfLine.at(std::string(entryAt(shownEntry(position)).entryBlock, 12));
  }
  EntryLineKeys keysAt(int position) {
    return entryLineKeys(std::string(entryAt(shownEntry(position)).entryBlock));
  }
  std::string currentName() { return realNameAt(currentPosition()); }
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (int p = 0; p < catalogue.entryCount; ++p) names.push_back(realNameAt(p));
    return names;
  }
  // The page of the ListCursor on the screen: each row's name field is the
  // one its position of the list shows.
  void expectPageShown() {
    const int first = catalogue.listCursor.page * ROWS_PER_PAGE;
    for (int p = first; p < std::min(first + ROWS_PER_PAGE, catalogue.entryCount); ++p)
      EXPECT_EQ(screenText(3, 3 + 2 * (p - first), 12),
                std::string(entryAt(shownEntry(p)).entryBlock, 12))
          << "position " << p;
    EXPECT_EQ(screenText(3, 3 + 2 * catalogue.listCursor.row, 12),
              std::string(currentEntry().entryBlock, 12));
    EXPECT_TRUE(attributesAre(3, 3 + 2 * catalogue.listCursor.row, 12, 0x70)) << screenDump();
  }
  void runKeys() {
    keys.add(KEY_ESC);
    runKeyLoop();
    EXPECT_TRUE(keys.empty());
  }

  std::map<std::string, std::string> realNameOfLine;  // by name field
  std::string catalogueBytes;
};

TEST_F(ListOrderTest, EachStepOrdersTheListKeepsThePictureCurrentAndSaysTheOrder) {
  const std::vector<std::string> natural(NATURAL_NAMES, NATURAL_NAMES + PICTURES);
  EXPECT_NE(shownNames(), natural);  // the catalogue's own order is another

  keys.addExtended(KEY_DOWN);
  keys.addExtended(KEY_DOWN);
  keys.addExtended(KEY_DOWN);
  std::string current;
  keys.atNextKey([&] { current = currentName(); });
  keys.add('O');
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::byName);
    EXPECT_EQ(shownNames(), natural);
    EXPECT_EQ(currentName(), current);
    expectPageShown();
  });
  keys.add('o');
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::byDate);
    EXPECT_EQ(currentName(), current);
    for (int p = 1; p < PICTURES; ++p)
      EXPECT_GE(keysAt(p - 1).minutes, keysAt(p).minutes) << "newest first, at position " << p;
    expectPageShown();
  });
  keys.add('O');
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::bySize);
    EXPECT_EQ(currentName(), current);
    for (int p = 1; p < PICTURES; ++p) {
      const auto before = keysAt(p - 1).size;
      const auto after = keysAt(p).size;
      EXPECT_GE(before, after) << "largest first, at position " << p;
      if (before == after) {
        EXPECT_LT(shownEntry(p - 1), shownEntry(p)) << "ties as catalogued";
      }
    }
    expectPageShown();
  });
  keys.add('O');
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::catalogued);
    for (int p = 0; p < PICTURES; ++p) EXPECT_EQ(shownEntry(p), p);
    EXPECT_EQ(currentName(), current);
    expectPageShown();
  });
  runKeys();
  EXPECT_EQ(log.messages, (std::vector<std::string>{" Order: by name", " Order: by date",
                                                    " Order: by size", " Order: as catalogued"}));
  EXPECT_EQ(pauses.pauses, (std::vector<int>{500, 500, 500, 500}));
}

// No room for an order's tables (memory has run out): "Out of memory."
// after the order's name, and the list stays as catalogued, the same
// picture current; with room again the next O orders it.
TEST_F(ListOrderTest, AnOrderWithoutRoomKeepsTheCatalogueOrderAndSaysSo) {
  setContainerRoomLimit(64);  // less than the keys of thirty entries
  keys.addExtended(KEY_DOWN);
  keys.addExtended(KEY_DOWN);
  std::string current;
  keys.atNextKey([&] { current = currentName(); });
  keys.add('O');
  keys.add('x');  // the message's key
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::catalogued);
    EXPECT_TRUE(catalogue.shownOrder.empty());
    EXPECT_EQ(currentName(), current);
    expectPageShown();
    setContainerRoomLimit(-1);
  });
  keys.add('O');
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listOrder, ListOrder::byName);
    EXPECT_EQ(currentName(), current);
  });
  runKeys();
  EXPECT_EQ(log.messages, (std::vector<std::string>{" Order: by name", "           Out of memory.",
                                                    " Order: by name"}));
}

TEST_F(ListOrderTest, HomeEndFindAndViewingFollowTheOrderShown) {
  applyListOrder(ListOrder::byName);
  keys.addExtended(KEY_END);
  keys.atNextKey([&] {
    EXPECT_EQ(currentName(), "PIC10.GIF");
    EXPECT_EQ(catalogue.listCursor.page, 2);
    EXPECT_EQ(catalogue.listCursor.row, 9);
    expectPageShown();
  });
  keys.addExtended(KEY_HOME);
  keys.atNextKey([&] { EXPECT_EQ(currentName(), "A1.GIF"); });
  // Find goes forward in the order shown: from A1, "A" finds A2 (not A10,
  // which the catalogue holds next), then A10, then round to A1.
  for (const char* expected : {"A2.GIF", "A10.GIF", "A100.GIF", "A1.GIF"}) {
    keys.add('/');
    keys.addText("A\r");
    keys.atNextKey([&, expected] {
      EXPECT_EQ(currentName(), expected);
      expectPageShown();
    });
  }
  runKeys();
}

// Down and Page Down go by positions: in an order other than the file's,
// the entry numbered last stands elsewhere than at the last position.
TEST_F(ListOrderTest, DownAndPageDownWalkEveryPositionOfTheOrder) {
  applyListOrder(ListOrder::byName);
  std::vector<std::string> visited;
  keys.addExtended(KEY_HOME);
  for (int k = 0; k < PICTURES; ++k) {  // one Down more than there are positions after the first
    keys.atNextKey([&] { visited.push_back(currentName()); });
    keys.addExtended(KEY_DOWN);
  }
  keys.atNextKey([&] {
    EXPECT_EQ(currentPosition(), PICTURES - 1);
    expectPageShown();
  });
  keys.addExtended(KEY_HOME);
  keys.addExtended(KEY_DOWN);
  keys.addExtended(KEY_PAGE_DOWN);
  keys.addExtended(KEY_PAGE_DOWN);
  keys.addExtended(KEY_PAGE_DOWN);
  keys.atNextKey([&] {
    EXPECT_EQ(catalogue.listCursor.page, 2);
    EXPECT_EQ(catalogue.listCursor.row, 1);
    expectPageShown();
  });
  runKeys();
  EXPECT_EQ(visited, std::vector<std::string>(NATURAL_NAMES, NATURAL_NAMES + PICTURES));
}

TEST_F(ListOrderTest, MarkedPicturesAreShownInTheOrderOfTheList) {
  const std::string run = directory.file("run");
  ASSERT_EQ(mkdir(run.c_str(), 0777), 0);
  char* old = getcwd(nullptr, 0);
  const std::string oldDirectory = old;
  std::free(old);
  ASSERT_EQ(chdir(run.c_str()), 0);
  const std::string log = directory.file("viewed.log");
  writeWholeFile(run + "/ZANTORV.BAT", "@ECHO OFF\r\necho %1 >> " + log + "\r\n");

  applyListOrder(ListOrder::byName);
  for (const char* name :
       {"PIC2.GIF", "A10.GIF", "holiday photo 2023 10.gif", "holiday photo 2023 9.gif", "A2.GIF"})
    for (int p = 0; p < PICTURES; ++p)
      if (realNameAt(p) == name) catalogue.markTable[shownEntry(p)] = MARKED;
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_EQ(chdir(oldDirectory.c_str()), 0);

  // Through this process's descriptor of the picture folder it holds.
  const std::string p = "/proc/" + std::to_string(getpid()) + "/fd/" +
                        std::to_string(pictureFolderDescriptor()) + "/";
  EXPECT_EQ(readWholeFile(log), p + "A2.GIF\n" + p + "A10.GIF\n" + p +
                                    "holiday photo 2023 9.gif\n" + p +
                                    "holiday photo 2023 10.gif\n" + p + "PIC2.GIF\n");
  for (int n = 0; n < PICTURES; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED);
}

TEST_F(ListOrderTest, MarksAndDescriptionsStayWithTheirPicturesAndTheFileKeepsItsOrder) {
  catalogue.listCursor = ListCursor{0, 4};
  const int marked = currentEntryNumber();
  catalogue.markTable[marked] = MARKED;
  for (ListOrder order : {ListOrder::byName, ListOrder::byDate, ListOrder::bySize}) {
    applyListOrder(order);
    const int p = positionOfEntry(marked);
    EXPECT_EQ(shownEntry(p), marked);
    catalogue.listCursor = ListCursor{p / ROWS_PER_PAGE, p % ROWS_PER_PAGE};
    drawPageList();
    EXPECT_EQ(static_cast<unsigned char>(screenText(1, 3 + 2 * (p % 10), 1)[0]), MARKED);
    EXPECT_EQ(screenText(3, 4 + 2 * (p % 10), 40).substr(0, 15), "         About ");
    EXPECT_EQ(
        screenText(12, 4 + 2 * (p % 10), 40).substr(6),
        (realNameOfLine.at(std::string(entryAt(marked).entryBlock, 12)) + std::string(40, ' '))
            .substr(0, 34));
  }
  // W writes the catalogue's own order, byte for byte.
  catalogue.markTable[marked] = UNMARKED;
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(readWholeFile(catalogueFilePath(".CAT")), catalogueBytes);
}

TEST_F(ListOrderTest, TheOrderNamedAtStartAndAfterAFreshLoadIsTheOneInForce) {
  EXPECT_EQ(listOrderNamed("name"), ListOrder::byName);
  EXPECT_EQ(listOrderNamed("date"), ListOrder::byDate);
  EXPECT_EQ(listOrderNamed("size"), ListOrder::bySize);
  for (const char* other : {"", "Name", "NAME", "catalogue", "names"})
    EXPECT_EQ(listOrderNamed(other), ListOrder::catalogued) << other;
  EXPECT_EQ(listOrderNamed(nullptr), ListOrder::catalogued);

  // A load gives the list the file's order until the browser orders it again.
  applyListOrder(ListOrder::byName);
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  for (int p = 0; p < PICTURES; ++p) EXPECT_EQ(shownEntry(p), p);
  EXPECT_EQ(catalogue.listOrder, ListOrder::byName);
}

// A camera folder: 10,000 long names longer than the tail holds, whose
// aliases are in the order of a hash.
TEST(ListOrderCameraFolder, ByNameThePictureNumbersComeInTheirOrder) {
  ScratchDirectory directory;
  resetForCatalogueTest(directory);
  constexpr int COUNT = 10000;
  for (int k = 1; k <= COUNT; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "holiday_photo_%05d.gif", k);
    writeWholeFile(directory.file(name), "");
  }
  std::vector<LongNamedPicture> longNamed;
  ASSERT_EQ(findLongNamedPictures(directory.path(), longNamed), 0);
  ASSERT_EQ(static_cast<int>(longNamed.size()), COUNT);
  std::vector<std::string> lines;
  for (const LongNamedPicture& picture : longNamed) {
    const std::string alias = picture.found.name.substr(0, picture.found.name.find('.'));
    lines.push_back(lineWith(alias, 1, "03-15-94", " 2:07p").substr(0, 60) + "  " +
                    picture.longName.substr(0, 16));
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n  \r\n";
  writeCatalogueFile(directory, text);
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);

  applyListOrder(ListOrder::byName);
  PictureNames names(programFrame.pictureDirectory);
  for (int p = 0; p < 10; ++p) {
    const std::string field(entryAt(shownEntry(p)).entryBlock, 12);
    const std::string alias = field.substr(0, field.find(' ')) + ".GIF";
    char expected[64];
    std::snprintf(expected, sizeof expected, "holiday_photo_%05d.gif", p + 1);
    EXPECT_EQ(names.nameOnDisk(alias), expected) << "position " << p;
  }
  releaseEntries();
  resetCatalogueStore();
}

}  // namespace
