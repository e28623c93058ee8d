// End to end in tmux: Ctrl-Z and SIGTSTP stop zantor as a shell's job, the terminal given back, and fg brings the same screen back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/processes.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"
#include "support/gif_encoder.h"

namespace {

constexpr char PROMPT[] = "shell$";  // and a blank, which a capture cuts

// The harness runs its command with no job control (the command is in the
// session leader's process group); these tests need a shell that stops and
// continues zantor as a job. So the pane runs an interactive dash (job
// control on, and no terminal modes of its own to set or restore: what the
// pane shows while zantor is stopped is what zantor left), and zantor is
// typed at its prompt.
class JobControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    tmux.writeFile("pics/ZANTOR.CAT", catalogueText(3));
    tmux.start("PS1='" + std::string(PROMPT) + " ' exec /bin/sh -i");
    ASSERT_TRUE(tmux.waitForText(PROMPT)) << tmux.capture();
  }

  // `before` is typed ahead of the command on the same line ("trap ...;").
  void startZantor(const std::string& before = "") {
    const std::string command = TmuxSession::zantorCommand({tmux.path("pics")});
    typeLine(before + command.substr(command.find(' ') + 1));
    ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
    ASSERT_TRUE(waitForDescendant(tmux.programPid(), "zantor"));
    zantor = descendants(tmux.programPid()).find("zantor")->second;
  }

  void typeLine(const std::string& line) {
    tmux.sendText(line);
    tmux.sendKeys({"Enter"});
  }

  // The pane's terminal modes now, as `stty -a` shows them.
  std::string paneModes() const {
    ProgramRun run;
    run.argv = {"stty", "-a", "-F", tmux.paneFormat("#{pane_tty}")};
    return runChildProgram(run).standardOutput;
  }

  // Stopped as a job: the shell says so and has the terminal as the user
  // had it: the modes as before zantor started (cooked), the normal screen,
  // the cursor visible.
  void expectStoppedWithTheTerminalGivenBack() {
    ASSERT_TRUE(waitForProcessState(zantor, 'T')) << tmux.capture();
    ASSERT_TRUE(tmux.waitForText("Stopped")) << tmux.capture();
    EXPECT_EQ(paneModes(), tmux.sttyBeforeStart());
    EXPECT_NE(paneModes().find(" icanon "), std::string::npos) << paneModes();
    EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1");
  }

  // fg: the same screen, cell by cell with its attributes, and the cursor
  // where it was.
  void bringBack(const std::string& screen, const std::string& where) {
    typeLine("fg");
    EXPECT_TRUE(tmux.waitForScreen([&](const std::string&) {
      return tmux.captureWithAttributes() == screen && cursor() == where;
    })) << tmux.capture()
        << "\ncursor " << cursor() << ", was " << where;
    EXPECT_NE(processState(zantor), 'T');
    EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1");
  }

  // Shown or hidden, and where.
  std::string cursor() const { return tmux.paneFormat("#{cursor_flag},#{cursor_x},#{cursor_y}"); }

  void endZantorAtThePrompt() {
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(waitForProcessGone(zantor)) << tmux.capture();
  }

  TmuxSession tmux;
  int zantor = 0;
};

// In the list: Ctrl-Z gives the terminal back (bracketed paste off too: the
// shell gets a paste plain), and after fg the next key acts.
TEST_F(JobControl, CtrlZInTheListStopsTheJobAndFgBringsTheSameScreenBack) {
  startZantor();
  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.paneFormat("#{cursor_y}") == "4";  // the highlight's row 5
  })) << tmux.capture();
  const std::string screen = tmux.captureWithAttributes();
  const std::string where = cursor();

  tmux.sendKeys({"C-z"});
  expectStoppedWithTheTerminalGivenBack();
  typeLine("IFS= read -r line; printf '%s\\n' \"$line\" > paste.log");
  tmux.paste("pasted plain");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(waitForFile(tmux, "paste.log", "pasted plain\n")) << tmux.readFile("paste.log");

  bringBack(screen, where);
  tmux.sendKeys({"Space"});
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.row(5).rfind("\u221A PIC00001 GIF", 0) == 0;
  })) << tmux.capture();
  endZantorAtThePrompt();
  EXPECT_EQ(paneModes(), tmux.sttyBeforeStart());
}

// In the editor: a paste with a Ctrl-Z inside is typed (without it), no
// stop; Ctrl-Z typed stops; after fg the description half typed is finished
// and stored whole.
TEST_F(JobControl, CtrlZInTheEditorKeepsTheDescriptionHalfTyped) {
  startZantor();
  tmux.sendKeys({"Down", "e"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(6).empty(); }))
      << tmux.capture();
  tmux.sendText("Half ");
  tmux.paste("ty\x1aped");
  ASSERT_TRUE(tmux.waitForText("           Half typed")) << tmux.capture();
  EXPECT_NE(processState(zantor), 'T') << "a Ctrl-Z inside a paste is pasted text";
  const std::string screen = tmux.captureWithAttributes();
  const std::string where = cursor();

  tmux.sendKeys({"C-z"});
  expectStoppedWithTheTerminalGivenBack();
  bringBack(screen, where);
  tmux.sendText(" and done");
  tmux.sendKeys({"Enter", "w"});
  const std::string expected = catalogueTextTyped(3, {{1, "Half typed and done"}});
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", expected)) << tmux.readFile("pics/ZANTOR.CAT");
  endZantorAtThePrompt();
}

