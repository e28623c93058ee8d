// End to end in tmux: the own viewer drawing pictures as coloured blocks, animations, the keys and the marks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/gif_encoder.h"

namespace {

// Runs the program in tmux and judges its pictures from the screen tmux captures. A row captured
// with its escape sequences is parsed into one hue per character, and predicates count hues over
// column ranges; a second reading decodes the same screen into code points, so that names and
// blanks can be checked by column. The tests poll these readings until the screen settles, since
// drawing goes on while they look. Pictures are built from pure red and blue, which stay
// recognisable when the terminal reduces them to palette colours. Within a test the steps depend
// on the highlight and marks left by the ones before.
constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

enum class Hue { other, red, blue };

// A colour of capture-pane -e: an SGR colour as 256-colour index or RGB.
struct Colour {
  int index = -1;  // 0..255, or -1 for the default
  int r = 0, g = 0, b = 0;
  // When set, r, g and b hold the colour and hueOf does not look at index.
  bool rgb = false;
};

// Thresholds leave room for rounding: (255, 0, 0) is red, while (200, 90, 0) is other because its
// green is not below 80.
Hue hueOf(const Colour& c) {
  if (c.rgb) {
    if (c.r > 160 && c.g < 80 && c.b < 80) return Hue::red;
    if (c.b > 160 && c.r < 80 && c.g < 80) return Hue::blue;
    return Hue::other;
  }
  // In the 256-colour cube an index is 16 + 36r + 6g + b, each part 0 to 5: 88, 124, 160 and 196
  // are pure red at levels 2 to 5, and 17 to 21 pure blue at 1 to 5. 1 and 9, 4 and 12 are the
  // basic and bright red and blue. The default colour, -1, ends as other.
  switch (c.index) {
    case 1:
    case 9:
    case 88:
    case 124:
    case 160:
    case 196:
      return Hue::red;
    case 4:
    case 12:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Hue::blue;
    default:
      return Hue::other;
  }
}

// The hue each cell of a captured row shows: its background for a blank,
// its foreground for a full block, swapped under reverse video.
std::vector<Hue> rowHues(const std::string& row) {
  // Colours and reverse video carry on from cell to cell within the row, but each call starts from
  // the defaults, so nothing set in an earlier row is known here.
  std::vector<Hue> hues;
  Colour fg, bg;
  bool reverse = false;
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
      // Every sequence is taken to end in "m". One that is cut off ends the parse, and the hues
      // found so far are returned.
      const std::size_t end = row.find('m', i);
      if (end == std::string::npos) break;
      std::vector<int> params;
      std::string number;
      for (std::size_t j = i + 2; j <= end; ++j) {
        // The closing "m" ends the last number as ";" ends the others. An empty number counts as
        // 0, so a bare "ESC[m" becomes {0}, a reset.
        if (j == end || row[j] == ';') {
          params.push_back(number.empty() ? 0 : std::stoi(number));
          number.clear();
        } else {
          number += row[j];
        }
      }
      for (std::size_t k = 0; k < params.size(); ++k) {
        const int p = params[k];
        // The comma keeps all three resets under the one if.
        if (p == 0) fg = bg = Colour{}, reverse = false;
        if (p == 7) reverse = true;
        if (p == 27) reverse = false;
        // Picks which colour the parameter sets. Bold and other attributes set neither, and 0, 7
        // and 27 have done their work above, so they are skipped.
        Colour* target = (p == 38 || (p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) ? &fg
                         : (p == 48 || (p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49)
                             ? &bg
                             : nullptr;
        if (target == nullptr) continue;
        // Stays the default for 39 and 49, which match no branch below, and so puts the default
        // colour back.
        Colour c;
        if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
          c.index = params[k + 2];
          // Steps over the operands: in 38;5;196 the 5 and the 196 must not be read as attributes
          // of their own.
          k += 2;
        } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
          c.rgb = true;
          c.r = params[k + 2], c.g = params[k + 3], c.b = params[k + 4];
          // Without this step the zeros of 38;2;255;0;0 would be read as resets and wipe out the
          // colour just set.
          k += 4;
        } else if (p >= 30 && p <= 37) {
          c.index = p - 30;
        } else if (p >= 40 && p <= 47) {
          c.index = p - 40;
        } else if (p >= 90 && p <= 97) {
          // Bright colours follow the eight basic ones: 91 gives index 9, a red to hueOf.
          c.index = p - 90 + 8;
        } else if (p >= 100 && p <= 107) {
          c.index = p - 100 + 8;
        }
        *target = c;
      }
      i = end + 1;
      continue;
    }
    // One character (UTF-8): a full block shows the foreground.
    const unsigned char lead = static_cast<unsigned char>(row[i]);
    // The lead byte tells the length, so a character of several bytes adds one hue and indices
    // stay columns. The full block, E2 96 88, has lead E2 and takes three.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const bool full = row.compare(i, length, "\u2588") == 0;
    // A full block shows the foreground and anything else the background; reverse video turns
    // either choice round. A reversed blank therefore shows fg, a reversed full block bg.
    const Colour& shown = (full != reverse) ? fg : bg;
    hues.push_back(hueOf(shown));
    i += length;
  }
  return hues;
}

