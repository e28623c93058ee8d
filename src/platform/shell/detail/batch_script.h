// Turning a batch file's text into a POSIX shell script.
#pragma once

#include <string>

// `text` is the batch file as read in text mode (CR dropped, cut at Ctrl-Z).
// %1 ... %9 become "$1" ... "$9" (bare $1 ... $9 inside double quotes, and a
// double-quoted piece inside single quotes), %0 becomes "$0" (the shell gets
// the batch file's name as $0), %% becomes %; a line's leading '@' is
// dropped, and ECHO OFF lines, REM lines and :: lines are left out. A shell
// comment ('#' starting a word outside quotes) is copied as it stands. The
// body of a here-document is text: %1 there becomes $1, and nothing in it
// (an apostrophe, say) changes the quoting of the lines after it. Bash's
// $'...' quoting is followed with its \' escapes; %1 inside it closes and
// reopens it around "$1".
std::string translateBatchText(const std::string& text);
