// The / key: the ListCursor put on an entry by the beginning of its name.
#pragma once

// Shows " Find:", reads up to 12 characters after it, and puts the
// ListCursor on the first entry after the current one, round to the current
// one, whose name field begins with them (ASCII letters in either case).
// Esc or an empty input: no jump. No such entry: the error beep, and the
// cursor stays. The caller draws the page list again.
void findEntryByName();
