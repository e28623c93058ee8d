// The error beep for a key without a command, the done beep after a write or a printout.
#include "screen/tones.h"

#include "platform/console/speaker.h"

void errorBeep() { tone(3000, 50); }
void doneBeep() { tone(1000, 50); }
