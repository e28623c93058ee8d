// What the catalogue's and the build's stages tell the user while they work,
// and the one question a save asks: the reporter seam.
//
// A stage never draws a message itself. It says what happened through the
// reporter at the moment it happens (progress before the work, a failure
// where the work stops or goes on without it) and returns the outcome as a
// value. The browser installs the reporter that shows the MessageBox's
// messages; without one (null restores it) the stages run silent, as a run
// without a screen needs.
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

class StageReporter {
 public:
  virtual ~StageReporter() = default;
  virtual void report(StageReport what) = 0;
  // The catalogue file changed on disk since this run last loaded or wrote
  // it: true when the user lets the save overwrite it.
  virtual bool allowsOverwrite() = 0;
};

// Null restores the silent reporter, which lets no changed file be overwritten.
void setStageReporter(StageReporter* reporter);
void reportStage(StageReport what);
bool userAllowsOverwrite();

// How a stage ended. A stage has reported its failure by the time it returns
// it, so a caller decides what comes next and says nothing more; a helper
// that reports nothing says so in its contract.
enum class StageOutcome {
  done,
  stopped,      // stopped before any file was replaced; the report has said why
  notFound,     // as StageReport::notFound
  cannotOpen,   // as StageReport::cannotOpen
  cannotWrite,  // as StageReport::cannotWrite
  outOfMemory,  // as StageReport::outOfMemory
};
