// Line input: a line typed at the cursor into a counted buffer, as DOS's buffered input.
#pragma once

// Line input into a counted buffer: byte 0 the capacity N, byte 1 the count,
// the text from byte 2 with a terminating zero. At most N-1 characters;
// another is refused (setTypingRefusal).
// `refused` (may be null) names character codes taken as ignored keys. A
// paste is typed without its control codes (line breaks included).
void lineInput(char* buffer, bool (*refused)(int code) = nullptr);

// What a typed character that is not stored gets (the browser's error
// beep): one the catalogue's code page cannot hold, one past the end of the
// line, and once a paste that lost characters for either cause. Null:
// nothing. The codes `refused` names stay silent.
void setTypingRefusal(void (*refusal)());

enum class LineEnd { enter, escape };
// The same, but Esc ends the input too, as a line given up; the buffer then
// holds what was typed before it.
LineEnd lineInputOrEscape(char* buffer, bool (*refused)(int code) = nullptr);
