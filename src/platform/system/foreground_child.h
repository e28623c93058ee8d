// A child that runs in a process group of its own with the terminal's foreground (a viewer).
#pragma once

#include <spawn.h>
#include <sys/types.h>

// While alive, holds the terminal for one such child: before the spawn it
// adds to the attributes and file actions a process group of the child's
// own and, when this process has the terminal's foreground, that group as
// the terminal's foreground from before the child runs (so it never reads
// the terminal from the background). The group is noted for the ending.
class ForegroundChild {
 public:
  ForegroundChild();
  ~ForegroundChild();
  ForegroundChild(const ForegroundChild&) = delete;
  ForegroundChild& operator=(const ForegroundChild&) = delete;

  void prepare(posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions);
  // After a spawn that succeeded.
  void started(pid_t pid);
  // Waits until the child has ended and reaps it (true, its wait status in
  // `status`), or until a termination is pending (false; the child runs on,
  // for the ending to stop). A stop of the child's group (Ctrl-Z typed at
  // it) stops this process as a shell's job too, so the shell takes the
  // terminal; once continued in the foreground the child has it again and
  // goes on (also when it stopped because it read the terminal from the
  // background). Where no shell could continue this process the child is
  // continued at once. Once the child has ended the terminal's foreground
  // is this process's group's again.
  bool wait(int& status);

 private:
  void takeForeground();
  void giveForeground();
  void relayStop();

  int terminal_ = -1;
  bool inForeground_ = false;  // this process had the foreground at the start
  pid_t pid_ = -1;
};
