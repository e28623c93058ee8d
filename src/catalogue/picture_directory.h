// The picture directory as shown and its two parts, from which every path in it is joined.
#pragma once

#include <string>

struct ProgramFrame {
  std::string pictureDirectory;  // as shown on the frame; ends in '/'
  std::string driveName;         // always empty on Linux
  std::string directoryName;     // the directory part, ending in '/'
};

extern ProgramFrame programFrame;

void resetProgramFrame();
// Settles the picture directory from the argument (null or empty: the
// current directory).
void settlePictureDirectory(const char* argument);
