// Benchmarks of the catalogue store: loadCatalogue and writeCatalogue of 700, 10,000 and 100,000 entries, per entry, with peak memory.
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "catalogue/saving.h"
#include "peak_memory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "support/catalogue_fixture.h"
#include "support/scratch_directory.h"

namespace {

// A picture directory holding a catalogue of `entries` pairs.
class PreparedCatalogue {
 public:
  explicit PreparedCatalogue(int entries) : text_(catalogueText(entries)) {
    writeWholeFile(directory_.file("ZANTOR.CAT"), text_);
  }
  // The model, the store and the files reset, the directory settled.
  void settle() const {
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

const PreparedCatalogue& prepared(int entries) {
  static std::map<int, std::unique_ptr<PreparedCatalogue>> catalogues;
  auto& slot = catalogues[entries];
  if (!slot) slot = std::make_unique<PreparedCatalogue>(entries);
  slot->settle();
  return *slot;
}

void perEntry(benchmark::State& state, int entries, const std::string& text) {
  state.counters["entries"] = entries;
  state.counters["time_per_entry"] = benchmark::Counter(
      entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

// The load at start-up: two lines read and two blocks taken an entry, the
// frame drawn. The table of the run before is given back untimed.
void BM_loadCatalogue(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const PreparedCatalogue& file = prepared(entries);
  const PeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    resetCatalogueStore();
    state.ResumeTiming();
    if (loadCatalogue() != StageOutcome::done || catalogue.entryCount != entries)
      state.SkipWithError("not loaded");
  }
  peak.report(state);
  perEntry(state, entries, file.text());
  resetCatalogueStore();
}
BENCHMARK(BM_loadCatalogue)->Arg(700)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The write behind every save: the table into a hidden new file, synced,
// renamed over ZANTOR.CAT, the directory synced, the done beep (silent).
void BM_writeCatalogue(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const PreparedCatalogue& file = prepared(entries);
  if (loadCatalogue() != StageOutcome::done) state.SkipWithError("not loaded");
  const PeakMemory peak;
  for (auto _ : state) {
    if (writeCatalogue() != StageOutcome::done) state.SkipWithError("not written");
  }
  peak.report(state);
  if (readWholeFile(file.file()) != file.text()) state.SkipWithError("written wrong");
  perEntry(state, entries, file.text());
  resetCatalogueStore();
}
BENCHMARK(BM_writeCatalogue)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
