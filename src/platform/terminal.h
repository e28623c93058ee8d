// The real terminal: shows the screen model on /dev/tty and reads its keys.
#pragma once

// Opens /dev/tty and installs the terminal as the display and the key
// source, the real speaker and the real pause clock (and the signal
// handlers, which its waits need). False when there is no terminal: no
// /dev/tty, or a TERM that terminfo does not know or that cannot place the
// cursor. Nothing is drawn until full-screen mode is entered.
bool openTerminal();
// Leaves full-screen mode if it is on (the terminal cooked, its cursor
// visible, the screen cleared) and closes the terminal; the default seams
// are installed again.
void closeTerminal();
