// A recorded picture terminal, and keys that come once the terminal shows enough, for tests of the viewer and the pane.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/pictures/picture_terminal.h"

// Records every write; a write that ends by clearing to the end of the line
// is the name row, any other one a picture (or its deletion).
class RecordedTerminal : public PictureTerminal {
 public:
  GraphicsChoice graphics() override { return choice; }
  TerminalGeometry geometry() override { return size; }
  void write(const std::string& bytes) override { writes.push_back(bytes); }

  std::vector<std::string> nameRows() const {
    std::vector<std::string> rows;
    for (const std::string& w : writes)
      if (w.ends_with("\x1b[K")) rows.push_back(w);
    return rows;
  }
  std::vector<std::string> pictures() const {
    std::vector<std::string> drawn;
    for (const std::string& w : writes)
      if (!w.ends_with("\x1b[K") && w != kittyDeleteImages()) drawn.push_back(w);
    return drawn;
  }

  GraphicsChoice choice{GraphicsProtocol::symbols, SymbolColours::trueColour};
  TerminalGeometry size{CellArea{40, 13}, CellPixels{}};
  std::vector<std::string> writes;
};

// Each key comes once the terminal shows that many pictures drawn; until
// then no key is there. The waits asked for are noted.
class DrawnKeys : public KeySource {
 public:
  explicit DrawnKeys(const RecordedTerminal& terminal) : terminal_(terminal) { setKeySource(this); }
  ~DrawnKeys() override { setKeySource(nullptr); }
  void add(std::size_t afterPictures, int code) {
    keys_.emplace_back(
        [this, afterPictures] { return terminal_.pictures().size() >= afterPictures; }, code);
  }
  // The key comes once `ready` holds.
  void addWhen(std::function<bool()> ready, int code) {
    keys_.emplace_back(std::move(ready), code);
  }
  // The key comes once that many name rows are shown.
  void addAfterRows(std::size_t rows, int code) {
    keys_.emplace_back([this, rows] { return terminal_.nameRows().size() >= rows; }, code);
  }

  bool keyWithin(int waitMs) override {
    if (keys_.empty()) throw KeysExhausted{};
    if (keys_.front().first()) return true;
    waits.push_back(waitMs);
    if (++idle_ > 2000) throw KeysExhausted{};  // a picture that never comes
    if (onIdle) onIdle();
    usleep(static_cast<useconds_t>(std::min(waitMs, 5)) * 1000);
    return false;
  }
  int nextKey() override {
    if (keys_.empty()) throw KeysExhausted{};
    const int code = keys_.front().second;
    keys_.pop_front();
    return code;
  }
  bool empty() const { return keys_.empty(); }

  std::vector<int> waits;
  std::function<void()> onIdle;

 private:
  const RecordedTerminal& terminal_;
  std::deque<std::pair<std::function<bool()>, int>> keys_;
  int idle_ = 0;
};
