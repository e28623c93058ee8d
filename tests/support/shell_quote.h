// A word quoted for /bin/sh, for the command lines tests build for a shell.
#pragma once

#include <string>

// The word between single quotes, each quote in it as '\'': /bin/sh reads
// it back as exactly that word, whatever bytes it holds.
std::string shellQuoted(const std::string& word);
