// A tmux session of its own for end-to-end tests: start a command, send keys, read the screen.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/program_runner.h"  // runWithoutTerminal, for runs outside tmux

// Each session runs its own tmux server on a socket of its own (tmux -L),
// with -u, LC_ALL=C.UTF-8 and no status line, so the pane is the whole
// window. The command runs under a small wrapper shell that, once the
// command has ended, records its exit status and `stty -a` of the pane's
// terminal (taken before the start too), then sleeps: the screen stays as the program left it (cursor
// visibility included) until the session ends. The session owns a scratch
// directory, removed at the end.
//
//   TmuxSession tmux;                       // 80x25
//   tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));
//   ASSERT_TRUE(tmux.waitForText("No GIF files found.")) << tmux.capture();
//   tmux.sendKeys({"Space"});
//   ASSERT_TRUE(tmux.waitForExit());
//   EXPECT_EQ(tmux.exitStatus(), 0);
class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::string term = "tmux-256color";  // TERM inside the pane ("screen" works too)
  };

  TmuxSession();
  explicit TmuxSession(const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The scratch directory (absolute, no trailing '/'), and a path inside it.
  const std::string& scratch() const { return scratch_; }
  std::string path(const std::string& relative) const;

  // Starts `shellCommand` (run by /bin/sh -c) in the pane, in `directory`
  // (default: the scratch directory). One start per session.
  void start(const std::string& shellCommand, const std::string& directory = "");

  // Sends tmux key names, one per element: "Up", "Down", "Left", "Right",
  // "PageUp", "PageDown", "Home", "End", "Escape", "Enter", "Space",
  // "BSpace", "Tab", "IC" (Insert), "DC" (Delete), "F1".."F12", "C-c", or a
  // single character such as "y".
  void sendKeys(const std::vector<std::string>& keys);
  // Sends the text literally, byte for byte (UTF-8 for characters beyond ASCII).
  void sendText(const std::string& text);
  // Pastes the text as a terminal does: between the bracketed paste markers
  // when the program has turned that mode on, and each line break as CR.
  void paste(const std::string& text);

  // The visible screen: one line per row joined by '\n', trailing blanks cut.
  std::string capture() const;
  // The same with the attributes as escape sequences (capture-pane -e).
  std::string captureWithAttributes() const;
  // One row of the visible screen (1-based), trailing blanks cut.
  std::string row(int number) const;

  // Polls the screen until `text` appears (or, for waitForGone, has gone).
  bool waitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool waitForGone(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Polls the screen until the predicate holds for the capture.
  bool waitForScreen(const std::function<bool(const std::string&)>& holds,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // Resizes the window (and so the pane) to columns x rows.
  void resize(int columns, int rows);

  // A tmux format of the pane, e.g. "#{cursor_flag}", "#{alternate_on}",
  // "#{cursor_x}", "#{pane_width}".
  std::string paneFormat(const std::string& format) const;
  // The pid of the command: with a command that begins with exec (as
  // zantorCommand does) the program itself. 0 once it has ended.
  int programPid() const;

  // True once the command has ended (its exit status is recorded).
  bool exited() const;
  bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // The command's exit status (128 + n for signal n) once it has ended, -1 before.
  int exitStatus() const;
  // `stty -a` of the pane's terminal, taken right before the command
  // started and right after it ended.
  std::string sttyBeforeStart() const;
  std::string sttyAfterExit() const;

  // Kills the pane: its terminal goes away (the program sees a hang-up and
  // the wrapper ends too, so no exit status is recorded). Or the server.
  void killPane();
  void killServer();

  // The content of a file (relative paths are taken in the scratch
  // directory); empty when it cannot be read.
  std::string readFile(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  // Writes a file (relative paths are taken in the scratch directory).
  void writeFile(const std::string& name, const std::string& content) const;

  // A shell command line that runs the zantor binary under test with the
  // arguments, with `exec` (so programPid() is the program's), with
  // standard output redirected to `stdoutFile` when it is not empty.
  static std::string zantorCommand(const std::vector<std::string>& arguments,
                                   const std::string& stdoutFile = "");
  // Quotes a word for /bin/sh, as shellQuoted does.
  static std::string shellQuote(const std::string& word);

  // Runs tmux with this session's socket and the arguments; returns its
  // standard output. `status` (may be null) receives the exit status.
  std::string tmux(const std::vector<std::string>& arguments, int* status = nullptr) const;

 private:
  std::string resolve(const std::string& name) const;

  Options options_;
  std::string socket_;
  std::string base_;  // holds the config, the wrapper's records and the scratch directory
  std::string scratch_;
  std::string target_;  // the pane id
  bool started_ = false;
};
