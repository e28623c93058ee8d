// The rebuild command: unsaved edits offered for saving, the include question, the build and the load.
#include "browser/rebuild_dialogue.h"

#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "screen/message_box.h"

bool rebuildCatalogue() {
  // Descriptions edited since the last save are not in the catalogue file
  // that the build copies, so they are offered for saving first. Esc there
  // cancels the rebuild, and a save that fails abandons it.
  if (catalogue.editCount != 0) {
    messageSaveQuestion();
    const Answer save = readAnswer();
    if (save == Answer::cancel) return false;
    if (save == Answer::yes) {
      if (saveChanges() != StageOutcome::done) return false;
      catalogue.editCount = 0;
    }
  }
  messageIncludeQuestion();
  const Answer include = readAnswer();
  if (include == Answer::cancel) return false;
  releaseEntries();
  buildCatalogue(include == Answer::yes ? Descriptions::kept : Descriptions::empty);
  loadCatalogue();
  return true;
}
