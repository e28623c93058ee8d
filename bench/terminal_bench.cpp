// Benchmarks of the terminal: bytes written against the addressed minimum, and time from key to flush, for navigation keys, Find and a full redraw, on a pseudo-terminal, over catalogues of up to 100,000 entries.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/entry_search.h"
#include "browser/key_loop.h"
#include "browser/list_order.h"
#include "browser/page_list.h"
#include "browser/search_names.h"
#include "builder/entry_line.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/long_named_pictures.h"
#include "platform/system/signals.h"
#include "platform/terminal/terminal_display.h"
#include "platform/text/cp437.h"
#include "support/table_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A byte string the display never writes: once the reader has seen it, it
// has counted every byte written before it.
const std::string MARK = "\x01zantor-bench-mark\x01";

// The far end of the pseudo-terminal: a thread reads everything the
// display writes and counts it.
class PtyTap {
 public:
  PtyTap() {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    std::thread([this] { readAll(); }).detach();
  }
  int slave() const { return slave_; }

  // Bytes the display wrote so far; waits until all of them have been read.
  unsigned long long written() {
    std::unique_lock<std::mutex> lock(mutex_);
    const unsigned long long wanted = marks_ + 1;
    lock.unlock();
    const char* bytes = MARK.data();
    std::size_t left = MARK.size();
    while (left > 0) {
      ssize_t done = write(slave_, bytes, left);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) throw std::runtime_error("write to the terminal failed");
      bytes += done;
      left -= static_cast<std::size_t>(done);
    }
    lock.lock();
    seen_.wait(lock, [&] { return marks_ >= wanted; });
    return bytes_ - marks_ * MARK.size();
  }

 private:
  void readAll() {
    std::string tail;
    char chunk[65536];
    for (;;) {
      ssize_t count = read(master_, chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return;
      std::string data = tail + std::string(chunk, static_cast<std::size_t>(count));
      unsigned long long found = 0;
      for (std::size_t at = data.find(MARK); at != std::string::npos;
           at = data.find(MARK, at + MARK.size()))
        ++found;
      tail = data.size() >= MARK.size() ? data.substr(data.size() - (MARK.size() - 1)) : data;
      std::lock_guard<std::mutex> lock(mutex_);
      bytes_ += static_cast<unsigned long long>(count);
      marks_ += found;
      if (found > 0) seen_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::mutex mutex_;
  std::condition_variable seen_;
  unsigned long long bytes_ = 0, marks_ = 0;
};

// The browser on the pseudo-terminal: a catalogue (700 entries until a
// benchmark asks for another size), the frame, the first page and the
// highlight, as after start-up.
struct Browser {
  Browser() {
    setenv("TERM", "xterm-256color", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    installSignalHandlers();
    display = std::make_unique<TerminalDisplay>(tap.slave());
    setDisplay(display.get());
    resetConsole();
    resetCatalogueStore();
    resetProgramFrame();
    settlePictureDirectory("/tmp/pictures/");
    fillNumberedEntries(700);
    setTextMode3();
    setWrapAdvance(0);
    setCursorShape(CURSOR_HIDDEN);
    drawCatalogueFrame();
  }
  // A catalogue of `entries` entries, the frame counting them.
  void holdEntries(int entries) {
    if (catalogue.entryCount == entries) return;
    fillNumberedEntries(entries);
    drawCatalogueFrame();
  }
  // Page and row put right, the page drawn and shown, nothing pending.
  void showPage(int page, int row) {
    catalogue.listCursor = ListCursor{page, row};
    drawPageList();
    highlightEntry();
    display->flush(console);
    tap.written();
  }

  PtyTap tap;
  std::unique_ptr<TerminalDisplay> display;
};

Browser& browser() {
  static Browser prepared;
  return prepared;
}

using Cells = std::vector<ScreenCell>;

Cells shownCells() {
  return Cells(&console.cells[0][0], &console.cells[0][0] + SCREEN_ROWS * SCREEN_COLUMNS);
}

std::size_t utf8Length(char32_t character) {
  return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

std::size_t decimalLength(int value) { return value < 10 ? 1 : value < 100 ? 2 : 3; }

// The fewest bytes that bring a terminal from `before` to `after`: the
// changed cells' glyphs in UTF-8, one cursor address (ESC [ row ; column H)
// per run of changed cells in a row, and one attribute sequence (ESC [ 3x ;
// 4y m, eight bytes) per change of attribute along the runs, the first run
// included, since the terminal's attribute at the start of a flush is not
// known.
std::size_t addressedMinimum(const Cells& before, const Cells& after) {
  std::size_t bytes = 0;
  int attribute = -1;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    bool inRun = false;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const ScreenCell& was = before[row * SCREEN_COLUMNS + column];
      const ScreenCell& is = after[row * SCREEN_COLUMNS + column];
      const bool changed = was.glyph != is.glyph || was.attribute != is.attribute;
      if (changed && !inRun) bytes += 4 + decimalLength(row + 1) + decimalLength(column + 1);
      inRun = changed;
      if (!changed) continue;
      if (is.attribute != attribute) bytes += 8;
      attribute = is.attribute;
      bytes += utf8Length(cp437ToUnicode(is.glyph));
    }
  }
  return bytes;
}

// Gives the key loop one key, then Esc. The time runs from the key's last
// code to the loop's next key read, which comes after the display's flush;
// the bytes are those the terminal received meanwhile.
class TimedKey : public KeySource {
 public:
  // `resized`: a SIGWINCH comes with the key, so the flush after it draws
  // the whole screen anew.
  TimedKey(PtyTap& tap, std::vector<int> key, bool resized)
      : tap_(tap), codes_(std::move(key)), resized_(resized) {
    measured_ = codes_.size() - 1;
    codes_.push_back(27);
  }
  int nextKey() override {
    if (next_ == measured_ + 1) {
      end_ = Clock::now();
      bytes_ = tap_.written() - bytes_;
      after_ = shownCells();
    }
    if (next_ == measured_) {
      bytes_ = tap_.written();
      if (resized_) raise(SIGWINCH);
      start_ = Clock::now();
    }
    return codes_.at(next_++);
  }
  double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }
  unsigned long long bytes() const { return bytes_; }
  // The screen once the key's flush had gone out.
  const Cells& after() const { return after_; }

 private:
  PtyTap& tap_;
  std::vector<int> codes_;
  bool resized_;
  std::size_t measured_ = 0, next_ = 0;
  Clock::time_point start_, end_;
  unsigned long long bytes_ = 0;
  Cells after_;
};

struct KeyCase {
  int page, row;         // where the highlight stands before the key
  std::vector<int> key;  // the key's codes; the time runs from the last of them
  bool resized;          // a SIGWINCH before the key: the flush redraws everything
  int pageAfter, rowAfter;
  int entries = 700;
  ListOrder order = ListOrder::catalogued;  // the order the list shows
};

void runKey(benchmark::State& state, const KeyCase& key) {
  Browser& shown = browser();
  shown.holdEntries(key.entries);
  applyListOrder(key.order);
  unsigned long long bytes = 0, minimum = 0;
  for (auto _ : state) {
    shown.showPage(key.page, key.row);
    const Cells before = shownCells();
    TimedKey timed(shown.tap, key.key, key.resized);
    setKeySource(&timed);
    runKeyLoop();
    setKeySource(nullptr);
    state.SetIterationTime(timed.seconds());
    bytes += timed.bytes();
    minimum += addressedMinimum(before, timed.after());
    if (catalogue.listCursor.page != key.pageAfter || catalogue.listCursor.row != key.rowAfter)
      state.SkipWithError("the key went elsewhere");
  }
  state.counters["bytes_written"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["entries"] = key.entries;
  // A redraw writes every cell whatever changed: it has no such minimum.
  if (key.resized) return;
  state.counters["addressed_minimum"] =
      benchmark::Counter(static_cast<double>(minimum), benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = minimum == 0 ? 0 : static_cast<double>(bytes) / minimum;
}

void BM_downWithinPage(benchmark::State& state) {
  runKey(state, {0, 3, {0, KEY_DOWN}, false, 0, 4});
}
void BM_downAcrossPage(benchmark::State& state) {
  runKey(state, {0, 9, {0, KEY_DOWN}, false, 1, 0});
}
void BM_pageDown(benchmark::State& state) {
  runKey(state, {0, 3, {0, KEY_PAGE_DOWN}, false, 1, 3});
}
// A key without a command (the error beep and the highlight again) right
// after a resize: the whole screen is drawn anew.
void BM_fullRedraw(benchmark::State& state) { runKey(state, {0, 3, {0, KEY_LEFT}, true, 0, 3}); }

// The same keys with the list by name (P0, P1, P2 ... P10 ...): every
// position reads its entry through the order, and costs what it costs in
// catalogue order.
void BM_downWithinPageByName(benchmark::State& state) {
  runKey(state, {0, 3, {0, KEY_DOWN}, false, 0, 4, 700, ListOrder::byName});
}
void BM_downAcrossPageByName(benchmark::State& state) {
  runKey(state, {0, 9, {0, KEY_DOWN}, false, 1, 0, 700, ListOrder::byName});
}
void BM_pageDownByName(benchmark::State& state) {
  runKey(state, {0, 3, {0, KEY_PAGE_DOWN}, false, 1, 3, 700, ListOrder::byName});
}

BENCHMARK(BM_downWithinPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_downWithinPageByName)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_downAcrossPageByName)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pageDownByName)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_downAcrossPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pageDown)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fullRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The keys at every size: each costs one page drawn, wherever the page is.
int lastPage(int entries) { return (entries - 1) / 10; }
int lastRow(int entries) { return (entries - 1) % 10; }

