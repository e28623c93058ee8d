// End to end in tmux with hostile input: picture names a shell treats specially, control bytes in a hand-edited catalogue, and files that only look like pictures.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "platform/text/cp437.h"
#include "support/gif_fixture.h"
#include "support/process_settings.h"
#include "support/utf8_text.h"

namespace {

using namespace std::chrono_literals;

const char NOT_FOUND[] = "File ZANTOR.CAT not found.";

// A list row as the screen shows it: every byte as its CP437 glyph, in the
// column it stands in, except BEL, which the console sounds and does not show.
std::string shownRow(const std::string& bytes) {
  std::string row;
  for (unsigned char byte : bytes)
    if (byte != '\a') row += utf8Bytes(cp437ToUnicode(byte));
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

void makeExecutable(const TmuxSession& tmux, const std::string& name, const std::string& script) {
  tmux.writeFile(name, script);
  ASSERT_EQ(chmod(tmux.path(name).c_str(), 0755), 0);
}

class HostileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    useUtcTimeZone();
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
  }

  // A picture of `bytes`, dated 1994-03-15 14:07 UTC.
  void writePicture(const std::string& name, const std::string& bytes) {
    const std::string path = tmux.path("pics/" + name);
    writeFileBytes(path, bytes);
    setFileTime(path, 1994, 3, 15, 14, 7);
  }

  // Runs zantor on "pics" with the session's "bin" first on PATH. `before`
  // runs in the pane's shell first.
  void start(const std::string& before = "") {
    tmux.start(before + "TZ=UTC; export TZ; " + zantorWithBinFirstOnPath(tmux));
  }

  TmuxSession tmux;
};

// Every character that a DOS name allows and a shell treats specially, a
// leading '-' among them. Pasted into a command line, several would run the
// markers MARK or MARK.GIF, or hand the viewer a different argument list.
const std::vector<std::string> HOSTILE_NAMES = {
    "$(MARK).GIF", "`MARK`.GIF", "A&MARK.GIF", "'Q'!.GIF",  "~@^.GIF",
    "{MARK}.GIF",  "#%1%%.GIF",  "-RF.GIF",    "$HOME.GIF", "%0&MARK.GIF",
};

// The name field of an entry line: the name blank-filled to 8, a blank, the extension.
std::string nameField(const std::string& name) {
  const std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  base.resize(8, ' ');
  return base + " " + name.substr(dot + 1);
}

TEST_F(HostileEndToEnd, PicturesNamedWithShellCharactersAreListedAndViewedAsOneArgumentEach) {
  for (const std::string& name : HOSTILE_NAMES) writePicture(name, makeGif(GifLayout{}));
  for (const char* marker : {"bin/MARK", "bin/MARK.GIF"})
    makeExecutable(
        tmux, marker,
        "#!/bin/sh\necho \"$0 $*\" >> " + TmuxSession::shellQuote(tmux.path("marker.log")) + "\n");
  // The viewer logs how many arguments it got and the first one.
  tmux.writeFile("ZANTORV.BAT", "@ECHO OFF\r\nprintf '%%s|%%s\\n' \"$#\" %1 >> " +
                                    tmux.path("viewed.log") + "\r\n");
  start();
  answerWait(tmux, NOT_FOUND);
  ASSERT_TRUE(tmux.waitForText("010 GIF(s) found")) << tmux.capture();
  const std::string screen = tmux.capture();
  for (const std::string& name : HOSTILE_NAMES)
    EXPECT_NE(screen.find("  " + nameField(name) + "  89a"), std::string::npos) << name << "\n"
                                                                                << screen;

  // Space marks the first nine; Enter marks and shows the tenth too.
  for (int i = 0; i < 9; ++i) tmux.sendKeys({"Space", "Down"});
  tmux.sendKeys({"Enter"});
  std::vector<std::string> expected;
  for (const std::string& name : HOSTILE_NAMES)
    expected.push_back("1|" + tmux.path("pics/" + name));
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return linesOf(tmux.readFile("viewed.log")).size() >= expected.size();
  })) << tmux.readFile("viewed.log");
  ASSERT_TRUE(tmux.waitForText("010 GIF(s) found")) << tmux.capture();

  std::vector<std::string> viewed = linesOf(withHeldFolderNamed(tmux.readFile("viewed.log")));
  std::sort(viewed.begin(), viewed.end());
  EXPECT_EQ(viewed, expected);
  EXPECT_FALSE(tmux.fileExists("marker.log")) << tmux.readFile("marker.log");
  endZantor(tmux);
  EXPECT_FALSE(tmux.fileExists("marker.log")) << tmux.readFile("marker.log");
}