// A SIGTSTP from outside, at a question, does the same. The modes the user
// sets while zantor is stopped are the ones it gives back at its end.
TEST_F(JobControl, SigtstpFromOutsideAtAQuestionStopsAndResumesTheSameWay) {
  startZantor();
  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  const std::string screen = tmux.captureWithAttributes();
  const std::string where = cursor();

  ASSERT_EQ(kill(zantor, SIGTSTP), 0);
  expectStoppedWithTheTerminalGivenBack();
  typeLine("stty intr ^B");
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return paneModes().find("intr = ^B;") != std::string::npos;
  })) << paneModes();

  bringBack(screen, where);
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueText(3)) << "Esc built nothing";
  endZantorAtThePrompt();
  EXPECT_NE(paneModes().find("intr = ^B;"), std::string::npos) << paneModes();
  EXPECT_NE(paneModes().find(" icanon "), std::string::npos) << paneModes();
}

// bg: continued in the background, zantor does not take the terminal from
// the shell, even when its parent ignores SIGTTOU; it waits, stopped, until
// fg brings it to the foreground.
TEST_F(JobControl, ContinuedInTheBackgroundItWaitsForFg) {
  startZantor("trap '' TTOU; ");
  const std::string screen = tmux.captureWithAttributes();
  const std::string where = cursor();
  tmux.sendKeys({"C-z"});
  expectStoppedWithTheTerminalGivenBack();

  typeLine("bg");
  typeLine("echo still the shell");
  ASSERT_TRUE(tmux.waitForText("\nstill the shell")) << tmux.capture();
  EXPECT_TRUE(waitForProcessState(zantor, 'T')) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0") << tmux.capture();
  EXPECT_EQ(paneModes(), tmux.sttyBeforeStart());

  bringBack(screen, where);
  tmux.sendKeys({"Down"});
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.paneFormat("#{cursor_y}") == "4";
  })) << tmux.capture();
  endZantorAtThePrompt();
}

// A termination or a hang-up that comes while zantor is stopped ends the
// run then and there, in the background: bash's kill %1 sends SIGCONT
// with the SIGTERM, and a session that goes away sends SIGHUP and SIGCONT.
// The same once bg has continued it, stopped again as it waits for fg.
// The unsaved edit is in ZANTOR.SAV within a second, the process is gone,
// and the terminal stays the shell's, its modes and screen untouched.
TEST_F(JobControl, TerminationWhileStoppedEndsTheRunInTheBackground) {
  struct Case {
    int signal;
    bool continuedByBg;
  };
  for (const Case& stopped : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    const int signal = stopped.signal;
    SCOPED_TRACE(std::to_string(signal) + (stopped.continuedByBg ? " after bg" : ""));
    std::remove(tmux.path("pics/ZANTOR.SAV").c_str());
    startZantor();
    tmux.sendKeys({"Down", "e"});
    ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(6).empty(); }))
        << tmux.capture();
    tmux.sendText("Kept while stopped");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("           Kept while stopped")) << tmux.capture();
    tmux.sendKeys({"C-z"});
    expectStoppedWithTheTerminalGivenBack();
    if (stopped.continuedByBg) {
      typeLine("bg");
      typeLine("echo in the background");
      ASSERT_TRUE(tmux.waitForText("\nin the background")) << tmux.capture();
      ASSERT_TRUE(waitForProcessState(zantor, 'T')) << tmux.capture();
    }

    ASSERT_EQ(kill(zantor, signal), 0);
    ASSERT_EQ(kill(zantor, SIGCONT), 0);
    EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.SAV",
                            catalogueTextTyped(3, {{1, "Kept while stopped"}}),
                            std::chrono::seconds(1)))
        << tmux.readFile("pics/ZANTOR.SAV");
    EXPECT_TRUE(waitForProcessGone(zantor, std::chrono::seconds(1)))
        << "state " << processState(zantor);
    EXPECT_EQ(paneModes(), tmux.sttyBeforeStart());
    EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.capture().find("PIC00002 GIF"), std::string::npos) << tmux.capture();
    typeLine("clear");
    ASSERT_TRUE(tmux.waitForGone("Stopped")) << tmux.capture();
  }
}

