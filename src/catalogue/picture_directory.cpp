// Settling the picture directory from the command line.
#include "catalogue/picture_directory.h"

#include "platform/files/dos_files.h"

ProgramFrame programFrame;

void resetProgramFrame() { programFrame = ProgramFrame{}; }

void settlePictureDirectory(const char* argument) {
  std::string directory =
      (argument != nullptr && argument[0] != '\0') ? std::string(argument) : currentDirectory();
  if (directory.empty() || directory.back() != '/') directory += '/';
  PathParts parts = splitPath(directory);
  programFrame.driveName = parts.drive;
  programFrame.directoryName = parts.directory;
  programFrame.pictureDirectory = joinPath(parts.drive, parts.directory, "", "");
}
