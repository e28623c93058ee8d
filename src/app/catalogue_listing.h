// The catalogue for scripts: --list as tab-separated lines, --json as JSON Lines.
#pragma once

enum class ListingForm { tabs, jsonLines };

// Loads the catalogue of the directory `argument` names (null: the current
// one) and prints it on standard output in UTF-8, one picture a line, the
// tab-separated form under its header line. Opens no terminal and asks
// nothing. Returns the exit status: 0; 1 when there is no catalogue
// (nothing printed), when it could not be read to its end (after what was
// read), or when standard output could not take it.
int listCatalogue(const char* argument, ListingForm form);
