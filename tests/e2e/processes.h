// The processes of this machine as /proc tells of them: their state, their children and descendants, and waits for either.
#pragma once

#include <chrono>
#include <map>
#include <string>

// The state letter of /proc/<pid>/stat ('R', 'S', 'T' for stopped, 'Z' for
// a zombie, ...); 0 when there is no such process.
char processState(int pid);
// The process group of the process, and the foreground process group of
// its terminal; 0 when there is no such process.
int processGroup(int pid);
int terminalForeground(int pid);
// True while the process exists and is not a zombie.
bool processAlive(int pid);
// A live process whose parent is `parent`; 0 when there is none.
int childProcess(int parent);
// Every live process below `ancestor`, by its command name.
std::multimap<std::string, int> descendants(int ancestor);

// Poll until a process of that name runs below `ancestor`, until the
// process is in the state `state`, or until it has gone.
bool waitForDescendant(int ancestor, const std::string& name);
bool waitForProcessState(int pid, char state,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool waitForProcessGone(int pid, std::chrono::milliseconds timeout = std::chrono::seconds(10));
