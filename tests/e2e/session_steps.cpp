// The shared steps of the end-to-end tests.
#include "e2e/session_steps.h"

#include <gtest/gtest.h>

#include <sstream>

#include "e2e/polling.h"

namespace {

// Lets the tests wait by polling for the files and screen texts of a tmux session, and send keys
// in answer to what is shown.
const char PRESS_ANY_KEY[] = "Press any key to continue.";

}  // namespace

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The text "a\n\nb" gives three lines, the second of them empty; an empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool waitForFile(const TmuxSession& tmux, const std::string& name, const std::string& content,
                 std::chrono::milliseconds timeout) {
  return pollUntil([&] { return tmux.readFile(name) == content; }, timeout);
}

std::string zantorWithBinFirstOnPath(const TmuxSession& tmux) {
  return "PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + ":\"$PATH\"; export PATH; " +
         TmuxSession::zantorCommand({tmux.path("pics")});
}

void answerWait(TmuxSession& tmux, const std::string& message) {
  // Both texts must stand on one screen before Space goes out. A failed ASSERT returns from this
  // step only, and the calling test runs on.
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
