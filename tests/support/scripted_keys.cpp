// The scripted keyboard's queue of codes, and the actions run at chosen reads.
#include "support/scripted_keys.h"

void ScriptedKeys::addText(std::string_view text) {
  // Read as unsigned char, a byte above 0x7F is queued as 128 to 255, not as a negative code.
  for (unsigned char code : text) codes_.push_back(code);
}

void ScriptedKeys::addExtended(int scanCode) {
  codes_.push_back(0);
  codes_.push_back(scanCode);
}

void ScriptedKeys::addPaste(std::string_view text) {
  codes_.push_back(PASTE_BEGIN);
  addText(text);
  codes_.push_back(PASTE_END);
}

void ScriptedKeys::atNextKey(std::function<void()> action) {
  // The position counts from the first code ever read: with 3 taken and 2 queued, the action runs
  // once 5 are taken.
  actions_.emplace_back(taken_ + codes_.size(), std::move(action));
}

int ScriptedKeys::nextKey() {
  while (!actions_.empty() && actions_.front().first == taken_) {
    // Taken off the queue before it runs, so an action may itself call atNextKey.
    const std::function<void()> action = std::move(actions_.front().second);
    actions_.pop_front();
    action();
  }
  if (codes_.empty()) throw KeysExhausted{};
  int code = codes_.front();
  codes_.pop_front();
  ++taken_;
  return code;
}
