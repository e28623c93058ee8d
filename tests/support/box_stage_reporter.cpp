// A stage reporter that shows each report in the MessageBox.
#include "support/box_stage_reporter.h"

#include "catalogue/stage_report.h"
#include "screen/message_box.h"

namespace {

// The browser's reporter does the same above the catalogue; the words of
// both come from the screen's one table of them, and the browser's tests
// prove its own.
class BoxStageReporter : public StageReporter {
 public:
  void report(StageReport what) override { showStageReport(what); }

  bool allowsOverwrite() override {
    messageChangedOnDisk();
    return readYesAnswer();
  }
};

BoxStageReporter boxStageReporter;

}  // namespace

void showStageReportsInBoxForTests() { setStageReporter(&boxStageReporter); }
