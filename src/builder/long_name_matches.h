// Which picture of a new catalogue an old long-named entry stands for: its entry line holds only the start of its long name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "builder/renamed_pictures.h"
#include "catalogue/line_block.h"

// The whole long name of each picture catalogued under an alias, by the
// name field of its entry line.
using LongNames = std::unordered_map<std::string, std::string>;

// The name field of an entry line: its first twelve characters, the name
// filled to eight, a blank and the extension.
std::string_view nameField(std::string_view line);

// What carrying the old long-named entries over gave.
struct LongNameMatches {
  // One per new line: the description its picture takes over, with its
  // line end; empty for none.
  std::vector<std::string> descriptions;
  // The old entries that no picture of the new lines can be.
  std::vector<VanishedEntry> vanished;
};

// An old entry that ends in a long name stands for each new long-named
// picture whose long name begins as that entry's (is it, when the entry
// shows it whole) and that could have held its alias: its alias's tag or
// one below it, every alias between them taken in the old catalogue
// (`oldNameFields`, upper-cased). A picture takes the description of the
// one old entry that stands for it and for nothing else; where more stand
// together, the facts decide (everything after the name field but the long
// name) when just one on each side has the other's, and the pairs so told
// apart leave the rest to be told apart among themselves. Any other old
// entry that stands for a picture is carried to none, so a picture that
// took its alias, or shares the start of its long name and its facts, never
// gets its description. One that stands for none has vanished.
LongNameMatches matchLongNames(const std::vector<LineBlock>& lines, const LongNames& longNames,
                               const std::vector<VanishedEntry>& oldEntries,
                               const std::unordered_set<std::string>& oldNameFields);