// Lines of a hand-edited catalogue: the two window-title forms (ended by BEL
// and by ST), a clipboard write, a screen clear and a cursor home, DEL, the
// C1 bytes 0x80-0x9F and the bytes 0xA0-0xFF, then one ordinary pair.
std::vector<std::string> hostileLines() {
  std::string c1, upperA, upperB;
  for (int b = 0x80; b <= 0x9F; ++b) c1 += static_cast<char>(b);
  for (int b = 0xA0; b <= 0xCF; ++b) upperA += static_cast<char>(b);
  for (int b = 0xD0; b <= 0xFF; ++b) upperB += static_cast<char>(b);
  return {
      "TITLE    GIF \x1B]0;PWNED\a and \x1B]2;PWNED\x1B\\ end",
      "  clip \x1B]52;c;cHduZWQ=\a clear \x1B[2J\x1B[H del \x7F end",
      "C1       GIF " + c1 + " end",
      "  " + upperA + " end",
      "HIGH     GIF " + upperB + " end",
      "  Last of the hostile lines",
      "NORMAL   GIF  87a  640x480x256 GS   123456  03-15-94   2:07p",
      "         Plain text",
  };
}

// CP437 text as UTF-8 (by the system's own CP437 table), its CRs dropped.
std::string cp437AsUtf8WithLf(const std::string& text) {
  std::string result;
  iconv_t converter = iconv_open("UTF-8", "CP437");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (char byte : text) {
    if (byte == '\r') continue;
    char in[1] = {byte}, out[8];
    char *inAt = in, *outAt = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    result.append(out, static_cast<std::size_t>(outAt - out));
  }
  iconv_close(converter);
  return result;
}

