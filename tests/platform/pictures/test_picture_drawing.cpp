// The bytes a picture is drawn by, per protocol: well-formed sequences of the expected size, colours where they belong.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pictures/gif_frames.h"
#include "platform/pictures/graphics_choice.h"
#include "platform/pictures/picture_drawing.h"
#include "support/base64_text.h"
#include "support/gif_encoder.h"

namespace {

// Draws one small picture, red on the left and blue on the right, through each protocol and takes
// the resulting escape sequences apart again. The shared helper encodes a GIF, decodes it, fits it
// to an area of cells and passes the request to drawPicture, so a fault in any of these steps can
// show up here. Expected sizes come from the request's own cells, and the fitting has its own
// table of cases. The last test covers how a protocol and a colour depth are chosen from
// environment variables.
constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// The request's rgba points into the picture's first frame, so the picture has to be kept as long
// as the request is used to draw.
struct Drawn {
  DecodedPicture picture;
  DrawRequest request;
  std::string bytes;
};

// With cells of 8x16 pixels the area is 80x160, so the 40x20 picture doubles to 80x40. That is 10
// columns and 2.5 rows, rounded to 3, and the protocols that send pixels therefore send 80x48.
Drawn draw(GraphicsProtocol protocol, SymbolColours colours = SymbolColours::trueColour) {
  Drawn drawn;
  const std::string gif = twoHalvesGif(40, 20, RED, BLUE);
  drawn.picture = decodeGifBytes(gif.data(), gif.size()).picture;
  DrawRequest& request = drawn.request;
  // at() throws if decoding gave no frame, so a broken decoder fails the test instead of leaving a
  // bad pointer.
  request.rgba = drawn.picture.frames.at(0).rgba.data();
  request.width = 40;
  request.height = 20;
  // Column and row differ so that swapping them would show: the cursor move must read "2;3H", row
  // first.
  request.column = 3;
  request.row = 2;
  request.cellPixels = CellPixels{8, 16};
  request.cells = fitPicture(40, 20, CellArea{10, 10}, request.cellPixels);
  request.graphics = GraphicsChoice{protocol, colours};
  drawn.bytes = drawPicture(request);
  return drawn;
}

// The tighter side sets the scale and the other is rounded to the nearest cell. 640x100 in 800x480
// pixels grows by 1.25 to 800x125, and 125 / 20 = 6.25 gives 6 rows; 1x1 in 40x80 gives 40 / 16 =
// 2.5, so 3. A picture without width gets no cells at all.
TEST(PictureDrawing, FitKeepsProportionsWithinTheArea) {
  struct Case {
    int width, height;
    CellArea area;
    CellPixels cell;
    int columns, rows;
  } cases[] = {
      {640, 480, {80, 24}, {10, 20}, 64, 24},  // height bound
      {640, 100, {80, 24}, {10, 20}, 80, 6},   // width bound
      {100, 100, {40, 40}, {0, 0}, 40, 20},    // unknown cell: two high for one wide
      {1, 1, {5, 5}, {8, 16}, 5, 3},
      {65535, 1, {80, 24}, {10, 20}, 80, 1},  // never less than one cell
      {0, 5, {80, 24}, {10, 20}, 0, 0},
  };
  for (const Case& c : cases) {
    const CellArea fit = fitPicture(c.width, c.height, c.area, c.cell);
    EXPECT_EQ(fit.columns, c.columns) << c.width << "x" << c.height;
    EXPECT_EQ(fit.rows, c.rows) << c.width << "x" << c.height;
  }
}

TEST(PictureDrawing, SymbolsGoRowByRowRedLeftBlueRight) {
  // The texts are fragments of colour sequences. In the 256-colour cube red is 16 + 36 * 5 = 196
  // and blue 16 + 5 = 21; with 16 colours, 101 and 104 are the bright red and blue backgrounds.
  struct Case {
    SymbolColours colours;
    std::string red, blue;
  } cases[] = {
      {SymbolColours::trueColour, "255;0;0", "0;0;255"},
      {SymbolColours::colours256, "5;196", "5;21"},
      {SymbolColours::colours16, "101", "104"},
  };
  for (const Case& c : cases) {
    const Drawn drawn = draw(GraphicsProtocol::symbols, c.colours);
    const std::string& bytes = drawn.bytes;
    // Each row starts at its own place; nothing ends a row by a line feed.
    for (int row = 0; row < drawn.request.cells.rows; ++row) {
      const std::string move = "\x1b[" + std::to_string(2 + row) + ";3H";
      const std::size_t at = bytes.find(move);
      ASSERT_NE(at, std::string::npos) << move;
      const std::size_t next = bytes.find("\x1b[" + std::to_string(3 + row) + ";3H");
      // The last row has no move after it, so its line runs to the end of the bytes.
      const std::string line = bytes.substr(at, next == std::string::npos ? next : next - at);
      const std::size_t red = line.find(c.red), blue = line.find(c.blue);
      ASSERT_NE(red, std::string::npos) << line;
      ASSERT_NE(blue, std::string::npos) << line;
      EXPECT_LT(red, blue);
    }
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("\x1b[0m"));
  }
}

