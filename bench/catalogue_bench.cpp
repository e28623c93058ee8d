// Benchmarks of the catalogue store: loadCatalogue and writeCatalogue of 700 entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "catalogue/saving.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "support/catalogue_fixture.h"
#include "support/scratch_directory.h"

namespace {

// A picture directory holding a catalogue of 700 pairs, loaded once.
class Catalogue700 {
 public:
  Catalogue700() {
    text_ = catalogueText(700);
    writeWholeFile(directory_.file("ZANTOR.CAT"), text_);
    resetConsole();
    resetCatalogueStore();
    resetDosFiles();
    resetProgramFrame();
    setTextMode3();
    setWrapAdvance(0);
    settlePictureDirectory(directory_.path().c_str());
  }
  const std::string& text() const { return text_; }
  std::string file() const { return directory_.file("ZANTOR.CAT"); }

 private:
  ScratchDirectory directory_;
  std::string text_;
};

Catalogue700& catalogue700() {
  static Catalogue700 prepared;
  return prepared;
}

// The load at start-up: 1,400 lines read, 1,400 blocks taken, the frame drawn.
void BM_loadCatalogue(benchmark::State& state) {
  Catalogue700& prepared = catalogue700();
  for (auto _ : state) {
    state.PauseTiming();
    resetCatalogueStore();  // gives the blocks back
    state.ResumeTiming();
    if (loadCatalogue() != 0 || catalogue.entryCount != 700) state.SkipWithError("not loaded");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(prepared.text().size()));
  state.counters["entries"] = catalogue.entryCount;
}
BENCHMARK(BM_loadCatalogue)->Unit(benchmark::kMicrosecond);

// The write behind every save: the table into a hidden new file, synced,
// renamed over ZANTOR.CAT, the directory synced, the done beep (silent).
void BM_writeCatalogue(benchmark::State& state) {
  Catalogue700& prepared = catalogue700();
  resetCatalogueStore();
  if (loadCatalogue() != 0) state.SkipWithError("not loaded");
  for (auto _ : state) {
    if (!writeCatalogue()) state.SkipWithError("not written");
  }
  if (readWholeFile(prepared.file()) != prepared.text()) state.SkipWithError("written wrong");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(prepared.text().size()));
}
BENCHMARK(BM_writeCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
