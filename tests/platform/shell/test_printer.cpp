// The printer: lp on PATH fed through a pipe, its exit status, and the port status.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <fstream>
#include <string>
#include <thread>

#include "platform/files/dos_files.h"
#include "platform/shell/printer.h"
#include "support/scratch_directory.h"

namespace {

// Puts a directory of the test's own first on PATH, with an `lp` in it.
class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDosFiles();
    const char* path = getenv("PATH");
    oldPath = path != nullptr ? path : "";
    bin = scratch.file("bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  }
  void TearDown() override {
    setPrinterStatusSource(nullptr);
    setPrinterTimeout(0);
    resetDosFiles();
    setenv("PATH", oldPath.c_str(), 1);
  }
  void fakeLp(const std::string& body) {
    writeWholeFile(bin + "/lp", "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod((bin + "/lp").c_str(), 0755), 0);
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  }
  ScratchDirectory scratch;
  std::string oldPath, bin;
};

// Lines end in LF, as the spooler takes text; form feeds go as they are.
TEST_F(Printer, LinesReachLpWithLfAndItsArguments) {
  std::string saved = scratch.file("printed"), arguments = scratch.file("arguments");
  fakeLp("printf '%s|' \"$@\" > '" + arguments + "'\necho request id is lp-1\ncat > '" + saved +
         "'\n");
  DosFile* printer = openPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printerStatus(0), 0);
  EXPECT_TRUE(writeText(printer, "CAT      GIF 87a\n"));
  EXPECT_TRUE(writeText(printer, "  a cat\n\f"));
  EXPECT_EQ(closeFile(printer), 0);
  EXPECT_EQ(readWholeFile(saved), "CAT      GIF 87a\n  a cat\n\f");
  EXPECT_EQ(readWholeFile(arguments), "-s|-t|ZANTOR.CAT|");
}

// The catalogue's CP437 reaches lp in the locale's character set: UTF-8
// under a UTF-8 locale, the CP437 bytes themselves under the C locale;
// ASCII, line feeds and form feeds alike in both.
TEST_F(Printer, TextReachesLpInTheLocalesCharacterSet) {
  struct Case {
    const char* locale;
    std::string printed;
  } cases[] = {
      {"C.UTF-8", "caf\u00e9 \u2550\u221a \u00bd\n\f"},
      {"C", "caf\x82 \xcd\xfb \xab\n\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_NE(setlocale(LC_CTYPE, c.locale), nullptr);
    std::string saved = scratch.file(std::string("printed-") + c.locale);
    fakeLp("cat > '" + saved + "'\n");
    DosFile* printer = openPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(writeText(printer, "caf\x82 \xcd\xfb \xab\n\f"));
    EXPECT_EQ(closeFile(printer), 0);
    EXPECT_EQ(readWholeFile(saved), c.printed);
  }
  setlocale(LC_CTYPE, "C");
}

TEST_F(Printer, EachLineIsPassedOnAtItsLineFeed) {
  std::string saved = scratch.file("printed");
  fakeLp("cat > '" + saved + "'\n");
  DosFile* printer = openPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(writeText(printer, "first line\n"));
  std::string seen;
  for (int i = 0; i < 200 && seen != "first line\n"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (access(saved.c_str(), F_OK) == 0) seen = readWholeFile(saved);
  }
  EXPECT_EQ(seen, "first line\n");
  EXPECT_EQ(closeFile(printer), 0);
}

TEST_F(Printer, LpStartsWithTheDefaultSignalActions) {
  std::string saved = scratch.file("signals");
  fakeLp("grep SigIgn /proc/$$/status > '" + saved + "'\ncat > /dev/null\n");
  DosFile* printer = openPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(closeFile(printer), 0);
  std::string line = readWholeFile(saved);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  auto bit = [](int signal) { return 1ULL << (signal - 1); };
  EXPECT_EQ(ignored & (bit(SIGINT) | bit(SIGQUIT) | bit(SIGPIPE)), 0u) << line;
}

// lp and whatever it starts cannot reach the terminal: a session of their
// own (so no controlling terminal), standard output and errors discarded.
TEST_F(Printer, LpRunsInASessionOfItsOwnWithOutputDiscarded) {
  std::string saved = scratch.file("session");
  fakeLp(
      "set -- $(cut -d' ' -f1,6,7 /proc/$$/stat)\n"
      "[ \"$1\" = \"$2\" ] && leader=own || leader=shared\n"
      "echo \"$leader session, terminal $3, $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\" "
      "> '" +
      saved + "'\ncat > /dev/null\n");
  DosFile* printer = openPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(closeFile(printer), 0);
  EXPECT_EQ(readWholeFile(saved), "own session, terminal 0, /dev/null /dev/null\n");
}

// An lp that fails is a printer error; so is one whose exit status says
// all went well though it took nothing, so nothing was printed.
TEST_F(Printer, AnLpThatFailsOrTakesNothingIsAPrinterError) {
  struct FailureCase {
    const char* name;
    const char* lp;
    const char* printout;
  };
  const FailureCase cases[] = {
      {"exitsWithAFailure", "cat > /dev/null\nexit 1\n", "line\n"},
      {"takesNothingAndSucceeds", "exit 0\n", "line\n\f"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    fakeLp(c.lp);
    DosFile* printer = openPrinter();
    ASSERT_NE(printer, nullptr);
    writeText(printer, c.printout);
    EXPECT_NE(closeFile(printer), 0);
  }
}

TEST_F(Printer, AnLpThatEndsEarlyTurnsTheStatusBadAndDoesNotKillUs) {
  fakeLp("exit 0\n");
  DosFile* printer = openPrinter();
  ASSERT_NE(printer, nullptr);
  int status = 0;
  for (int i = 0; i < 500 && status == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    status = printerStatus(0);
  }
  EXPECT_EQ(status & PRINTER_FAILURE_MASK, PRINTER_IO_ERROR);
  // Writing into the broken pipe fails instead of raising SIGPIPE.
  std::string line(100, 'x');
  line += '\n';
  bool written = true;
  for (int i = 0; i < 10; ++i) written = writeText(printer, line.c_str()) && written;
  EXPECT_FALSE(written);
  EXPECT_EQ(printerStatus(0), PRINTER_IO_ERROR);
  EXPECT_NE(closeFile(printer), 0);
  EXPECT_EQ(printerStatus(0), 0);  // no printer open any more
}

// True once the process whose pid the file holds has gone (or is a zombie
// nobody reaps), polled for at most ten seconds.
bool processInFileGone(const std::string& pidFile) {
  std::string pid;
  for (int i = 0; i < 1000; ++i) {
    if (pid.empty()) pid = readWholeFile(pidFile);
    std::ifstream in("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
    std::string number, name, state;
    if (!pid.empty() && (!(in >> number >> name >> state) || state == "Z")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// An lp that takes no byte for the printer time-out (here 300 ms), or does
// not end that long after it has them all, is a printer failure and is
// stopped, SIGTERM ignored or not. One that takes its bytes slowly is none.
TEST_F(Printer, AnLpThatTakesNothingForTheTimeOutFailsAndIsStopped) {
  struct StallCase {
    const char* name;
    const char* lp;  // before it notes its pid and sleeps on
    int lines;
    bool fails;
  };
  const StallCase cases[] = {
      {"takesNothing", "", 1, true},
      {"takesNothingOfALongPrintout", "", 5000, true},
      {"ignoresSigterm", "trap '' TERM\n", 1, true},
      {"takesEverythingButDoesNotEnd", "cat > /dev/null\n", 1, true},
      {"takesALineEvery50ms", "while IFS= read -r line; do sleep 0.05; done\n", 10, false},
  };
  setPrinterTimeout(300);
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pidFile = scratch.file(std::string(c.name) + ".pid");
    fakeLp(std::string(c.lp) + "echo $$ > '" + pidFile + "'\n" +
           (c.fails ? "exec sleep 600\n" : ""));
    DosFile* printer = openPrinter();
    ASSERT_NE(printer, nullptr);
    bool written = true;
    for (int i = 0; i < c.lines; ++i)
      written = writeText(printer, "PIC00001 GIF  87a  640x480x256 GS   123456\n") && written;
    if (c.lines > 1000) {
      EXPECT_FALSE(written);
      EXPECT_EQ(printerStatus(0), PRINTER_TIMEOUT);
    }
    EXPECT_EQ(closeFile(printer) != 0, c.fails);
    if (c.fails) {
      EXPECT_TRUE(processInFileGone(pidFile));
    }
  }
}

TEST_F(Printer, NoLpOnPathMeansNoPrinter) {
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(openPrinter(), nullptr);
}

TEST_F(Printer, TheStatusSourceCanBeReplaced) {
  struct OutOfPaper : PrinterStatusSource {
    int status(int port) override { return port == 0 ? PRINTER_OUT_OF_PAPER : 0; }
  } outOfPaper;
  setPrinterStatusSource(&outOfPaper);
  EXPECT_EQ(printerStatus(0), PRINTER_OUT_OF_PAPER);
  setPrinterStatusSource(nullptr);
  EXPECT_EQ(printerStatus(0), 0);
}

}  // namespace
