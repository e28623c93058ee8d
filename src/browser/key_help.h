// Every key the browser knows, as the help screen and the usage text name them.
#pragma once

#include <span>

// One row of the help: the keys as a user presses them, and what they do.
// A new command adds its row to the table in key_help.cpp.
struct KeyHelp {
  const char* keys;
  const char* what;
};

std::span<const KeyHelp> keyHelp();
