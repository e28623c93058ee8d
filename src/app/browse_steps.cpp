// Start-up: the console prepared, the catalogue loaded or built, the browser run.
#include "app/browse_steps.h"

#include <cstdlib>

#include "app/rescue_file.h"
#include "browser/key_loop.h"
#include "browser/list_order.h"
#include "browser/page_list.h"
#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "screen/message_box.h"

void startBrowsing() {
  setWrapAdvance(0);
  setCursorShape(CURSOR_HIDDEN);
  drawCatalogueFrame();

  loadCatalogue();
  // Told before a build could write a newer ZANTOR.CAT and hide it.
  reportRescueFile();
  // Nothing to show (no file, an empty one, or no memory for the first
  // entry): the catalogue is built from the directory and loaded again.
  // A file that is there but could not be read keeps its descriptions
  // through the backup copy the build makes of it first; otherwise the new
  // catalogue would carry none, and the next build's copy would lose the
  // last one that does.
  if (catalogue.entryCount == 0) {
    buildCatalogue(catalogue.partial ? Descriptions::kept : Descriptions::empty);
    loadCatalogue();
  }

  // ZANTOR_ORDER chooses the order the list opens in, from its first picture.
  applyListOrder(listOrderNamed(std::getenv("ZANTOR_ORDER")));
  catalogue.listCursor = ListCursor{0, 0};
  if (catalogue.entryCount != 0) {
    drawPageList();
    highlightEntry();
    runKeyLoop();
  } else {
    messageNoGifFiles();
  }
}