TEST_F(HostileEndToEnd, ControlBytesInAHandEditedCatalogueAreShownPrintedAndSavedAsTheyStand) {
  const std::vector<std::string> lines = hostileLines();
  std::string catalogue;
  for (const std::string& line : lines) catalogue += line + "\r\n";
  tmux.writeFile("pics/ZANTOR.CAT", catalogue);
  const std::string printed = tmux.path("printed");
  makeExecutable(tmux, "bin/lp",
                 "#!/bin/sh\ncat > " + TmuxSession::shellQuote(printed + ".part") + " && mv " +
                     TmuxSession::shellQuote(printed + ".part") + " " +
                     TmuxSession::shellQuote(printed) + "\n");
  // With set-clipboard on, a clipboard write reaching tmux would make a paste buffer.
  start("tmux set-option -g set-clipboard on; ");
  ASSERT_TRUE(tmux.waitForText("Plain text")) << tmux.capture();
  const std::string title = tmux.paneFormat("#{pane_title}");

  // Each byte is a glyph in its own column: every list row is its line as it
  // stands, after two columns (the mark and a blank, or the description's indent).
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 3 + static_cast<int>(i);
    EXPECT_EQ(tmux.row(row), shownRow("  " + lines[i])) << "row " << row << "\n" << tmux.capture();
  }
  // A few glyphs spelled out: ESC, DEL, CSI (0x9B), 0xA0 and 0xFF.
  const std::string screen = tmux.capture();
  EXPECT_NE(screen.find("TITLE    GIF \u2190]0;PWNED and \u2190]2;PWNED\u2190\\ end"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\u2190[2J\u2190[H del \u2302 end"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u00A2\u00A3\u00A5\u20A7\u0192 end"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  \u00E1\u00ED\u00F3"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u25A0\u00A0 end"), std::string::npos) << screen;
  // The frame and every other row are where they belong: nothing was cleared or moved.
  EXPECT_NE(tmux.row(1).find("ZANTOR v1.0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("004 GIF(s) found"), std::string::npos) << screen;
  for (int row = 11; row <= 22; ++row)
    EXPECT_EQ(tmux.row(row), "") << "row " << row << "\n" << screen;
  EXPECT_EQ(title.find("PWNED"), std::string::npos) << title;
  EXPECT_EQ(tmux.tmux({"list-buffers"}), "") << "a clipboard write reached the terminal";

  // Printed as stored, in the locale's UTF-8 (the control codes as they
  // stand), LF line ends and the closing form feed; saved back byte for byte.
  tmux.sendKeys({"p"});
  EXPECT_TRUE(waitForFile(tmux, "printed", cp437AsUtf8WithLf(catalogue) + "\f"))
      << tmux.readFile("printed");
  ASSERT_TRUE(tmux.waitForGone("Printing ZANTOR.CAT")) << tmux.capture();
  tmux.sendKeys({"w"});
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.TMP", catalogue)) << tmux.readFile("pics/ZANTOR.TMP");
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", catalogue)) << tmux.readFile("pics/ZANTOR.CAT");
  ASSERT_TRUE(tmux.waitForGone("Writing ZANTOR.CAT")) << tmux.capture();

  EXPECT_EQ(tmux.row(3), shownRow("  " + lines[0])) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{pane_title}"), title);
  EXPECT_EQ(tmux.tmux({"list-buffers"}), "");
  endZantor(tmux);
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogue);
}

// An entry line as the build writes it, the facts part given, dated
// 1994-03-15 14:07.
std::string entryLine(const std::string& name, const std::string& facts, long size) {
  char sizeText[16];
  std::snprintf(sizeText, sizeof sizeText, "%7ld", size);
  return nameField(name) + "  " + facts + sizeText + "  03-15-94   2:07p";
}

// The facts part of a readable GIF89a with a two-colour global table.
std::string factsOf(int width, int height) {
  char text[32];
  std::snprintf(text, sizeof text, "89a %4dx%3dx2   GS  ", width, height);
  return text;
}

const char ERROR_FACTS[] = "ERROR in GIF file    ";

TEST_F(HostileEndToEnd, FilesThatOnlyLookLikePicturesGetTheirEntryLineOrAreNotListed) {
  std::vector<std::string> expected;  // in name order
  auto picture = [&](const std::string& name, const std::string& bytes, const std::string& facts) {
    writePicture(name, bytes);
    expected.push_back(entryLine(name, facts, static_cast<long>(bytes.size())));
  };
  const std::string gif = makeGif(GifLayout{});
  GifLayout fullTable;
  fullTable.packed = 0x87;  // 256 colours: a table of 768 bytes
  GifLayout empties;
  empties.blocks = {std::string()};
  for (int i = 0; i < 100000; ++i) empties.blocks[0] += std::string("!\xF9\0", 3);
  GifLayout zero;
  zero.width = zero.height = 0;
  GifLayout huge;
  huge.width = huge.height = 65535;
  huge.withImageData = false;

  picture("CUTTABLE.GIF", makeGif(fullTable).substr(0, 100), ERROR_FACTS);
  picture("EMPTY0.GIF", "", ERROR_FACTS);
  picture("EXT100K.GIF", makeGif(empties), factsOf(2, 2));
  picture("FIVE.GIF", gif.substr(0, 5), ERROR_FACTS);
  writePicture("GOOD.GIF", gif);
  // A link to a picture is listed with its target's size.
  ASSERT_EQ(symlink("GOOD.GIF", tmux.path("pics/LINK.GIF").c_str()), 0);
  expected.push_back(entryLine("GOOD.GIF", factsOf(2, 2), static_cast<long>(gif.size())));
  expected.push_back(entryLine("LINK.GIF", factsOf(2, 2), static_cast<long>(gif.size())));
  picture("PASTEND.GIF", gif.substr(0, 19) + std::string("!\xFE\x40 ten bytes", 13), ERROR_FACTS);
  picture("THIRTEEN.GIF", gif.substr(0, 13), ERROR_FACTS);
  picture("TWELVE.GIF", gif.substr(0, 12), ERROR_FACTS);
  picture("W0.GIF", makeGif(zero), factsOf(0, 0));
  picture("W65535.GIF", makeGif(huge), factsOf(65535, 65535));
  // Not pictures at all: a FIFO (and a link to it), a directory, link loops.
  ASSERT_EQ(mkfifo(tmux.path("pics/FIFO.GIF").c_str(), 0644), 0);
  ASSERT_EQ(symlink("FIFO.GIF", tmux.path("pics/TOFIFO.GIF").c_str()), 0);
  ASSERT_EQ(mkdir(tmux.path("pics/DIR.GIF").c_str(), 0777), 0);
  ASSERT_EQ(symlink("LOOPB.GIF", tmux.path("pics/LOOPA.GIF").c_str()), 0);
  ASSERT_EQ(symlink("LOOPA.GIF", tmux.path("pics/LOOPB.GIF").c_str()), 0);
  ASSERT_EQ(symlink("SELF.GIF", tmux.path("pics/SELF.GIF").c_str()), 0);
  std::sort(expected.begin(), expected.end());

  start();
  answerWait(tmux, NOT_FOUND);
  ASSERT_TRUE(tmux.waitForText("011 GIF(s) found", 20s)) << tmux.capture();
  std::string catalogue;
  for (const std::string& line : expected) catalogue += line + "\r\n  \r\n";
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogue);
  const std::string screen = tmux.capture();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(tmux.row(3 + 2 * i), "  " + expected[static_cast<std::size_t>(i)]) << screen;
  for (const char* absent : {"FIFO", "TOFIFO", "DIR ", "LOOPA", "LOOPB", "SELF"})
    EXPECT_EQ(screen.find(absent), std::string::npos) << absent << "\n" << screen;
  endZantor(tmux);
}

}  // namespace
