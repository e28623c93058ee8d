// The page list in rows 3 to 22 and the highlight of the current entry.
#pragma once

void drawPageList();
void highlightEntry();
void unhighlightEntry();
