// A scripted keyboard that notes what the MessageBox asked or reported at every key read.
#pragma once

#include <string>
#include <vector>

#include "support/scripted_keys.h"

// Gives its keys in order, as ScriptedKeys does, and at each read notes the
// text of the MessageBox's message line when a box is on screen: the
// failures the user acknowledged and the questions answered, in their order.
// Running out of keys throws KeysExhausted.
class KeyReadLog : public ScriptedKeys {
 public:
  KeyReadLog() { setKeySource(this); }
  ~KeyReadLog() override { setKeySource(nullptr); }
  KeyReadLog(const KeyReadLog&) = delete;
  KeyReadLog& operator=(const KeyReadLog&) = delete;

  int nextKey() override;

  // One text per key read that found a box, trailing blanks cut.
  std::vector<std::string> boxTexts;
};

// The text of the MessageBox's message line, trailing blanks cut; empty when
// no box is on screen.
std::string messageBoxText();