// Counts over the 0-based range from `from` up to but not including `to`. Cells past the end of a
// short row count as no match.
int count(const std::vector<Hue>& hues, Hue hue, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from; i < to && i < hues.size(); ++i) n += hues[i] == hue;
  return n;
}

// The captured row of the screen with attributes (1-based).
std::string attributedRow(const TmuxSession& tmux, int number) {
  // -N: the blanks at a row's end are kept; coloured, they are picture.
  const std::vector<std::string> rows = linesOf(tmux.tmux({"capture-pane", "-p", "-e", "-N"}));
  // A row not there gives an empty string, hence no hues, and a polling caller simply looks again.
  return number - 1 < static_cast<int>(rows.size()) ? rows[number - 1] : std::string();
}

// Most cells of the row's left half red and of its right half blue.
bool redLeftBlueRight(const TmuxSession& tmux, int row, int columns) {
  // For 80 columns: more than 20 red cells in 0 to 39, more than 20 blue in 40 to 79, no blue in 0
  // to 37 and no red from 42 on. The two cells on each side of the middle may hold either, as the
  // edge may not fall exactly between cells.
  const std::vector<Hue> hues = rowHues(attributedRow(tmux, row));
  const std::size_t half = static_cast<std::size_t>(columns) / 2;
  return count(hues, Hue::red, 0, half) > columns / 4 &&
         count(hues, Hue::blue, half, columns) > columns / 4 &&
         count(hues, Hue::blue, 0, half - 2) == 0 && count(hues, Hue::red, half + 2, columns) == 0;
}

bool mostly(const TmuxSession& tmux, int row, Hue hue, int columns) {
  return count(rowHues(attributedRow(tmux, row)), hue, 0, columns) > columns / 2;
}

// A looping animation of one red and one blue frame, each filled with a single palette index and
// shown for 30 hundredths of a second, so that the colour of a row tells which frame is up.
std::string twoFrames() {
  GifPicture animation;
  animation.width = 32;
  animation.height = 16;
  animation.globalTable = {RED, BLUE};
  animation.images = {filledImage(32, 16, 0), filledImage(32, 16, 1)};
  animation.images[0].delayCs = 30;
  animation.images[1].delayCs = 30;
  animation.loops = 0;
  return encodeGif(animation);
}

TEST(PicturesEndToEnd, TheViewerShowsPicturesAnimationsAndGoesBackWithTheMarksCleared) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  // Stays empty and becomes the whole PATH, so that no external viewer can be found.
  ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
  tmux.writeFile("pics/ANIM.GIF", twoFrames());
  tmux.writeFile("pics/HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
  tmux.writeFile("pics/OTHER.GIF", twoHalvesGif(8, 8, BLUE, RED));
  // No ZANTORV.BAT anywhere: the own viewer, blocks inside tmux.
  tmux.start("PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + "; export PATH; " +
             "unset ZANTOR_GRAPHICS; " + TmuxSession::zantorCommand({tmux.path("pics")}));
  answerWait(tmux, "File ZANTOR.CAT not found.");
  ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();

  // ANIM marked, Enter on HALVES: ANIM first, in catalogue order.
  tmux.sendKeys({"Space", "Down", "Enter"});
  // The total is 2, not 3: the marked ANIM and the highlighted HALVES are shown, OTHER is neither.
  ASSERT_TRUE(tmux.waitForText("ANIM.GIF  1/2  32x16")) << tmux.capture();
  EXPECT_NE(tmux.row(25).find("any key: next   Esc: back"), std::string::npos) << tmux.row(25);
  // Both frames in turn.
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return mostly(tmux, 12, Hue::red, 80);
  })) << tmux.captureWithAttributes();
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return mostly(tmux, 12, Hue::blue, 80);
  })) << tmux.captureWithAttributes();
  // Red a second time shows that the animation starts over after its last frame.
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return mostly(tmux, 12, Hue::red, 80);
  })) << tmux.captureWithAttributes();

  // A key while it plays: the next picture.
  tmux.sendKeys({"x"});
  ASSERT_TRUE(tmux.waitForText("HALVES.GIF  2/2  64x32")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return redLeftBlueRight(tmux, 12, 80);
  })) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "0");

  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
  // The check mark is how the list shows a marked entry; none may remain after viewing.
  EXPECT_EQ(tmux.capture().find("\u221A"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("2/2"), std::string::npos) << tmux.capture();
  EXPECT_NE(tmux.row(5).find("HALVES   GIF"), std::string::npos) << tmux.capture();

  // Esc while the first of two pictures shows ends the run: the second is never shown.
  tmux.sendKeys({"Down", "Space", "Up", "Enter"});
  // Down and Space marked OTHER, and Up went back to HALVES, which comes first in catalogue order.
  ASSERT_TRUE(tmux.waitForText("HALVES.GIF  1/2")) << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
  // OTHER was marked but not shown, and its mark is cleared all the same.
  EXPECT_EQ(tmux.capture().find("\u221A"), std::string::npos) << tmux.capture();
  endZantor(tmux);
}