// End from the first page to the last entry.
void BM_end(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  runKey(state, {0, 3, {0, KEY_END}, false, lastPage(entries), lastRow(entries), entries});
}
// Home from the last entry to the first.
void BM_home(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  runKey(state, {lastPage(entries), lastRow(entries), {0, KEY_HOME}, false, 0, 0, entries});
}
// Page Down from the middle of the catalogue to the page after it.
void BM_pageDownAt(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const int middle = entries / 20;
  runKey(state, {middle, 3, {0, KEY_PAGE_DOWN}, false, middle + 1, 3, entries});
}

// The name typed after "/", then Enter, from which the time runs.
std::vector<int> findKeys(const std::string& name) {
  std::vector<int> codes = {'/'};
  for (char c : name) codes.push_back(static_cast<unsigned char>(c));
  codes.push_back(KEY_ENTER);
  return codes;
}
// A name that none has: the whole catalogue is searched, round to the
// current entry, then the error beep (silent here) and the page again.
void BM_findNoMatch(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  runKey(state, {0, 3, findKeys("QQ"), false, 0, 3, entries});
}
// The last entry's name from the first page: all but one entry searched,
// and the last page drawn.
void BM_findLast(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string last = "P" + std::to_string(entries - 1) + " ";
  runKey(state, {0, 3, findKeys(last), false, lastPage(entries), lastRow(entries), entries});
}

