// Where pictures are drawn: the terminal's size in cells and pixels, its protocol, and whole writes, behind a seam.
//
// The pictures room: GIF pictures themselves, the one room that includes
// giflib and libchafa. gif_frames.h decodes a file into whole frames within
// bounds, picture_job.h does so (and draws) on a worker of its own,
// graphics_choice.h picks the protocol from the environment,
// picture_drawing.h turns a frame into the terminal's bytes, terminal_text.h
// converts names for the cells beside a picture; this header is the seam the
// bytes go through. It uses terminal, console, system and text.
#pragma once

#include <string>

#include "platform/pictures/graphics_choice.h"
#include "platform/pictures/picture_drawing.h"

struct TerminalGeometry {
  CellArea cells;
  CellPixels cellPixels;  // 0 where the terminal tells none
};

class PictureTerminal {
 public:
  virtual ~PictureTerminal() = default;
  virtual GraphicsChoice graphics() = 0;
  virtual TerminalGeometry geometry() = 0;
  // Writes the bytes as one piece: an image sequence is never left open on
  // the terminal, also when an ending cuts the write short.
  virtual void write(const std::string& bytes) = 0;
};

// Installs the terminal pictures are drawn on; null: none, so no picture is
// shown (the default, as in tests that drive the screen model alone).
void setPictureTerminal(PictureTerminal* terminal);
PictureTerminal* pictureTerminal();

// The real terminal: /dev/tty, the protocol from the environment. Opened
// once the screen's own terminal is open; closed before it closes.
void openPictureTerminal();
void closePictureTerminal();
