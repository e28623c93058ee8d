// The two speaker tones.
#pragma once

void errorBeep();
void doneBeep();
