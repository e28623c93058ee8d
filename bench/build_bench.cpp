// Benchmarks of the build: buildCatalogue on 700, 10,000 and 100,000 generated GIFs with peak memory, on 1,000 and 10,000 long-named ones, and the header reader on small and huge pictures.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "browser/stage_messages.h"
#include "builder/build_sequence.h"
#include "builder/gif_header.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "peak_memory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/gif_fixture.h"
#include "support/picture_set.h"

namespace {

namespace fs = std::filesystem;

// One directory of generated pictures per size, made once per run under
// /tmp and removed at the end.
class PictureSets {
 public:
  ~PictureSets() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  const std::string& directory(int count, SetNames names = SetNames::dos) {
    makeRoot();
    const std::string key = std::to_string(count) + (names == SetNames::dos ? "" : "-long");
    auto found = directories_.find(key);
    if (found != directories_.end()) return found->second;
    const std::string path = root_ + "/" + key + "/";
    fs::create_directory(path);
    const PictureSetCounts counts = writePictureSet(path, count, names);
    std::fprintf(stderr,
                 "%d pictures in %s: %d icons, %d large (%d with the image past 4096 bytes), %.1f "
                 "GB apparent\n",
                 count, path.c_str(), counts.icons, counts.large, counts.lateImage,
                 static_cast<double>(counts.bytes) / 1e9);
    return directories_[key] = path;
  }
  // The current directory of the builds, where the scan file goes.
  std::string work() { return makeRoot() + "/work"; }
  // Where single pictures for the header reader go.
  std::string headers() { return makeRoot() + "/headers/"; }

 private:
  const std::string& makeRoot() {
    if (root_.empty()) {
      char pattern[] = "/tmp/zantor-bench-XXXXXX";
      if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
      root_ = pattern;
      fs::create_directory(root_ + "/work");
      fs::create_directory(root_ + "/headers");
    }
    return root_;
  }

  std::string root_;
  std::map<std::string, std::string> directories_;
};

PictureSets pictureSets;

void prepareModel(const std::string& directory) {
  resetConsole();
  resetCatalogueStore();
  resetDosFiles();
  resetFileFaults();
  resetProgramFrame();
  setTextMode3();
  setWrapAdvance(0);
  setCursorShape(CURSOR_HIDDEN);
  settlePictureDirectory(directory.c_str());
  showStageReportsInMessageBox();  // the build's messages drawn, as the program has them
}

// One whole build at start-up (no catalogue yet): the scan, the sort and the
// merge, against the screen model. Time and picture bytes read per file,
// and the peak memory.
void buildCatalogueOf(benchmark::State& state, SetNames names) {
  const int files = static_cast<int>(state.range(0));
  const std::string directory = pictureSets.directory(files, names);
  if (chdir(pictureSets.work().c_str()) != 0) {
    state.SkipWithError("no work directory");
    return;
  }
  prepareModel(directory);
  unsigned long long bytes = 0;
  const PeakMemory peak;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(directory + "ZANTOR.CAT");
    fs::remove(directory + "ZANTOR.TMP");
    resetFileFaults();
    state.ResumeTiming();
    buildCatalogue(Descriptions::empty);
    state.PauseTiming();
    bytes += pictureBytesRead();
    state.ResumeTiming();
  }
  peak.report(state);
  if (fs::file_size(directory + "ZANTOR.CAT") < static_cast<std::uintmax_t>(files) * 60)
    state.SkipWithError("the build did not write every picture");
  state.counters["files"] = files;
  state.counters["time_per_file"] = benchmark::Counter(
      files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_read_per_file"] =
      benchmark::Counter(static_cast<double>(bytes) / files, benchmark::Counter::kAvgIterations);
}
void BM_buildCatalogue(benchmark::State& state) { buildCatalogueOf(state, SetNames::dos); }
BENCHMARK(BM_buildCatalogue)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The same pictures under long names: each listed, given its alias, and its
// line ending in its name. The time per file stays as the count grows.
void BM_buildLongNamed(benchmark::State& state) { buildCatalogueOf(state, SetNames::longNames); }
BENCHMARK(BM_buildLongNamed)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// B answered Y over the catalogue of the same long-named pictures: every
// old entry's long name matched to its picture as well.
void BM_rebuildLongNamedKeeping(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string directory = pictureSets.directory(files, SetNames::longNames);
  if (chdir(pictureSets.work().c_str()) != 0) {
    state.SkipWithError("no work directory");
    return;
  }
  prepareModel(directory);
  fs::remove(directory + "ZANTOR.CAT");
  buildCatalogue(Descriptions::empty);
  const auto built = fs::file_size(directory + "ZANTOR.CAT");
  for (auto _ : state) buildCatalogue(Descriptions::kept);
  if (fs::file_size(directory + "ZANTOR.CAT") != built)
    state.SkipWithError("the build did not keep the catalogue");
  state.counters["time_per_file"] = benchmark::Counter(
      files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_rebuildLongNamedKeeping)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The header reader alone on pictures of 1 KB to 50 MB, and on one whose
// image descriptor lies past the first 4096 bytes.
struct HeaderCase {
  const char* name;
  GifLayout layout;
  std::uintmax_t size;
};

std::string headerFile(const HeaderCase& header) {
  const std::string path = pictureSets.headers() + header.name + ".GIF";
  if (!fs::exists(path)) {
    writeFileBytes(path, makeGif(header.layout));
    if (header.size > 0) fs::resize_file(path, header.size);
  }
  return path;
}

HeaderCase headerCase(int which) {
  GifLayout layout;
  layout.width = layout.height = 16;
  layout.packed = 0x87;  // 256 colours: the largest table, 768 bytes
  switch (which) {
    case 0:
      layout.trailing.assign(1024 - makeGif(layout).size(), '\0');
      return {"KB1", layout, 0};
    case 1:
      layout.withImageData = false;
      return {"MB50", layout, 50u << 20};
    default:
      layout.withImageData = false;
      layout.blocks = {gif_fixture::xmpExtension(5000)};
      return {"LATE", layout, 3u << 20};
  }
}

void BM_readGifFacts(benchmark::State& state) {
  const HeaderCase header = headerCase(static_cast<int>(state.range(0)));
  const std::string path = headerFile(header);
  state.SetLabel(std::string(header.name) + ", " + std::to_string(fs::file_size(path)) +
                 " bytes, header " + std::to_string(gifHeaderLength(header.layout)) + " bytes");
  resetFileFaults();
  GifFacts facts;
  for (auto _ : state) {
    if (readGifFacts(path, facts) != 0) state.SkipWithError("not read");
    benchmark::DoNotOptimize(facts);
  }
  state.counters["bytes_read_per_file"] = benchmark::Counter(
      static_cast<double>(pictureBytesRead()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_readGifFacts)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
