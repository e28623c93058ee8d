// End to end: hang-ups and terminations write unsaved edits to ZANTOR.SAV, and the next start tells of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/polling.h"
#include "e2e/processes.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"
#include "support/gif_fixture.h"

namespace {

const char* const RESCUE_MESSAGE = "  Unsaved edits are in ZANTOR.SAV.";
const int NOBODY = 65534;

// A catalogue of three pairs as a save writes it (CR LF), with the
// description of pair `edited` replaced by nine blanks and `text`.
std::string catalogueWith(int edited = -1, const std::string& text = "") {
  return edited < 0 ? catalogueText(3) : catalogueTextTyped(3, {{edited, text}});
}

// A directory that the unprivileged user may write (or only read).
std::string makeDirectory(const TmuxSession& tmux, const std::string& name, mode_t mode) {
  const std::string path = tmux.path(name);
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  EXPECT_EQ(chmod(path.c_str(), mode), 0);
  return path;
}

bool cursorVisible(const TmuxSession& tmux) { return tmux.paneFormat("#{cursor_flag}") == "1"; }

// Starts zantor on pics/ holding the three-pair catalogue and waits for the list.
void startOnCatalogue(TmuxSession& tmux, const std::string& command = "",
                      const std::string& directory = "") {
  const std::string pictures = makeDirectory(tmux, "pics", 0777);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueWith());
  chmod((pictures + "/ZANTOR.CAT").c_str(), 0666);
  tmux.start(command.empty() ? TmuxSession::zantorCommand({pictures}) : command, directory);
  ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00002")) << tmux.capture();
}

// Edits the description of entry 1: Down, E, the text, Enter; waits until
// the input has ended (the cursor hidden again, the text in the list).
void editSecondDescription(TmuxSession& tmux, const std::string& text) {
  tmux.sendKeys({"Down", "e"});
  ASSERT_TRUE(pollUntil([&] { return cursorVisible(tmux); })) << tmux.capture();
  tmux.sendText(text);
  ASSERT_TRUE(tmux.waitForText(text)) << tmux.capture();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(pollUntil([&] { return !cursorVisible(tmux); })) << tmux.capture();
}

// The run ended by the signal, without the closing notice, the terminal
// given back as it was found.
void expectEndedBySignalWithTerminalRestored(TmuxSession& tmux, int signal) {
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 128 + signal);
  const std::string screen = tmux.capture();
  EXPECT_EQ(screen.find("ZANTOR v1.0"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("GIF is a trademark"), std::string::npos) << screen;
  EXPECT_EQ(tmux.sttyAfterExit(), tmux.sttyBeforeStart());
  EXPECT_TRUE(cursorVisible(tmux));
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
}

// Sends `signal` to the program and checks the ending it makes: by the
// signal, the terminal given back, ZANTOR.SAV holding `rescue` (no such file
// when it is empty) and, when `catalogue` is given, ZANTOR.CAT holding it.
void killAndExpectRescue(TmuxSession& tmux, int signal, const std::string& rescue,
                         const std::optional<std::string>& catalogue) {
  ASSERT_EQ(kill(tmux.programPid(), signal), 0);
  expectEndedBySignalWithTerminalRestored(tmux, signal);
  if (rescue.empty()) {
    EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.SAV"));
  } else {
    EXPECT_EQ(tmux.readFile("pics/ZANTOR.SAV"), rescue);
  }
  if (catalogue) {
    EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), *catalogue);
  }
}

// The next start in that directory tells of the rescue file, then shows the
// catalogue as always; the rescue file stays as it is.
void expectNextStartTellsOfTheRescue(const std::string& pictures) {
  TmuxSession next;
  next.start(TmuxSession::zantorCommand({pictures}));
  ASSERT_TRUE(next.waitForText(RESCUE_MESSAGE)) << next.capture();
  ASSERT_TRUE(next.waitForText("Press any key to continue.")) << next.capture();
  next.sendKeys({"Space"});
  ASSERT_TRUE(next.waitForGone(RESCUE_MESSAGE)) << next.capture();
  ASSERT_TRUE(next.waitForText("PIC00002")) << next.capture();
  next.sendKeys({"Escape"});
  ASSERT_TRUE(next.waitForExit()) << next.capture();
  EXPECT_EQ(next.exitStatus(), 0);
}

