// The character codes that the browser's line inputs take as ignored keys, and the text typed after a message.
#pragma once

#include <string>

// A line feed would move the echo off its row and split a line of the
// catalogue file, a Ctrl-Z would end the file there, and a BEL would ring at
// every drawing of the page: a description and a name to find refuse them.
constexpr bool refusedInTypedLine(int code) { return code == 10 || code == 26 || code == 7; }

// Up to `characters` CP437 characters typed at the cursor, with the cursor
// shown while they are typed; nothing when Esc gave them up.
std::string typedText(int characters);
