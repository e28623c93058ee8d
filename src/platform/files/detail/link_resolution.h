// Following a name's links by a rule to the file it stands for (symbolic_links.cpp).
#pragma once

#include <string>

#include "platform/files/link_rule.h"
#include "platform/files/picture_folder.h"

// Follows the links of `path` by the rule into `target`, the file the name
// stands for (which need not exist), placed as placeOf places it: a name in
// the held picture folder stays relative to it, and so does a relative link
// read there. False, with errno set, when a link may not be followed
// (EACCES), the links loop (ELOOP), or the path lies in a picture folder
// that could not be held.
bool resolveLinks(const std::string& path, LinkRule links, PlacedName& target);
// The directory part of a placed name ("" or ending in '/') and the rest.
std::string placedDirectoryPart(const std::string& name);