std::string unprivileged(const std::string& command) {
  return "exec setpriv --reuid " + std::to_string(NOBODY) + " --regid " + std::to_string(NOBODY) +
         " --clear-groups " + command.substr(std::string("exec ").size());
}

class RescueBySignal : public ::testing::TestWithParam<int> {};

constexpr int PAIRS = 12;

// A catalogue of PAIRS pairs whose first `edits` entries are described "Edit n".
std::string twelvePairs(int edits = 0) {
  std::map<int, std::string> typed;
  for (int n = 0; n < edits; ++n) typed[n] = "Edit " + std::to_string(n);
  return catalogueTextTyped(PAIRS, typed);
}

// E, "Edit n" and Enter for each of the first `count` entries, Down between them.
void editEntries(TmuxSession& tmux, int count) {
  for (int n = 0; n < count; ++n) {
    if (n > 0) tmux.sendKeys({"Down"});
    tmux.sendText("eEdit " + std::to_string(n) + "\r");
  }
}

// The eleventh edit brings the save reminder.
void editUntilTheReminder(TmuxSession& tmux) {
  editEntries(tmux, 11);
  ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?")) << tmux.capture();
}

struct UnsavedCase {
  const char* name;
  bool catalogueReadOnly;  // the run is an unprivileged user's then
  void (*steps)(TmuxSession& tmux);
  std::string rescue;  // empty: no ZANTOR.SAV
};

void PrintTo(const UnsavedCase& c, std::ostream* out) { *out << c.name; }

class RescueOfUnsavedEdits : public ::testing::TestWithParam<UnsavedCase> {};

}  // namespace

// SIGHUP, SIGTERM and SIGINT after an edit: ZANTOR.SAV holds the edited
// table byte for byte as a save writes it, ZANTOR.CAT is untouched.
TEST_P(RescueBySignal, EditedTableGoesToTheRescueFile) {
  const int signal = GetParam();
  TmuxSession tmux;
  startOnCatalogue(tmux);
  editSecondDescription(tmux, "Rescued words");
  ASSERT_GT(tmux.programPid(), 0);
  ASSERT_NO_FATAL_FAILURE(
      killAndExpectRescue(tmux, signal, catalogueWith(1, "Rescued words"), catalogueWith()));
  EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.TMP"));
  expectNextStartTellsOfTheRescue(tmux.path("pics"));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.SAV"), catalogueWith(1, "Rescued words"));
}

