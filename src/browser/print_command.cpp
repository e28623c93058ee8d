// Printing the whole catalogue as held in memory, thirty entries to a sheet.
#include "browser/print_command.h"

#include "catalogue/catalogue_store.h"
#include "platform/files/dos_files.h"
#include "platform/shell/printer.h"
#include "screen/message_box.h"
#include "screen/tones.h"

namespace {

constexpr int ENTRIES_PER_SHEET = 30;
const char* const FORM_FEED = "\f";

bool printerFailed() { return (printerStatus(0) & PRINTER_FAILURE_MASK) != 0; }

}  // namespace

void printCatalogue() {
  DosFile* printer = openPrinter();
  if (printer == nullptr) {
    messagePrinterError();
    return;
  }
  messagePrinting();

  int onSheet = 0;
  for (int n = 0; n < catalogue.entryCount; ++n) {
    if (printerFailed()) {
      // What was printed is handed over whole; the fault was found first, so
      // the close is not reported a second time.
      closeFile(printer);
      messagePrinterError();
      return;
    }
    writeText(printer, entryAt(n).entryBlock);
    writeText(printer, entryAt(n).descriptionBlock);
    if (++onSheet == ENTRIES_PER_SHEET) {
      writeText(printer, FORM_FEED);
      onSheet = 0;
    }
  }
  writeText(printer, FORM_FEED);

  // The printout is done only when the spooler has taken all of it.
  if (closeFile(printer) != 0) {
    messagePrinterError();
    return;
  }
  doneBeep();
}
