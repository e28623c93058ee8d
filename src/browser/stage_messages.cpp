// Each stage report shown in the MessageBox, and the overwrite question asked.
#include "browser/stage_messages.h"

#include "catalogue/stage_report.h"
#include "screen/message_box.h"

namespace {

class MessageBoxReporter : public StageReporter {
 public:
  void report(StageReport what) override { showStageReport(what); }

  bool allowsOverwrite() override {
    messageChangedOnDisk();
    return readYesAnswer();
  }
};

MessageBoxReporter messageBoxReporter;

}  // namespace

void showStageReportsInMessageBox() { setStageReporter(&messageBoxReporter); }
