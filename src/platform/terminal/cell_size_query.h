// The terminal's cell size in pixels as it answers a query, for pictures where its size in pixels is not told.
#pragma once

#include "platform/terminal/key_decoder.h"

// Asks the terminal for its cell size in pixels (CSI 16 t). Nothing waits
// for the answer: it comes in with the keys, which the key reads take out
// (it is no key), so a terminal that never answers costs nothing.
void askCellSize(int descriptor);
// The last answer; 0 x 0 until one came.
CellSizeAnswer answeredCellSize();
// The key reads, on an answer decoded.
void noteCellSizeAnswer(const CellSizeAnswer& answer);
