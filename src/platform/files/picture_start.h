// The start of one picture read whole in one go: its directory entry and its first block, or why not.
//
// This is the per-picture work a catalogue build hands to its readers. It
// is safe in any thread: it uses only the directory descriptor and the name
// it is given, and writes only the record it fills.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/files/dos_files.h"

// The most bytes of a picture held: one block, what one buffered read takes.
constexpr std::size_t PICTURE_START_BYTES = 4096;

struct PictureStart {
  // The find's view: a regular file, its link followed. False: not one (or
  // gone), and nothing else was tried.
  bool listed = false;
  FindRecord record;  // attribute, size, date and time; the name is left as it was
  // 0 when the file was opened and its first block read; NOT_READ when it
  // was only looked at, and is to be read in turn; otherwise the errno of
  // the open or the read that failed.
  static constexpr int NOT_READ = -1;
  int error = 0;
  std::unique_ptr<char[]> bytes;  // PICTURE_START_BYTES, made at the first read
  std::size_t held = 0;
  bool whole = false;  // `bytes` hold the file to its end
  // When the file goes on past `bytes` and the reader was let keep it open:
  // the open file, at the byte after them, so a header that runs on past
  // them is read on from there instead of the picture being opened again
  // (on a network mount the open and its look cost two round trips). Its
  // owner closes it (openHeldBytes takes it over); -1 otherwise.
  int rest = -1;
};

// Looks at `name` in the open `directory` and, when `lookFirst`, fills the
// record as a find does (otherwise the caller's listing did, and `listed`
// is taken as given). Then opens the file as a picture is opened (its link
// followed, without blocking, a regular file only), reads up to one block
// and closes it, unless `mayKeepOpen` and the file goes on past the block:
// then it is left open in `rest`.
void readPictureStart(int directory, const std::string& name, bool lookFirst, bool mayKeepOpen,
                      PictureStart& start);

// For tests: runs in whichever thread reads a picture, between the look at
// its directory entry and its open (null: nothing). The test may change
// the file there, as another program could at that moment.
void setPictureOpenPause(void (*pause)(const std::string& name));
// Called by every picture open of a build, the sequential ones too.
void pictureOpenPause(const std::string& name);
