// A keyboard that tests script: the codes it is given, in order, then KeysExhausted.
#pragma once

#include <deque>
#include <string_view>

#include "platform/keyboard.h"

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
  bool empty() const { return codes_.empty(); }
  int nextKey() override;

 private:
  std::deque<int> codes_;
};
