// The tmux harness of the end-to-end tests: sessions, keys, screens, and how the command ended.
#include "e2e/tmux_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "e2e/polling.h"
#include "e2e/processes.h"
#include "support/shell_quote.h"

namespace {

// Drives a private tmux server by running the tmux client as a child process, and learns how the
// command ended from files instead of from tmux. The constructor lays out a base directory with
// the configuration, the wrapper script and the scratch directory. start() runs the wrapper in a
// new pane and keeps the pane id, which the key, capture and format calls then address. The
// wrapper writes the terminal modes first and the status file last, so the exit status and the
// closing modes are meaningful only once exited() holds.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The wrapper that runs the command and records how it ended.
constexpr const char* WRAPPER =
    "# Runs the test's command, then records its status and the terminal's modes.\n"
    "cd \"$1\" || exit 111\n"
    "# A Ctrl-C typed while the program runs in cooked mode (a viewer) reaches\n"
    "# the whole process group; the wrapper lives on, and its children start\n"
    "# with the default actions, since caught signals are reset on exec.\n"
    "trap : INT QUIT\n"
    "stty -a > \"$3/stty-before.txt\" 2>&1\n"
    "/bin/sh -c \"$2\"\n"
    "status=$?\n"
    "stty -a > \"$3/stty.txt\" 2>&1\n"
    "echo \"$status\" > \"$3/status.tmp\" && mv \"$3/status.tmp\" \"$3/status\"\n"
    "exec sleep 86400\n";

// Together with the process id this keeps socket names distinct, so two sessions alive in one
// test, or tests running in parallel processes, do not share a server.
std::atomic<int> sessionCounter{0};

}  // namespace

TmuxSession::TmuxSession() : TmuxSession(Options{}) {}

TmuxSession::TmuxSession(const Options& options) : options_(options) {
  socket_ = "zantor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessionCounter++);
  // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
  // holds the real directory name.
  char pattern[] = "/tmp/zantor-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = pattern;
  // mkdtemp creates the directory with mode 0700; a command run under another user id could not
  // reach the scratch directory below it.
  chmod(base_.c_str(), 0755);
  scratch_ = base_ + "/work";
  std::filesystem::create_directory(scratch_);
  // base_ is absolute, so resolve() leaves these names alone and the files land beside the scratch
  // directory, not among the files of the test.
  writeFile(base_ + "/tmux.conf",
            "set -g status off\n"
            "set -g default-shell /bin/sh\n"
            "set -g default-terminal \"" +
                options_.term +
                "\"\n"
                "set -g history-limit 0\n"
                "set -g escape-time 0\n");
  writeFile(base_ + "/run.sh", WRAPPER);
}

TmuxSession::~TmuxSession() {
  // The pid must be read while the server still answers, since programPid() asks tmux for it. The
  // wait after the kill gives the program up to five seconds to go before its directory is
  // removed.
  int pid = started_ ? programPid() : 0;
  killServer();
  if (pid != 0) waitForProcessGone(pid, std::chrono::seconds(5));
  std::error_code ignored;
  std::filesystem::remove_all(base_, ignored);
}

std::string TmuxSession::path(const std::string& relative) const {
  return scratch_ + "/" + relative;
}

