// Showing the marked pictures one after another through the viewer batch file.
#include "browser/view_command.h"

#include <string>
#include <vector>

#include "browser/picture_viewer.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/picture_folder.h"
#include "platform/files/picture_names.h"
#include "platform/shell/command_interpreter.h"
#include "platform/text/shown_path.h"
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

// The name an entry holds in its name field: "CAT      GIF" gives
// "CAT.GIF", the name cut at its first blank.
std::string fieldName(const char* field) {
  std::string name(field, 8);
  std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(blank);
  return name + "." + std::string(field + 9, 3);
}

// The viewer reaches the picture through the folder this run holds, not
// through the folder's name, which someone may have swapped meanwhile.
std::string picturePath(const std::string& nameOnDisk) {
  std::string path =
      pathForChildren(joinPath(programFrame.driveName, programFrame.directoryName, nameOnDisk, ""));
  // A relative picture directory typed as "-pics" would make the path read
  // as an option to the viewer; "./" names the same file as a plain operand.
  if (path.starts_with('-')) path.insert(0, "./");
  return path;
}

constexpr char VIEWER_BATCH[] = "ZANTORV.BAT";

// The status of a viewer that the user stopped with Ctrl-C: 128 + SIGINT,
// as the shell reports it. That is no failure of the viewer's.
constexpr int INTERRUPTED_STATUS = 128 + 2;

// True when the viewer ran and ended with a status that says it failed.
bool viewPicture(int n, PictureNames& names) {
  char field[NAME_FIELD];
  copyFromBlock(entryAt(n).entryBlock, field, NAME_FIELD);
  if (!namesAPicture(field)) return false;
  // The file under the name, or the long-named picture the name is the
  // alias of. A picture that is neither is gone, and passed over.
  const std::string onDisk = names.nameOnDisk(fieldName(field));
  if (onDisk.empty()) return false;
  catalogue.pathBuffer = picturePath(onDisk);
  const int status = runCommandLine(VIEWER_BATCH, catalogue.pathBuffer);
  return status > 0 && status != INTERRUPTED_STATUS;
}

}  // namespace

EntryPicture entryPicture(int n, PictureNames& names) {
  char field[NAME_FIELD];
  copyFromBlock(entryAt(n).entryBlock, field, NAME_FIELD);
  EntryPicture picture;
  picture.fieldName = fieldName(field);
  if (namesAPicture(field)) picture.nameOnDisk = names.nameOnDisk(picture.fieldName);
  if (!picture.nameOnDisk.empty()) picture.path = picturePath(picture.nameOnDisk);
  return picture;
}

namespace {

// Without a batch file, the program's own viewer shows the marked
// pictures, in the order the list shows them, then the marks are cleared
// as after the batch file.
void viewPicturesItself() {
  PictureNames names(programFrame.pictureDirectory);
  std::vector<ViewedPicture> pictures;
  for (int p = 0; p < catalogue.entryCount; ++p) {
    const int n = shownEntry(p);
    if (catalogue.markTable[n] == MARKED) {
      const EntryPicture found = entryPicture(n, names);
      ViewedPicture picture;
      picture.name = shownPath(found.nameOnDisk.empty() ? found.fieldName : found.nameOnDisk);
      picture.path = found.path;
      pictures.push_back(picture);
    }
    catalogue.markTable[n] = UNMARKED;
  }
  showPictures(pictures);
  drawCatalogueFrame();
}

}  // namespace

bool viewMarkedPictures() {
  // Without a batch file that may be run no picture can be shown: that is
  // said once, and the marks stay for when there is one.
  switch (batchFileState(VIEWER_BATCH)) {
    case BatchFileState::usable:
      break;
    case BatchFileState::missing:
      // Without one, the program's own viewer where the terminal can show
      // pictures.
      if (canShowPictures()) {
        viewPicturesItself();
        return true;
      }
      messageCannotFindViewer();
      return false;
    case BatchFileState::refused:
      messageCannotRunViewer();
      return false;
  }
  // The viewers get the terminal as the user had it, to draw and read keys.
  leaveTextMode();
  PictureNames names(programFrame.pictureDirectory);
  bool frameShown = false;  // a failed viewer's message is on the screen
  // In the order the list shows them.
  for (int p = 0; p < catalogue.entryCount; ++p) {
    const int n = shownEntry(p);
    if (catalogue.markTable[n] == MARKED) {
      if (frameShown) leaveTextMode();
      frameShown = false;
      // A viewer that failed is said so, with the key wait, before the
      // list is drawn or the next viewer runs.
      if (viewPicture(n, names)) {
        drawCatalogueFrame();
        messageViewerFailed();
        frameShown = true;
      }
    }
    catalogue.markTable[n] = UNMARKED;
  }
  drawCatalogueFrame();
  return true;
}
