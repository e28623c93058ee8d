// Settling the picture directory from the command line.
#include "catalogue/picture_directory.h"

#include "catalogue/catalogue_file.h"
#include "platform/files/dos_files.h"
#include "platform/files/picture_folder.h"

ProgramFrame programFrame;

void resetProgramFrame() {
  releasePictureFolder();
  programFrame = ProgramFrame{};
}

void settlePictureDirectory(const char* argument) {
  const bool named = argument != nullptr && argument[0] != '\0';
  std::string directory = named ? std::string(argument) : currentDirectory();
  if (directory.empty() || directory.back() != '/') directory += '/';
  PathParts parts = splitPath(directory);
  programFrame.driveName = parts.drive;
  programFrame.directoryName = parts.directory;
  programFrame.pictureDirectory = joinPath(parts.drive, parts.directory, "", "");
  // Held once for the run: every file of it is reached through this one
  // open folder, so swapping the folder's name for a link later sends
  // nothing anywhere else. A link at the name itself is followed as
  // ZANTOR.CAT's links are. Without an argument the folder is the one the
  // process stands in, not whatever its path names by now.
  holdPictureFolder(programFrame.directoryName, named ? programFrame.directoryName : ".",
                    CATALOGUE_LINKS);
}
