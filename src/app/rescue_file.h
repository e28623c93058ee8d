// The rescue file ZANTOR.SAV: unsaved edits kept when the run is ended from outside.
#pragma once

// True when every entry of the table holds both of its blocks: not during a
// rebuild, after the table was given back and before the new one is loaded.
bool tableIsWhole();
// With unsaved edits and a whole table, writes the table in the catalogue
// format to ZANTOR.SAV in the picture directory, the safe way. ZANTOR.CAT is
// not touched. Shows nothing. True when a rescue file was written.
bool rescueUnsavedEdits();
// At start-up: "Unsaved edits are in ZANTOR.SAV." when a ZANTOR.SAV newer
// than ZANTOR.CAT lies in the picture directory. The file itself is never
// read, renamed or deleted.
void reportRescueFile();
