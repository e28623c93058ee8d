// The command line of the real program: "/?", the options, the operands, and the terminal's causes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/scratch_directory.h"

namespace {

const std::string HELP_TEXT =
    "\n"
    "ZANTOR v1.0    a catalogue manager for GIF pictures, by the ZANTOR project\n"
    "\n"
    "USAGE:  ZANTOR [drive:][path] [/?]\n"
    "\n"
    "        [drive:][path]   specifies drive and path to GIF files and catalogue.\n"
    "        [/?]             displays this help screen.\n"
    "\n"
    "To use viewing capabilities, create batch file called ZANTORV.BAT with \n"
    "command for viewer and variable for GIF filename.\n"
    "\n"
    "EXAMPLE:\n"
    "  ZANTORV.BAT contains\n"
    "  VPIC %1 /a\n";

// Runs the program without a terminal, standard output into a file.
ProgramResult runToFile(const ScratchDirectory& scratch, std::vector<std::string> arguments,
                        std::string& output) {
  ProgramRun run;
  run.argv = {ZANTOR_BINARY};
  run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
  run.directory = scratch.path();
  run.stdoutFile = scratch.file("out.txt");
  run.newSession = true;
  ProgramResult result = runChildProgram(run);
  output = readWholeFile(scratch.file("out.txt"));
  return result;
}

const std::string NO_TERMINAL = "zantor: no terminal\n";

std::string unknownOption(const std::string& option) {
  return "zantor: unknown option '" + option + "' (see zantor --help)\n";
}

// The names in a directory, "." and ".." left out.
std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) names.insert(entry->d_name);
    closedir(listing);
  }
  names.erase(".");
  names.erase("..");
  return names;
}

ProgramResult runWithArguments(const ScratchDirectory& scratch,
                               const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {ZANTOR_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runWithoutTerminal(argv, scratch.path());
}

}  // namespace

// "/?" needs no terminal: the help text goes to the file byte for byte, with
// Unix line ends, whatever arguments follow; nothing else is written.
TEST(HelpText, SlashQuestionMarkPrintsTheHelpTextToAFileWithoutATerminal) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/?"}, {"/?", "pics"}, {"/?", "/?", "-x"}}) {
    ScratchDirectory scratch;
    std::string output;
    ProgramResult result = runToFile(scratch, arguments, output);
    EXPECT_EQ(result.status, 0) << arguments.size();
    EXPECT_EQ(output, HELP_TEXT) << arguments.size();
    EXPECT_EQ(result.standardError, "");
    EXPECT_FALSE(std::ifstream(scratch.file("ZANTOR.CAT")).good());
  }
}

// Only "/?" as the first argument is the help: "-?", "/h", "/?x" and a
// second "/?" name a picture directory, so the run needs a terminal.
TEST(HelpText, OtherArgumentsAreDirectoryNames) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-?"}, {"/h"}, {"/?x"}, {"/"}, {"pics", "/?"}}) {
    ScratchDirectory scratch;
    std::string output;
    ProgramResult result = runToFile(scratch, arguments, output);
    EXPECT_EQ(result.status, 1) << arguments[0];
    EXPECT_EQ(result.standardError, "zantor: no terminal\n") << arguments[0];
    EXPECT_EQ(output, "") << arguments[0];
  }
}

