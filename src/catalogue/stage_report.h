// What the catalogue's and the build's stages tell the user while they work,
// the one question a save asks, and how a stage ends: the reporter seam and
// the stages' outcome.
//
// A stage never draws a message itself. It says what happened through the
// reporter at the moment it happens (progress before the work, a failure
// where the work stops or goes on without it) and returns the outcome as a
// value. What it can report, and the words of each, are the screen's
// (screen/stage_report_texts.h). The browser installs the reporter that
// shows them in the MessageBox; without one (null restores it) the stages
// run silent, as a run without a screen needs.
#pragma once

#include "screen/stage_report_texts.h"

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
