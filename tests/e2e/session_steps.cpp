// The shared steps of the end-to-end tests.
#include "e2e/session_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

const char PRESS_ANY_KEY[] = "Press any key to continue.";

}  // namespace

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool waitForFile(const TmuxSession& tmux, const std::string& name, const std::string& content,
                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (tmux.readFile(name) != content) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string zantorWithBinFirstOnPath(const TmuxSession& tmux) {
  return "PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + ":\"$PATH\"; export PATH; " +
         TmuxSession::zantorCommand({tmux.path("pics")});
}

void answerWait(TmuxSession& tmux, const std::string& message) {
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
    return screen.find(message) != std::string::npos &&
           screen.find(PRESS_ANY_KEY) != std::string::npos;
  })) << tmux.capture();
  tmux.sendKeys({"Space"});
}

void endZantor(TmuxSession& tmux) {
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
}

std::multimap<std::string, int> descendants(int ancestor) {
  std::map<int, int> parents;
  std::map<int, std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file("/proc/" + id + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    int parent = 0;
    fields >> state >> parent;
    if (state == 'Z') continue;
    parents[std::stoi(id)] = parent;
    names[std::stoi(id)] = stat.substr(open + 1, close - open - 1);
  }
  std::multimap<std::string, int> found;
  for (const auto& [pid, parent] : parents) {
    for (int up = parent; up > 1; up = parents.count(up) ? parents[up] : 0) {
      if (up == ancestor) {
        found.emplace(names[pid], pid);
        break;
      }
    }
  }
  return found;
}

bool waitForDescendant(int ancestor, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (descendants(ancestor).count(name) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

char processState(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool waitForProcessState(int pid, char state, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (processState(pid) != state) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