std::string TmuxSession::resolve(const std::string& name) const {
  return (!name.empty() && name[0] == '/') ? name : path(name);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, int* status) const {
  std::vector<std::string> argv = {"/usr/bin/tmux", "-u", "-L",
                                   socket_,         "-f", base_ + "/tmux.conf"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ProgramRun run;
  run.argv = argv;
  run.timeout = std::chrono::seconds(10);
  ProgramResult result = runChildProgram(run);
  if (status != nullptr) *status = result.status;
  return result.standardOutput;
}

void TmuxSession::start(const std::string& shellCommand, const std::string& directory) {
  if (started_) throw std::logic_error("a TmuxSession starts one command");
  // Set before tmux runs, so a start that fails cannot be tried again on the same session.
  started_ = true;
  const std::string where = directory.empty() ? scratch_ : directory;
  // The three quoted words become $1, $2 and $3 of the wrapper: directory, command and record
  // directory. The command is quoted as one word because the pane's shell parses this line before
  // the wrapper hands $2 to its own sh -c. With exec the wrapper is the pane's own process, which
  // programPid() relies on.
  const std::string paneCommand = "exec /bin/sh " + shellQuote(base_ + "/run.sh") + " " +
                                  shellQuote(where) + " " + shellQuote(shellCommand) + " " +
                                  shellQuote(base_);
  int status = 0;
  std::string id =
      tmux({"new-session", "-d", "-P", "-F", "#{pane_id}", "-x", std::to_string(options_.columns),
            "-y", std::to_string(options_.rows), "-s", "e2e", "-c", where, paneCommand},
           &status);
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  if (status != 0 || id.empty()) throw std::runtime_error("tmux new-session failed");
  target_ = id;
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", target_};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

// With -l, text such as "Enter" is typed as five letters and not taken as a key name.
void TmuxSession::sendText(const std::string& text) {
  tmux({"send-keys", "-l", "-t", target_, text});
}

void TmuxSession::paste(const std::string& text) {
  tmux({"set-buffer", "-b", "e2e-paste", "--", text});
  tmux({"paste-buffer", "-p", "-d", "-b", "e2e-paste", "-t", target_});
}

std::string TmuxSession::capture() const {
  std::string screen = tmux({"capture-pane", "-p", "-t", target_});
  // Only the last line break is cut, so blank rows at the bottom still count: 25 rows give 24 line
  // breaks.
  if (!screen.empty() && screen.back() == '\n') screen.pop_back();
  return screen;
}

std::string TmuxSession::captureWithAttributes() const {
  std::string screen = tmux({"capture-pane", "-p", "-e", "-t", target_});
  if (!screen.empty() && screen.back() == '\n') screen.pop_back();
  return screen;
}

std::string TmuxSession::row(int number) const {
  std::istringstream lines(capture());
  std::string line;
  // Each call captures afresh, so two calls may see different screens. A number below 1 or past
  // the last row gives an empty string.
  for (int i = 1; std::getline(lines, line); ++i)
    if (i == number) return line;
  return {};
}

bool TmuxSession::waitForScreen(const std::function<bool(const std::string&)>& holds,
                                std::chrono::milliseconds timeout) const {
  return pollUntil([&] { return holds(capture()); }, timeout);
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) const {
  return waitForScreen(
      [&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

// Holds at once when the text has not appeared yet, so wait for it to appear first.
bool TmuxSession::waitForGone(const std::string& text, std::chrono::milliseconds timeout) const {
  return waitForScreen(
      [&](const std::string& screen) { return screen.find(text) == std::string::npos; }, timeout);
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::paneFormat(const std::string& format) const {
  std::string value = tmux({"display-message", "-p", "-t", target_, format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::programPid() const {
  if (target_.empty()) return 0;
  std::string text = paneFormat("#{pane_pid}");
  int wrapper = std::atoi(text.c_str());
  if (wrapper <= 0) return 0;
  // The pane's pid is the wrapper's; the command is its child. After the command the wrapper turns
  // into sleep under the same pid.
  return childProcess(wrapper);
}

// The wrapper moves the status file into place complete, after writing the closing modes, so its
// presence means both records can be read.
bool TmuxSession::exited() const { return fileExists(base_ + "/status"); }

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) const {
  return pollUntil([&] { return exited(); }, timeout);
}

int TmuxSession::exitStatus() const {
  // Keeps a running command apart from one that ended with 0. If the wrapper cannot enter the
  // start directory it quits without a record, and this stays -1.
  if (!exited()) return -1;
  return std::atoi(readFile(base_ + "/status").c_str());
}

std::string TmuxSession::sttyBeforeStart() const { return readFile(base_ + "/stty-before.txt"); }

std::string TmuxSession::sttyAfterExit() const { return readFile(base_ + "/stty.txt"); }

void TmuxSession::killPane() { tmux({"kill-pane", "-t", target_}); }

void TmuxSession::killServer() {
  // The status is received but dropped, since the destructor also calls this when no server was
  // started or a test has already killed it.
  int status = 0;
  tmux({"kill-server"}, &status);
}

std::string TmuxSession::readFile(const std::string& name) const { return slurp(resolve(name)); }

bool TmuxSession::fileExists(const std::string& name) const {
  struct stat info;
  // lstat looks at the name itself, so a symbolic link counts even when its target is missing.
  return ::lstat(resolve(name).c_str(), &info) == 0;
}

void TmuxSession::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream out(resolve(name), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + resolve(name));
}

std::string TmuxSession::shellQuote(const std::string& word) { return shellQuoted(word); }

// The program as the tests run it: a copy in a directory every user may
// enter, so runs as user 65534 work wherever the build tree lies (a checkout
// under a private home directory, say).
static const std::string& reachableZantor() {
  // The copy is made once per process, on the first call; when it cannot be made, the built binary
  // is used where it lies.
  static const std::string path = [] {
    char pattern[] = "/tmp/zantor-e2e-XXXXXX";
    const char* directory = mkdtemp(pattern);
    if (directory == nullptr) return std::string(ZANTOR_BINARY);
    chmod(directory, 0755);
    const std::string copy = std::string(directory) + "/zantor";
    std::error_code error;
    std::filesystem::copy_file(ZANTOR_BINARY, copy, error);
    if (error) return std::string(ZANTOR_BINARY);
    chmod(copy.c_str(), 0755);
    // Static because the exit handler captures nothing. It is constructed before the handler is
    // registered, so it is destroyed only after the handler has run.
    static const std::string removeLater = directory;
    std::atexit([] { std::filesystem::remove_all(removeLater); });
    return copy;
  }();
  return path;
}

std::string TmuxSession::zantorCommand(const std::vector<std::string>& arguments,
                                       const std::string& stdoutFile) {
  // A test cuts the first five characters, "exec ", to put setpriv in front, so the prefix must
  // keep this form. A relative stdoutFile is opened by the shell in the start directory: "out.txt"
  // lands in the scratch directory by default.
  std::string command = "exec " + shellQuote(reachableZantor());
  for (const auto& argument : arguments) command += " " + shellQuote(argument);
  if (!stdoutFile.empty()) command += " >" + shellQuote(stdoutFile);
  return command;
}
