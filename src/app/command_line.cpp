// The command line's options and operands, read in order.
#include "app/command_line.h"

#include <cstring>

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isOption(const char* argument) {
  return argument[0] == '-' && (argument[1] == '-' || isAsciiLetter(argument[1]));
}

CommandLine optionAction(const char* option) {
  CommandLine line;
  if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
    line.action = CommandLineAction::usage;
  } else if (std::strcmp(option, "--version") == 0) {
    line.action = CommandLineAction::version;
  } else {
    line.action = CommandLineAction::unknownOption;
    line.option = option;
  }
  return line;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc > 1 && std::strcmp(argv[1], "/?") == 0) {
    line.action = CommandLineAction::dosHelp;
    return line;
  }
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!optionsEnded && std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strcmp(argument, "--no-preview") == 0) {
      line.preview = false;
    } else if (!optionsEnded && isOption(argument)) {
      return optionAction(argument);
    } else if (line.directory == nullptr) {
      line.directory = argument;
    }
  }
  return line;
}
