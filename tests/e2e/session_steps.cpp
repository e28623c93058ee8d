// The shared steps of the end-to-end tests.
#include "e2e/session_steps.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <sstream>

#include "e2e/polling.h"

namespace {

// answerWait looks for this prompt beside the caller's message.
const char PRESS_ANY_KEY[] = "Press any key to continue.";

}  // namespace

// A final line end adds no empty line: "a\nb\n" gives two lines, while the blank one in "a\n\nb"
// is kept. Only '\n' is removed, so a '\r' stays on its line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool waitForFile(const TmuxSession& tmux, const std::string& name, const std::string& content,
                 std::chrono::milliseconds timeout) {
  return pollUntil([&] { return tmux.readFile(name) == content; }, timeout);
}

namespace {

// The length of "/proc/<pid>/fd/<n>/" at `at` in `text`, or 0.
std::size_t heldFolderPrefix(const std::string& text, std::size_t at) {
  // `end` moves past each part that matches, and the && chain below stops at the first that does
  // not. "/proc/12/fd/3/" gives 14, its closing slash included.
  std::size_t end = at;
  auto literal = [&](const char* word) {
    const std::string expected(word);
    if (text.compare(end, expected.size(), expected) != 0) return false;
    end += expected.size();
    return true;
  };
  auto digits = [&] {
    const std::size_t first = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // At least one digit is required, so "/proc/self/fd/3/" does not match.
    return end > first;
  };
  return literal("/proc/") && digits() && literal("/fd/") && digits() && literal("/") ? end - at
                                                                                      : 0;
}

}  // namespace

std::string withHeldFolderNamed(const std::string& text) {
  std::string named;
  // Everything in `text` before `from` has already been copied or replaced in `named`.
  std::size_t from = 0;
  for (std::size_t at = text.find("/proc/"); at != std::string::npos;
       at = text.find("/proc/", at + 1)) {
    const std::size_t length = heldFolderPrefix(text, at);
    if (length == 0) continue;
    // Without the closing slash: with it the path would lead through the link to the folder
    // itself, and readlink would fail.
    const std::string link = text.substr(at, length - 1);
    char folder[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the count. When the
    // link cannot be read, the prefix stays as it was.
    const ssize_t read = readlink(link.c_str(), folder, sizeof folder);
    named += text.substr(from, at - from);
    named += read > 0 ? std::string(folder, static_cast<std::size_t>(read)) + "/"
                      : text.substr(at, length);
    from = at + length;
  }
  return named + text.substr(from);
}

bool waitForViewerLog(const TmuxSession& tmux, const std::string& name, const std::string& content,
                      std::chrono::milliseconds timeout) {
  // The links are read afresh at each poll, so the process holding the folder must still be
  // running when the content becomes complete.
  return pollUntil([&] { return withHeldFolderNamed(tmux.readFile(name)) == content; }, timeout);
}

std::string zantorWithBinFirstOnPath(const TmuxSession& tmux) {
  // The folder is quoted here, but $PATH is left for the session's shell to expand.
  return "PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + ":\"$PATH\"; export PATH; " +
         TmuxSession::zantorCommand({tmux.path("pics")});
}

void answerWait(TmuxSession& tmux, const std::string& message) {
  // Both texts must stand in one capture, so Space is not sent before the prompt is up. A failed
  // ASSERT leaves only this helper; the calling test runs on.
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

namespace {

// "-" stands for the default colour; bold red on the default background is spelled "{31,-,b,}".
struct Look {
  std::string foreground = "-", background = "-";
  bool bold = false, reverse = false;
  std::string spelled() const {
    return "{" + foreground + "," + background + "," + (bold ? "b" : "") + "," +
           (reverse ? "r" : "") + "}";
  }
};

// Applies the parameters of one SGR sequence (the text between ESC [ and m).
void applySgr(Look& look, const std::string& parameters) {
  std::vector<std::string> numbers;
  std::string number;
  // The added ';' closes the last number. An empty parameter counts as 0, so a bare ESC [ m resets
  // the look.
  for (char c : parameters + ";") {
    if (c == ';') {
      numbers.push_back(number.empty() ? "0" : number);
      number.clear();
    } else {
      number += c;
    }
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = std::stoi(numbers[i]);
    if (n == 0) {
      look = Look{};
    } else if (n == 1) {
      look.bold = true;
    } else if (n == 22) {
      look.bold = false;
    } else if (n == 7) {
      look.reverse = true;
    } else if (n == 27) {
      look.reverse = false;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      look.foreground = numbers[i];
    } else if (n == 39) {
      look.foreground = "-";
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
      look.background = numbers[i];
    } else if (n == 49) {
      look.background = "-";
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == "5") {
      (n == 38 ? look.foreground : look.background) = "5:" + numbers[i + 2];
      // Steps over the 5 and the colour's index: in "38;5;1" the 1 would otherwise turn bold on.
      i += 2;
    }
  }
}

}  // namespace

std::vector<std::string> rowsWithLooks(const std::string& captureWithAttributes) {
  std::vector<std::string> rows;
  // The look outlives the row, since a terminal's attributes carry over line ends. `shown` starts
  // empty in each row instead, so the first character always gets its look spelled out.
  Look look;
  for (const std::string& line : linesOf(captureWithAttributes)) {
    std::string row;
    std::string shown;  // the look last spelled out in this row
    for (std::size_t at = 0; at < line.size();) {
      if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
        // Sequences ending in another letter than 'm' are dropped. One without an end drops the
        // rest of the row.
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfhlmnsu", at + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') applySgr(look, line.substr(at + 2, end - at - 2));
        at = end + 1;
        continue;
      }
      // Compared only when a character is due, so sequences that cancel out between two characters
      // add nothing.
      if (look.spelled() != shown) {
        shown = look.spelled();
        row += shown;
      }
      row += line[at++];
    }
    rows.push_back(row);
  }
  return rows;
}
