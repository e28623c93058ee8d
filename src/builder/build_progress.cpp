// The build's percentage, written over the last three characters shown.
#include "builder/build_progress.h"

#include "platform/console.h"

void showProgress(unsigned percent) { consolePrintf("\b\b\b%02u%%", percent); }
