// The picture beside the list: the current entry's picture, name, facts and description, right of or below the frame.
#pragma once

#include <string>

// Off by --no-preview or ZANTOR_PREVIEW=off; on by default.
void setPaneWanted(bool wanted);

// Where the pane goes on a terminal of `columns` x `rows`: right of the
// frame (columns 81 to the last) at 100 columns or more, else below it
// (rows 26 to the last) at 33 rows or more, else nowhere (all 0).
struct PaneArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool shown() const { return right > 0; }
};
PaneArea paneArea(int columns, int rows);

// An entry line's facts in words: "640 × 480, 256 colours, 123,456 bytes,
// 1994-03-15 14:07" (the sign is U+00D7, as UTF-8, or 'x' where `utf8` is
// false); empty for a line that holds no facts (a faulty picture's).
std::string factsInWords(const std::string& entryLine, bool utf8);

// Reads a key (or a mouse event) as readKeyOrMouse does. Before and while it waits, the pane is kept
// up to date with the current entry: its text at once, its picture once it
// is decoded and drawn off the key path (a job abandoned when the
// highlight moves on), drawn again after the terminal was drawn anew.
// Where there is no pane, it is readKeyOrMouse itself.
int readKeyBesidePane();

// Forgets what the pane shows and any job (tests; the end of a run). A
// kitty image shown is deleted.
void resetPane();