// The screen's rows as characters (not bytes), every row, blanks kept.
std::vector<std::u32string> screenCells(const TmuxSession& tmux) {
  std::vector<std::u32string> rows;
  for (const std::string& line : linesOf(tmux.tmux({"capture-pane", "-p", "-N"}))) {
    std::u32string row;
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // Keeps the payload bits of the lead byte: for three bytes the mask is 0xFF >> 4 = 0x0F, so
      // E2 88 9A starts as 2 and ends as 0x221A.
      char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
      row += c;
      i += length;
    }
    rows.push_back(row);
  }
  return rows;
}

// Row and column are 1-based, unlike the indices of count. What lies outside the screen comes back
// empty or shortened, and the checks keep substr from throwing.
std::u32string cellsOf(const std::vector<std::u32string>& rows, int row, int from, int count) {
  if (row - 1 >= static_cast<int>(rows.size())) return {};
  const std::u32string& line = rows[row - 1];
  if (from - 1 >= static_cast<int>(line.size())) return {};
  return line.substr(from - 1, count);
}

// Empty text is blank too, so cells beyond the screen pass.
bool blank(const std::u32string& text) {
  return text.find_first_not_of(U' ') == std::u32string::npos;
}

// `environment` is shell text put straight before the command, so it must end in its own
// separator.
void startOnTwoPictures(TmuxSession& tmux, const std::string& environment = "") {
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
  tmux.writeFile("pics/OTHER.GIF", twoHalvesGif(8, 8, BLUE, RED));
  tmux.start(environment + TmuxSession::zantorCommand({tmux.path("pics")}));
  answerWait(tmux, "File ZANTOR.CAT not found.");
  ASSERT_TRUE(tmux.waitForText("002 GIF(s) found")) << tmux.capture();
}

TEST(PicturesEndToEnd, ThePaneBesideTheListFollowsTheHighlight) {
  TmuxSession tmux(TmuxSession::Options{120, 40});
  startOnTwoPictures(tmux);
  // The pane covers columns 82 to 120, indices 81 to 119, with its middle at index 100. That index
  // is left out of both colour counts, and the bans on the wrong colour stop a cell short of it on
  // either side.
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    const std::vector<Hue> hues = rowHues(attributedRow(tmux, 20));
    return cellsOf(screenCells(tmux), 1, 82, 10) == U"HALVES.GIF" &&
           count(hues, Hue::red, 82, 100) > 8 && count(hues, Hue::blue, 101, 119) > 8 &&
           count(hues, Hue::blue, 82, 99) == 0 && count(hues, Hue::red, 102, 120) == 0;
  })) << tmux.captureWithAttributes();
  EXPECT_EQ(cellsOf(screenCells(tmux), 2, 82, 8), U"64 \u00D7 32,");
  // The list keeps its own columns; the highlight moves and the pane follows.
  tmux.sendKeys({"Down"});
  // OTHER has its colours the other way round, so the old picture under the new name would not
  // pass.
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    const std::vector<Hue> hues = rowHues(attributedRow(tmux, 20));
    return cellsOf(screenCells(tmux), 1, 82, 9) == U"OTHER.GIF" &&
           count(hues, Hue::blue, 82, 100) > 8 && count(hues, Hue::red, 101, 119) > 8;
  })) << tmux.captureWithAttributes();
  endZantor(tmux);
}

