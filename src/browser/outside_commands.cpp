// The real viewing, rebuild and print commands behind the key loop's seam.
#include "browser/outside_commands.h"

#include "browser/print_command.h"
#include "browser/rebuild_dialogue.h"
#include "browser/view_command.h"

namespace {

class RealCommands : public OutsideCommands {
 public:
  bool viewMarked() override { return viewMarkedPictures(); }
  bool rebuild() override { return rebuildCatalogue(); }
  void print() override { printCatalogue(); }
};

RealCommands realCommands;
// Starts at the real commands, so outsideCommands() works before anything is installed. The
// pointer does not own its object, which must outlive its use here.
OutsideCommands* currentCommands = &realCommands;

}  // namespace

void setOutsideCommands(OutsideCommands* commands) {
  // Null brings the real commands back, so outsideCommands() can dereference without a check.
  currentCommands = commands != nullptr ? commands : &realCommands;
}

OutsideCommands& outsideCommands() { return *currentCommands; }
