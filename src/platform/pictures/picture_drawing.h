// A picture drawn as the bytes a terminal shows it by: kitty, iTerm2, sixel or coloured symbols.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pictures/graphics_choice.h"

// The terminal's cells and, where it tells them, their size in pixels.
struct CellArea {
  int columns = 0, rows = 0;
};

struct CellPixels {
  int width = 0, height = 0;  // 0: not known (a cell then counts as twice as high as wide)
};

// The cells a picture of `width` x `height` pixels takes when it is as
// large as fits in `area`, its proportions kept: at least one cell each
// way when the area has any.
CellArea fitPicture(int width, int height, CellArea area, CellPixels cell);

struct DrawRequest {
  const uint8_t* rgba = nullptr;  // width * height pixels, 4 bytes each
  int width = 0, height = 0;
  int column = 1, row = 1;  // the top-left cell, 1-based
  CellArea cells;           // as fitPicture gave it
  CellPixels cellPixels;
  GraphicsChoice graphics;
};

// The bytes that draw the picture with its top-left at the cell given:
// cursor moves and the protocol's own sequences, each image sequence whole.
// Empty for GraphicsProtocol::none or an empty area.
std::string drawPicture(const DrawRequest& request);

// What takes every image shown by the kitty protocol off the screen.
std::string kittyDeleteImages();
