// Printing the catalogue through an lp of the test's own that saves what it is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "browser/description_editor.h"
#include "browser/page_list.h"
#include "browser/print_command.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "platform/shell/printer.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"
#include "support/table_fixture.h"

namespace {

// A catalogue whose printout is more than a pipe holds (about 87 kB).
constexpr int ENTRIES = 700;

const std::string PRINTER_ERROR = "           Printer error";
const std::string PRINTING = "        Printing ZANTOR.CAT";

// A status that turns to `bad` at the status test before entry `goodEntries`.
class TurningStatus : public PrinterStatusSource {
 public:
  TurningStatus(int goodEntries, int bad) : goodEntries_(goodEntries), bad_(bad) {}
  int status(int port) override {
    ports.push_back(port);
    return static_cast<int>(ports.size()) > goodEntries_ ? bad_ : 0;
  }
  std::vector<int> ports;

 private:
  int goodEntries_;
  int bad_;
};

// Entry n's two lines as the printer receives them: LF line ends.
std::string printedPair(int n) {
  return std::string(entryAt(n).entryBlock) + std::string(entryAt(n).descriptionBlock);
}

std::string printedPairs(int from, int to) {
  std::string printed;
  for (int n = from; n < to; ++n) printed += printedPair(n);
  return printed;
}

class PrintCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mkdir(scratch.file("bin").c_str(), 0777) == 0 || errno == EEXIST);
    resetForCatalogueTest(scratch);
    setKeySource(&keys);
    setPrinterStatusSource(nullptr);
    usePath(scratch.file("bin") + ":/usr/bin:/bin");
  }
  void TearDown() override {
    setKeySource(nullptr);
    setPrinterStatusSource(nullptr);
    setPrinterTimeout(0);
    if (savedPath) setenv("PATH", savedPath->c_str(), 1);
  }
  void usePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

  // An lp that saves its standard input and its arguments, then runs `ending`.
  void installLp(const std::string& ending = "exit 0") {
    const std::string lp = scratch.file("bin/lp");
    writeWholeFile(lp, "#!/bin/sh\nprintf '%s\\n' \"$*\" > " + arguments + "\ncat > " + printed +
                           "\n" + ending + "\n");
    ASSERT_EQ(chmod(lp.c_str(), 0755), 0);
  }
  std::string output() const { return fileExists(printed) ? readWholeFile(printed) : ""; }

  // Runs the command with `errorKeys` keys for message boxes that wait; every
  // one of them must be used.
  void print(int errorKeys = 0) {
    for (int i = 0; i < errorKeys; ++i) keys.add(' ');
    EXPECT_NO_THROW(printCatalogue()) << "a message box more than expected waited for a key";
    EXPECT_TRUE(keys.empty()) << "fewer message boxes waited than expected";
    EXPECT_EQ(speaker.count(0), errorKeys) << "each waiting box rings the bell once";
  }
  void expectPrinterError() {
    EXPECT_EQ(screenText(22, 12, static_cast<int>(PRINTER_ERROR.size())), PRINTER_ERROR);
    EXPECT_EQ(speaker.count(1000), 0) << "no done beep after a failed printout";
  }

  ScratchDirectory scratch;
  std::string printed = scratch.file("printed");
  std::string arguments = scratch.file("lp-arguments");
  std::optional<std::string> savedPath = std::getenv("PATH") != nullptr
                                             ? std::optional<std::string>(std::getenv("PATH"))
                                             : std::nullopt;
  ScriptedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};

TEST_F(PrintCommandTest, SheetsOfThirtyEntriesAndTheClosingFormFeed) {
  struct Case {
    int entries;
    std::string (*expected)();
  };
  const std::vector<Case> cases = {
      {1, [] { return printedPair(0) + "\f"; }},
      {30, [] { return printedPairs(0, 30) + "\f\f"; }},
      {31, [] { return printedPairs(0, 30) + "\f" + printedPair(30) + "\f"; }},
      {61,
       [] {
         return printedPairs(0, 30) + "\f" + printedPairs(30, 60) + "\f" + printedPair(60) + "\f";
       }},
  };
  installLp();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries");
    speaker.events.clear();
    fillNumberedEntries(c.entries);
    print();
    const std::string expected = c.expected();
    EXPECT_EQ(output(), expected);
    EXPECT_EQ(speaker.count(1000), 1);
    EXPECT_EQ(screenText(22, 12, static_cast<int>(PRINTING.size())), PRINTING);
  }
  EXPECT_EQ(readWholeFile(arguments), "-s -t ZANTOR.CAT\n");

  fillNumberedEntries(1);
  print();
  EXPECT_EQ(output(),
            "P000     GIF  87a  640x480x256 GS   123456  03-15-94   2:07p\n"
            "         Picture 0\n\f");
}

