// The screen frame: title, double lines and the command bar with count and directory.
#pragma once

#include <string>

// Text mode 3 and the window cleared, then the whole frame, drawn from the
// values given: the picture directory (its tail when longer than its field)
// and the count of entries in the command bar.
void drawScreenFrame(const std::string& pictureDirectory, int entryCount);
