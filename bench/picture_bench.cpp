// Benchmarks of pictures: key to flush with the pane beside the list on and off, and the highlight at rest to the pane's picture drawn, for 320x200, 1024x768 and 4000x3000 pictures, on a 120x40 pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "browser/page_list.h"
#include "browser/picture_pane.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/pictures/picture_terminal.h"
#include "platform/system/signals.h"
#include "platform/terminal/sequence_output.h"
#include "platform/terminal/terminal_display.h"
#include "support/gif_encoder.h"
#include "support/scratch_directory.h"
#include "support/table_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The far end of a 120x40 pseudo-terminal: a thread reads and drops it all.
struct Pty {
  Pty() {
    struct winsize size {};
    size.ws_row = 40;
    size.ws_col = 120;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    std::thread([m = master] {
      char chunk[65536];
      while (read(m, chunk, sizeof chunk) > 0) {
      }
    }).detach();
  }
  int master = -1, slave = -1;
};

// Pictures drawn as blocks onto the pseudo-terminal; counts them.
class PtyPictures : public PictureTerminal {
 public:
  explicit PtyPictures(int descriptor) : descriptor_(descriptor) {}
  GraphicsChoice graphics() override {
    return GraphicsChoice{GraphicsProtocol::symbols, SymbolColours::trueColour, true};
  }
  TerminalGeometry geometry() override { return TerminalGeometry{CellArea{120, 40}, CellPixels{}}; }
  void write(const std::string& bytes) override {
    writeWholeSequence(descriptor_, bytes);
    if (bytes.find("38;2;") != std::string::npos || bytes.find("48;2;") != std::string::npos)
      ++pictures;
  }
  int pictures = 0;

 private:
  int descriptor_;
};

// A key source whose key is there once `ready` holds. Once armed, it notes
// when it is first asked for a key or whether one is there: that comes
// after the display's flush.
class Keys : public KeySource {
 public:
  std::function<bool()> ready = [] { return true; };
  Clock::time_point firstAsked{};
  bool armed = false;
  bool keyWithin(int waitMs) override {
    note();
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, 1)));
    return false;
  }
  int nextKey() override {
    note();
    return 'x';
  }

 private:
  void note() {
    if (!armed) return;
    firstAsked = Clock::now();
    armed = false;
  }
};

struct Setup {
  Setup() {
    setenv("TERM", "xterm-256color", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    installSignalHandlers();
    display = std::make_unique<TerminalDisplay>(pty.slave);
    setDisplay(display.get());
    pictures = std::make_unique<PtyPictures>(pty.slave);
    setPictureTerminal(pictures.get());
    setKeySource(&keys);
    resetConsole();
    resetCatalogueStore();
    resetProgramFrame();
    const int sizes[][2] = {{320, 200}, {1024, 768}, {4000, 3000}};
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 3; ++i) {
      GifPicture picture;
      picture.width = static_cast<uint16_t>(sizes[i][0]);
      picture.height = static_cast<uint16_t>(sizes[i][1]);
      // 256 colours, as a photograph has.
      for (uint32_t c = 0; c < 256; ++c) picture.globalTable.push_back(c * 0x010101u ^ 0x3F0000u);
      GifImage image = filledImage(picture.width, picture.height, 0);
      for (std::size_t p = 0; p < image.indices.size(); ++p)
        image.indices[p] = static_cast<uint8_t>(p / 97 + p % picture.width / 4);
      picture.images = {image};
      const std::string name = "P" + std::to_string(i);
      writeWholeFile(directory.file(name + ".GIF"), encodeGif(picture));
      entries.emplace_back(makeEntryLine(name), makeDescriptionLine("A picture"));
    }
    for (int i = 3; i < 30; ++i)
      entries.emplace_back(makeEntryLine("Q" + std::to_string(i)), makeDescriptionLine(""));
    settlePictureDirectory((directory.path() + "/").c_str());
    fillEntryTable(entries);
    setTextMode3();
    setWrapAdvance(0);
    setCursorShape(CURSOR_HIDDEN);
    display->enterFullScreen(console);
    drawCatalogueFrame();
    drawPageList();
    highlightEntry();
    display->flush(console);
  }
  // Down to row `row` as the key loop does it.
  void moveTo(int row) {
    unhighlightEntry();
    catalogue.listCursor.row = row;
    highlightEntry();
  }

  Pty pty;
  ScratchDirectory directory;
  std::unique_ptr<TerminalDisplay> display;
  std::unique_ptr<PtyPictures> pictures;
  Keys keys;
};

Setup& setup() {
  static Setup prepared;
  return prepared;
}

// Down between entries without pictures (Q3..Q9): the time from the key's
// change of the model to the flush of it, the pane on or off.
void BM_keyToFlush(benchmark::State& state) {
  Setup& s = setup();
  setPaneWanted(state.range(0) != 0);
  int row = 3;
  s.moveTo(row);
  s.keys.ready = [] { return true; };
  readKeyBesidePane();
  for (auto _ : state) {
    row = row == 9 ? 3 : row + 1;
    const Clock::time_point key = Clock::now();
    s.keys.armed = true;
    s.moveTo(row);
    readKeyBesidePane();  // asks the keys only after the flush
    state.SetIterationTime(std::chrono::duration<double>(s.keys.firstAsked - key).count());
  }
  setPaneWanted(true);
}
BENCHMARK(BM_keyToFlush)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pane")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The highlight comes to rest on picture `range(0)` (0: 320x200, 1:
// 1024x768, 2: 4000x3000), from an entry without one; the time until the
// pane's picture has been written. Nothing comes from the cache.
void BM_restToPicture(benchmark::State& state) {
  Setup& s = setup();
  setPaneWanted(true);
  const int target = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    resetPane();
    s.moveTo(5);
    s.keys.ready = [] { return true; };
    readKeyBesidePane();
    state.ResumeTiming();
    const int before = s.pictures->pictures;
    const Clock::time_point rest = Clock::now();
    s.moveTo(target);
    s.keys.ready = [&] { return s.pictures->pictures > before; };
    readKeyBesidePane();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - rest).count());
  }
}
BENCHMARK(BM_restToPicture)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("picture")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
