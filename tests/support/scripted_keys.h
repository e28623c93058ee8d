// A keyboard that tests script: the codes it is given, in order, then KeysExhausted; actions at chosen reads.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/console/keyboard.h"

// Running out of keys throws KeysExhausted, so a test never waits forever.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::deque<int> codes) : codes_(std::move(codes)) {}
  void add(int code) { codes_.push_back(code); }
  void addText(std::string_view text);
  void addExtended(int scanCode);
  // The text between the two markers of a paste.
  void addPaste(std::string_view text);
  // Runs `action` when the program reads the next code added from here on,
  // before that code is given: the screen is then as the user sees it while
  // the program waits for that key.
  void atNextKey(std::function<void()> action);
  bool empty() const { return codes_.empty(); }
  int nextKey() override;

 private:
  std::deque<int> codes_;
  std::size_t taken_ = 0;  // codes read so far
  // Each action with the number of codes read before it runs.
  std::deque<std::pair<std::size_t, std::function<void()>>> actions_;
};
