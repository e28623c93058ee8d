// Reading /proc/<pid>/stat for the end-to-end tests: states, parents, names, and the waits on them.
#include "e2e/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "e2e/polling.h"

namespace {

// What the tests take from /proc/<pid>/stat. The command name stands in
// parentheses and may hold blanks and parentheses itself, so the fields
// after it are found from the last ')'.
struct ProcessStat {
  std::string name;
  char state = 0;  // 0: no such process
  int parent = 0;
  int group = 0;       // its process group
  int foreground = 0;  // the foreground process group of its terminal
};

// The file's bytes; none when the process has gone. A process that ends
// between the open and the read makes the read fail with ESRCH, which a
// stream iterator would throw as an exception.
std::string readStatFile(const std::string& pid) {
  const int file = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  char bytes[1024];
  const ssize_t count = read(file, bytes, sizeof bytes);
  close(file);
  return count > 0 ? std::string(bytes, static_cast<std::size_t>(count)) : std::string();
}

ProcessStat readProcessStat(const std::string& pid) {
  const std::string stat = readStatFile(pid);
  ProcessStat read;
  const std::size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
    return read;
  read.name = stat.substr(open + 1, close - open - 1);
  std::istringstream fields(stat.substr(close + 2));
  int session = 0, terminal = 0;
  fields >> read.state >> read.parent >> read.group >> session >> terminal >> read.foreground;
  return read;
}

// Every live process: its parent and its name, by its pid.
void forEachLiveProcess(const std::function<void(int pid, const ProcessStat&)>& visit) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcessStat stat = readProcessStat(id);
    if (stat.state != 0 && stat.state != 'Z') visit(std::stoi(id), stat);
  }
}

}  // namespace

char processState(int pid) { return pid <= 0 ? 0 : readProcessStat(std::to_string(pid)).state; }

int processGroup(int pid) { return pid <= 0 ? 0 : readProcessStat(std::to_string(pid)).group; }

int terminalForeground(int pid) {
  return pid <= 0 ? 0 : readProcessStat(std::to_string(pid)).foreground;
}

bool processAlive(int pid) {
  const char state = processState(pid);
  return state != 0 && state != 'Z';
}

int childProcess(int parent) {
  int child = 0;
  forEachLiveProcess([&](int pid, const ProcessStat& stat) {
    if (child == 0 && stat.parent == parent) child = pid;
  });
  return child;
}

std::multimap<std::string, int> descendants(int ancestor) {
  std::map<int, ProcessStat> live;
  forEachLiveProcess([&](int pid, const ProcessStat& stat) { live[pid] = stat; });
  std::multimap<std::string, int> found;
  for (const auto& [pid, stat] : live) {
    for (int up = stat.parent; up > 1; up = live.count(up) ? live[up].parent : 0) {
      if (up == ancestor) {
        found.emplace(stat.name, pid);
        break;
      }
    }
  }
  return found;
}

bool waitForDescendant(int ancestor, const std::string& name) {
  return pollUntil([&] { return descendants(ancestor).count(name) != 0; });
}

bool waitForProcessState(int pid, char state, std::chrono::milliseconds timeout) {
  return pollUntil([&] { return processState(pid) == state; }, timeout);
}

bool waitForProcessGone(int pid, std::chrono::milliseconds timeout) {
  return pollUntil([&] { return !processAlive(pid); }, timeout);
}
