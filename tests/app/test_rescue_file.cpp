// The rescue file: written only for unsaved edits in a whole table, and the ending on a termination.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/exit_fixture.h"
#include "app/rescue_file.h"
#include "app/termination.h"
#include "browser/key_loop.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/files/file_faults.h"
#include "platform/system/heap_blocks.h"
#include "support/catalogue_fixture.h"
#include "support/gif_fixture.h"

namespace {

using RescueFile = ProgramFrameTest;

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Scripted keys that, before chosen reads, look at what a hang-up arriving
// during that key wait would rescue: the rescue file's bytes, or "<none>".
class HangUpProbes : public KeySource {
 public:
  HangUpProbes(std::string rescuePath) : rescuePath_(std::move(rescuePath)) {}
  void add(int code) { codes_.push_back(code); }
  void addText(const std::string& text) {
    for (unsigned char c : text) codes_.push_back(c);
  }
  // The next key read added from here on is probed first.
  void probe() { probedReads_.push_back(codes_.size()); }
  int nextKey() override {
    if (!probedReads_.empty() && probedReads_.front() == taken_) {
      probedReads_.erase(probedReads_.begin());
      rescued.push_back(rescueUnsavedEdits() ? readWholeFile(rescuePath_) : "<none>");
      std::remove(rescuePath_.c_str());
    }
    if (taken_ == codes_.size()) throw KeysExhausted{};
    return codes_[taken_++];
  }
  bool allProbed() const { return probedReads_.empty(); }
  std::vector<std::string> rescued;

 private:
  std::string rescuePath_;
  std::vector<int> codes_;
  std::size_t taken_ = 0;
  std::vector<std::size_t> probedReads_;
};

constexpr int PAIRS = 12;

// The catalogue of PAIRS pairs with entries 0 to edits - 1 described "Edit n",
// or entry 0 described `first`.
std::string withEdits(int edits, const std::string& first = "") {
  std::string text;
  for (int n = 0; n < PAIRS; ++n) {
    std::string description = descriptionLineFor(n);
    if (n < edits) description = "         Edit " + std::to_string(n);
    if (n == 0 && !first.empty()) description = "         " + first;
    text += entryLineFor(n) + "\r\n" + description + "\r\n";
  }
  return text;
}

// E, the text "Edit n", Enter, then Down: one stored edit per entry.
void editEntries(HangUpProbes& keys, int count) {
  for (int n = 0; n < count; ++n) {
    keys.add('e');
    keys.addText("Edit " + std::to_string(n));
    keys.add(13);
    keys.add(0);
    keys.add(80);
  }
}

struct UnsavedCase {
  const char* name;
  bool catalogueUnwritable;
  void (*script)(HangUpProbes& keys);
  std::vector<std::string> rescued;  // at each probe
};

}  // namespace

// What a hang-up rescues follows the edits no successful save has written,
// whatever the save reminder has done to its counter meanwhile.
TEST_F(RescueFile, HoldsTheEditsNoSaveHasWritten) {
  const std::string none = "<none>";
  const UnsavedCase cases[] = {
      {"atTheSaveReminder",
       false,
       [](HangUpProbes& keys) {
         editEntries(keys, 10);
         keys.add('e');
         keys.addText("Edit 10");
         keys.add(13);
         keys.probe();  // "Save changes to ZANTOR.CAT?"
         keys.add('n');
       },
       {withEdits(11)}},
      {"atTheMessageOfTheRemindersFailedSave",
       true,
       [](HangUpProbes& keys) {
         editEntries(keys, 10);
         keys.add('e');
         keys.addText("Edit 10");
         keys.add(13);
         keys.add('y');
         keys.probe();  // "Cannot open ZANTOR.CAT"
         keys.add(' ');
       },
       {withEdits(11)}},
      {"whileTheFirstEditIsTyped",
       false,
       [](HangUpProbes& keys) {
         keys.add('e');
         keys.addText("Half");
         keys.probe();
         keys.add(13);
         keys.probe();
         keys.add(' ');
       },
       {none, withEdits(0, "Half")}},
      {"afterASave",
       false,
       [](HangUpProbes& keys) {
         editEntries(keys, 2);
         keys.add('w');
         keys.probe();
         keys.add(' ');
       },
       {none}},
      {"atAndAfterTheMessageOfAFailedSave",
       true,
       [](HangUpProbes& keys) {
         editEntries(keys, 2);
         keys.add('w');
         keys.probe();  // "Cannot open ZANTOR.CAT"
         keys.add(' ');
         keys.probe();
         keys.add(' ');
       },
       {withEdits(2), withEdits(2)}},
  };
  for (const UnsavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetCatalogueStore();
    loadPairs(PAIRS);
    if (c.catalogueUnwritable) injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.CAT");
    HangUpProbes probes(scratch.file("ZANTOR.SAV"));
    c.script(probes);
    setKeySource(&probes);
    EXPECT_THROW(runKeyLoop(), KeysExhausted);
    setKeySource(&keys);
    resetFileFaults();
    EXPECT_TRUE(probes.allProbed());
    EXPECT_EQ(probes.rescued, c.rescued);
  }
}

