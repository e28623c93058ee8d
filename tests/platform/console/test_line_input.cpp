// Line input: typing, erasing, pastes and refused characters, echoed at the cursor.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/line_input.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

namespace {

// Feeds scripted key codes to the line input and checks what it stores, what it echoes and how it
// ends. The caller puts the capacity in byte 0 of the buffer; the input leaves the length in byte
// 1 and the text from byte 2 on. A key source must be set before the read, and the keys left over
// afterwards show whether the input stopped where it should. An extended key arrives as a 0
// followed by its code, and a paste stands between PASTE_BEGIN and PASTE_END.
struct LineInputCase {
  const char* name;
  std::deque<int> keys;
  std::string stored;
  int cursorColumn;
};

class LineInputTest : public ConsoleTest, public ::testing::WithParamInterface<LineInputCase> {};

TEST_P(LineInputTest, StoresAndEchoes) {
  const LineInputCase& c = GetParam();
  ScriptedKeys keys(c.keys);
  setKeySource(&keys);
  setWrapAdvance(0);
  setWindow(1, 3, 80, 22);
  // Row 2 of a window that starts at row 3 is screen row 4, where the echo is looked for below.
  moveCursor(12, 2);
  char buffer[80] = {};
  // The capacity counts one place more than the text may fill: with 5, typing "abcdef" stores
  // "abcd".
  buffer[0] = 5;
  lineInput(buffer);
  EXPECT_EQ(static_cast<int>(buffer[1]), static_cast<int>(c.stored.size()));
  EXPECT_EQ(std::string(buffer + 2), c.stored);
  // Compares six cells, padded with blanks, so an erased character still on the screen or an
  // echoed one that was not stored shows up. No case stores more than four characters, so the
  // padding length stays positive.
  EXPECT_EQ(screenText(12, 4, 6), (c.stored + std::string(6 - c.stored.size(), ' ')));
  EXPECT_EQ(console.cursorColumn, c.cursorColumn);
  EXPECT_TRUE(keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Console, LineInputTest,
    ::testing::Values(
        LineInputCase{"EnterAlone", {13}, "", 12},
        LineInputCase{"CapacityLessOne", {'a', 'b', 'c', 'd', 'e', 'f', 13}, "abcd", 16},
        LineInputCase{"Backspace", {'a', 'b', 8, 'c', 13}, "ac", 14},
        LineInputCase{"BackspaceAtStart", {8, 0, 75, 'x', 13}, "x", 13},
        LineInputCase{"LeftErases", {'a', 'b', 0, 75, 13}, "a", 13},
        LineInputCase{"OtherExtendedIgnored", {'a', 0, 77, 0, 71, 0, 79, 'b', 13}, "ab", 14},
        LineInputCase{"EscapeIsACharacter", {27, 13}, "\x1b", 13},
        // A paste is typed, its control codes dropped, up to the capacity.
        LineInputCase{"PasteIsTyped", {PASTE_BEGIN, 'a', 0x82, PASTE_END, 13}, "a\x82", 14},
        LineInputCase{"PastedControlsAreDropped",
                      {PASTE_BEGIN, 'a', 13, 10, 27, 9, 8, 0x7F, 0, 1, 'b', PASTE_END, 13},
                      "ab",
                      14},
        LineInputCase{"PasteUpToTheCapacity",
                      {'x', PASTE_BEGIN, 'a', 'b', 'c', 'd', PASTE_END, 'e', 13},
                      "xabc",
                      16},
        LineInputCase{"KeysAfterAPaste", {PASTE_BEGIN, 'a', 'b', PASTE_END, 8, 'c', 13}, "ac", 14},
        LineInputCase{"EmptyPaste", {PASTE_BEGIN, PASTE_END, 13}, "", 12}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConsoleTest, LineInputRefusesWhatTheCallerNames) {
  ScriptedKeys keys({'a', 10, 26, 'b', PASTE_BEGIN, 'c', 0xFB, 'd', PASTE_END, 13});
  setKeySource(&keys);
  char buffer[80] = {};
  // Wide enough that no character is lost to the capacity; what is missing was refused by the
  // predicate.
  buffer[0] = 68;
  // The predicate is asked about typed and pasted characters alike: 10 and 26 are typed, 0xFB
  // comes inside the paste, and the characters around them are still stored.
  lineInput(buffer, [](int code) { return code == 10 || code == 26 || code == 0xFB; });
  EXPECT_EQ(std::string(buffer + 2), "abcd");
}

// The input that Esc may end: Esc gives the line up and the key after it is
// left unread; Enter ends it as ever; an Esc inside a paste is dropped.
TEST_F(ConsoleTest, LineInputOrEscapeEndsAtEscOrEnter) {
  struct Case {
    const char* name;
    std::deque<int> keys;
    LineEnd end;
    std::string stored;
    bool keyLeft;  // the 'c' after the end is still to be read
  } cases[] = {
      {"Esc", {'a', 'b', 27, 'c'}, LineEnd::escape, "ab", true},
      {"EscFirst", {27}, LineEnd::escape, "", false},
      {"Enter", {'a', 8, 'b', 13, 'c'}, LineEnd::enter, "b", true},
      {"EscInAPaste", {PASTE_BEGIN, 'a', 27, 'b', PASTE_END, 13}, LineEnd::enter, "ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeys keys(c.keys);
    setKeySource(&keys);
    char buffer[80] = {};
    buffer[0] = 13;
    EXPECT_EQ(lineInputOrEscape(buffer), c.end);
    // Holds after Esc too: the text typed so far stays in the buffer with its length, here "ab"
    // and 2.
    EXPECT_EQ(static_cast<int>(buffer[1]), static_cast<int>(c.stored.size()));
    EXPECT_EQ(std::string(buffer + 2), c.stored);
    // Takes the unread 'c' off the queue, so that the check for an empty queue below holds for
    // every case.
    if (c.keyLeft) {
      EXPECT_EQ(readKey(), 'c');
    }
    EXPECT_TRUE(keys.empty());
    // `keys` ends with this pass of the loop, so the reader must let go of it first.
    setKeySource(nullptr);
  }
}

}  // namespace