// At every size the frame shows as at 80x25, and the pane only where it
// belongs: right of the frame from 100 columns, else below it from 33 rows.
TEST(PicturesEndToEnd, ThePaneGoesWhereItBelongsAndTheFrameStaysAsAt80x25) {
  TmuxSession tmux;
  startOnTwoPictures(tmux);
  ASSERT_TRUE(tmux.waitForText("HALVES   GIF")) << tmux.capture();
  const std::vector<std::u32string> reference = screenCells(tmux);
  // Rows missing here would compare equal to rows missing later, both being empty.
  ASSERT_GE(reference.size(), 25u);
  for (int columns : {80, 99, 100, 120}) {
    for (int rows : {25, 32, 33, 40}) {
      tmux.resize(columns, rows);
      // 99x33 puts the pane below, 100x40 only at the right, and 99x32 nowhere.
      const bool right = columns >= 100, below = !right && rows >= 33;
      const std::u32string name = U"HALVES.GIF";
      const bool settled = tmux.waitForScreen([&](const std::string&) {
        const std::vector<std::u32string> now = screenCells(tmux);
        // Until tmux has applied the new size the capture has another number of rows.
        if (static_cast<int>(now.size()) != rows) return false;
        for (int row = 1; row <= 25; ++row)
          if (cellsOf(now, row, 1, 80) != cellsOf(reference, row, 1, 80)) return false;
        const std::u32string rightName = cellsOf(now, 1, 82, 10);
        const std::u32string belowName = rows >= 26 ? cellsOf(now, 26, 2, 10) : U"";
        if (right) return rightName == name;
        if (below) return belowName == name;
        // With no pane to wait for, an unchanged frame is enough; the blank checks below do the
        // rest.
        return true;
      });
      const std::vector<std::u32string> now = screenCells(tmux);
      EXPECT_TRUE(settled) << columns << "x" << rows << "\n" << tmux.capture();
      // Nothing elsewhere outside the frame.
      for (int row = 1; row <= rows; ++row) {
        if (!right && row <= 25) {
          EXPECT_TRUE(blank(cellsOf(now, row, 81, columns - 80)))
              << columns << "x" << rows << " " << row;
        }
        // With the pane at the right, only the 80 columns under the frame must be blank, as the
        // pane itself reaches below row 25.
        if (!below && row > 25) {
          EXPECT_TRUE(blank(cellsOf(now, row, 1, right ? 80 : columns)))
              << columns << "x" << rows << " " << row;
        }
      }
    }
  }
  endZantor(tmux);
}

TEST(PicturesEndToEnd, NoPreviewAndZantorPreviewOffLeaveTheRestBlank) {
  for (const std::string environment : {"ZANTOR_PREVIEW=off; export ZANTOR_PREVIEW; ", ""}) {
    TmuxSession tmux(TmuxSession::Options{120, 40});
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    tmux.writeFile("pics/HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
    std::vector<std::string> arguments = {tmux.path("pics")};
    // The empty environment stands for the second way to switch the pane off, the option on the
    // command line.
    if (environment.empty()) arguments.insert(arguments.begin(), "--no-preview");
    tmux.start(environment + TmuxSession::zantorCommand(arguments));
    answerWait(tmux, "File ZANTOR.CAT not found.");
    ASSERT_TRUE(tmux.waitForText("001 GIF(s) found")) << tmux.capture();
    tmux.sendKeys({"Down"});  // a key read and answered, time for a pane to show
    ASSERT_TRUE(tmux.waitForText("001 GIF(s) found")) << tmux.capture();
    // Something that must not appear cannot be waited for, so a pane gets a fixed time to show
    // itself.
    usleep(300 * 1000);
    const std::vector<std::u32string> now = screenCells(tmux);
    for (int row = 1; row <= 40; ++row) {
      EXPECT_TRUE(blank(cellsOf(now, row, 81, 40))) << environment << row;
      if (row > 25) {
        EXPECT_TRUE(blank(cellsOf(now, row, 1, 80))) << environment << row;
      }
    }
    endZantor(tmux);
  }
}

// A picture that takes long to decode: the viewer waits on it, and SIGTERM
// or SIGHUP ends the program within a second, the terminal given back.
TEST(PicturesEndToEnd, ASignalWhileAPictureIsDecodedActsWithinASecond) {
  GifPicture big;
  big.width = 4000;
  big.height = 3000;
  big.globalTable = {RED, BLUE};
  big.images = {filledImage(4000, 3000, 0)};
  // Encoded once, as twelve million pixels take a while, and written anew into each session's
  // directory.
  const std::string bytes = encodeGif(big);
  for (int signal : {SIGTERM, SIGHUP}) {
    TmuxSession tmux;
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    tmux.writeFile("pics/BIG.GIF", bytes);
    tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));
    answerWait(tmux, "File ZANTOR.CAT not found.");
    ASSERT_TRUE(tmux.waitForText("001 GIF(s) found")) << tmux.capture();
    tmux.sendKeys({"Enter"});
    // The viewer has begun: the screen is blank, the picture not yet there.
    ASSERT_TRUE(tmux.waitForGone("001 GIF(s) found")) << tmux.capture();
    ASSERT_EQ(kill(tmux.programPid(), signal), 0);
    EXPECT_TRUE(tmux.waitForExit(std::chrono::milliseconds(1000))) << signal;
    // The shell reports death by a signal as 128 plus its number: 143 for SIGTERM, 129 for SIGHUP.
    EXPECT_EQ(tmux.exitStatus(), 128 + signal);
    // The program has left the alternate screen, so the shell's own is back.
    EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");
    EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.SAV"));
  }
}

}  // namespace
