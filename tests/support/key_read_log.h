// A scripted keyboard that notes what the MessageBox asked or reported at every key read.
#pragma once

#include <string>
#include <vector>

#include "platform/keyboard.h"

// Gives its keys in order, like ScriptedKeys, and at each read notes the
// text of the MessageBox's message line when a box is on screen: the
// failures the user acknowledged and the questions answered, in their order.
// Running out of keys throws KeysExhausted.
class KeyReadLog : public KeySource {
 public:
  KeyReadLog() { setKeySource(this); }
  ~KeyReadLog() override { setKeySource(nullptr); }
  KeyReadLog(const KeyReadLog&) = delete;
  KeyReadLog& operator=(const KeyReadLog&) = delete;

  void add(int code) { codes_.push_back(code); }
  void addText(const std::string& text);
  void addExtended(int scanCode);
  bool empty() const { return next_ >= codes_.size(); }
  int nextKey() override;

  // One text per key read that found a box, trailing blanks cut.
  std::vector<std::string> boxTexts;

 private:
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

// The text of the MessageBox's message line, trailing blanks cut; empty when
// no box is on screen.
std::string messageBoxText();
