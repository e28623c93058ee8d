// Filling the EntryTable straight from line pairs, without the catalogue file.
#pragma once

#include <string>
#include <utility>
#include <vector>

// An entry line as a scan writes it for `base`.`extension`: the name field,
// then fixed facts, 60 characters and a line feed. With `faulty` the facts
// are the error text of a picture the header reader rejected.
std::string makeEntryLine(const std::string& base, const std::string& extension = "GIF",
                          bool faulty = false);

// A description line as the editor stores it: nine blanks, the text, a line feed.
std::string makeDescriptionLine(const std::string& text);

// Gives back whatever the table holds and fills it with these pairs (entry
// line, description line) from entry 0, each in blocks of its own, every
// entry unmarked; entryCount becomes the number of pairs. Lines must be at
// most 79 bytes.
void fillEntryTable(const std::vector<std::pair<std::string, std::string>>& pairs);

// `count` entries named after their number ("P000".."P999", "P1000"..) with
// the descriptions "Picture 0".."Picture N-1".
void fillNumberedEntries(int count);
