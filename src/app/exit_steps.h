// The exit steps: the save question, the screen given back, the closing notice.
#pragma once

// While descriptions are edited: "Save changes to ZANTOR.CAT?" and one key;
// Y or y saves. A save that fails, with entries to show, goes back to the
// key loop (page list and highlight drawn) and then asks again.
void offerToSaveChanges();

// Full-screen mode left (the terminal as it was found) and the terminal
// cleared, the closing notice on standard output, every file closed.
void closeTheScreen();
