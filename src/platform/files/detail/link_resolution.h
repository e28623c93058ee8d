// Following a name's links by a rule to the file it stands for (symbolic_links.cpp).
#pragma once

#include <string>

#include "platform/files/link_rule.h"

// Follows the links of `path` by the rule into `target`, the file the name
// stands for (which need not exist). False, with errno set, when a link may
// not be followed (EACCES) or the links loop (ELOOP).
bool resolveLinks(const std::string& path, LinkRule links, std::string& target);
