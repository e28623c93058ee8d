// End to end in tmux: the terminal shrunk and grown while browsing, a large terminal, and a storm of resizes during a build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/processes.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"
#include "support/picture_set.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* const SIZE_NOTICE = "ZANTOR needs a terminal of 80 columns and 24 rows.";

// Only the size notice, on the first row, and nothing else.
bool onlyTheSizeNotice(const std::string& screen) {
  std::vector<std::string> lines = linesOf(screen);
  if (lines.empty() || lines[0] != SIZE_NOTICE) return false;
  for (std::size_t row = 1; row < lines.size(); ++row)
    if (!lines[row].empty()) return false;
  return true;
}

// zantor on "pics" holding a hand-made catalogue of 25 pairs, browsed to
// page 1, row 3, with a mark on that entry.
// `preview`: false turns the picture beside the list off, which a terminal
// of 100 columns or more would show.
void startBrowsing(TmuxSession& tmux, bool preview = true) {
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(25));
  tmux.start(std::string(preview ? "" : "ZANTOR_PREVIEW=off; export ZANTOR_PREVIEW; ") +
             TmuxSession::zantorCommand({tmux.path("pics")}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  tmux.sendKeys({"PageDown", "Down", "Down", "Down", "Space"});
  ASSERT_TRUE(tmux.waitForText("\u221a PIC00013 GIF")) << tmux.capture();
}

}  // namespace

// 70x20 shows the notice alone; back at 80x25 the same screen, colours and
// highlight included, and the browser goes on from where it was.
TEST(ResizeEndToEnd, SmallTerminalWhileBrowsingShowsTheNoticeThenTheSameScreen) {
  TmuxSession tmux;
  startBrowsing(tmux);
  const std::string before = tmux.capture();
  const std::string beforeWithAttributes = tmux.captureWithAttributes();

  tmux.resize(70, 20);
  ASSERT_TRUE(tmux.waitForScreen(onlyTheSizeNotice)) << tmux.capture();
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) { return screen == before; }))
      << "before:\n"
      << before << "\nafter:\n"
      << tmux.capture();
  EXPECT_EQ(tmux.captureWithAttributes(), beforeWithAttributes);

  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.captureWithAttributes() != beforeWithAttributes;
  })) << "the highlight did not move";
  EXPECT_EQ(tmux.row(9).rfind("\u221a PIC00013 GIF", 0), 0u) << tmux.capture();
  endZantor(tmux);
}

// A terminal larger than 80x25 shows the screen in its top-left corner and
// nothing anywhere else: the same rows as at 80x25.
// With the pane beside the list off (its own place is tested with the
// pictures), a large terminal shows the screen at the top-left alone.
TEST(ResizeEndToEnd, LargeTerminalShowsTheScreenAtTheTopLeft) {
  TmuxSession tmux(TmuxSession::Options{200, 60});
  startBrowsing(tmux, false);
  // The capture cuts the empty rows at the bottom.
  const std::vector<std::string> large = linesOf(tmux.capture());
  ASSERT_GE(large.size(), 25u);
  ASSERT_LE(large.size(), 60u);
  for (std::size_t row = 25; row < large.size(); ++row)
    EXPECT_EQ(large[row], "") << "row " << row + 1;

  tmux.resize(80, 25);
  const auto sameAsLarge = [&](const std::string& screen) {
    std::vector<std::string> lines = linesOf(screen);
    return lines.size() == 25 &&
           std::equal(lines.begin(), lines.end(), large.begin(), large.begin() + 25);
  };
  // Equal rows at 80x25 also show that nothing stood beyond column 80.
  ASSERT_TRUE(tmux.waitForScreen(sameAsLarge)) << tmux.capture();
  EXPECT_NE(large[0].find("ZANTOR v1.0"), std::string::npos);
  EXPECT_NE(large[23].find("025 GIF(s) found"), std::string::npos);
  endZantor(tmux);
}

// Fifty resizes within a second, between sizes too small, exact and
// larger, while the start-up build of 20,000 pictures runs: no crash, and
// at 80x25 the first page of the new catalogue, as the file holds it.
// A picture whose header reader must pass over `megabytes` of zero bytes, one
// at a time, before its image separator: a sparse file that costs no disk but
// keeps a build busy however fast the machine is.
void writeSlowPicture(const std::string& path, off_t megabytes) {
  const off_t size = megabytes << 20;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  const char header[] = "GIF89a\x10\x00\x10\x00\x00\x00\x00";
  ASSERT_EQ(write(file, header, sizeof header - 1), static_cast<ssize_t>(sizeof header - 1));
  ASSERT_EQ(ftruncate(file, size), 0);
  ASSERT_EQ(pwrite(file, ",", 1, size - 10), 1);
  close(file);
}

