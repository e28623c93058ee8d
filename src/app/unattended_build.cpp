// The build for scripts and cron: the build stages run with their messages recorded, the outcome told on standard error.
#include "app/unattended_build.h"

#include <string>

#include "app/unattended_run.h"
#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/files/dos_files.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/process.h"
#include "platform/system/standard_streams.h"
#include "platform/text/cp437.h"

namespace {

// The MessageBox's text line on the screen model: what the build shows of
// its progress, the count of pictures and the percentages included.
constexpr int BOX_TEXT_ROW = 12, BOX_TEXT_LEFT = 22, BOX_TEXT_RIGHT = 59;
constexpr long long PROGRESS_INTERVAL_MS = 100;

std::string boxText(const ConsoleState& model) {
  std::string text;
  for (int column = BOX_TEXT_LEFT; column <= BOX_TEXT_RIGHT; ++column)
    text += cp437ToAscii(model.cells[BOX_TEXT_ROW - 1][column - 1].glyph);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The progress the build shows in the box, as one line on a terminal that
// standard error is: written over itself, at most ten times a second.
class ProgressLine : public Display {
 public:
  void enterFullScreen(const ConsoleState&) override {}
  void leaveFullScreen() override {}
  void flush(const ConsoleState& model) override { show(model); }
  void workTick(const ConsoleState& model) override {
    const long long now = monotonicMilliseconds();
    if (now - lastShown_ < PROGRESS_INTERVAL_MS) return;
    if (show(model)) lastShown_ = now;
  }
  // Blanks the line, so the outcome stands alone.
  void clear() {
    if (width_ == 0) return;
    standardErrorWrite(("\r" + std::string(width_, ' ') + "\r").c_str());
    width_ = 0;
  }

 private:
  // False when the box shows nothing yet (it was just cleared for a message).
  bool show(const ConsoleState& model) {
    const std::string box = boxText(model);
    if (box.empty()) return false;
    const std::string text = "zantor: " + box;
    if (text == shown_) return true;
    const std::size_t pad = width_ > text.size() ? width_ - text.size() : 0;
    standardErrorWrite(("\r" + text + std::string(pad, ' ')).c_str());
    shown_ = text;
    width_ = text.size();
    return true;
  }
  long long lastShown_ = -PROGRESS_INTERVAL_MS;
  std::string shown_;
  std::size_t width_ = 0;
};

std::string picturesCatalogued(int count, const std::string& directory) {
  return std::to_string(count) + (count == 1 ? " picture" : " pictures") + " catalogued in " +
         directory;
}

}  // namespace

// Nothing to rescue and no terminal to give back.
void endBuildOnTermination(int signal) {
  closeAllFiles();
  endProcessBySignal(signal);
}

int buildUnattended(const char* argument) {
  const std::string named = namedDirectory(argument);
  settlePictureDirectory(argument);

  ProgressLine progress;
  const bool showsProgress = standardErrorIsTerminal();
  if (showsProgress) setDisplay(&progress);
  StageRecord messages;
  // As the rebuild answered Y: the descriptions kept through the backup copy.
  const StageOutcome outcome = buildCatalogue(Descriptions::kept);
  std::vector<std::string> buildFailures = messages.failures;
  // Every stopped build has reported why; this is only a last word.
  if (outcome != StageOutcome::done && buildFailures.empty())
    buildFailures.push_back("the build stopped");
  if (buildFailures.empty()) loadCatalogue();
  if (showsProgress) {
    progress.clear();
    setDisplay(nullptr);
  }

  if (!buildFailures.empty()) {
    // One line however many messages the build showed, in their order.
    std::string causes;
    for (const std::string& failure : buildFailures)
      causes += (causes.empty() ? "" : "; ") + failure;
    tellOnStandardError("no catalogue built in " + named + ": " + causes);
    return 1;
  }
  if (!messages.failures.empty()) {
    tellOnStandardError(picturesCatalogued(catalogue.entryCount, named) +
                        ", but it could not be read back: " + messages.failures.front());
    return 1;
  }
  tellOnStandardError(picturesCatalogued(catalogue.entryCount, named));
  return 0;
}
