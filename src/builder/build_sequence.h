// The build at start-up and the rebuild command.
#pragma once

void buildCatalogue();
// The rebuild command: true when the table was given back and a catalogue
// built and loaded; false when it was cancelled (Esc at a question) or
// abandoned (the save before it failed), with nothing scanned or written by
// the build and the table, its marks and the cursor as they were.
bool rebuildCatalogue();