// The build's text line: one count of three digits or more after "...",
// and the box's right side at column 60 after it.
bool countingInsideTheBox(const std::string& row) {
  const std::string start = std::string(19, ' ') + "\u2551        Building Catalogue...";
  if (row.rfind(start, 0) != 0) return false;
  std::size_t at = start.size(), digits = 0;
  for (; at < row.size() && std::isdigit(static_cast<unsigned char>(row[at])); ++at) ++digits;
  const std::size_t blanks = row.find_first_not_of(' ', at) - at;
  return digits >= 3 && digits + blanks == 10 && row.compare(at + blanks, 3, "\u2551") == 0;
}

TEST(ResizeEndToEnd, FiftyResizesDuringABuildEndWithTheRightScreen) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  writePictureSet(tmux.path("pics/"), 20000);
  // Some seconds of header reading, so the build outlasts the resizes; many
  // small slow pictures rather than a few large ones, so the counter (and
  // with it the screen) still moves every few milliseconds.
  for (int n = 0; n < 400; ++n)
    writeSlowPicture(tmux.path("pics/SLOW" + std::to_string(n) + ".GIF"), 1);
  tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));
  ASSERT_TRUE(tmux.waitForText("     File ZANTOR.CAT not found.")) << tmux.capture();
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("Building Catalogue")) << tmux.capture();

  // Two bursts of 25 resizes, each one tmux command list with a short pause
  // between its resizes, so the server spreads them out; the last is 80x25.
  const std::vector<std::pair<int, int>> sizes = {{70, 20}, {120, 40}, {80, 25},  {79, 25},
                                                  {80, 24}, {200, 60}, {100, 30}, {40, 10}};
  const std::string pane = tmux.paneFormat("#{pane_id}");
  const auto burst = [&](int first) {
    std::vector<std::string> commands;
    for (int resize = first; resize < first + 25; ++resize) {
      const auto [columns, rows] = resize == 49 ? std::pair{80, 25} : sizes[resize % sizes.size()];
      if (resize != first) commands.insert(commands.end(), {";", "run-shell", "sleep 0.008", ";"});
      commands.insert(commands.end(), {"resize-window", "-t", pane, "-x", std::to_string(columns),
                                       "-y", std::to_string(rows)});
    }
    int status = 0;
    tmux.tmux(commands, &status);
    EXPECT_EQ(status, 0);
  };
  const auto started = Clock::now();
  burst(0);
  const auto firstBurst = Clock::now() - started;
  // Halfway, at full size: the build's box is still up, its one counter
  // inside the frame.
  tmux.resize(80, 25);
  const bool buildingMidway = tmux.waitForScreen(
      [&](const std::string&) {
        return tmux.row(10).find("\u2554\u2550\u2550") != std::string::npos &&
               countingInsideTheBox(tmux.row(12));
      },
      300ms);
  const auto resumed = Clock::now();
  burst(25);
  const auto took = firstBurst + (Clock::now() - resumed);
  EXPECT_LT(took, 1s) << "the fifty resizes took longer than a second";
  EXPECT_TRUE(buildingMidway) << "the build ended before half of the resizes\n" << tmux.capture();
  EXPECT_TRUE(processAlive(tmux.programPid()));

  // The list area shows the first ten pairs of the file, each after its
  // mark column and a blank; the frame counts all 20,400 pictures.
  ASSERT_TRUE(tmux.waitForText("  20400 GIF(s) found", 60s)) << tmux.capture();
  std::vector<std::string> expected(25);
  std::istringstream catalogueFile(tmux.readFile("pics/ZANTOR.CAT"));
  std::string line;
  for (int row = 3; row <= 22 && std::getline(catalogueFile, line); ++row) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    expected[row - 1] = "  " + line;
    expected[row - 1].erase(expected[row - 1].find_last_not_of(' ') + 1);
  }
  std::vector<std::string> screen;
  const bool right = tmux.waitForScreen([&](const std::string& capture) {
    screen = linesOf(capture);
    screen.resize(25);
    return std::equal(screen.begin() + 2, screen.begin() + 22, expected.begin() + 2) &&
           screen[0].find("ZANTOR v1.0") != std::string::npos &&
           screen[23].find("  20400 GIF(s) found") != std::string::npos;
  });
  EXPECT_TRUE(right) << tmux.capture();
  for (int row = 3; row <= 22; ++row)
    EXPECT_EQ(screen[row - 1], expected[row - 1]) << "row " << row;
  EXPECT_EQ(screen[2].rfind("  P0000000 GIF", 0), 0u);
  EXPECT_NE(screen[0].find("ZANTOR v1.0"), std::string::npos);
  EXPECT_EQ(tmux.capture().find(SIZE_NOTICE), std::string::npos);
  endZantor(tmux);
}
