// The printer device "PRN": the print spooler, and the port status behind a seam.
#pragma once

struct DosFile;

// Starts the spooler with a pipe to its input, as a text stream (LF as CR LF).
// Null when it cannot be started. closeFile waits for it: non-zero when it
// failed.
DosFile* openPrinter();

constexpr int PRINTER_TIMEOUT = 0x01, PRINTER_IO_ERROR = 0x08, PRINTER_OUT_OF_PAPER = 0x20;
constexpr int PRINTER_FAILURE_MASK = 0x29;

class PrinterStatusSource {
 public:
  virtual ~PrinterStatusSource() = default;
  virtual int status(int port) = 0;
};
// Null restores the default: 0x08 once the spooler's pipe is broken or the
// spooler has ended, else 0.
void setPrinterStatusSource(PrinterStatusSource* source);
int printerStatus(int port);
