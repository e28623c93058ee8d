// The real terminal: shows the screen model on /dev/tty and reads its keys.
//
// The terminal room: the Linux program's own terminal, the one room that
// includes curses, terminfo and termios. This header opens /dev/tty and
// installs, behind the console's seams, the real display
// (terminal_display.h), the key source (whose key_decoder.h turns a
// terminal's bytes into DOS key codes), the speaker and the pause clock; the
// rest of the program then draws and reads through the console alone. Its
// inside is in detail/. It uses console, system and text.
#pragma once

#include <string>

// Opens /dev/tty and installs the terminal as the display and the key
// source, the real speaker and the real pause clock (and the signal
// handlers, which its waits need); while it is open, an ending by a signal
// closes it. False when there is no terminal: no
// /dev/tty, or a TERM that is unset, that terminfo does not know or that
// cannot place the cursor; `failure` (when given) then receives the line for
// standard error that names the cause. Nothing is drawn until full-screen
// mode is entered.
bool openTerminal(std::string* failure = nullptr);
// Leaves full-screen mode if it is on (the terminal cooked, its cursor
// visible, the screen cleared) and closes the terminal; the default seams
// are installed again.
void closeTerminal();
