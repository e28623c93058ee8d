// The notice printed to standard output at the end of every run.
#pragma once

// 22 lines, made of twelve strings; it fits one 25-row screen.
void printClosingNotice();
