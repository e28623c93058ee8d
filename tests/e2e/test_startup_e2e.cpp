// End to end: start-up in an empty or missing directory, the exit, redirection, size, no terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"

namespace {

const char* const PRESS_ANY_KEY = "     Press any key to continue.";
const char* const SIZE_NOTICE = "ZANTOR needs a terminal of 80 columns and 24 rows.";

// The message row of the MessageBox (screen row 12), from its text column
// on: the box's side and one blank come first, the right side is cut.
std::string messageText(const TmuxSession& tmux) {
  const std::string row = tmux.row(12);
  const std::string side = "\u2551 ";  // the box's left side, then column 2 of the window
  std::size_t at = row.find(side);
  if (at == std::string::npos) return {};
  std::string text = row.substr(at + side.size());
  std::size_t right = text.find("\u2551");
  if (right != std::string::npos) text = text.substr(0, right);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Answers every key wait with a key until the program ends; returns the
// messages of the waits in their order.
std::vector<std::string> answerKeyWaitsUntilExit(TmuxSession& tmux) {
  std::vector<std::string> seen;
  for (int wait = 0; wait < 20 && !tmux.exited(); ++wait) {
    bool waiting = tmux.waitForScreen([&](const std::string& screen) {
      return screen.find(PRESS_ANY_KEY) != std::string::npos || tmux.exited();
    });
    if (!waiting || tmux.exited()) break;
    seen.push_back(messageText(tmux));
    tmux.sendKeys({"Space"});
    // The next box shows its message for half a second before it waits.
    tmux.waitForScreen([&](const std::string& screen) {
      return screen.find(PRESS_ANY_KEY) == std::string::npos || tmux.exited();
    });
  }
  return seen;
}

// The words of `stty -a` that tell cooked mode from raw mode.
void expectCookedMode(const std::string& stty) {
  std::istringstream words(stty);
  std::vector<std::string> found;
  for (std::string word; words >> word;) found.push_back(word);
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr", "ixon"}) {
    EXPECT_NE(std::find(found.begin(), found.end(), flag), found.end()) << flag << "\n" << stty;
  }
}

bool blankScreen(const std::string& screen) {
  return screen.find_first_not_of(" \n") == std::string::npos;
}

// The closing notice as the screen or the file shows it: 22 lines, the
// first empty, every one shorter than 80 columns.
void expectClosingNotice(const std::vector<std::string>& lines) {
  ASSERT_GE(lines.size(), 22u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind("ZANTOR v1.0", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("ZANTOR project"), std::string::npos);
  EXPECT_EQ(lines[21], "GIF is a trademark of CompuServe.");
  for (const auto& line : lines) EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace

// An empty directory: the frame, the load's "not found", the build, "No GIF
// files found."; one key ends the run with the notice on the cleared screen
// and the terminal as it was found. The build left an empty ZANTOR.CAT, so
// the next run goes straight to the build without the "not found".
TEST(StartupEndToEnd, EmptyDirectoryRunsThroughTheBuildToTheClosingNotice) {
  TmuxSession tmux;
  const std::string pictures = tmux.path("pics");
  ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
  tmux.start(TmuxSession::zantorCommand({pictures}));

  ASSERT_TRUE(tmux.waitForText("000 GIF(s) found")) << tmux.capture();
  // The scratch path is longer than the frame's field: its tail is shown.
  const std::string shown = pictures + "/";
  EXPECT_NE(tmux.row(25).find("..." + shown.substr(shown.size() - 27)), std::string::npos)
      << tmux.row(25);
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "0");
  const std::vector<std::string> waits = answerKeyWaitsUntilExit(tmux);
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(waits, (std::vector<std::string>{"     File ZANTOR.CAT not found.",
                                             "         No GIF files found."}));
  EXPECT_EQ(tmux.exitStatus(), 0);

  const std::string screen = tmux.capture();
  std::vector<std::string> lines = linesOf(screen);
  expectClosingNotice(lines);
  EXPECT_EQ(screen.find("GIF(s) found"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\u2550"), std::string::npos) << "the frame was not cleared\n" << screen;
  for (std::size_t row = 22; row < lines.size(); ++row) EXPECT_EQ(lines[row], "");
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
  expectCookedMode(tmux.sttyAfterExit());
  EXPECT_EQ(tmux.sttyAfterExit(), tmux.sttyBeforeStart());
  EXPECT_TRUE(tmux.fileExists("pics/ZANTOR.CAT"));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), "");

  TmuxSession again;
  again.start(TmuxSession::zantorCommand({pictures}));
  EXPECT_EQ(answerKeyWaitsUntilExit(again),
            std::vector<std::string>{"         No GIF files found."});
  ASSERT_TRUE(again.waitForExit());
  EXPECT_EQ(again.exitStatus(), 0);
}

// Standard output to a file: the browser is on the terminal all the same;
// the notice goes to the file with Unix line ends, and the terminal is left
// cleared.
TEST(StartupEndToEnd, RedirectedStandardOutputTakesTheNoticeAndTheTerminalShowsTheBrowser) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0755), 0);
  tmux.start(TmuxSession::zantorCommand({"pics"}, "out.txt"));

  ASSERT_TRUE(tmux.waitForText("File ZANTOR.CAT not found.")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("GIF(s) found"), std::string::npos);
  EXPECT_NE(tmux.row(25).find("pics/"), std::string::npos) << tmux.row(25);
  answerKeyWaitsUntilExit(tmux);
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);

  EXPECT_TRUE(blankScreen(tmux.capture())) << tmux.capture();
  expectCookedMode(tmux.sttyAfterExit());

  std::string output = tmux.readFile("out.txt");
  EXPECT_EQ(output.find('\r'), std::string::npos);
  // The key waits' bells go to standard output too, as they stand.
  const std::size_t bells = output.find_first_not_of('\a');
  ASSERT_NE(bells, std::string::npos) << output;
  EXPECT_EQ(bells, 2u) << "one bell for each of the two key waits";
  const std::string notice = output.substr(bells);
  EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 22);
  EXPECT_EQ(notice.back(), '\n');
  expectClosingNotice(linesOf(notice));
}

