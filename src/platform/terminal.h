// The real terminal: shows the screen model on /dev/tty and reads its keys.
#pragma once

// Opens /dev/tty and installs the terminal as the display and the key
// source, the real speaker and the real pause clock. False when there is no
// terminal.
bool openTerminal();
// Leaves full-screen mode if it is on and closes the terminal.
void closeTerminal();
