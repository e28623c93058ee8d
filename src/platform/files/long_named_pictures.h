// The pictures of a directory whose names are no DOS names, each under the short alias a DOS program sees it by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_files.h"

struct LongNamedPicture {
  FindRecord found;      // its alias as the name; size, date and time as a find gives them
  std::string longName;  // the name on disk
};

// Lists `directory` (ending in '/') for every name that does not begin with
// '.', ends in ".gif" in any case after at least one byte, and is no DOS
// name, and keeps those that are regular files or links to one. Each gets
// its alias, unique among them and the directory's DOS names. `pictures`
// receives them in byte order of their names. Returns 0, or as findFirst
// FIND_PATH_NOT_FOUND or FIND_CANNOT_READ. Names that end in ".gif" cost
// nothing but the listing itself unless they are long names.
int findLongNamedPictures(const std::string& directory, std::vector<LongNamedPicture>& pictures);

// For telling which long name an alias of an earlier listing stood for: the
// alias `longName` is given when nothing in its directory holds it yet (its
// first), and the alias whose tag comes just before that of `alias` (modulo
// 36^5, in any case), which a name found taken before it was given `alias`;
// empty when `alias` is not of the alias form.
std::string firstAlias(std::string_view longName);
std::string precedingAlias(std::string_view alias);
