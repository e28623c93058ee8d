// The common set-up of builder tests.
#include "builder_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/process_settings.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

// Puts each builder test into a scratch directory of its own, makes pictures and catalogues there,
// and records what the message box shows. SetUp makes that directory the current one and installs
// the scripted keys; TearDown undoes both. The display's flushes and ticks end in look, which
// fills the list that progress and showed search afterwards. pictureLine and crlfLines spell out
// the catalogue expected for the files of writePicture, so their defaults have to stay in step.
void BoxRecorder::look() {
  std::string text;
  // The box's corner stands at (20, 10); its text line is row 12 from column 22.
  if (console.cells[9][19].glyph == 0xC9 && console.cells[11][19].glyph == 0xBA) {
    text = screenText(22, 12, 38);
    // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole text goes. The
    // trimmed length also feeds the cursor test: a 12-character text must leave the cursor at
    // column 34.
    text.erase(text.find_last_not_of(' ') + 1);
  }
  // Only a write that has just ended on the text line counts, so the old
  // text that a box still shows while it is being drawn again is not taken.
  bool justWritten =
      console.cursorRow == 12 && console.cursorColumn == 22 + static_cast<int>(text.size());
  if (!justWritten) text.clear();
  if (!text.empty()) texts.push_back(text);
  if (!text.empty() && text != showing_) messages_.push_back(text);
  // Stored even when empty, so that the same message drawn again after a blank counts as new.
  showing_ = text;
}

std::vector<int> BoxRecorder::progress(const std::string& prefix) const {
  std::vector<int> values;
  for (const std::string& text : texts) {
    // The 5 are the characters of "..NN%": "..07%" after the prefix gives 7, while a count such as
    // "...003" is one too long and is passed over.
    if (text.size() != prefix.size() + 5 || text.compare(0, prefix.size(), prefix) != 0) continue;
    if (text.compare(prefix.size(), 2, "..") != 0 || text.back() != '%') continue;
    values.push_back(std::stoi(text.substr(prefix.size() + 2, 2)));
  }
  return values;
}

bool BoxRecorder::showed(const std::string& text) const {
  for (const std::string& shown : texts)
    if (shown == text) return true;
  return false;
}

void BuilderTest::SetUp() {
  useUtcTimeZone();
  previousDirectory_ = currentDirectoryOrRoot();
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  resetForCatalogueTest(scratch);
  setKeySource(&keys);
}

void BuilderTest::TearDown() {
  // Cleared while keys still exists, since members are destroyed only after TearDown.
  setKeySource(nullptr);
  resetDosFiles();
  resetFileFaults();
  EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
}

void BuilderTest::writePicture(const std::string& name, int year, int month, int day, int hour,
                               int minute, std::size_t size) {
  GifLayout layout;
  std::string bytes = makeGif(layout);
  bytes.resize(size, '\0');
  writeFileBytes(scratch.file(name), bytes);
  // Set last, because writing the bytes would move the file's time to now.
  setFileTime(scratch.file(name), year, month, day, hour, minute);
}

const std::string BuildSequenceTest::KEPT =
    "         Kept, character for character: \xB0\xFB ~ 100%";
const std::string BuildSequenceTest::EMPTY = "  ";

void BuildSequenceTest::prepareRebuild() {
  writePicture("KEEP.GIF");
  writePicture("NEW.GIF", 2001, 2, 3, 4, 5);
  oldCatalogue = crlfLines({pictureLine("GONE.GIF"), "  gone", pictureLine("KEEP.GIF"), KEPT});
  writeCatalogue(oldCatalogue);
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  ASSERT_EQ(catalogue.entryCount, 2);
}

void BuildSequenceTest::editKeptDescription(const char* text) {
  // Entry 1 is KEEP.GIF only after prepareRebuild, where GONE.GIF comes first.
  std::strncpy(entryAt(1).descriptionBlock, text, LINE_SIZE - 1);
  catalogue.editCount = 1;
}

std::string BuildSequenceTest::newCatalogue(const std::string& keptDescription) const {
  return crlfLines({pictureLine("KEEP.GIF"), keptDescription,
                    pictureLine("NEW.GIF", "02-03-01   4:05a"), EMPTY});
}

std::string pictureLine(const std::string& name, const char* dateTime, std::size_t size) {
  std::string::size_type dot = name.find('.');
  char line[128];
  // The name needs a dot, as its two parts fill separate columns: KEEP.GIF becomes "KEEP     GIF".
  std::snprintf(line, sizeof line, "%-8s %3s  89a    2x  2x2   GS  %7zu  %s",
                name.substr(0, dot).c_str(), name.substr(dot + 1).c_str(), size, dateTime);
  return line;
}

std::vector<std::string> BuilderTest::leftovers() const {
  std::vector<std::string> names;
  DIR* directory = opendir(scratch.path().c_str());
  if (directory == nullptr) return names;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The length test has to come before compare, which would throw when size() - 4 wraps round
    // for a name such as "TMP".
    bool scanFile = name.rfind("TMP", 0) == 0 && name.size() > 4 &&
                    name.compare(name.size() - 4, 4, ".$$$") == 0;
    if (scanFile || name[0] == '.') names.push_back(name);
  }
  closedir(directory);
  return names;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void buildWithoutKeys() {
  ScriptedKeys none;
  setKeySource(&none);
  buildCatalogue(Descriptions::empty);
  // The local keyboard ends with this function, so its address must not stay installed.
  setKeySource(nullptr);
}
