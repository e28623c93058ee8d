// The screen frame of the catalogue in memory.
#pragma once

// The frame with the picture directory and the count of entries the store holds.
void drawCatalogueFrame();
