// Spawn attributes shared by every child ZANTOR starts (the viewer's shell, the spooler).
#pragma once

#include <spawn.h>

// Initialises `attributes` so the child starts with the default actions of
// SIGINT, SIGQUIT and SIGPIPE, which ZANTOR ignores while it waits, and with
// no signal blocked. The caller destroys the attributes.
void initChildSpawnAttributes(posix_spawnattr_t& attributes);