TEST(PictureDrawing, KittyPayloadDecodesToThePixelsOfTheCells) {
  const Drawn drawn = draw(GraphicsProtocol::kitty);
  const std::string& bytes = drawn.bytes;
  ASSERT_TRUE(bytes.starts_with("\x1b[2;3H\x1b_G"));
  // Each command: ESC _ G, its keys, perhaps ';' and a base64 payload, ESC \.
  std::string payload, first;
  std::size_t commands = 0, covered = 0;
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos;
       at = bytes.find("\x1b_G", at)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    // Only the first command is checked for format and size; later ones carry on its payload.
    // Without a semicolon, substr takes the whole body as keys.
    if (commands++ == 0) first = body.substr(0, semicolon);
    // Each chunk is base64 of its own.
    if (semicolon != std::string::npos) payload += decodeBase64(body.substr(semicolon + 1));
    // Counts the whole command including the two bytes of its ending, so that stray bytes between
    // commands show up in the sum below.
    covered += end + 2 - at;
    at = end + 2;
  }
  // 80x48 pixels of four bytes are 15,360 bytes, or 20,480 in base64, while the protocol allows
  // 4,096 in one command.
  ASSERT_GT(commands, 1u);
  // Nothing between the commands but the cursor move before and the reset after.
  EXPECT_EQ(covered + std::string("\x1b[2;3H\x1b[0m").size(), bytes.size());
  const int width = drawn.request.cells.columns * 8, height = drawn.request.cells.rows * 16;
  EXPECT_NE(first.find("f=32"), std::string::npos) << first;
  // The comma ends the number, so that "s=80" cannot match a width of 800.
  EXPECT_NE(first.find("s=" + std::to_string(width) + ","), std::string::npos) << first;
  EXPECT_NE(first.find("v=" + std::to_string(height) + ","), std::string::npos) << first;
  const std::string& pixels = payload;
  // Stops the test here if the payload is short, before the pixels are indexed.
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height * 4);
  // The top-left pixel red, the top-right one blue.
  EXPECT_EQ(static_cast<unsigned char>(pixels[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(pixels[2]), 0x00);
  // The last pixel of the first row starts at byte (80 - 1) * 4 = 316; its red is at offset 0 and
  // its blue at offset 2.
  const std::size_t right = (static_cast<std::size_t>(width) - 1) * 4;
  EXPECT_EQ(static_cast<unsigned char>(pixels[right]), 0x00);
  EXPECT_EQ(static_cast<unsigned char>(pixels[right + 2]), 0xFF);
}

TEST(PictureDrawing, SixelAndITermSequencesAreWholeWithTheirSize) {
  const Drawn sixel = draw(GraphicsProtocol::sixel);
  // DCS, its parameters, q, then the raster attributes "1;1;width;height.
  const std::size_t dcs = sixel.bytes.find("\x1bP");
  ASSERT_NE(dcs, std::string::npos);
  const std::size_t raster = sixel.bytes.find("q\"1;1;", dcs);
  ASSERT_NE(raster, std::string::npos);
  int width = 0, height = 0;
  // A result of 2 means that both numbers were read; the leading "1;1" is the pixel aspect ratio.
  ASSERT_EQ(std::sscanf(sixel.bytes.c_str() + raster, "q\"1;1;%d;%d", &width, &height), 2);
  EXPECT_EQ(width, sixel.request.cells.columns * 8);
  EXPECT_EQ(height, sixel.request.cells.rows * 16);
  EXPECT_TRUE(sixel.bytes.ends_with("\x1b\\\x1b[0m"));
  // A second DCS would mean that the picture was sent in pieces.
  EXPECT_EQ(sixel.bytes.find("\x1bP", sixel.bytes.find("\x1bP") + 1), std::string::npos);

  const Drawn iterm = draw(GraphicsProtocol::iterm);
  const std::size_t osc = iterm.bytes.find("\x1b]1337;File=inline=1;");
  ASSERT_NE(osc, std::string::npos);
  int columns = 0, rows = 0;
  ASSERT_EQ(std::sscanf(iterm.bytes.c_str() + osc, "\x1b]1337;File=inline=1;width=%d;height=%d",
                        &columns, &rows),
            2);
  // This protocol takes a bare number as cells, so the size is 10 by 3 here and not in pixels as
  // for sixel.
  EXPECT_EQ(columns, iterm.request.cells.columns);
  EXPECT_EQ(rows, iterm.request.cells.rows);
  EXPECT_TRUE(iterm.bytes.ends_with("\a\x1b[0m") || iterm.bytes.ends_with("\x1b\\\x1b[0m"));
}

TEST(PictureDrawing, NoneAndEmptyAreasDrawNothing) {
  // Empty means not even a cursor move or a colour reset.
  EXPECT_TRUE(draw(GraphicsProtocol::none).bytes.empty());
  DrawRequest request = draw(GraphicsProtocol::symbols).request;
  request.cells = CellArea{};
  EXPECT_TRUE(drawPicture(request).empty());
}

// ZANTOR_GRAPHICS outranks both TERM and a multiplexer, but sets the protocol only: on TERM=linux,
// kitty still comes with 16 colours. An unknown value such as "bogus" is passed over, and the
// terminal decides.
TEST(GraphicsChoice, TheEnvironmentAndTheOverrideChooseTheProtocol) {
  struct Case {
    std::vector<const char*> environment;
    GraphicsProtocol protocol;
    SymbolColours colours;
  } cases[] = {
      {{"TERM=xterm-kitty"}, GraphicsProtocol::kitty, SymbolColours::trueColour},
      {{"TERM=foot"}, GraphicsProtocol::sixel, SymbolColours::colours256},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
       GraphicsProtocol::iterm,
       SymbolColours::trueColour},
      {{"TERM=linux"}, GraphicsProtocol::symbols, SymbolColours::colours16},
      {{"TERM=xterm", "COLORTERM=truecolor"}, GraphicsProtocol::symbols, SymbolColours::trueColour},
      // Inside tmux or screen: blocks, whatever the outer terminal draws.
      {{"TERM=screen-256color", "TMUX=/tmp/tmux-0/default,1,0"},
       GraphicsProtocol::symbols,
       SymbolColours::trueColour},
      {{"TERM=screen"}, GraphicsProtocol::symbols, SymbolColours::colours256},
      {{"TERM=xterm-kitty", "STY=1.pts-0.host"},
       GraphicsProtocol::symbols,
       SymbolColours::trueColour},
      {{"TERM=linux", "ZANTOR_GRAPHICS=kitty"}, GraphicsProtocol::kitty, SymbolColours::colours16},
      {{"TERM=linux", "TMUX=x", "ZANTOR_GRAPHICS=sixel"},
       GraphicsProtocol::sixel,
       SymbolColours::colours16},
      {{"TERM=xterm-kitty", "ZANTOR_GRAPHICS=none"},
       GraphicsProtocol::none,
       SymbolColours::trueColour},
      {{"TERM=xterm-kitty", "ZANTOR_GRAPHICS=symbols"},
       GraphicsProtocol::symbols,
       SymbolColours::trueColour},
      {{"TERM=xterm-kitty", "ZANTOR_GRAPHICS=bogus"},
       GraphicsProtocol::kitty,
       SymbolColours::trueColour},
  };
  for (Case& c : cases) {
    // chooseGraphics gets no length, so the list ends with a null pointer as environ does. This is
    // why the loop takes each case by non-const reference.
    c.environment.push_back(nullptr);
    const GraphicsChoice choice = chooseGraphics(c.environment.data());
    // For a case with one variable, index 1 is the null just added, which GoogleTest prints as
    // "(null)".
    EXPECT_EQ(choice.protocol, c.protocol) << c.environment[0] << " " << c.environment[1];
    EXPECT_EQ(choice.colours, c.colours) << c.environment[0];
  }
}

}  // namespace
