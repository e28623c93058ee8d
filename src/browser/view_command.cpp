// Showing the marked pictures one after another through the viewer batch file.
#include "browser/view_command.h"

#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "screen/message_box.h"

namespace {

constexpr int NAME_FIELD = 12;  // name (8, blank-filled), a blank, extension (3)

// A name field holding a '/' or a control character can only come from a
// hand-edited catalogue; it would name something outside the picture
// directory, or no picture at all.
bool namesAPicture(const char* field) {
  for (int i = 0; i < NAME_FIELD; ++i) {
    unsigned char byte = static_cast<unsigned char>(field[i]);
    if (byte == '/' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// The picture's full path from its name field: "CAT      GIF" gives the
// picture directory, "CAT" (the name cut at its first blank) and ".GIF".
std::string picturePath(const char* field) {
  std::string name(field, 8);
  std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(blank);
  const std::string extension = "." + std::string(field + 9, 3);
  std::string path = joinPath(programFrame.driveName, programFrame.directoryName, name, extension);
  // A relative picture directory typed as "-pics" would make the path read
  // as an option to the viewer; "./" names the same file as a plain operand.
  if (path.starts_with('-')) path.insert(0, "./");
  return path;
}

constexpr char VIEWER_BATCH[] = "ZANTORV.BAT";

void viewPicture(int n) {
  char field[NAME_FIELD];
  copyFromBlock(entryAt(n).entryBlock, field, NAME_FIELD);
  if (!namesAPicture(field)) return;
  catalogue.pathBuffer = picturePath(field);
  // The viewer's own failures are its to show; nothing is reported here.
  runCommandLine(VIEWER_BATCH, catalogue.pathBuffer);
}

}  // namespace

bool viewMarkedPictures() {
  // Without the batch file no picture can be shown: that is said once, and
  // the marks stay for when it is there.
  if (!batchFileFound(VIEWER_BATCH)) {
    messageCannotFindViewer();
    return false;
  }
  // The viewers get the terminal as the user had it, to draw and read keys.
  leaveTextMode();
  for (int n = 0; n < catalogue.entryCount; ++n) {
    if (catalogue.markTable[n] == MARKED) viewPicture(n);
    catalogue.markTable[n] = UNMARKED;
  }
  drawCatalogueFrame();
  return true;
}
