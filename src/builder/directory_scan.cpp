// The directory scan: every *.GIF of the picture directory, its header read, its entry line fed to a sink.
#include "builder/directory_scan.h"

#include <cstdio>
#include <string>
#include <vector>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/long_named_pictures.h"
#include "platform/files/picture_read_ahead.h"

namespace {

constexpr int ORDINARY_FILES = 0;

// The count of files found, as the box shows it after "...".
struct ScanCount {
  unsigned long files = 0;
  std::size_t shownWidth = 3;  // the characters the count shown took
};

// `nameOnDisk` is the file's own name, which differs from the found name
// when that is an alias.
std::string entryLineOf(const FindRecord& found, const std::string& nameOnDisk) {
  GifFacts facts;
  const std::string path =
      joinPath(programFrame.driveName, programFrame.directoryName, nameOnDisk, "");
  // While the find runs, the picture is read in the directory it lists.
  bool read = readFoundGifFacts(nameOnDisk, path, facts) == 0;
  return formatEntryLine(found.name, read ? &facts : nullptr, found.size, found.date, found.time);
}

// The same from the start of the picture a reader held: a header that runs
// on past it is read on from the file the reader kept open; where it kept
// none, or the start could not be read, the picture is read again here, in
// the directory the reader read it in.
std::string entryLineFrom(const FindRecord& found, const std::string& nameOnDisk,
                          PictureStart& start, int directory) {
  GifFacts facts;
  const std::string path =
      joinPath(programFrame.driveName, programFrame.directoryName, nameOnDisk, "");
  int read = start.error == 0 ? readHeldGifFacts(start, path, facts) : HEADER_PAST_HELD;
  if (read == HEADER_PAST_HELD) read = readGifFactsAt(directory, nameOnDisk, path, facts);
  return formatEntryLine(found.name, read == 0 ? &facts : nullptr, found.size, found.date,
                         found.time);
}

// Writes the count, zero-filled to three digits, over the count shown
// before it: from the 1000th file on a count takes more than three
// characters, and going back over all of them keeps one count in the box.
void showCount(ScanCount& count) {
  char digits[24];
  const int width = std::snprintf(digits, sizeof digits, "%03lu", count.files);
  consoleWrite((std::string(count.shownWidth, '\b') + digits).c_str());
  count.shownWidth = static_cast<std::size_t>(width);
}

// One more picture counted on the screen, and its line handed on.
bool takePicture(EntryLineSink& sink, ScanCount& count, const std::string& line) {
  ++count.files;
  showCount(count);
  return sink.take(line);
}

// The long-named pictures' lines, each picture read in turn.
bool takeLongNamedInTurn(EntryLineSink& sink, ScanCount& count,
                         const std::vector<LongNamedPicture>& pictures, LongNames* longNames) {
  for (const LongNamedPicture& picture : pictures) {
    const std::string line =
        withLongNameTail(entryLineOf(picture.found, picture.longName), picture.longName);
    if (!takePicture(sink, count, line)) return false;
    if (longNames != nullptr) (*longNames)[std::string(nameField(line))] = picture.longName;
  }
  return true;
}

// The same, their starts read ahead by `readers`.
bool takeLongNamedAhead(EntryLineSink& sink, ScanCount& count,
                        const std::vector<LongNamedPicture>& pictures, int readers,
                        LongNames* longNames) {
  PictureReadAhead ahead(programFrame.pictureDirectory, readers);
  if (!ahead.usable()) return takeLongNamedInTurn(sink, count, pictures, longNames);
  std::size_t given = 0;
  for (const LongNamedPicture& picture : pictures) {
    while (given < pictures.size() && ahead.hasRoom()) ahead.give(pictures[given++].longName);
    const std::string line = withLongNameTail(
        entryLineFrom(picture.found, picture.longName, ahead.take(), ahead.directory()),
        picture.longName);
    ahead.pass();
    if (!takePicture(sink, count, line)) return false;
    if (longNames != nullptr) (*longNames)[std::string(nameField(line))] = picture.longName;
  }
  return true;
}

// The pictures whose names DOS could not hold, under their aliases, each
// line ending in its long name.
ScanOutcome scanLongNamedPictures(EntryLineSink& sink, ScanCount& count, int readers,
                                  LongNames* longNames) {
  std::vector<LongNamedPicture> pictures;
  const int listed = findLongNamedPictures(programFrame.pictureDirectory, pictures);
  if (listed == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  if (listed != 0) return ScanOutcome::directoryUnreadable;
  const bool taken = readers > 1 && pictures.size() > 1
                         ? takeLongNamedAhead(sink, count, pictures, readers, longNames)
                         : takeLongNamedInTurn(sink, count, pictures, longNames);
  return taken ? ScanOutcome::complete : ScanOutcome::writeFailed;
}

// The DOS-named pictures, each looked at by the find and read in turn; what
// the find ended with.
int scanDosNamesInTurn(EntryLineSink& sink, ScanCount& count, const std::string& pattern,
                       bool& taken) {
  FindRecord found;
  // The find runs to its end even after a line was refused, so it is closed.
  int more = findFirst(pattern, ORDINARY_FILES, found);
  for (; more == 0; more = findNext(found))
    if (taken) taken = takePicture(sink, count, entryLineOf(found, found.name));
  return more;
}

// The same, each picture looked at and read ahead by `readers`, the lines
// taken in the order the find lists the names.
int scanDosNamesAhead(EntryLineSink& sink, ScanCount& count, const std::string& pattern,
                      int readers, bool& taken) {
  std::string name;
  int more = findFirstName(pattern, name);
  if (more != 0) return more;
  PictureReadAhead ahead(readers);
  if (!ahead.usable()) {
    // Not even the find's directory could be held open again: no picture
    // is read ahead, and the listing starts again from its first name.
    return scanDosNamesInTurn(sink, count, pattern, taken);
  }
  for (;;) {
    while (more == 0 && ahead.hasRoom()) {
      ahead.give(name);
      more = findNextName(name);
    }
    if (ahead.empty()) break;
    PictureStart& start = ahead.take();
    if (start.listed) {
      FindRecord found = start.record;
      found.name = ahead.takenName();
      taken = takePicture(sink, count, entryLineFrom(found, found.name, start, ahead.directory()));
    }
    ahead.pass();
    if (!taken) break;
  }
  // The find runs to its end even after a line was refused, so it is closed.
  while (more == 0) more = findNextName(name);
  return more;
}

}  // namespace

ScanOutcome scanPictureDirectory(EntryLineSink& sink, LongNames* longNames) {
  consolePrintf("...000");
  ScanCount count;
  bool taken = true;
  const std::string pattern = programFrame.pictureDirectory + "*.GIF";
  const int readers = pictureReaders();
  const int more = readers > 1 ? scanDosNamesAhead(sink, count, pattern, readers, taken)
                               : scanDosNamesInTurn(sink, count, pattern, taken);
  if (!taken) return ScanOutcome::writeFailed;
  // A directory that is not there holds no pictures, and no catalogue can
  // be written there either: the merge says so once.
  if (more == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  if (more != FIND_NO_MORE_FILES) return ScanOutcome::directoryUnreadable;
  return scanLongNamedPictures(sink, count, readers, longNames);
}
