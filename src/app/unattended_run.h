// What the runs for scripts (--list, --json, --build, --html) share: the stages' reports kept, the load, and the directory as they name it.
#pragma once

#include <string>
#include <vector>

#include "catalogue/stage_report.h"

// While alive, the stages report here: no one is at the screen, so a
// failure is kept, in the MessageBox's words without the blanks that centre
// them, to be told on standard error, and a progress report is drawn on the
// screen model as the MessageBox would show it (nothing shows the model
// unless a progress line is set up). A catalogue changed on disk is never
// overwritten.
class StageRecord : public StageReporter {
 public:
  StageRecord() { setStageReporter(this); }
  ~StageRecord() override { setStageReporter(nullptr); }
  StageRecord(const StageRecord&) = delete;
  StageRecord& operator=(const StageRecord&) = delete;
  void report(StageReport what) override;
  bool allowsOverwrite() override { return false; }

  // Each failure reported, in order, as the MessageBox words it.
  std::vector<std::string> failures;
};

// The picture directory as the user named it ("." when left out), for the
// messages on standard error: a control character shows as '?', so that no
// name acts on the terminal.
std::string namedDirectory(const char* argument);

// "DIR/ZANTOR.CAT" for the directory as namedDirectory gives it.
std::string catalogueNamed(const std::string& directory);

// Loads the catalogue of the settled picture directory for a listing or a
// page. False, after saying so on standard error, when there is none to
// show: no ZANTOR.CAT ("DIR has no ZANTOR.CAT"), or one that cannot be
// opened. `complete` tells whether all of it was read.
bool loadCatalogueToShow(const std::string& directory, bool& complete);

// Writes "zantor: " and the text, and a line end, to standard error.
void tellOnStandardError(const std::string& text);
