// The command line's options and operands, read in order.
#include "app/command_line.h"

#include <cstring>

namespace {

// Turns the arguments into one CommandLine in a single pass from left to right. readCommandLine
// tells options from operands with isOption, optionAction looks an option up in the table, and
// takesDirectory decides whether reading goes on in search of an operand. Letters are tested by
// ASCII range, so the locale has no influence.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isOption(const char* argument) {
  return argument[0] == '-' && (argument[1] == '-' || isAsciiLetter(argument[1]));
}

struct NamedOption {
  const char* name;
  CommandLineAction action;
};

const NamedOption OPTIONS[] = {
    {"--help", CommandLineAction::usage},      {"-h", CommandLineAction::usage},
    {"--version", CommandLineAction::version}, {"--list", CommandLineAction::list},
    {"--json", CommandLineAction::json},       {"--build", CommandLineAction::build},
    {"--html", CommandLineAction::html},
};

// The result starts as a refusal that carries the option's text; a match in the table replaces the
// action and clears the text.
CommandLine optionAction(const char* option) {
  CommandLine line;
  line.action = CommandLineAction::unknownOption;
  line.option = option;
  for (const NamedOption& named : OPTIONS) {
    if (std::strcmp(option, named.name) == 0) {
      line.action = named.action;
      line.option.clear();
    }
  }
  return line;
}

// The options that act on the picture directory take the first operand too.
bool takesDirectory(CommandLineAction action) {
  return action == CommandLineAction::list || action == CommandLineAction::json ||
         action == CommandLineAction::build || action == CommandLineAction::html;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc > 1 && std::strcmp(argv[1], "/?") == 0) {
    line.action = CommandLineAction::dosHelp;
    return line;
  }
  bool optionsEnded = false;
  bool decided = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!optionsEnded && std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strcmp(argument, "--no-preview") == 0) {
      line.preview = false;
    } else if (!optionsEnded && isOption(argument)) {
      // Later options are skipped but the loop goes on, so "--list --json pics" still finds pics
      // and lists it.
      if (decided) continue;
      // optionAction returns a fresh CommandLine, so an operand read before the option, as in
      // "pics --list", has to be carried over.
      const char* directory = line.directory;
      line = optionAction(argument);
      line.directory = directory;
      decided = true;
      if (!takesDirectory(line.action)) return line;
    } else if (line.directory == nullptr) {
      line.directory = argument;
    }
  }
  return line;
}
