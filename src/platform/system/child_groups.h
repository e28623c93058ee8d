// The process groups of the children that run now (a viewer, the spooler), so that none outlives the run.
#pragma once

#include <sys/types.h>

// `group` leads a process group of its own and is a child of this process;
// it is forgotten once it has been reaped.
void noteChildGroup(pid_t group);
void forgetChildGroup(pid_t group);
// The ending's first step, taken before anything else: the terminal's
// foreground goes back to this process's group when a child's group has
// it, and every group noted is sent SIGTERM.
void beginEndingChildGroups();
// Its last, before the terminal is given back: waits until every group
// noted is empty, for at most one second after their SIGTERM, then sends
// SIGKILL to each one left; their leaders are reaped. Takes the first step
// too when it was not taken.
void finishEndingChildGroups();
// Forgets every group and the ending's steps (tests).
void resetChildGroups();
