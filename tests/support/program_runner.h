// Running a program as a child: standard input from /dev/null, its output captured.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;             // exit status, or 128 + signal; -1 when it had to be killed
  std::string standardOutput;  // empty when standard output went to a file
  std::string standardError;
};

struct ProgramRun {
  std::vector<std::string> argv;  // argv[0] a path, or a name looked up on PATH
  std::string directory;          // the working directory; empty: the caller's
  std::string stdoutFile;         // standard output to this file (created or emptied)
  bool newSession = false;        // setsid: no controlling terminal
  // With newSession: a new pseudo-terminal is the controlling terminal
  // (standard input and the outputs stay as they are).
  bool pseudoTerminal = false;
  // Changes to the environment: "NAME=value" sets, "NAME" alone removes.
  std::vector<std::string> environment;
  std::chrono::milliseconds timeout = std::chrono::seconds(20);
};

// Runs the program to its end, killing it after the timeout. The child's
// environment is the caller's, with LC_ALL=C.UTF-8 and no TMUX variables,
// then the run's changes.
ProgramResult runChildProgram(const ProgramRun& run);

// A program run in a new session without a controlling terminal (setsid),
// both outputs captured. For "no terminal" runs and "/?".
ProgramResult runWithoutTerminal(const std::vector<std::string>& argv,
                                 const std::string& directory = "",
                                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