TEST_F(PrintCommandTest, LinesArePrintedExactlyAsStoredIncludingUnsavedEdits) {
  writeCatalogueFile(scratch, catalogueText(3));
  fillEntryTable({
      {makeEntryLine("FIRST"), makeDescriptionLine("old words")},
      {makeEntryLine("BAD", "GIF", true), "  \n"},
      {"NO LINE END", "DESCRIPTION WITHOUT ONE"},
  });
  // Edited, not saved.
  ScriptedKeys typing;
  typing.addText("new words");
  typing.add(KEY_ENTER);
  setKeySource(&typing);
  setWindow(1, 3, 80, 22);
  editDescription();
  setKeySource(&keys);
  const std::string onDisk = readWholeFile(scratch.file("ZANTOR.CAT"));

  installLp();
  print();
  EXPECT_EQ(output(), makeEntryLine("FIRST").replace(60, 1, "\n") + "         new words\n" +
                          makeEntryLine("BAD", "GIF", true).replace(60, 1, "\n") + "  \n" +
                          "NO LINE ENDDESCRIPTION WITHOUT ONE\f");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), onDisk) << "printing writes no file";
  EXPECT_EQ(catalogue.editCount, 1);
}

TEST_F(PrintCommandTest, SpoolerFailuresGiveOnePrinterErrorAndNoDoneBeep) {
  struct Case {
    const char* what;
    bool installed;
    std::string ending;
  };
  const std::vector<Case> cases = {
      {"no lp on PATH", false, ""},
      {"lp exits with status 1", true, "exit 1"},
      {"lp dies of a signal", true, "kill -TERM $$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    speaker.events.clear();
    if (c.installed)
      installLp(c.ending);
    else
      usePath(scratch.file("bin"));
    fillNumberedEntries(3);
    print(1);
    expectPrinterError();
    TearDown();
    unlink(scratch.file("bin/lp").c_str());
    unlink(printed.c_str());
  }
}

// An lp that ends at once without taking its input, given more than a pipe
// holds: the broken pipe is found by the status test or by the close,
// whichever comes first, and the box is shown once.
TEST_F(PrintCommandTest, SpoolerThatVanishesIsAPrinterError) {
  const std::string lp = scratch.file("bin/lp");
  writeWholeFile(lp, "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(lp.c_str(), 0755), 0);
  fillNumberedEntries(ENTRIES);
  print(1);
  expectPrinterError();
}

// An lp that takes no byte is a printer time-out (here after 300 ms, not
// 10 s): found by the close when the printout fits into the pipe, by the
// status test before an entry when it does not. One box, no done beep.
TEST_F(PrintCommandTest, SpoolerThatTakesNothingIsAPrinterError) {
  const std::string lp = scratch.file("bin/lp");
  writeWholeFile(lp, "#!/bin/sh\nexec sleep 600\n");
  ASSERT_EQ(chmod(lp.c_str(), 0755), 0);
  setPrinterTimeout(300);
  for (int entries : {3, ENTRIES}) {
    SCOPED_TRACE(entries);
    speaker.events.clear();
    fillNumberedEntries(entries);
    print(1);
    expectPrinterError();
  }
}

TEST_F(PrintCommandTest, BadStatusStopsBeforeTheEntryWithoutClosingFormFeed) {
  installLp();
  fillNumberedEntries(20);
  TurningStatus outOfPaper(12, PRINTER_OUT_OF_PAPER);
  setPrinterStatusSource(&outOfPaper);
  print(1);
  expectPrinterError();
  EXPECT_EQ(output(), printedPairs(0, 12));  // 24 lines, no form feed
  EXPECT_EQ(outOfPaper.ports, std::vector<int>(13, 0)) << "port 0, before every entry";
}

TEST_F(PrintCommandTest, StatusBitsOfTheFailureMask) {
  struct Case {
    int status;
    bool fails;
  };
  const std::vector<Case> cases = {
      {PRINTER_TIMEOUT, true},      {PRINTER_IO_ERROR, true},
      {PRINTER_OUT_OF_PAPER, true}, {0x29, true},
      {0x10 | 0x80, false},         {0x02 | 0x04 | 0x40, false},
  };
  installLp();
  fillNumberedEntries(2);
  for (const Case& c : cases) {
    SCOPED_TRACE("status " + std::to_string(c.status));
    speaker.events.clear();
    TurningStatus status(0, c.status);  // from before the first entry
    setPrinterStatusSource(&status);
    print(c.fails ? 1 : 0);
    if (c.fails) {
      expectPrinterError();
      EXPECT_EQ(output(), "");
    } else {
      EXPECT_EQ(output(), printedPairs(0, 2) + "\f");
      EXPECT_EQ(speaker.count(1000), 1);
    }
    setPrinterStatusSource(nullptr);
  }
}

}  // namespace
