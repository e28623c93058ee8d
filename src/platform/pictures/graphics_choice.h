// How pictures reach this terminal: the protocol and the colours, from the environment.
#pragma once

enum class GraphicsProtocol { none, kitty, iterm, sixel, symbols };
enum class SymbolColours { trueColour, colours256, colours16 };

struct GraphicsChoice {
  GraphicsProtocol protocol = GraphicsProtocol::none;
  SymbolColours colours = SymbolColours::colours16;
  bool unicode = true;  // block symbols may be drawn; else only coloured blanks
};

// From `environment` (NAME=value strings, null-ended): ZANTOR_GRAPHICS
// (kitty, iterm, sixel, symbols or none) when set to one of those; else
// what the terminal named by TERM, TERM_PROGRAM and the like is known to
// draw; inside tmux or screen always symbols, since their passthrough of
// image sequences cannot be relied on.
GraphicsChoice chooseGraphics(const char* const* environment);
// The same from the process's own environment and character set.
GraphicsChoice chooseGraphics();
