// What the catalogue's and the build's stages can report, and the words of
// each: the one table of them.
//
// A stage names what happened through its reporter (catalogue/stage_report.h)
// and never draws. Whoever installs a reporter chooses where the words go:
// the MessageBox (showStageReport in message_box.h), as the program on the
// screen has it, or a line of its own, as a run for scripts has it.
#pragma once

enum class StageReport {
  // Progress: shown while the stage goes on; no key is awaited.
  copying,   // the catalogue file is being copied to the backup copy
  writing,   // the table is being written over the catalogue file
  building,  // a build's scan, or its merge, begins
  sorting,   // the scan's lines are being sorted
  // Failures: the user has read them (a key) when the report returns.
  notFound,      // the catalogue file could not be opened or read whole
  outOfMemory,   // the blocks ran out
  cannotOpen,    // a file of the catalogue could not be opened, or may not be replaced
  cannotWrite,   // a write, sync or rename of the catalogue file failed
  cannotCreate,  // the backup copy could not be made
};

struct StageReportText {
  // As the MessageBox's text line shows it, with the blanks that centre it.
  const char* text;
  // A failure: the box waits for a key after it.
  bool waits;
};
StageReportText stageReportText(StageReport what);