INSTANTIATE_TEST_SUITE_P(Signals, RescueBySignal, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The tmux pane killed: the terminal is gone, and the edits are rescued all the same.
TEST(RescueEndToEnd, LostTerminalRescuesTheEdits) {
  TmuxSession tmux;
  startOnCatalogue(tmux);
  editSecondDescription(tmux, "Window closed");
  const int pid = tmux.programPid();
  ASSERT_GT(pid, 0);
  tmux.killPane();
  ASSERT_TRUE(waitForProcessGone(pid));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.SAV"), catalogueWith(1, "Window closed"));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueWith());
}

// A hang-up while a description is being typed: the description stored
// before is rescued, the half-typed one is not, and the old text it was to
// replace is still whole.
TEST(RescueEndToEnd, HangUpDuringTheLineInputRescuesTheStoredEditsOnly) {
  TmuxSession tmux;
  startOnCatalogue(tmux);
  editSecondDescription(tmux, "Kept words");
  tmux.sendKeys({"Down", "e"});
  ASSERT_TRUE(pollUntil([&] { return cursorVisible(tmux); })) << tmux.capture();
  tmux.sendText("Half typed");
  ASSERT_TRUE(tmux.waitForText("Half typed")) << tmux.capture();
  killAndExpectRescue(tmux, SIGHUP, catalogueWith(1, "Kept words"), catalogueWith());
}

TEST(RescueEndToEnd, WithoutEditsNoRescueFileIsWritten) {
  TmuxSession tmux;
  startOnCatalogue(tmux);
  tmux.sendKeys({"Down", "Space"});  // a mark is no edit
  ASSERT_TRUE(tmux.waitForText("\u221a")) << tmux.capture();
  killAndExpectRescue(tmux, SIGHUP, "", catalogueWith());
}

// A rebuild gives the table back before it builds. Here the scan file
// cannot be made (the current directory is not writable), so the rebuild
// waits for a key with the table given back: a hang-up then rescues
// nothing, although the picture directory is writable, and crashes nothing.
TEST(RescueEndToEnd, HangUpDuringARebuildsKeyWaitWritesNoRescueFile) {
  TmuxSession tmux;
  const std::string readOnlyHere = makeDirectory(tmux, "cwd", 0755);
  startOnCatalogue(tmux, unprivileged(TmuxSession::zantorCommand({tmux.path("pics")})),
                   readOnlyHere);
  editSecondDescription(tmux, "Lost to the rebuild");
  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?")) << tmux.capture();
  tmux.sendKeys({"n"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"n"});
  ASSERT_TRUE(tmux.waitForText("Cannot open ZANTOR.CAT")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("Press any key to continue.")) << tmux.capture();
  killAndExpectRescue(tmux, SIGHUP, "", catalogueWith());
}

// A hang-up while a viewer runs: the whole table, edit included, is
// rescued and the terminal given back.
TEST(RescueEndToEnd, HangUpDuringAViewersRunRescuesTheWholeTable) {
  TmuxSession tmux;
  tmux.writeFile("ZANTORV.BAT", "@echo running > viewer.txt\r\nsleep 1\r\n");
  startOnCatalogue(tmux);
  writeCataloguePictures(tmux.path("pics/"), 3);
  editSecondDescription(tmux, "Seen in the viewer");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(pollUntil([&] { return tmux.fileExists("viewer.txt"); })) << tmux.capture();
  killAndExpectRescue(tmux, SIGHUP, catalogueWith(1, "Seen in the viewer"), catalogueWith());
}

// A rescue file that cannot be written (a read-only picture directory, for
// an unprivileged user) still ends the run with the terminal given back.
TEST(RescueEndToEnd, UnwritableRescueFileStillRestoresTheTerminal) {
  TmuxSession tmux;
  const std::string pictures = makeDirectory(tmux, "pics", 0755);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueWith());
  tmux.start(unprivileged(TmuxSession::zantorCommand({pictures})));
  ASSERT_TRUE(tmux.waitForText("PIC00002")) << tmux.capture();
  editSecondDescription(tmux, "Nowhere to go");
  killAndExpectRescue(tmux, SIGTERM, "", catalogueWith());
}

// Ctrl-C while a viewer runs stops the viewer, not ZANTOR: the list comes
// back and the run goes on to its ordinary end.
TEST(RescueEndToEnd, InterruptDuringAViewerGoesToTheViewerOnly) {
  TmuxSession tmux;
  tmux.writeFile("ZANTORV.BAT", "@echo running > viewer.txt\r\nsleep 30\r\n");
  startOnCatalogue(tmux);
  writeCataloguePictures(tmux.path("pics/"), 3);
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(pollUntil([&] { return tmux.fileExists("viewer.txt"); })) << tmux.capture();
  ASSERT_TRUE(tmux.waitForGone("PIC00002")) << "the viewer runs outside full-screen mode";
  // The viewer is still running half a second later: only Ctrl-C ends it.
  ASSERT_FALSE(tmux.waitForText("PIC00002", std::chrono::milliseconds(500)));
  const auto interrupted = std::chrono::steady_clock::now();
  tmux.sendKeys({"C-c"});
  ASSERT_TRUE(tmux.waitForText("PIC00002")) << tmux.capture();
  EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(10));
  EXPECT_FALSE(tmux.exited());
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_NE(tmux.capture().find("GIF is a trademark of CompuServe."), std::string::npos);
  EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.SAV"));
}