// The viewer runs in a process group of its own, the terminal's
// foreground. A Ctrl-Z at it reaches the whole job: the viewer and zantor
// stop together, and fg gives the terminal back to the viewer, which goes on.
TEST_F(JobControl, CtrlZAtAViewerStopsTheWholeJob) {
  tmux.writeFile("ZANTORV.BAT",
                 "@ECHO OFF\r\necho $$ > " + tmux.path("viewer.pid") +
                     "\r\necho READY\r\nIFS= read -r line\r\nprintf '%%s\\n' \"$line\" > " +
                     tmux.path("viewer.log") + "\r\n");
  writeCataloguePictures(tmux.path("pics/"), 3);
  startZantor();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("READY")) << tmux.capture();
  const int viewer = std::stoi(tmux.readFile("viewer.pid"));
  EXPECT_EQ(processGroup(viewer), viewer);
  EXPECT_NE(processGroup(zantor), viewer);
  EXPECT_EQ(terminalForeground(viewer), viewer);
  tmux.sendKeys({"C-z"});
  ASSERT_TRUE(tmux.waitForText("Stopped")) << tmux.capture();
  EXPECT_TRUE(waitForProcessState(zantor, 'T'));

  typeLine("fg");
  typeLine("seen after fg");
  EXPECT_TRUE(waitForFile(tmux, "viewer.log", "seen after fg\n")) << tmux.readFile("viewer.log");
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  EXPECT_EQ(terminalForeground(zantor), processGroup(zantor)) << "the foreground is zantor's again";
  endZantorAtThePrompt();
}

// A picture that takes seconds to decode, in place of the first entry's.
void writeSlowPicture(const TmuxSession& tmux) {
  GifPicture big;
  big.width = 4000;
  big.height = 3000;
  big.globalTable = {0xFF0000, 0x0000FF};
  big.images = {filledImage(4000, 3000, 0)};
  tmux.writeFile("pics/PIC00000.GIF", encodeGif(big));
}

// The slow picture's red drawn somewhere on the screen (capture-pane -e),
// in 256 colours or true colour.
bool showsRed(const std::string& attributed) {
  return attributed.find(";5;196m") != std::string::npos ||
         attributed.find(";2;255;0;0m") != std::string::npos;
}

// Ctrl-Z while the own viewer decodes stops the job; after fg the viewer
// goes on with the same picture and shows it with its name row, no key
// needed.
TEST_F(JobControl, CtrlZWhileTheViewerDecodesComesBackToThePicture) {
  writeSlowPicture(tmux);
  startZantor();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForGone("PIC00002 GIF")) << tmux.capture();
  tmux.sendKeys({"C-z"});
  expectStoppedWithTheTerminalGivenBack();
  typeLine("fg");
  EXPECT_TRUE(tmux.waitForText("PIC00000.GIF  1/1  4000x3000   any key: next   Esc: back"))
      << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  endZantorAtThePrompt();
}

// Beside the list (120x40): Ctrl-Z while the pane decodes, then fg, brings
// the list back and the pane with its name and, once decoded, its picture.
TEST_F(JobControl, CtrlZWhileThePaneDecodesBringsTheListAndThePaneBack) {
  writeSlowPicture(tmux);
  tmux.resize(120, 40);
  startZantor();
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
    return screen.find("PIC00000.GIF") != std::string::npos;
  })) << tmux.capture();
  tmux.sendKeys({"C-z"});
  // As expectStoppedWithTheTerminalGivenBack, the size aside: the modes
  // before the start were taken at 80x25.
  ASSERT_TRUE(waitForProcessState(zantor, 'T')) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("Stopped")) << tmux.capture();
  EXPECT_NE(paneModes().find(" icanon "), std::string::npos) << paneModes();
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
  typeLine("fg");
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
    return screen.find("PIC00002 GIF") != std::string::npos &&
           tmux.row(1).find("PIC00000.GIF") != std::string::npos &&
           showsRed(tmux.captureWithAttributes());
  })) << tmux.captureWithAttributes();
  endZantorAtThePrompt();
}

// Where SIGTSTP was ignored by whoever started zantor, no stop is wanted:
// Ctrl-Z does nothing at all (not even the beep of a key without a
// command), and neither does a SIGTSTP from outside.
TEST_F(JobControl, CtrlZAndSigtstpDoNothingWhereTheParentIgnoresSigtstp) {
  startZantor("trap '' TSTP; ");
  tmux.sendKeys({"C-z"});
  ASSERT_EQ(kill(zantor, SIGTSTP), 0);
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.row(3).rfind("\u221A PIC00000 GIF", 0) == 0;
  })) << tmux.capture();
  EXPECT_NE(processState(zantor), 'T');
  EXPECT_EQ(tmux.paneFormat("#{window_bell_flag}"), "0") << "no beep";
  endZantorAtThePrompt();
}

// Without job control (zantor as the pane's own command, as a terminal
// emulator starts it) nobody could continue it: Ctrl-Z and SIGTSTP do
// nothing, and Ctrl-Z does not beep.
TEST(JobControlAbsent, CtrlZAndSigtstpDoNothingWhereNoShellCouldContinueTheJob) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(3));
  tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  tmux.sendKeys({"C-z"});
  ASSERT_EQ(kill(tmux.programPid(), SIGTSTP), 0);
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.row(3).rfind("\u221A PIC00000 GIF", 0) == 0;
  })) << tmux.capture();
  EXPECT_NE(processState(tmux.programPid()), 'T');
  EXPECT_EQ(tmux.paneFormat("#{window_bell_flag}"), "0") << "no beep";
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1");
  endZantor(tmux);
}

}  // namespace
