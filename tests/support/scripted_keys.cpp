// The scripted keyboard's queue of codes.
#include "support/scripted_keys.h"

void ScriptedKeys::addText(std::string_view text) {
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

int ScriptedKeys::nextKey() {
  if (codes_.empty()) throw KeysExhausted{};
  int code = codes_.front();
  codes_.pop_front();
  return code;
}