// Every form of the command line, run without any terminal: what reaches
// standard output and standard error, the exit status, and that nothing is
// made in the working directory (which holds directories of the names tried).
TEST(CommandLine, OptionsOperandsAndTheHelpTextWithoutATerminal) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standardOutput;  // "<usage>": the --help text
    std::string standardError;
    int status;
  };
  const std::string USAGE = "<usage>";
  const std::vector<Case> cases = {
      {{"--help"}, USAGE, "", 0},
      {{"-h"}, USAGE, "", 0},
      {{"--help", "--foo"}, USAGE, "", 0},
      {{"pics", "-h"}, USAGE, "", 0},
      {{"--version"}, "zantor 1.0\n", "", 0},
      {{"--version", "pics"}, "zantor 1.0\n", "", 0},
      {{"--foo"}, "", unknownOption("--foo"), 2},
      {{"-x"}, "", unknownOption("-x"), 2},
      {{"-hx"}, "", unknownOption("-hx"), 2},
      {{"--help=x"}, "", unknownOption("--help=x"), 2},
      {{"--HELP"}, "", unknownOption("--HELP"), 2},
      {{"-V"}, "", unknownOption("-V"), 2},
      {{"--foo", "--help"}, "", unknownOption("--foo"), 2},
      {{"pics", "--foo"}, "", unknownOption("--foo"), 2},
      {{"---"}, "", unknownOption("---"), 2},
      {{"-"}, "", NO_TERMINAL, 1},
      {{"-5"}, "", NO_TERMINAL, 1},
      {{"-?"}, "", NO_TERMINAL, 1},
      {{"-\xc3\xa9"}, "", NO_TERMINAL, 1},
      {{"./--foo"}, "", NO_TERMINAL, 1},
      {{"--", "-pics"}, "", NO_TERMINAL, 1},
      {{"--", "--help"}, "", NO_TERMINAL, 1},
      {{"--", "/?"}, "", NO_TERMINAL, 1},
      {{"--"}, "", NO_TERMINAL, 1},
      {{"/?"}, HELP_TEXT, "", 0},
      {{"/?", "--foo", "pics"}, HELP_TEXT, "", 0},
      {{"/?", "--version"}, HELP_TEXT, "", 0},
      // --no-preview decides nothing: the rest of the line does.
      {{"--no-preview"}, "", NO_TERMINAL, 1},
      {{"--no-preview", "pics"}, "", NO_TERMINAL, 1},
      {{"--no-preview", "--version"}, "zantor 1.0\n", "", 0},
      {{"--no-preview", "--foo"}, "", unknownOption("--foo"), 2},
      {{"--no-preview=x"}, "", unknownOption("--no-preview=x"), 2},
      {{"--", "--no-preview"}, "", NO_TERMINAL, 1},
  };
  ScratchDirectory usageRun;
  const std::string usage = runWithArguments(usageRun, {"--help"}).standardOutput;
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    for (const char* name : {"pics", "-", "-5", "-pics", "--foo", "--help", "-?"})
      ASSERT_EQ(mkdir(scratch.file(name).c_str(), 0755), 0);
    const std::set<std::string> before = namesIn(scratch.path());
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " '" + argument + "'";
    ProgramResult result = runWithArguments(scratch, c.arguments);
    EXPECT_EQ(result.standardOutput, c.standardOutput == USAGE ? usage : c.standardOutput) << shown;
    EXPECT_EQ(result.standardError, c.standardError) << shown;
    EXPECT_EQ(result.status, c.status) << shown;
    EXPECT_EQ(namesIn(scratch.path()), before) << shown;
    EXPECT_TRUE(namesIn(scratch.file("pics")).empty()) << shown;
    EXPECT_TRUE(namesIn(scratch.file("-pics")).empty()) << shown;
  }
}

// The usage text: its first line, what it names, and that it fits on one
// 80x25 screen, so a user sees all of it.
TEST(CommandLine, UsageTextNamesTheFilesTheKeysAndTheManualOnOneScreen) {
  ScratchDirectory scratch;
  const std::string usage = runWithArguments(scratch, {"--help"}).standardOutput;
  ASSERT_EQ(usage.substr(0, 20), "Usage: zantor [DIR]\n");
  for (const char* named :
       {"ZANTOR.CAT", "ZANTOR.TMP", "ZANTOR.SAV", "ZANTORV.BAT", "TMPn.$$$", "PATH", "Esc", "Enter",
        "Space", "/ finds", "man zantor", "--version", "--"})
    EXPECT_NE(usage.find(named), std::string::npos) << named;
  std::istringstream lines(usage);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_LE(count, 24);
  EXPECT_EQ(usage.back(), '\n');
}

// A terminal is there, but TERM does not let the screen be drawn: the cause
// on standard error, status 1, nothing on standard output, nothing made.
// Without a controlling terminal the message stays "no terminal", whatever
// TERM holds.
TEST(CommandLine, TerminalTypesThatCannotShowTheScreenNameTheCause) {
  struct Case {
    std::string term;  // "" unsets TERM; "TERM=" sets it empty
    bool terminal;
    std::string standardError;
  };
  const std::vector<Case> cases = {
      {"", true, "zantor: TERM is not set\n"},
      {"TERM=", true, "zantor: TERM is not set\n"},
      {"TERM=dumb", true, "zantor: terminal type 'dumb' cannot place the cursor\n"},
      {"TERM=xyz", true, "zantor: unknown terminal type 'xyz'\n"},
      {"TERM=xyz", false, NO_TERMINAL},
      {"", false, NO_TERMINAL},
      {"TERM=xterm", false, NO_TERMINAL},
  };
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkdir(scratch.file("pics").c_str(), 0755), 0);
    ProgramRun run;
    run.argv = {ZANTOR_BINARY, "pics"};
    run.directory = scratch.path();
    run.newSession = true;
    run.pseudoTerminal = c.terminal;
    run.environment = {c.term.empty() ? "TERM" : c.term};
    ProgramResult result = runChildProgram(run);
    const std::string shown = c.term + (c.terminal ? " on a terminal" : " without a terminal");
    EXPECT_EQ(result.standardError, c.standardError) << shown;
    EXPECT_EQ(result.status, 1) << shown;
    EXPECT_EQ(result.standardOutput, "") << shown;
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"pics"}) << shown;
    EXPECT_TRUE(namesIn(scratch.file("pics")).empty()) << shown;
  }
}
