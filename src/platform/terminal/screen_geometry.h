// Where the 80x25 screen model stands on a terminal of a given size.
#pragma once

// A terminal of 80 columns and 25 rows or more shows the whole model at its
// top-left corner. One of 24 rows leaves out the model's first row (the
// title) and shows rows 2-25 one row higher. A smaller one shows only the
// size notice.
struct ScreenGeometry {
  bool fits = false;      // false: only the size notice shows
  int hiddenTopRows = 0;  // model rows above the terminal's first row
  int terminalRows = 0;   // the terminal's size
  int terminalColumns = 0;

  // The model's rows shown (1-based, inclusive); the frame's terminal rows
  // are 0 to shownRows() - 1, its columns 0 to 79. What lies right of and
  // below them is free.
  int firstShownRow() const { return 1 + hiddenTopRows; }
  int shownRows() const;
  // The terminal row (0-based) of a model row (1-based); -1 when not shown.
  int terminalRowOf(int modelRow) const;
  // The model row (1-based) at a terminal row (0-based); 0 when none.
  int modelRowAt(int terminalRow) const;
};

constexpr char SIZE_NOTICE_TEXT[] = "ZANTOR needs a terminal of 80 columns and 24 rows.";

ScreenGeometry screenGeometry(int terminalRows, int terminalColumns);