// A hang-up rescues the edits that no successful save has written: also
// while the save reminder asks (its counter is 0 then) and while the message
// of the failed save it started waits; not after a rebuild that dropped them.
TEST_P(RescueOfUnsavedEdits, HangUpRescuesExactlyTheUnsavedEdits) {
  const UnsavedCase& c = GetParam();
  TmuxSession tmux;
  const std::string pictures = makeDirectory(tmux, "pics", 0777);
  tmux.writeFile("pics/ZANTOR.CAT", twelvePairs());
  for (int n = 0; n < 3; ++n)
    tmux.writeFile("pics/PIC0000" + std::to_string(n) + ".GIF", makeGif({}));
  chmod((pictures + "/ZANTOR.CAT").c_str(), c.catalogueReadOnly ? 0444 : 0666);
  const std::string command = TmuxSession::zantorCommand({pictures});
  tmux.start(c.catalogueReadOnly ? unprivileged(command) : command);
  ASSERT_TRUE(tmux.waitForText("012 GIF(s) found")) << tmux.capture();
  ASSERT_NO_FATAL_FAILURE(c.steps(tmux));
  // A rebuild that dropped the edits has written a catalogue of its own.
  killAndExpectRescue(tmux, SIGHUP, c.rescue,
                      c.rescue.empty() ? std::nullopt : std::optional(twelvePairs()));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RescueOfUnsavedEdits,
    ::testing::Values(
        UnsavedCase{"AtTheSaveReminder", false, editUntilTheReminder, twelvePairs(11)},
        UnsavedCase{"AtTheMessageOfTheRemindersFailedSave", true,
                    [](TmuxSession& tmux) {
                      ASSERT_NO_FATAL_FAILURE(editUntilTheReminder(tmux));
                      tmux.sendKeys({"y"});
                      ASSERT_TRUE(tmux.waitForText("Cannot open ZANTOR.CAT")) << tmux.capture();
                      ASSERT_TRUE(tmux.waitForText("Press any key")) << tmux.capture();
                    },
                    twelvePairs(11)},
        UnsavedCase{"AfterARebuildThatDroppedThem", false,
                    [](TmuxSession& tmux) {
                      editEntries(tmux, 2);
                      tmux.sendKeys({"b"});
                      ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?"))
                          << tmux.capture();
                      tmux.sendKeys({"n"});
                      ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?"))
                          << tmux.capture();
                      tmux.sendKeys({"n"});
                      ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
                    },
                    ""}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) { return std::string(info.param.name); });

