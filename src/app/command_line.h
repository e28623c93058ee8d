// Reading the command line: "/?", the options and the picture directory.
#pragma once

#include <string>

enum class CommandLineAction {
  run,            // open the terminal and run on `directory` (null: the current one)
  dosHelp,        // "/?" first: the fourteen-line help text
  usage,          // --help or -h
  version,        // --version
  list,           // --list: the catalogue of `directory` as tab-separated lines
  json,           // --json: the same as JSON Lines
  build,          // --build: the catalogue built anew, descriptions kept
  html,           // --html: a web page of the catalogue
  unknownOption,  // any other option: refused, nothing done
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  const char* directory = nullptr;  // the first operand, for run and the runs for scripts
  std::string option;               // the refused option, when the action is unknownOption
  bool preview = true;              // false after --no-preview
};

// "/?" as the first argument is the help text whatever follows. Otherwise
// the arguments are read in order: "--" ends the options; an argument that
// begins with "--", or with '-' and a letter, is an option, and the first
// option decides (--no-preview only turns the pane beside the list off and
// reading goes on) and later ones are ignored; any other argument ("-",
// "-5", "./--x") is an operand. The first operand is the picture directory,
// before or after the option; further operands are ignored.
CommandLine readCommandLine(int argc, char** argv);
