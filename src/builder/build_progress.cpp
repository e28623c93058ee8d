// The build's percentage, written over the last three characters shown.
#include "builder/build_progress.h"

#include "platform/console/console.h"

// Written for every line sorted and written: two digits need no printf.
void showProgress(unsigned percent) {
  if (percent > 99) {
    consolePrintf("\b\b\b%02u%%", percent);
    return;
  }
  const char text[] = {'\b',
                       '\b',
                       '\b',
                       static_cast<char>('0' + percent / 10),
                       static_cast<char>('0' + percent % 10),
                       '%'};
  consoleWrite(text, sizeof text);
}
