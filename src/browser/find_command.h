// The / key and the S key: the ListCursor put on an entry by the beginning of its name, or by words it holds.
#pragma once

// Shows " Find:", reads up to 12 characters after it, and puts the
// ListCursor on the first entry after the current one, round to the current
// one, whose name field begins with them, or, for a long-named picture,
// whose real file name does (ASCII letters in either case). Esc or an empty
// input: no jump. No such entry: the error beep, and the cursor stays. The
// caller draws the page list again.
void findEntryByName();

// Shows " Search:", reads up to 30 characters after it, and puts the
// ListCursor on the next entry, round to the current one, whose description
// (or, for a long-named picture, real file name) contains them; otherwise
// as findEntryByName.
void searchEntryByWords();
