// The real terminal in tmux: glyphs, colours, cursor, key codes, the size notice, leaving cooked.
//
// The test binary doubles as the program shown: started with
// ZANTOR_TERMINAL_SCENE set, it opens the terminal, draws a small model and
// echoes the codes of the keys it reads, before any test runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/terminal/terminal.h"

namespace {

void put(int column, int row, const std::string& text, unsigned char attribute) {
  for (unsigned char glyph : text) {
    console.cells[row - 1][column - 1] = ScreenCell{glyph, attribute};
    ++column;
  }
}

bool terminalIsCooked(const char* path = "/dev/tty") {
  int descriptor = open(path, O_RDWR | O_NOCTTY);
  struct termios modes {};
  bool cooked = descriptor >= 0 && tcgetattr(descriptor, &modes) == 0 &&
                (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 &&
                (modes.c_lflag & ISIG) != 0;
  if (descriptor >= 0) close(descriptor);
  return cooked;
}

// What a viewer that writes on the terminal leaves there.
void writeAsAViewer(const std::string& text) {
  int descriptor = open("/dev/tty", O_WRONLY | O_NOCTTY);
  if (descriptor < 0) return;
  ssize_t written = write(descriptor, text.data(), text.size());
  (void)written;
  close(descriptor);
}

void drawScene(const std::string& codes) {
  setTextMode3();
  put(1, 1, "Hello", 0x70);
  put(1, 2, "\xC9\xCD\xCD\xBB", 0x02);
  put(1, 3, "\x82\x01\xFB\x7F", 0x0F);
  put(SCREEN_COLUMNS, SCREEN_ROWS, "Z", 0x07);
  put(1, 5, codes, 0x07);
}

// 'q' ends; 'v' leaves full-screen mode as for a viewer, writes to the
// terminal and comes back; 'w' works: changes the model for a while with
// work ticks only, then sleeps without any flush; 't' sends the scene
// SIGTERM, which the next key read acts on without a handler of its own;
// 'h' highlights a word below the codes, the last cell a flush draws.
int showScene() {
  if (!openTerminal()) return 3;
  resetConsole();
  console.cursorShape = CURSOR_HIDDEN;
  std::string codes;
  drawScene(codes);
  for (;;) {
    int code = readKey();
    if (code == 'q') break;
    if (code == 'v') {
      leaveTextMode();
      writeAsAViewer("viewer ran\r\n");
      codes += "back ";
      drawScene(codes);
      continue;
    }
    if (code == 't') {
      raise(SIGTERM);
      continue;
    }
    if (code == 'h') {
      put(1, 6, "lit", 0x70);
      continue;
    }
    if (code == 'w') {
      for (int step = 1; step <= 100; ++step) {
        put(1, 7, "work " + std::to_string(step), 0x07);
        display().workTick(console);
        usleep(2000);
      }
      sleep(3);
      continue;
    }
    codes += std::to_string(code) + " ";
    put(1, 5, codes, 0x07);
  }
  leaveTextMode();
  std::printf("left %s\n", terminalIsCooked() ? "cooked" : "raw");
  std::fflush(stdout);
  closeTerminal();
  return 0;
}

const int sceneHook = [] {
  const char* scene = std::getenv("ZANTOR_TERMINAL_SCENE");
  if (scene != nullptr && std::strcmp(scene, "show") == 0) _exit(showScene());
  return 0;
}();

std::string quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string runShell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string selfPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// One tmux server on a socket of its own, one 80x25 pane without a status line.
class SceneInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (runShell("tmux -V 2>/dev/null").empty()) GTEST_SKIP() << "tmux is not installed";
    char base[] = "/tmp/zantor-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    base_ = base;
    socket_ = "zantor-terminal-" + std::to_string(getpid());
    std::ofstream(base_ + "/tmux.conf") << "set -g status off\n"
                                           "set -g default-terminal tmux-256color\n";
  }
  void TearDown() override {
    if (base_.empty()) return;
    tmux("kill-server");
    runShell("rm -rf " + quote(base_));
  }

