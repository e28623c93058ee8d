// The printer device "PRN": the print spooler, and the port status behind a seam.
#pragma once

struct DosFile;

// Starts the spooler, in a session of its own, with a pipe to its input, as a
// text stream in the locale's character set (LocaleText), lines ending in LF. Null when it cannot be started. closeFile waits
// for it: non-zero when it failed or timed out. A spooler that takes no byte
// of the printout for the printer time-out (10 s), or does not end that long
// after it has every byte, has timed out and is stopped (SIGTERM, and
// SIGKILL a second later). A termination signal stops it too, at once.
DosFile* openPrinter();
// The printer time-out in milliseconds; 0 restores the 10 seconds (tests).
void setPrinterTimeout(int milliseconds);

constexpr int PRINTER_TIMEOUT = 0x01, PRINTER_IO_ERROR = 0x08, PRINTER_OUT_OF_PAPER = 0x20;
constexpr int PRINTER_FAILURE_MASK = 0x29;

class PrinterStatusSource {
 public:
  virtual ~PrinterStatusSource() = default;
  virtual int status(int port) = 0;
};
// Null restores the default: 0x01 once the spooler has timed out, 0x08 once
// its pipe is broken or it has ended, else 0.
void setPrinterStatusSource(PrinterStatusSource* source);
int printerStatus(int port);
