// The one place that decides how much of the screen model a terminal shows.
#include "platform/terminal/screen_geometry.h"

#include "platform/console/console_state.h"

namespace {
// The title row is the one row a terminal of 24 rows can do without.
constexpr int SMALLEST_ROWS = SCREEN_ROWS - 1;
}  // namespace

ScreenGeometry screenGeometry(int terminalRows, int terminalColumns) {
  ScreenGeometry geometry;
  geometry.terminalRows = terminalRows;
  geometry.terminalColumns = terminalColumns;
  geometry.fits = terminalRows >= SMALLEST_ROWS && terminalColumns >= SCREEN_COLUMNS;
  if (geometry.fits && terminalRows < SCREEN_ROWS)
    geometry.hiddenTopRows = SCREEN_ROWS - terminalRows;
  return geometry;
}

int ScreenGeometry::shownRows() const { return fits ? SCREEN_ROWS - hiddenTopRows : 0; }

int ScreenGeometry::terminalRowOf(int modelRow) const {
  if (!fits || modelRow < firstShownRow() || modelRow > SCREEN_ROWS) return -1;
  return modelRow - firstShownRow();
}

int ScreenGeometry::modelRowAt(int terminalRow) const {
  if (!fits || terminalRow < 0 || terminalRow >= shownRows()) return 0;
  return terminalRow + firstShownRow();
}
