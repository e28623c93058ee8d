// The command line of the real program: "/?" and its help text, and what is not "/?".
#include <gtest/gtest.h>

#include <fstream>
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
