// Whether the terminal type (TERM) is one the screen can be drawn on.
#pragma once

// True when terminfo knows TERM and it can address the cursor.
bool terminalTypeUsable(int descriptor);