// Smaller than 80x24: only the size notice, and the key wait waits; the
// frame comes when the terminal grows.
TEST(StartupEndToEnd, SmallTerminalShowsTheSizeNoticeUntilItGrows) {
  TmuxSession tmux(TmuxSession::Options{70, 20});
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0755), 0);
  tmux.start(TmuxSession::zantorCommand({"pics"}));

  ASSERT_TRUE(tmux.waitForText(SIZE_NOTICE)) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("GIF(s) found"), std::string::npos);
  for (const auto& [columns, rows] : {std::pair{79, 24}, std::pair{80, 23}}) {
    tmux.resize(columns, rows);
    ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
      return tmux.paneFormat("#{pane_width}x#{pane_height}") ==
                 std::to_string(columns) + "x" + std::to_string(rows) &&
             screen.rfind(SIZE_NOTICE, 0) == 0;
    })) << columns
        << "x" << rows << "\n"
        << tmux.capture();
    EXPECT_EQ(tmux.capture().find("GIF(s) found"), std::string::npos);
  }

  tmux.resize(80, 24);
  ASSERT_TRUE(tmux.waitForText("000 GIF(s) found")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("ZANTOR v1.0"), std::string::npos) << "no title row at 24 rows";
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitForText("ZANTOR v1.0")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find(SIZE_NOTICE), std::string::npos);
  EXPECT_EQ(messageText(tmux), "     File ZANTOR.CAT not found.") << tmux.capture();
  EXPECT_EQ(answerKeyWaitsUntilExit(tmux).size(), 2u);
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
}

// A directory that does not exist: the load fails, the build finds no
// pictures there and cannot write the catalogue (its one message), the
// second load fails too, with no crash, and the run ends through the exit
// steps.
TEST(StartupEndToEnd, MissingDirectoryGoesThroughTheMessagesWithoutACrash) {
  TmuxSession tmux;
  tmux.start(TmuxSession::zantorCommand({"no/such/dir"}));
  ASSERT_TRUE(tmux.waitForText("no/such/dir/")) << tmux.capture();
  const std::vector<std::string> waits = answerKeyWaitsUntilExit(tmux);
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(waits, (std::vector<std::string>{
                       "     File ZANTOR.CAT not found.", "       Cannot open ZANTOR.CAT",
                       "     File ZANTOR.CAT not found.", "         No GIF files found."}));
  expectClosingNotice(linesOf(tmux.capture()));
  expectCookedMode(tmux.sttyAfterExit());
}

// A picture directory that the user may not read (run unprivileged, since
// root reads everything): it is not taken for one without pictures, so the
// scan fails and the sort has no scan file (its message twice), no crash.
TEST(StartupEndToEnd, UnreadableDirectoryGoesThroughTheMessagesWithoutACrash) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(tmux.path("here").c_str(), 0777), 0);
  ASSERT_EQ(chmod(tmux.path("here").c_str(), 0777), 0);
  tmux.start("exec setpriv --reuid 65534 --regid 65534 --clear-groups " +
                 TmuxSession::zantorCommand({tmux.path("pics")}).substr(5),
             tmux.path("here"));
  const std::vector<std::string> waits = answerKeyWaitsUntilExit(tmux);
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(waits, (std::vector<std::string>{
                       "     File ZANTOR.CAT not found.", "       Cannot open ZANTOR.CAT",
                       "       Cannot open ZANTOR.CAT", "     File ZANTOR.CAT not found.",
                       "         No GIF files found."}));
  expectClosingNotice(linesOf(tmux.capture()));
  EXPECT_EQ(tmux.sttyAfterExit(), tmux.sttyBeforeStart());
}

// Without a controlling terminal: one line on standard error, status 1,
// and nothing done in the picture directory.
TEST(StartupEndToEnd, NoTerminalIsReportedWithStatusOne) {
  TmuxSession scratchOnly;  // for its directory; no command runs in it
  const std::string pictures = scratchOnly.path("pics");
  ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
  ProgramResult result = runWithoutTerminal({ZANTOR_BINARY, pictures}, scratchOnly.scratch());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "zantor: no terminal\n");
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_FALSE(scratchOnly.fileExists("pics/ZANTOR.CAT"));
}

// Arguments that only look like options name picture directories: "-- -pics",
// "./--foo", "-5" and "-" each open their own catalogue, shown on the frame.
TEST(StartupEndToEnd, OperandsThatLookLikeOptionsReachTheirDirectories) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--", "-pics"}, "-pics/"}, {{"./--foo"}, "./--foo/"}, {{"-5"}, "-5/"}, {{"-"}, "-/"}};
  for (const auto& [arguments, shown] : cases) {
    TmuxSession tmux;
    const std::string directory = shown.substr(0, shown.size() - 1);
    ASSERT_EQ(mkdir(tmux.path(directory).c_str(), 0755), 0);
    tmux.writeFile(directory + "/ZANTOR.CAT", catalogueText(2));
    tmux.start(TmuxSession::zantorCommand(arguments));
    ASSERT_TRUE(tmux.waitForText("PIC00001 GIF")) << shown << "\n" << tmux.capture();
    const std::string keyRow = tmux.row(25);
    EXPECT_EQ(keyRow.substr(keyRow.rfind(' ') + 1), shown) << keyRow;
    endZantor(tmux);
  }
}