// Words that no description holds, typed after "S": every description
// searched, round to the current entry, then the page again. It is measured
// against one pass over the descriptions and two page draws.
void BM_searchNoMatch(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::vector<int> codes = {'S', 'Q', 'Q', 'x', KEY_ENTER};
  runKey(state, {0, 3, codes, false, 0, 3, entries});
}

// The worst case for the signs: words none holds whose every byte and pair
// of bytes each description holds ("Picture 12" holds "ur", "re", "e ",
// " P", "Pi", "ic" and "ct", not "ure Pict"), so that every description is
// read in full.
void BM_searchNoMatchEveryCandidate(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::vector<int> codes = {'S'};
  for (char c : std::string("ure Pict")) codes.push_back(c);
  codes.push_back(KEY_ENTER);
  runKey(state, {0, 3, codes, false, 0, 3, entries});
}

// Long-named pictures img_20240101_000000.gif and on, each entry line
// carrying the first 16 characters of the 23-character name, so that every
// entry has a real name to search as well as a description. With
// `inFolder`, the pictures are there (empty files in a folder of their
// own, its names last changed an hour ago) and each line holds its
// picture's alias; else none is, and each line an alias of its own.
class LongNamedCatalogue {
 public:
  LongNamedCatalogue(int entries, bool inFolder) {
    std::vector<std::string> names;
    for (int n = 0; n < entries; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "img_20240101_%06d.gif", n);
      names.emplace_back(name);
    }
    std::map<std::string, std::string> aliases;
    if (inFolder) {
      char folder[] = "/tmp/zantor-bench-XXXXXX";
      if (mkdtemp(folder) == nullptr) return;
      folder_ = std::string(folder) + "/";
      for (const std::string& name : names) {
        const int file = open((folder_ + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (file >= 0) close(file);
      }
      std::vector<LongNamedPicture> pictures;
      findLongNamedPictures(folder_, pictures);
      for (const LongNamedPicture& picture : pictures)
        aliases[picture.longName] = picture.found.name;
      const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
      utimensat(AT_FDCWD, folder, anHourAgo, 0);
      settlePictureDirectory(folder_.c_str());
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = 0; n < entries; ++n) {
      char alias[16];
      std::snprintf(alias, sizeof alias, "IM~%05d", n);
      const auto found = aliases.find(names[static_cast<std::size_t>(n)]);
      const std::string base =
          found == aliases.end() ? alias : found->second.substr(0, found->second.find('.'));
      pairs.emplace_back(withLongNameTail(makeEntryLine(base), names[static_cast<std::size_t>(n)]),
                         makeDescriptionLine("Picture " + std::to_string(n)));
    }
    fillEntryTable(pairs);
    drawCatalogueFrame();
  }
  // The other benchmarks go by the count alone: they get numbered entries
  // back, and the directory without pictures.
  ~LongNamedCatalogue() {
    fillNumberedEntries(catalogue.entryCount);
    settlePictureDirectory("/tmp/pictures/");
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool ready(bool inFolder) const { return !inFolder || !folder_.empty(); }

 private:
  std::string folder_;
};

// S without a match over long-named pictures (argument 1: in the folder
// or not): every description and every real name searched. The names are
// worked out before the timing, as the first search after a load does
// (BM_searchNamesWorkedOut), and kept for the searches timed.
void BM_searchNoMatchLongNamed(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const bool inFolder = state.range(1) != 0;
  LongNamedCatalogue held(entries, inFolder);
  if (!held.ready(inFolder)) {
    state.SkipWithError("no folder for the pictures");
    return;
  }
  benchmark::DoNotOptimize(currentSearchNames().namesSize());
  std::vector<int> codes = {'S', 'Q', 'Q', 'x', KEY_ENTER};
  runKey(state, {0, 3, codes, false, 0, 3, entries});
}

// What the first search after a load costs on top: the real names worked
// out from the entry lines and, for the pictures in the folder, its listing.
void BM_searchNamesWorkedOut(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const bool inFolder = state.range(1) != 0;
  LongNamedCatalogue held(entries, inFolder);
  if (!held.ready(inFolder)) {
    state.SkipWithError("no folder for the pictures");
    return;
  }
  for (auto _ : state) {
    resetSearchNames();
    benchmark::DoNotOptimize(currentSearchNames().namesSize());
  }
}

// One pass over the descriptions, each block read to its end: what a search
// of the words cannot do without.
std::size_t descriptionPass() {
  std::size_t sum = 0;
  for (int n = 0; n < catalogue.entryCount; ++n)
    sum += strnlen(entryAt(n).descriptionBlock, LINE_SIZE);
  return sum;
}

// The pass run again and again: the blocks stay in the caches between runs.
void BM_descriptionPass(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  browser().holdEntries(entries);
  for (auto _ : state) benchmark::DoNotOptimize(descriptionPass());
  state.counters["entries"] = entries;
}

// Types the words of BM_searchNoMatch after S, and where that benchmark's
// Enter would come, runs the pass instead, timed from the same moment (the
// terminal has read everything): the pass as S finds the machine. Esc then
// gives the words up, and a second Esc ends the key loop.
class PassAtEnter : public KeySource {
 public:
  explicit PassAtEnter(PtyTap& tap) : tap_(tap) {}
  int nextKey() override {
    if (next_ == ENTER_AT) {
      tap_.written();
      const Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(descriptionPass());
      seconds_ = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return codes_.at(next_++);
  }
  double seconds() const { return seconds_; }

 private:
  static constexpr std::size_t ENTER_AT = 4;
  PtyTap& tap_;
  std::vector<int> codes_ = {'S', 'Q', 'Q', 'x', 27, 27};
  std::size_t next_ = 0;
  double seconds_ = 0;
};

void BM_descriptionPassAfterKey(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  Browser& shown = browser();
  shown.holdEntries(entries);
  for (auto _ : state) {
    shown.showPage(0, 3);
    PassAtEnter keys(shown.tap);
    setKeySource(&keys);
    runKeyLoop();
    setKeySource(nullptr);
    state.SetIterationTime(keys.seconds());
  }
  state.counters["entries"] = entries;
}

// The search's own pass over the descriptions, back to back as
// BM_descriptionPass is: S without its keys, its box and its page, for the
// comparison of the two loops in the same state.
void BM_descriptionSearch(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  browser().holdEntries(entries);
  for (auto _ : state) {
    EntryMatcher matcher(SearchKind::words, "QQx");
    if (matcher.firstMatchAt(0, catalogue.entryCount) >= 0)
      state.SkipWithError("the words were found");
  }
  state.counters["entries"] = entries;
}

// The least any search must do: one pass over the entries, touching each
// entry's block once. With a page drawn (Page Down) it is the bound Find is
// measured against.
void BM_linearPass(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  browser().holdEntries(entries);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int n = 0; n < catalogue.entryCount; ++n)
      sum += static_cast<unsigned char>(entryAt(n).entryBlock[0]);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["entries"] = entries;
}

BENCHMARK(BM_end)->Arg(700)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_home)->Arg(700)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_pageDownAt)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_findNoMatch)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_searchNoMatch)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_searchNoMatchEveryCandidate)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_searchNoMatchLongNamed)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_searchNamesWorkedOut)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_descriptionPass)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_descriptionPassAfterKey)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_descriptionSearch)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_findLast)
    ->Arg(700)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_linearPass)->Arg(700)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
