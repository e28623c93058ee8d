// The ? and F1 keys: every key and what it does, in the list area.
#pragma once

// Shows the help in the list area and waits for any key, which is consumed.
// The caller redraws the page list.
void showHelpScreen();
