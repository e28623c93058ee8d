// The screen frame drawn with the store's picture directory and count of entries.
#include "catalogue/catalogue_frame.h"

#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "screen/screen_frame.h"

void drawCatalogueFrame() { drawScreenFrame(programFrame.pictureDirectory, catalogue.entryCount); }
