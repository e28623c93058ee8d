// The directory scan: one entry line per picture of the picture directory, fed to a sink.
#pragma once

#include "builder/entry_line_sink.h"
#include "builder/long_name_matches.h"

enum class ScanOutcome {
  complete,             // every picture's line taken; none when the directory is not there
  writeFailed,          // the sink could not keep a line
  directoryUnreadable,  // the directory is there but could not be listed
};

// Counts the pictures after the text on the screen as it goes ("...000").
// `longNames`, when given, receives the long name of each picture listed
// under an alias.
ScanOutcome scanPictureDirectory(EntryLineSink& sink, LongNames* longNames = nullptr);
