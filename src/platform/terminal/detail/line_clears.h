// Whether ncurses may clear to the end of a line or of the screen, which reaches past the screen model.
#pragma once

// Off: ncurses writes blanks where it would clear to the end of a line or
// of the screen, so what is drawn right of or below the model stays. On
// (the default) for the current ncurses terminal.
void allowLineClears(bool allowed);
