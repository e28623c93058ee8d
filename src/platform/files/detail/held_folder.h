// The held picture folder's state, shared by its holding and the placing of paths in it.
#pragma once

#include <string>

struct HeldFolder {
  bool held = false;      // a folder was named: its paths go through `descriptor`
  std::string directory;  // its name as the paths spell it, ending in '/'
  int descriptor = -1;    // -1 when the open failed
  int error = 0;          // why it failed
};

extern HeldFolder heldFolder;
