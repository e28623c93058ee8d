// Viewing marked pictures through a logging ZANTORV.BAT in a scratch current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "browser/view_command.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/files/dos_files.h"
#include "platform/files/picture_folder.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/key_read_log.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/table_fixture.h"
#include "support/unprivileged.h"

namespace {

// Restores an environment variable at the end of a test.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_)
      setenv(name_, value_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  // Left empty when the variable was not set at all, so that the destructor removes it again
  // instead of setting it to an empty text.
  std::optional<std::string> value_;
};

// Splits at line feeds only, so a carriage return would stay in the line and show up in a
// comparison. A final line feed adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Notes when full-screen mode is left and entered, and how many viewers had
// logged by then.
class WatchedDisplay : public Display {
 public:
  explicit WatchedDisplay(std::string log) : log_(std::move(log)) {}
  void enterFullScreen(const ConsoleState&) override {
    events.push_back("enter after " + logged());
  }
  void leaveFullScreen() override { events.push_back("leave after " + logged()); }
  void flush(const ConsoleState&) override {}
  void workTick(const ConsoleState&) override {}
  std::vector<std::string> events;

 private:
  // The log is read afresh at each event, and a log not yet created counts as 0. With one viewer
  // the events therefore read "leave after 0" and "enter after 1".
  std::string logged() const {
    return std::to_string(fileExists(log_) ? linesOf(readWholeFile(log_)).size() : 0);
  }
  std::string log_;
};

class ViewCommandTest : public ::testing::Test {
 protected:
  // The batch file lives in the current directory, run, while the pictures lie in pics, so a
  // viewer can find a picture only by the path it is given. The SavedVariable members undo the
  // changes to the environment after each test.
  void SetUp() override {
    ASSERT_EQ(mkdir(scratch.file("run").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(scratch.file("bin").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(scratch.file("pics").c_str(), 0777), 0);
    // With a null buffer getcwd allocates the text itself, so it has to be freed once copied.
    char* old = getcwd(nullptr, 0);
    oldDirectory = old;
    std::free(old);
    ASSERT_EQ(chdir(scratch.file("run").c_str()), 0);
    unsetenv("COMSPEC");
    // The bin directory comes first, so a test's own commands are found before others; the former
    // PATH follows, so that ordinary programs still work.
    setenv("PATH",
           (scratch.file("bin") + ":" + (savedPath.empty() ? "/usr/bin:/bin" : savedPath)).c_str(),
           1);
    resetForCatalogueTest(scratch);
    settlePictureDirectory(pictures.c_str());
    // Installed last, so that display.events holds nothing from the set-up and a test can compare
    // the whole list.
    setDisplay(&display);
  }
  // Runs before the members are destroyed: the display must be uninstalled while it still exists,
  // and the process must be out of the scratch directory before that goes away.
  void TearDown() override {
    setDisplay(nullptr);
    if (chdir(oldDirectory.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldDirectory;
  }

  // A batch file that logs each of its arguments on a line of its own, in
  // brackets, whatever the argument holds; so a path that reached it as
  // more than one argument would show. (Its %1 forms are BatchFileForms'.)
  void writeLoggingBatch(const std::string& name = "ZANTORV.BAT") {
    writeWholeFile(scratch.file("run/" + name),
                   "@ECHO OFF\r\n"
                   "REM one line per argument, so a split path shows\r\n"
                   "for a in \"$@\"; do printf '[%%s]\\n' \"$a\"; done >> " +
                       log + "\r\n");
  }
  std::vector<std::string> logged() const {
    return fileExists(log) ? linesOf(readWholeFile(log)) : std::vector<std::string>{};
  }
  // The viewer reaches the picture through this process's descriptor of
  // the folder it holds, so a folder swapped meanwhile shows nothing else.
  static std::string heldFolderPath() {
    return "/proc/" + std::to_string(getpid()) + "/fd/" +
           std::to_string(pictureFolderDescriptor()) + "/";
  }
  std::string shown(const std::string& name) const { return "[" + heldFolderPath() + name + "]"; }
  void mark(std::initializer_list<int> entries) {
    for (int n : entries) catalogue.markTable[n] = MARKED;
  }
  // Files standing for pictures in the picture directory: a picture that
  // is not there is not handed to the viewer.
  void place(std::initializer_list<std::string> names, const std::string& directory = "") const {
    for (const std::string& name : names)
      writeWholeFile((directory.empty() ? pictures : directory) + name, "GIF89a");
  }
  void expectNoMarks() const {
    for (int n = 0; n < catalogue.entryCount; ++n)
      EXPECT_EQ(catalogue.markTable[n], UNMARKED) << "entry " << n;
  }

  // The order of the members matters: pictures and log are built from scratch, and display from
  // log. Destruction runs the other way, so the scratch directory outlives all that depends on it.
  ScratchDirectory scratch;
  std::string pictures = scratch.file("pics/");
  std::string log = scratch.file("viewed.log");
  std::string oldDirectory;
  SavedVariable path{"PATH"}, comspec{"COMSPEC"};
  // Read during construction, before SetUp replaces PATH.
  std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  WatchedDisplay display{log};
};

TEST_F(ViewCommandTest, OneMarkedEntryShowsExactlyThatPictureOutsideFullScreenMode) {
  writeLoggingBatch();
  fillNumberedEntries(5);
  place({"P000.GIF", "P001.GIF", "P002.GIF", "P003.GIF", "P004.GIF"});
  catalogue.listCursor = {0, 2};
  mark({2});  // as Enter does
  viewMarkedPictures();

  EXPECT_EQ(logged(), std::vector<std::string>{shown("P002.GIF")});
  struct stat viewed {
  }, picture{};
  ASSERT_EQ(stat((heldFolderPath() + "P002.GIF").c_str(), &viewed), 0);
  ASSERT_EQ(stat((pictures + "P002.GIF").c_str(), &picture), 0);
  EXPECT_EQ(viewed.st_ino, picture.st_ino);
  EXPECT_EQ(display.events, (std::vector<std::string>{"leave after 0", "enter after 1"}));
  expectNoMarks();
  // The frame is drawn again, the list area left blank for the page list.
  EXPECT_TRUE(console.fullScreen);
  EXPECT_EQ(screenText(1, 1, 16), "     ZANTOR v1.0");
  EXPECT_EQ(screenRow(2), std::string(80, '\xCD'));
  EXPECT_EQ(screenText(65, 24, 3), "005");
  EXPECT_EQ(screenRow(10), std::string(80, ' '));
  EXPECT_EQ(catalogue.listCursor.page, 0);
  EXPECT_EQ(catalogue.listCursor.row, 2);
}

TEST_F(ViewCommandTest, MarkedPicturesComeInCatalogueOrderWithTheirFullNames) {
  writeLoggingBatch();
  fillEntryTable({
      {makeEntryLine("LONGNAME"), makeDescriptionLine("eight letters")},
      {makeEntryLine("CAT"), makeDescriptionLine("short")},
      {makeEntryLine("SKIPPED"), makeDescriptionLine("not marked")},
      {makeEntryLine("BAD", "GIF", true), makeDescriptionLine("faulty picture")},
      {makeEntryLine("dog", "gif"), makeDescriptionLine("lower case on disk")},
      {makeEntryLine("X"), makeDescriptionLine("one letter")},
  });
  place({"LONGNAME.GIF", "CAT.GIF", "SKIPPED.GIF", "BAD.GIF", "dog.gif", "X.GIF"});
  catalogue.markTable[2] = 'x';  // a stray mark byte is no mark, and is cleared
  mark({5, 0, 3, 1, 4});         // marking order is not viewing order
  viewMarkedPictures();

  // Entries 0, 1, 3, 4 and 5 appear in table order although 5 was marked first. The faulty picture
  // is viewed like the others, and the lower-case name keeps its case.
  EXPECT_EQ(logged(),
            (std::vector<std::string>{shown("LONGNAME.GIF"), shown("CAT.GIF"), shown("BAD.GIF"),
                                      shown("dog.gif"), shown("X.GIF")}));
  expectNoMarks();
}

TEST_F(ViewCommandTest, FileNamesReachTheViewerAsPlainArgumentsAndRunNothing) {
  writeLoggingBatch();
  // Commands that would run if a name were pasted into the script.
  const std::string ran = scratch.file("ran");
  // Each decoy appends its own path to one file, so a single check shows whether any ran. Three
  // names are needed because the extension sticks to the end: "$(MK)" would run MK, "X;MK" with
  // .GIF added would run MK.GIF, and ";id" would run id.GIF.
  for (const char* command : {"MK", "MK.GIF", "id.GIF"})
    writeWholeFile(scratch.file(std::string("bin/") + command),
                   "#!/bin/sh\necho \"$0\" >> " + ran + "\n");
  // A file written the ordinary way is not executable, and decoys that cannot run would prove
  // nothing.
  for (const char* command : {"MK", "MK.GIF", "id.GIF"})
    ASSERT_EQ(chmod(scratch.file(std::string("bin/") + command).c_str(), 0755), 0);

  // Each name carries characters with a meaning to the shell or to the batch file. An unquoted "*"
  // would expand to several pictures, and "%1%%" would change if parameters were replaced a second
  // time.
  const std::vector<std::string> names = {"$(MK)",  "`MK`",  "A&MK", "X;MK", "IT'S",
                                          "(A)|MK", "$HOME", "%1%%", "*",    "\"A\"<B>"};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& name : names) {
    pairs.emplace_back(makeEntryLine(name), makeDescriptionLine(""));
    place({name + ".GIF"});
  }
  place({";id.GIF"});
  pairs.emplace_back(makeEntryLine(";id"), makeDescriptionLine(""));
  fillEntryTable(pairs);
  for (int n = 0; n < catalogue.entryCount; ++n) catalogue.markTable[n] = MARKED;
  viewMarkedPictures();

  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(shown(name + ".GIF"));
  expected.push_back(shown(";id.GIF"));
  EXPECT_EQ(logged(), expected);
  // On failure the message lists the decoys that ran.
  EXPECT_FALSE(fileExists(ran)) << readWholeFile(ran);
}

// A viewer would take "-pics/CAT.GIF" for options; the path through the
// held folder is absolute, whatever the folder was called.
TEST_F(ViewCommandTest, ARelativePathIsNeverTakenForAnOption) {
  writeLoggingBatch();
  fillEntryTable({{makeEntryLine("CAT"), makeDescriptionLine("")},
                  {makeEntryLine("-X"), makeDescriptionLine("a name that begins with '-'")}});
  for (const char* directory : {"-pics", "pics", "--"}) {
    SCOPED_TRACE(directory);
    const std::string inRun = scratch.file("run/") + directory + "/";
    mkdir(inRun.c_str(), 0777);
    place({"CAT.GIF", "-X.GIF"}, inRun);
    unlink(log.c_str());
    settlePictureDirectory(directory);
    mark({0, 1});
    viewMarkedPictures();
    EXPECT_EQ(logged(), (std::vector<std::string>{shown("CAT.GIF"), shown("-X.GIF")}));
  }
}

TEST_F(ViewCommandTest, NameFieldsOutsideThePictureDirectoryAreNotViewed) {
  writeLoggingBatch();
  fillEntryTable({
      {"../../ETC GIF  hand-edited\n", makeDescriptionLine("")},
      {makeEntryLine("A/B"), makeDescriptionLine("")},
      {makeEntryLine("TAB\tX"), makeDescriptionLine("")},
      {"SHORT\n", makeDescriptionLine("a line end inside the name field")},
      {"", makeDescriptionLine("an empty entry line")},
      {makeEntryLine("GOOD"), makeDescriptionLine("")},
  });
  place({"GOOD.GIF"});
  for (int n = 0; n < catalogue.entryCount; ++n) catalogue.markTable[n] = MARKED;
  viewMarkedPictures();
  // The entries before GOOD are refused for a path separator, a control character or a name field
  // that is too short, and none of them stops the viewing of the one that follows. Refused entries
  // lose their marks too.
  EXPECT_EQ(logged(), std::vector<std::string>{shown("GOOD.GIF")});
  expectNoMarks();
}

// A long-named picture's entry holds its alias; the viewer gets the real
// path, blanks, quotes and $(...) included, as one argument that runs
// nothing. A picture that is there under neither name is passed over.
TEST_F(ViewCommandTest, AnAliasLeadsToItsLongNamedPictureAndAGonePictureIsPassedOver) {
  writeLoggingBatch();
  const std::string ran = scratch.file("ran");
  writeWholeFile(scratch.file("bin/MK"), "#!/bin/sh\necho \"$0\" >> " + ran + "\n");
  ASSERT_EQ(chmod(scratch.file("bin/MK").c_str(), 0755), 0);
  const std::string hostile = "it's \"$(MK)\" `MK`.gif";
  // The file ho~vhzcw.gif looks like an alias but is a real name, so the picture found under the
  // entry's own name must be the one shown.
  place({"holiday photo 2023.gif", hostile, "ho~vhzcw.gif", "CAT.GIF"});
  // Puts the beginning of the real name behind the entry's columns: the final line feed is cut
  // off, two blanks and the tail are added, and the line feed is put back. The line must therefore
  // end in one.
  auto tailed = [](const std::string& line, const std::string& tail) {
    return line.substr(0, line.size() - 1) + "  " + tail + "\n";
  };
  fillEntryTable({
      {makeEntryLine("CAT"), makeDescriptionLine("")},
      {makeEntryLine("GONE"), makeDescriptionLine("deleted since the build")},
      {tailed(makeEntryLine("HO~VHZCX"), "holiday photo 20"), makeDescriptionLine("")},
      {tailed(makeEntryLine("IT~2F531"), "it's \"$(MK)\" `"), makeDescriptionLine("")},
      {makeEntryLine("ho~vhzcw", "gif"), makeDescriptionLine("a DOS name, not an alias")},
      {makeEntryLine("XY~00000"), makeDescriptionLine("an alias of nothing")},
  });
  for (int n = 0; n < catalogue.entryCount; ++n) catalogue.markTable[n] = MARKED;
  viewMarkedPictures();
  // GONE and XY~00000 lead to no picture and are missing from the log, yet their marks are cleared
  // with the rest.
  EXPECT_EQ(logged(), (std::vector<std::string>{shown("CAT.GIF"), shown("holiday photo 2023.gif"),
                                                shown(hostile), shown("ho~vhzcw.gif")}));
  EXPECT_FALSE(fileExists(ran)) << readWholeFile(ran);
  expectNoMarks();
}

// The batch file's forms: CR LF or LF line ends, "%1", %% and @ECHO OFF, and
// a name of any case.
TEST_F(ViewCommandTest, BatchFileForms) {
  struct Form {
    const char* what;
    std::string fileName;
    std::string text;  // LOG stands for the log's path
  };
  // Each form logs just %1, so two marked pictures give two lines only if the batch file runs once
  // for each. In the percent form, %%%% becomes %% for the shell, and printf prints that as a
  // single sign.
  const std::vector<Form> forms = {
      {"CR LF line ends", "ZANTORV.BAT", "@ECHO OFF\r\nprintf '[%%s]\\n' %1 >> LOG\r\n"},
      {"LF line ends, no ECHO OFF", "ZANTORV.BAT", "printf '[%%s]\\n' %1 >> LOG\n"},
      {"a quoted \"%1\"", "ZANTORV.BAT", "@echo off\r\nprintf '[%%s]\\n' \"%1\" >> LOG\r\n"},
      {"%% makes one percent sign", "ZANTORV.BAT",
       "@ECHO OFF\r\nprintf '[%%s] 100%%%%\\n' %1 >> LOG\r\n"},
      {"the last line without its line end", "zantorv.bat",
       "@ECHO OFF\r\nprintf '[%%s]\\n' %1 >> LOG"},
      {"text after Ctrl-Z is not run", "ZANTORV.BAT",
       "printf '[%%s]\\n' %1 >> LOG\r\n\x1aprintf 'after the end\\n' >> LOG\r\n"},
  };
  const std::vector<std::string> expected = {shown("CAT.GIF"), shown("LONGNAME.GIF")};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    std::string text = form.text;
    // Each pass searches from the start again, so the log's path must not contain "LOG" in
    // capitals, or the loop would never end.
    for (std::size_t at; (at = text.find("LOG")) != std::string::npos;) text.replace(at, 3, log);
    writeWholeFile(scratch.file("run/" + form.fileName), text);
    place({"CAT.GIF", "LONGNAME.GIF"});
    fillEntryTable({{makeEntryLine("CAT"), makeDescriptionLine("")},
                    {makeEntryLine("LONGNAME"), makeDescriptionLine("")}});
    mark({0, 1});
    viewMarkedPictures();
    std::vector<std::string> wanted = expected;
    // The case is recognised by the start of its description, so rewording that text would also
    // change what is expected.
    if (std::string(form.what).starts_with("%%"))
      for (std::string& line : wanted) line += " 100%";
    EXPECT_EQ(logged(), wanted);
    // Both files go before the next form: the log is appended to, and a ZANTORV.BAT left behind
    // could be run in place of zantorv.bat.
    unlink(log.c_str());
    unlink(scratch.file("run/" + form.fileName).c_str());
  }
}

// Without the batch file nothing can be shown: one message with its key
// wait, full-screen mode never left, and the marks kept for a later Enter.
// A viewer that ends with a non-zero status is said so, with the key
// wait, in full-screen mode, before the next viewer runs or the list is
// drawn; one that succeeds, or that the user stopped with Ctrl-C, is not.
TEST_F(ViewCommandTest, AViewerThatFailsIsSaidSoWithItsKeyWait) {
  writeWholeFile(scratch.file("run/ZANTORV.BAT"),
                 "echo %1 >> " + log +
                     "\r\n"
                     "case %1 in *P001*) exit 3;; *P002*) kill -INT $$;; *P003*) exit 0;; esac\r\n"
                     "exit 1\r\n");
  fillNumberedEntries(5);
  place({"P000.GIF", "P001.GIF", "P002.GIF", "P003.GIF", "P004.GIF"});
  mark({1, 2, 3, 4});
  KeyReadLog keys;
  keys.add(0);  // an extended key ends a wait whole
  keys.add(KEY_F1);
  keys.add(' ');
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_TRUE(keys.empty());
  // One text per key read: the extended key's two codes, then the Space.
  const std::string failed = "    The viewer ended with an error.";
  EXPECT_EQ(keys.boxTexts, (std::vector<std::string>{failed, failed, failed}));
  EXPECT_EQ(logged().size(), 4u);
  // P001 fails: its message between it and P002; P004 fails last, and the
  // frame after its wait needs no new entry into full-screen mode.
  EXPECT_EQ(display.events, (std::vector<std::string>{"leave after 0", "enter after 1",
                                                      "leave after 1", "enter after 4"}));
  expectNoMarks();
  EXPECT_TRUE(console.fullScreen);
  EXPECT_EQ(messageBoxText(), "") << "the frame is drawn again after the last wait";
}

// Without the batch file nothing can be shown: one message with its key
// wait, full-screen mode never left, and the marks kept for a later Enter.
TEST_F(ViewCommandTest, MissingBatchFileIsReportedOnceAndKeepsTheMarks) {
  fillNumberedEntries(3);
  mark({0, 2});
  KeyReadLog keys;
  keys.add(' ');
  // The false result tells the caller that nothing was viewed.
  EXPECT_FALSE(viewMarkedPictures());
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(keys.boxTexts, std::vector<std::string>{"       Cannot find ZANTORV.BAT"});
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(catalogue.markTable[0], MARKED);
  // Checked as well, so that keeping the marks cannot pass by marking everything.
  EXPECT_EQ(catalogue.markTable[1], UNMARKED);
  EXPECT_EQ(catalogue.markTable[2], MARKED);
  EXPECT_TRUE(display.events.empty()) << "full-screen mode was left";
  EXPECT_TRUE(console.fullScreen);
}

// ZANTORV.BAT runs with the rights of whoever runs ZANTOR, root included:
// only a file no one else could have written is run, and only one that can
// be read and is of a batch file's size. Any other gets one message with its
// key wait; nothing runs and every mark stays.
TEST_F(ViewCommandTest, OnlyABatchFileNoOtherUserCouldHaveWrittenIsRun) {
  constexpr uid_t ROOT = 0;
  constexpr uid_t NOBODY = 65534;
  struct Case {
    const char* what;
    uid_t runner;
    uid_t owner;
    mode_t mode;
    off_t size;  // 0: as written; else made sparse up to it
    bool runs;
  };
  const std::vector<Case> cases = {
      {"planted by another user", ROOT, NOBODY, 0644, 0, false},
      {"writable by its group", ROOT, ROOT, 0664, 0, false},
      {"writable by others", ROOT, ROOT, 0646, 0, false},
      {"unreadable", NOBODY, NOBODY, 0200, 0, false},
      {"8 TB, sparse", ROOT, ROOT, 0644, 8'000'000'000'000, false},
      {"a byte over 64 KiB", ROOT, ROOT, 0644, 64 * 1024 + 1, false},
      {"the runner's own", NOBODY, NOBODY, 0600, 0, true},
      {"root's, run by another user", NOBODY, ROOT, 0755, 64 * 1024, true},
  };
  const std::string marker = scratch.file("ran");
  const std::string batch = scratch.file("run/zantorv.bat");
  fillNumberedEntries(3);
  place({"P000.GIF", "P001.GIF", "P002.GIF"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeWholeFile(batch, "touch " + marker + "\r\n");
    ASSERT_EQ(chown(batch.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(batch.c_str(), c.mode), 0);
    if (c.size != 0) {
      ASSERT_EQ(truncate(batch.c_str(), c.size), 0);
    }
    for (int n = 0; n < 3; ++n) catalogue.markTable[n] = UNMARKED;
    mark({0, 2});
    // Each check is a bit of the result, so a child's failures show too.
    auto view = [&] {
      KeyReadLog keys;
      keys.add(' ');
      const bool viewed = viewMarkedPictures();
      const std::vector<std::string> refused = {"       Cannot run ZANTORV.BAT"};
      int failed = 0;
      if (viewed != c.runs) failed |= 1;
      if (keys.boxTexts != (c.runs ? std::vector<std::string>{} : refused)) failed |= 2;
      if (fileExists(marker) != c.runs) failed |= 4;
      const bool marksKept = catalogue.markTable[0] == MARKED &&
                             catalogue.markTable[1] == UNMARKED && catalogue.markTable[2] == MARKED;
      if (marksKept == c.runs) failed |= 8;
      return failed;
    };
    EXPECT_EQ(c.runner == ROOT ? view() : runAsUnprivileged(view), 0);
    unlink(marker.c_str());
    unlink(batch.c_str());
  }
}

}  // namespace
