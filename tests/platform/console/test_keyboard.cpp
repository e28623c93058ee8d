// Key reads above the key source: a paste is never read as keys.
#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "support/scripted_keys.h"

namespace {

int refusals = 0;
void countRefusal() { ++refusals; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    refusals = 0;
    setKeySource(&keys);
    setPasteRefusal(countRefusal);
  }
  void TearDown() override {
    setKeySource(nullptr);
    setPasteRefusal(nullptr);
  }
  ScriptedKeys keys;
};

// Pasted letters that are commands ("b", "e", "w") are read to the paste's
// end and dropped; each paste is refused once, however long.
TEST_F(KeyboardTest, AKeyReadDropsEveryPasteWholeAndRefusesItOnce) {
  keys.addPaste("bew\r\ny");
  keys.addPaste(std::string(600, 'b').c_str());
  keys.add('x');
  keys.add(0);
  keys.add(72);
  EXPECT_EQ(readKey(), 'x');
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), 72);
  EXPECT_EQ(refusals, 2);
}

TEST_F(KeyboardTest, AnInputReadGivesThePasteAsItCame) {
  keys.add('a');
  keys.addPaste("b\r");
  const int expected[] = {'a', PASTE_BEGIN, 'b', '\r', PASTE_END};
  for (int code : expected) EXPECT_EQ(readInputCode(), code);
  EXPECT_EQ(refusals, 0);
}

}  // namespace
