// The key loop's commands that reach beyond the table and the screen, behind a seam.
#pragma once

// Enter runs the viewers, B builds the catalogue anew from the directory, P
// prints through the spooler. The key loop reaches them through this seam,
// so that it can be driven on its own, with stand-ins for them.
class OutsideCommands {
 public:
  virtual ~OutsideCommands() = default;
  // Enter, the current entry marked: as viewMarkedPictures.
  virtual bool viewMarked() = 0;
  // B: as rebuildCatalogue.
  virtual bool rebuild() = 0;
  // P: as printCatalogue.
  virtual void print() = 0;
};

// Installs the commands (null: the real ones).
void setOutsideCommands(OutsideCommands* commands);
OutsideCommands& outsideCommands();