// Where ZANTOR waits when the termination comes, with what the wait needs.
struct WaitCase {
  const char* name;
  const char* lp;      // bin/lp, or null
  const char* viewer;  // ZANTORV.BAT, or null
  const char* keys;    // the key that starts the wait
  const char* childPidFile;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class TerminationWhileWaiting : public ::testing::TestWithParam<WaitCase> {};

// Ended by the signal at once wherever it waits, the edit rescued, the
// terminal given back, and the child it waited for sent SIGTERM.
TEST_P(TerminationWhileWaiting, EndsAtOnceRescuesAndStopsTheChild) {
  const WaitCase& c = GetParam();
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0755), 0);
  if (c.lp != nullptr) {
    tmux.writeFile("bin/lp", std::string("#!/bin/sh\n") + c.lp);
    ASSERT_EQ(chmod(tmux.path("bin/lp").c_str(), 0755), 0);
  }
  if (c.viewer != nullptr) tmux.writeFile("ZANTORV.BAT", c.viewer);
  startOnCatalogue(tmux, "PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + ":\"$PATH\"; " +
                             TmuxSession::zantorCommand({tmux.path("pics")}));
  writeCataloguePictures(tmux.path("pics/"), 3);
  editSecondDescription(tmux, "Kept through the wait");
  tmux.sendKeys({c.keys});
  ASSERT_TRUE(pollUntil([&] { return !tmux.readFile(c.childPidFile).empty(); }));
  std::string child = tmux.readFile(c.childPidFile);
  child.pop_back();
  ASSERT_NO_FATAL_FAILURE(
      killAndExpectRescue(tmux, SIGTERM, catalogueWith(1, "Kept through the wait"), std::nullopt));
  // Within two seconds of the end also when it ignores SIGTERM: it and
  // everything it started are killed with their process group.
  EXPECT_TRUE(waitForProcessGone(std::stoi(child), std::chrono::seconds(2)))
      << "state " << processState(std::stoi(child));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TerminationWhileWaiting,
    ::testing::Values(WaitCase{"AnLpThatTakesNothing", "echo $$ > lp.pid\nexec sleep 600\n",
                               nullptr, "p", "lp.pid"},
                      WaitCase{"AnLpThatDoesNotEnd",
                               "cat > /dev/null\necho $$ > lp.pid\nexec sleep 600\n", nullptr, "p",
                               "lp.pid"},
                      WaitCase{"AViewer", nullptr, "@echo $$ > viewer.pid\r\nexec sleep 600\r\n",
                               "Enter", "viewer.pid"},
                      // The pid is of what the child started, which ignores
                      // SIGTERM as the child does.
                      WaitCase{"AnLpThatIgnoresSigterm",
                               "trap '' TERM\nsleep 600 &\necho $! > lp.pid\nwait\n", nullptr, "p",
                               "lp.pid"},
                      WaitCase{"AViewerThatIgnoresSigterm", nullptr,
                               "@trap '' TERM\r\nsleep 600 &\r\necho $! > viewer.pid\r\nwait\r\n",
                               "Enter", "viewer.pid"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A build that reads large pictures is ended by the signal at once, not
// once the last picture has been read.
TEST(RescueEndToEnd, TerminationDuringABuildEndsAtOnce) {
  TmuxSession tmux;
  const std::string pictures = makeDirectory(tmux, "pics", 0777);
  // Sparse pictures of 60 MiB, no image separator in them: each is read to
  // the end, which takes the build far longer than the wait below.
  const std::string header = makeGif({}).substr(0, 19);
  for (int n = 0; n < 200; ++n) {
    const std::string name = "pics/BIG" + std::to_string(1000 + n) + ".GIF";
    tmux.writeFile(name, header);
    ASSERT_EQ(truncate(tmux.path(name).c_str(), 60LL << 20), 0);
  }
  tmux.start(TmuxSession::zantorCommand({pictures}));
  answerWait(tmux, "File ZANTOR.CAT not found.");
  ASSERT_TRUE(tmux.waitForText("Building Catalogue")) << tmux.capture();
  ASSERT_EQ(kill(tmux.programPid(), SIGTERM), 0);
  expectEndedBySignalWithTerminalRestored(tmux, SIGTERM);
  EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.CAT"));
}

// A terminal that stops reading (its tmux server stopped) holds a redraw
// forever; the signal ends the run all the same: the edit is rescued and the
// terminal's modes are given back.
TEST(RescueEndToEnd, TerminationWhileTheTerminalTakesNothingEndsAtOnce) {
  TmuxSession tmux;
  startOnCatalogue(tmux);
  editSecondDescription(tmux, "Written past the stall");
  const int pid = tmux.programPid();
  std::string server = tmux.tmux({"display-message", "-p", "#{pid}"});
  ASSERT_FALSE(server.empty());
  const int serverPid = std::stoi(server);
  ASSERT_EQ(kill(serverPid, SIGSTOP), 0);
  // Each resize draws the whole screen, more than the terminal's buffer holds.
  for (int i = 0; i < 100; ++i) {
    kill(pid, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const bool ended = waitForProcessGone(pid);
  kill(serverPid, SIGCONT);
  ASSERT_TRUE(ended);
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 128 + SIGTERM);
  EXPECT_EQ(tmux.sttyAfterExit(), tmux.sttyBeforeStart());
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.SAV"), catalogueWith(1, "Written past the stall"));
}
