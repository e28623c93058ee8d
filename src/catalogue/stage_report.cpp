// The reporter seam of the stages, silent by default.
#include "catalogue/stage_report.h"

namespace {

// Forwards reports and the overwrite question to a single installed reporter, held through a
// pointer that is never null, so callers need no check.
class SilentReporter : public StageReporter {
 public:
  void report(StageReport) override {}
  bool allowsOverwrite() override { return false; }
};

SilentReporter silentReporter;
StageReporter* currentReporter = &silentReporter;

}  // namespace

// The reporter is borrowed, not owned: it must outlive its installation.
void setStageReporter(StageReporter* reporter) {
  currentReporter = reporter != nullptr ? reporter : &silentReporter;
}

void reportStage(StageReport what) { currentReporter->report(what); }

bool userAllowsOverwrite() { return currentReporter->allowsOverwrite(); }
