// Reading the command line: "/?", the options and the picture directory.
#pragma once

#include <string>

enum class CommandLineAction {
  run,            // open the terminal and run on `directory` (null: the current one)
  dosHelp,        // "/?" first: the fourteen-line help text
  usage,          // --help or -h
  version,        // --version
  unknownOption,  // any other option: refused, nothing done
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  const char* directory = nullptr;  // the first operand, when the action is run
  std::string option;               // the refused option, when the action is unknownOption
  bool preview = true;              // false after --no-preview
};

// "/?" as the first argument is the help text whatever follows. Otherwise
// the arguments are read in order: "--" ends the options; an argument that
// begins with "--", or with '-' and a letter, is an option, and the first
// option decides (--no-preview only turns the pane beside the list off and
// reading goes on); any other argument ("-", "-5", "./--x") is an operand.
// The first operand is the picture directory; further operands are ignored.
CommandLine readCommandLine(int argc, char** argv);
