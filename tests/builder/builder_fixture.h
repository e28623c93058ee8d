// The common set-up of builder tests: a scratch directory as picture and current directory, TZ=UTC, recorders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "support/gif_fixture.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

// Records the MessageBox's text line after every change to the screen, so a
// test can follow the progress counters as well as the messages.
class BoxRecorder : public Display {
 public:
  BoxRecorder() { setDisplay(this); }
  ~BoxRecorder() override { setDisplay(nullptr); }
  void enterFullScreen(const ConsoleState&) override {}
  void leaveFullScreen() override {}
  void flush(const ConsoleState&) override { look(); }
  void workTick(const ConsoleState&) override { look(); }

  // Every text the line showed, in order, one per change; trailing blanks removed.
  std::vector<std::string> texts;
  // Each text as it appeared, once per showing: a message shown again after
  // the box was cleared counts again.
  const std::vector<std::string>& messages() const { return messages_; }
  // The progress values "NN" of every print of "<prefix>..NN%" in order, repeats included.
  std::vector<int> progress(const std::string& prefix) const;
  bool showed(const std::string& text) const;

 private:
  void look();
  std::vector<std::string> messages_;
  std::string showing_;
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 2x2 GIF89a picture with two colours, a global table, not interlaced,
  // padded to `size` bytes, dated as given (UTC).
  void writePicture(const std::string& name, int year = 1994, int month = 3, int day = 15,
                    int hour = 14, int minute = 7, std::size_t size = 1000);
  std::string catalogueBytes() const { return readWholeFile(scratch.file("ZANTOR.CAT")); }
  void writeCatalogue(const std::string& bytes) const {
    writeWholeFile(scratch.file("ZANTOR.CAT"), bytes);
  }
  // Names in the scratch directory that are temporary: scan files and hidden files.
  std::vector<std::string> leftovers() const;

  ScratchDirectory scratch;
  ScriptedKeys keys;
  BoxRecorder box;
  SpeakerRecorder speaker;
  PauseRecorder pauses;

 private:
  std::string previousDirectory_;
};

// A catalogue to build anew: KEEP.GIF and NEW.GIF in the directory.
class BuildSequenceTest : public BuilderTest {
 protected:
  // KEEP.GIF's description in the old catalogue, and the empty one a build writes.
  static const std::string KEPT, EMPTY;
  // The catalogue holds KEEP.GIF and GONE.GIF with descriptions, and is loaded.
  void prepareRebuild();
  // An edit of entry 1 that is not saved yet.
  void editKeptDescription(const char* text);
  // KEEP.GIF with the description given, then NEW.GIF with the empty one.
  std::string newCatalogue(const std::string& keptDescription) const;
  std::string oldCatalogue;
};

// The entry line that BuilderTest::writePicture's picture gets, without its line end.
std::string pictureLine(const std::string& name, const char* dateTime = "03-15-94   2:07p",
                        std::size_t size = 1000);

// Lines joined, each followed by CR LF: a text file as the system writes it.
std::string crlfLines(const std::vector<std::string>& lines);

// buildCatalogue with a keyboard that holds no keys, as a set-up makes the
// catalogue of its pictures; no key source is left installed.
void buildWithoutKeys();
