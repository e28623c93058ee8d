// The fixture of key loop tests: a catalogue loaded and shown as start-up leaves it, and the highlight checked.
#pragma once

#include "catalogue/catalogue_store.h"
#include "support/catalogue_test.h"

class KeyLoopTest : public CatalogueTest {
 protected:
  // As the program on the screen: the stages report through the browser's
  // reporter.
  void SetUp() override;
  // The name field's attribute when highlighted.
  static constexpr unsigned char REVERSE = 0x70;
  // A cell of the list area that no page fills, dirtied before a key: it
  // stays dirty unless the key redrew the list.
  static constexpr int DIRT_COLUMN = 80, DIRT_ROW = 22;

  // Start-up's road into the loop: the catalogue loaded, the cursor placed,
  // the page and the highlight drawn.
  void start(int entries, ListCursor cursor = {});
  // Runs the loop on the keys given, then Esc.
  void run();
  bool listRedrawn() const;

 public:
  // Exactly the current entry's name field is in reverse video, on the page
  // of the ListCursor.
  void expectHighlightAtCursor();
};
