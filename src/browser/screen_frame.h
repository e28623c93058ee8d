// The screen frame: title, double lines and the command bar with count and directory.
#pragma once

void drawScreenFrame();
