// build-once DIR: one whole catalogue build of DIR against the screen model, with no terminal, then exit.
#include <cstdio>
#include <string>

#include "browser/stage_messages.h"
#include "builder/build_sequence.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

// Answers every "Press any key" of a failure, so the build runs to its end
// and removes its scan file, and tells what the MessageBox showed.
class FailureKeys : public KeySource {
 public:
  int nextKey() override {
    std::string text;
    for (int column = 22; column < 60; ++column)
      text += static_cast<char>(console.cells[11][column - 1].glyph);
    text.erase(text.find_last_not_of(' ') + 1);
    std::fprintf(stderr, "build-once: %s\n", text.c_str());
    ++failures;
    return ' ';
  }
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: build-once DIR\n");
    return 2;
  }
  // The default seams otherwise: no display, no speaker, no pauses, and
  // standard output reaches only the model.
  FailureKeys keys;
  setKeySource(&keys);
  setTextMode3();
  setWrapAdvance(0);
  setCursorShape(CURSOR_HIDDEN);
  settlePictureDirectory(argv[1]);
  // The messages in the MessageBox, where the failure keys read them.
  showStageReportsInMessageBox();
  buildCatalogue(Descriptions::empty);
  setKeySource(nullptr);
  return keys.failures == 0 ? 0 : 1;
}
