// Benchmarks of the list's orders: one step to by name, by date and by size at 100,000 and 1,000,000 entries, and the order's memory per entry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "browser/list_order.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "support/scratch_directory.h"
#include "support/table_fixture.h"

namespace {

// A catalogue as a camera folder's build leaves it: long names under
// aliases in an order unrelated to the names, each with its tail, and
// sizes and dates that vary. The folder itself is empty, so the names come
// from the tails and the cost is the sort's alone.
void fillCameraCatalogue(int entries, const ScratchDirectory& directory) {
  resetConsole();
  resetCatalogueStore();
  resetDosFiles();
  resetProgramFrame();
  setTextMode3();
  settlePictureDirectory(directory.path().c_str());
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(static_cast<std::size_t>(entries));
  for (int n = 0; n < entries; ++n) {
    const unsigned scrambled = static_cast<unsigned>(n) * 2654435761u % 1000000007u;
    char line[128];
    std::snprintf(line, sizeof line,
                  "HO~%05X GIF  89a  640x480x256 GS  %7u  %02u-%02u-%02u  %2u:%02u%c  "
                  "photo_%07u.g\n",
                  static_cast<unsigned>(n) & 0xFFFFF, scrambled % 9000000 + 1000,
                  1 + scrambled % 12, 1 + scrambled % 28, scrambled % 100, 1 + scrambled % 12,
                  scrambled % 60, scrambled % 2 ? 'a' : 'p', scrambled % 10000000);
    pairs.emplace_back(line, "  \n");
  }
  fillEntryTable(pairs);
}

void stepTo(benchmark::State& state, ListOrder order) {
  const int entries = static_cast<int>(state.range(0));
  ScratchDirectory directory;
  fillCameraCatalogue(entries, directory);
  for (auto _ : state) {
    applyListOrder(order);
    benchmark::DoNotOptimize(catalogue.shownOrder.data());
    state.PauseTiming();
    applyListOrder(ListOrder::catalogued);
    state.ResumeTiming();
  }
  applyListOrder(order);
  state.counters["entries"] = entries;
  state.counters["order_bytes_per_entry"] =
      static_cast<double>(catalogue.shownOrder.capacity() * sizeof(int32_t)) / entries;
  releaseEntries();
  resetCatalogueStore();
}

void byName(benchmark::State& state) { stepTo(state, ListOrder::byName); }
void byDate(benchmark::State& state) { stepTo(state, ListOrder::byDate); }
void bySize(benchmark::State& state) { stepTo(state, ListOrder::bySize); }

BENCHMARK(byName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(byDate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(bySize)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