TEST_F(RescueFile, WithoutEditsNothingIsWritten) {
  loadPairs(3);
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}

// The rescue holds the table byte for byte as a save would write it, and
// leaves ZANTOR.CAT alone.
TEST_F(RescueFile, EditedTableIsWrittenAsASaveWouldWriteIt) {
  loadPairs(4);
  std::strncpy(entryAt(2).descriptionBlock, "         Rescued text\n", LINE_SIZE);
  catalogue.unsavedEdits = true;
  ASSERT_TRUE(rescueUnsavedEdits());
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(4));
  const std::string rescued = readWholeFile(scratch.file("ZANTOR.SAV"));
  ASSERT_EQ(writeCatalogue(), StageOutcome::done);
  EXPECT_EQ(rescued, readWholeFile(scratch.file("ZANTOR.CAT")));
  EXPECT_NE(rescued.find("Rescued text\r\n"), std::string::npos);
}

// The pairs for which memory ran out at the load are part of the rescue too.
TEST_F(RescueFile, PairsWithoutMemoryAreRescued) {
  keys.add(' ');  // "Out of memory." waits
  writeCatalogueFile(scratch, catalogueText(702));
  setBlockLimit(2 * 650);
  EXPECT_EQ(loadCatalogue(), StageOutcome::outOfMemory);
  setBlockLimit(-1);
  ASSERT_EQ(catalogue.entryCount, 650);
  catalogue.unsavedEdits = true;
  ASSERT_TRUE(rescueUnsavedEdits());
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), catalogueText(702));
}

// A rebuild answered N at its save question drops the edits: the table it
// loads is the new catalogue file, so a hang-up then has nothing to rescue.
TEST_F(RescueFile, ARebuiltTableHoldsNoUnsavedEdits) {
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());  // the scan file goes here
  for (int n = 0; n < 3; ++n)
    writeFileBytes(scratch.file("PIC0000" + std::to_string(n) + ".GIF"), makeGif(GifLayout{}));
  loadPairs(PAIRS);
  HangUpProbes probes(scratch.file("ZANTOR.SAV"));
  editEntries(probes, 2);
  probes.addText("bnn");  // no save, no descriptions carried over
  probes.probe();
  probes.add(' ');
  setKeySource(&probes);
  EXPECT_THROW(runKeyLoop(), KeysExhausted);
  setKeySource(&keys);
  std::filesystem::current_path(here);
  EXPECT_EQ(catalogue.entryCount, 3);
  EXPECT_EQ(probes.rescued, std::vector<std::string>{"<none>"});
}

// During a rebuild the table has been given back: nothing whole to rescue.
TEST_F(RescueFile, ReleasedTableIsNotWritten) {
  loadPairs(3);
  releaseEntries();
  catalogue.unsavedEdits = true;
  EXPECT_FALSE(tableIsWhole());
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}

TEST_F(RescueFile, UnwritableRescueFileIsNoCrash) {
  loadPairs(2);
  catalogue.unsavedEdits = true;
  injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.SAV");
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(2));
}

// The ending itself: the rescue, then the process ends by the signal.
TEST_F(RescueFile, TerminationRescuesAndEndsByTheSignal) {
  // Forked at the statement, so the child has this test's directory and table.
  GTEST_FLAG_SET(death_test_style, "fast");
  loadPairs(2);
  catalogue.unsavedEdits = true;
  EXPECT_EXIT(endOnTermination(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), catalogueText(2));

  catalogue.unsavedEdits = false;
  std::remove(scratch.file("ZANTOR.SAV").c_str());
  EXPECT_EXIT(endOnTermination(SIGHUP), ::testing::KilledBySignal(SIGHUP), "");
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}
