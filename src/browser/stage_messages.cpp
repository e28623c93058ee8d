// Each stage report mapped to its message, and the overwrite question asked.
#include "browser/stage_messages.h"

#include "catalogue/stage_report.h"
#include "screen/message_box.h"

namespace {

class MessageBoxReporter : public StageReporter {
 public:
  void report(StageReport what) override {
    switch (what) {
      case StageReport::copying:
        messageCopying();
        return;
      case StageReport::writing:
        messageWriting();
        return;
      case StageReport::building:
        messageBuilding();
        return;
      case StageReport::sorting:
        messageSorting();
        return;
      case StageReport::notFound:
        messageNotFound();
        return;
      case StageReport::outOfMemory:
        messageOutOfMemory();
        return;
      case StageReport::cannotOpen:
        messageCannotOpen();
        return;
      case StageReport::cannotWrite:
        messageCannotWrite();
        return;
      case StageReport::cannotCreate:
        messageCannotCreate();
        return;
    }
  }

  bool allowsOverwrite() override {
    messageChangedOnDisk();
    return readYesAnswer();
  }
};

MessageBoxReporter messageBoxReporter;

}  // namespace

void showStageReportsInMessageBox() { setStageReporter(&messageBoxReporter); }
