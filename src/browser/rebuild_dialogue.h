// The rebuild command behind the B key: its two questions, then the build.
#pragma once

// True when the table was given back and a catalogue built and loaded;
// false when it was cancelled (Esc at a question) or abandoned (the save
// before it failed), with nothing scanned or written by the build and the
// table, its marks and the cursor as they were.
bool rebuildCatalogue();