  std::string tmux(const std::string& arguments) const {
    return runShell("tmux -u -L " + socket_ + " -f " + quote(base_ + "/tmux.conf") + " " +
                    arguments + " 2>/dev/null");
  }
  // The pane stays after the scene ends (a dead pane reports no cursor), and
  // the scene's exit status lands in a file.
  // `after` runs in the pane once the scene has ended.
  void start(const std::string& locale, const std::string& term = "tmux-256color",
             const std::string& size = "-x 80 -y 25", const std::string& after = "") {
    std::string command = "ZANTOR_TERMINAL_SCENE=show LC_ALL=" + locale + " TERM=" + term + " " +
                          quote(selfPath()) + " > " + quote(output()) + "; echo $? > " +
                          quote(base_ + "/status") + "; " + after + "exec sleep 60";
    tmux("new-session -d " + size + " " + quote(command));
  }
  std::string output() const { return base_ + "/output"; }
  std::string capture(bool attributes = false) const {
    return tmux(std::string("capture-pane -p") + (attributes ? " -e" : ""));
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::stringstream screen(capture());
    for (std::string line; std::getline(screen, line);) lines.push_back(line);
    return lines;
  }
  bool waitFor(const std::string& text, bool present = true, int tries = 500) const {
    for (; tries > 0; --tries) {
      if ((capture().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The scene's exit status once it has ended, or -1.
  int waitForExit() const {
    for (int tries = 0; tries < 500; ++tries) {
      std::string status = readAll(base_ + "/status");
      if (!status.empty() && status.back() == '\n') return std::atoi(status.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  std::string base_, socket_;
};

TEST_F(SceneInTmux, ShowsTheModelReadsKeysAndLeavesTheTerminalCooked) {
  start("C.UTF-8");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  std::vector<std::string> screen = rows();
  ASSERT_EQ(screen.size(), 25u) << capture();
  EXPECT_EQ(screen[0], "Hello");
  EXPECT_EQ(screen[1], "\u2554\u2550\u2550\u2557");
  EXPECT_EQ(screen[2], "\u00E9\u263A\u221A\u2302");
  EXPECT_EQ(screen[24], std::string(79, ' ') + "Z") << "the bottom-right cell is drawn";
  EXPECT_EQ(tmux("display-message -p '#{cursor_flag}'"), "0\n") << "the hidden cursor stays hidden";

  std::string coloured = capture(true);
  EXPECT_NE(coloured.find("\x1b[30m\x1b[47mHello"), std::string::npos)
      << "0x70 is black on light grey: " << coloured;
  EXPECT_NE(coloured.find("\x1b[32m\u2554"), std::string::npos) << "2 is green on black";
  EXPECT_NE(coloured.find("\x1b[97m\u00E9"), std::string::npos) << "15 is bright white";

  tmux("send-keys Up F1 F12 Home End PageDown IC DC Escape");
  ASSERT_TRUE(waitFor("0 72 0 59 0 134 0 71 0 79 0 81 0 82 0 83 27")) << capture();
  tmux("send-keys y BSpace Enter C-c");
  tmux("send-keys -l " + quote("\u00E9\u2550\u266A\u20AC!"));
  EXPECT_TRUE(waitFor("27 121 8 13 3 130 205 33")) << capture();

  tmux("resize-window -x 70 -y 20");
  ASSERT_TRUE(waitFor("ZANTOR needs a terminal of 80 columns and 24 rows.")) << capture();
  EXPECT_EQ(capture().find("Hello"), std::string::npos) << capture();
  // Typed blind: dropped, with the bell.
  ASSERT_EQ(tmux("display-message -p '#{window_bell_flag}'"), "0\n");
  tmux("send-keys x");
  EXPECT_TRUE([&] {
    for (int tries = 0; tries < 250; ++tries) {
      if (tmux("display-message -p '#{window_bell_flag}'") == "1\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }()) << "a key typed while the notice shows rings the bell";
  tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  screen = rows();
  EXPECT_EQ(screen[1], "\u2554\u2550\u2550\u2557");
  EXPECT_EQ(screen[4], "0 72 0 59 0 134 0 71 0 79 0 81 0 82 0 83 27 121 8 13 3 130 205 33");
  EXPECT_EQ(screen[24], std::string(79, ' ') + "Z")
      << "a larger terminal has the model at the top left";
  EXPECT_EQ(capture().find("ZANTOR needs"), std::string::npos);

  tmux("send-keys v");
  ASSERT_TRUE(waitFor("33 back")) << capture();
  EXPECT_NE(capture().find("Hello"), std::string::npos) << capture();
  EXPECT_EQ(capture().find("viewer ran"), std::string::npos) << capture();
  EXPECT_EQ(tmux("display-message -p '#{cursor_flag}'"), "0\n") << "hidden again after coming back";
  tmux("send-keys Down");
  EXPECT_TRUE(waitFor("33 back 0 80")) << "keys still decoded after coming back: " << capture();

  tmux("send-keys q");
  ASSERT_EQ(waitForExit(), 0) << capture();
  EXPECT_EQ(readAll(output()), "left cooked\n") << "standard output went to the file";
  EXPECT_EQ(capture().find("Hello"), std::string::npos) << "left cleared: " << capture();
  EXPECT_EQ(tmux("display-message -p '#{cursor_flag}'"), "1\n") << "the cursor is visible again";
}

// Without a handler of the program's, the ending by a signal still gives
// the terminal back before the process ends by that signal.
TEST_F(SceneInTmux, AnEndingBySignalGivesTheTerminalBack) {
  start("C.UTF-8");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  tmux("send-keys t");
  ASSERT_EQ(waitForExit(), 128 + SIGTERM) << capture();
  EXPECT_EQ(capture().find("Hello"), std::string::npos) << "left cleared: " << capture();
  EXPECT_EQ(tmux("display-message -p '#{cursor_flag}'"), "1\n") << "the cursor is visible again";
  std::string paneTerminal = tmux("display-message -p '#{pane_tty}'");
  paneTerminal.erase(paneTerminal.find_last_not_of('\n') + 1);
  EXPECT_TRUE(terminalIsCooked(paneTerminal.c_str())) << paneTerminal;
}

// A flush leaves the terminal at the colours of the last cell it drew, here
// black on light grey: whatever is drawn next in the terminal's normal
// colours, and whatever runs after the program, gets them back first.
TEST_F(SceneInTmux, TheColoursOfTheLastCellDrawnStayOnTheScreen) {
  start("C.UTF-8", "xterm-256color", "-x 80 -y 25", "printf 'after'; ");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  tmux("send-keys h");
  ASSERT_TRUE(waitFor("lit")) << capture();
  tmux("resize-window -x 70 -y 20");
  ASSERT_TRUE(waitFor("ZANTOR needs a terminal of 80 columns and 24 rows.")) << capture();
  EXPECT_EQ(capture(true).find("\x1b[47m"), std::string::npos) << capture(true);
  tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  std::string coloured = capture(true);
  EXPECT_NE(coloured.find("\x1b[30m\x1b[47mlit"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("\x1b[47m", coloured.find("lit")), std::string::npos)
      << "only the model's cells are light grey: " << coloured;
  tmux("send-keys h q");
  ASSERT_EQ(waitForExit(), 0) << capture();
  ASSERT_TRUE(waitFor("after")) << capture();
  coloured = capture(true);
  EXPECT_EQ(coloured.find("\x1b["), std::string::npos) << "the shell's colours: " << coloured;
}

TEST_F(SceneInTmux, SmallTerminalShowsTheSizeNoticeUntilItGrows) {
  start("C.UTF-8", "tmux-256color", "-x 70 -y 20");
  ASSERT_TRUE(waitFor("ZANTOR needs a terminal of 80 columns and 24 rows.")) << capture();
  EXPECT_EQ(rows().front(), "ZANTOR needs a terminal of 80 columns and 24 rows.");
  tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  EXPECT_EQ(capture().find("ZANTOR needs"), std::string::npos) << capture();
  tmux("send-keys q");
  ASSERT_EQ(waitForExit(), 0) << capture();
}

TEST_F(SceneInTmux, WorkShowsTheModelWithoutKeyReads) {
  start("C.UTF-8");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  tmux("send-keys w");
  // The scene sleeps 3 s after its work without flushing: what shows within
  // 1.5 s came from the work ticks.
  EXPECT_TRUE(waitFor("work ", true, 75)) << capture();
  tmux("send-keys q");
  ASSERT_EQ(waitForExit(), 0) << capture();
}

TEST_F(SceneInTmux, UnknownTerminalTypeIsNoTerminal) {
  start("C.UTF-8", "no-such-terminal");
  EXPECT_EQ(waitForExit(), 3) << capture();
}

TEST(OpenTerminal, FailsWithoutAControllingTerminal) {
  pid_t child = fork();
  if (child == 0) {
    setsid();
    _exit(openTerminal() ? 1 : 0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SceneInTmux, AsciiStandInsOutsideUtf8) {
  start("C");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  std::vector<std::string> screen = rows();
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[1], "+==+");
  EXPECT_EQ(screen[2], "??*?");
  tmux("send-keys q");
  ASSERT_EQ(waitForExit(), 0) << capture();
}

TEST_F(SceneInTmux, TerminalWithoutColoursShowsReverseVideo) {
  start("C.UTF-8", "xterm-mono");
  ASSERT_TRUE(waitFor("Hello")) << capture();
  std::string coloured = capture(true);
  EXPECT_NE(coloured.find("\x1b[7mHello"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("\x1b[32m"), std::string::npos) << coloured;
  tmux("send-keys q");
  ASSERT_EQ(waitForExit(), 0) << capture();
}

}  // namespace
