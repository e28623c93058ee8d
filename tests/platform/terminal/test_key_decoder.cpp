// Decoding terminal bytes into DOS key codes, for every terminal's forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "support/key_bytes.h"

namespace {

using Codes = std::vector<int>;

struct KeyCase {
  const char* name;
  std::string bytes;
  Codes codes;
};

std::vector<int> extended(int scanCode) { return {0, scanCode}; }

void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

class KeyBytes : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytes, DecodeToTheirDosCodes) {
  EXPECT_EQ(decodeKeyBytes(GetParam().bytes), GetParam().codes);
}

const KeyCase keyCases[] = {
    // Cursor keys, normal and application mode.
    {"UpNormal", "\x1b[A", extended(KEY_UP)},
    {"DownNormal", "\x1b[B", extended(KEY_DOWN)},
    {"RightNormal", "\x1b[C", extended(KEY_RIGHT)},
    {"LeftNormal", "\x1b[D", extended(KEY_LEFT)},
    {"UpApplication", "\x1bOA", extended(KEY_UP)},
    {"DownApplication", "\x1bOB", extended(KEY_DOWN)},
    {"RightApplication", "\x1bOC", extended(KEY_RIGHT)},
    {"LeftApplication", "\x1bOD", extended(KEY_LEFT)},
    // Home and End in xterm's, VT220 (tmux, screen, Linux console) and rxvt forms.
    {"HomeXterm", "\x1b[H", extended(KEY_HOME)},
    {"EndXterm", "\x1b[F", extended(KEY_END)},
    {"HomeXtermApplication", "\x1bOH", extended(KEY_HOME)},
    {"EndXtermApplication", "\x1bOF", extended(KEY_END)},
    {"HomeVt220", "\x1b[1~", extended(KEY_HOME)},
    {"EndVt220", "\x1b[4~", extended(KEY_END)},
    {"HomeRxvt", "\x1b[7~", extended(KEY_HOME)},
    {"EndRxvt", "\x1b[8~", extended(KEY_END)},
    {"Insert", "\x1b[2~", extended(KEY_INSERT)},
    {"Delete", "\x1b[3~", extended(KEY_DELETE)},
    {"PageUp", "\x1b[5~", extended(KEY_PAGE_UP)},
    {"PageDown", "\x1b[6~", extended(KEY_PAGE_DOWN)},
    // Function keys: xterm/tmux F1-F4, rxvt F1-F4, Linux console F1-F5, F5-F12.
    {"F1Xterm", "\x1bOP", extended(59)},
    {"F2Xterm", "\x1bOQ", extended(60)},
    {"F3Xterm", "\x1bOR", extended(61)},
    {"F4Xterm", "\x1bOS", extended(62)},
    {"F1Rxvt", "\x1b[11~", extended(59)},
    {"F2Rxvt", "\x1b[12~", extended(60)},
    {"F3Rxvt", "\x1b[13~", extended(61)},
    {"F4Rxvt", "\x1b[14~", extended(62)},
    {"F1Linux", "\x1b[[A", extended(59)},
    {"F2Linux", "\x1b[[B", extended(60)},
    {"F3Linux", "\x1b[[C", extended(61)},
    {"F4Linux", "\x1b[[D", extended(62)},
    {"F5Linux", "\x1b[[E", extended(63)},
    {"F5", "\x1b[15~", extended(63)},
    {"F6", "\x1b[17~", extended(64)},
    {"F7", "\x1b[18~", extended(65)},
    {"F8", "\x1b[19~", extended(66)},
    {"F9", "\x1b[20~", extended(67)},
    {"F10", "\x1b[21~", extended(68)},
    {"F11", "\x1b[23~", extended(KEY_F11)},
    {"F12", "\x1b[24~", extended(KEY_F12)},
    {"KeypadEnter", "\x1bOM", {KEY_ENTER}},
    // Sequences no key of the table has: one unknown key each, nothing left over.
    {"CtrlUp", "\x1b[1;5A", extended(KEY_UNKNOWN_SEQUENCE)},
    {"CtrlDelete", "\x1b[3;5~", extended(KEY_UNKNOWN_SEQUENCE)},
    {"ShiftF1", "\x1bO2P", extended(KEY_UNKNOWN_SEQUENCE)},
    {"ShiftTab", "\x1b[Z", extended(KEY_UNKNOWN_SEQUENCE)},
    {"F13", "\x1b[25~", extended(KEY_UNKNOWN_SEQUENCE)},
    {"VeryLongSequence", "\x1b[" + std::string(100, '1') + "~x", {0, KEY_UNKNOWN_SEQUENCE, 'x'}},
    // Esc.
    {"LoneEscThenPause", "\x1b", {KEY_ESC}},
    {"EscThenLetter", "\x1by", {KEY_ESC, 'y'}},
    {"EscThenEsc", "\x1b\x1b", {KEY_ESC, KEY_ESC}},
    {"EscThenSequence", "\x1b\x1b[A", {KEY_ESC, 0, KEY_UP}},
    {"EscBracketThenPause", "\x1b[", {KEY_ESC, '['}},
    {"EscOThenPause", "\x1bO", {KEY_ESC, 'O'}},
    {"EscBracketThenEnter", "\x1b[\r", {KEY_ESC, '[', KEY_ENTER}},
    {"BrokenSequenceThenKey", "\x1b[1;\ry", {0, KEY_UNKNOWN_SEQUENCE, KEY_ENTER, 'y'}},
    {"UnfinishedSequenceThenPause", "\x1b[1;5", extended(KEY_UNKNOWN_SEQUENCE)},
    // Plain keys.
    {"Letters", "aZ~ ", {'a', 'Z', '~', ' '}},
    {"Enter", "\r", {KEY_ENTER}},
    {"Tab", "\t", {KEY_TAB}},
    {"BackspaceDel", "\x7f", {KEY_BACKSPACE}},
    {"BackspaceCtrlH", "\x08", {KEY_BACKSPACE}},
    {"CtrlA", "\x01", {1}},
    // Ctrl-Z is no key but the request to stop, also right after Esc or
    // where it breaks off a sequence; inside a paste it is text (below).
    {"CtrlZAsksForAStop",
     "a\x1a"
     "b",
     {'a', SUSPEND_REQUEST, 'b'}},
    {"EscThenCtrlZ", "\x1b\x1a", {KEY_ESC, SUSPEND_REQUEST}},
    {"CtrlZBreaksOffASequence", "\x1b[1\x1a", {0, KEY_UNKNOWN_SEQUENCE, SUSPEND_REQUEST}},
    {"CtrlCIsAKey", "\x03", {3}},
    {"NulIgnored", std::string("a\0b", 3), {'a', 'b'}},
    // UTF-8 mapped through CP437's upper half.
    {"EAcute", "\xc3\xa9", {0x82}},
    {"DoubleHorizontal", "\xe2\x95\x90", {0xCD}},
    {"PoundAndHalf", "\xc2\xa3\xc2\xbd", {0x9C, 0xAB}},
    {"LightShade", "\xe2\x96\x91", {0xB0}},
    // Characters CP437 lacks (its pictures included): never a key, but told
    // apart from nothing.
    {"NoteIsNeverEnter", "\xe2\x99\xaa", {CHARACTER_NOT_IN_CODE_PAGE}},
    {"HouseIsNotDel", "\xe2\x8c\x82", {CHARACTER_NOT_IN_CODE_PAGE}},
    {"EuroNotInTheCodePage", "\xe2\x82\xac", {CHARACTER_NOT_IN_CODE_PAGE}},
    {"FourByteCharacterNotInTheCodePage", "\xf0\x9f\x98\x80z", {CHARACTER_NOT_IN_CODE_PAGE, 'z'}},
    // Broken UTF-8 loses only its own bytes.
    {"LeadByteThenAscii", "\xc3z", {'z'}},
    {"ThreeByteCutShortThenCharacter", "\xe2\x95\xc3\xa9", {0x82}},
    {"LeadByteThenEsc", "\xc3\x1b[A", {0, KEY_UP}},
    {"StrayContinuationBytes", "\x80\xbfq", {'q'}},
    {"OverlongSlash",
     "\xc0\xaf"
     "a",
     {'a'}},
    {"OverlongThreeByte",
     "\xe0\x82\xa9"
     "a",
     {'a'}},
    {"Surrogate",
     "\xed\xa0\x80"
     "a",
     {'a'}},
    {"InvalidLeadBytes",
     "\xf5\xff\xfe"
     "a",
     {'a'}},
    {"LeadByteThenPause", "\xe2\x95", {}},
    // Several keys in one read.
    {"MixedRead", "a\x1b[Bb\x1bOP\xc3\xbc\r", {'a', 0, KEY_DOWN, 'b', 0, 59, 0x81, KEY_ENTER}},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyBytes, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// Bracketed paste: what comes between ESC [ 200 ~ and ESC [ 201 ~ is
// pasted text, never keys; its characters come between PASTE_BEGIN and
// PASTE_END as they were sent (UTF-8 decoded, control codes kept but NUL).
constexpr int PB = PASTE_BEGIN, PE = PASTE_END;

const KeyCase pasteCases[] = {
    {"WholePaste", "\x1b[200~ab\r\nc\x1b[201~", {PB, 'a', 'b', 13, 10, 'c', PE}},
    {"KeysAroundAPaste", "x\x1b[200~y\x1b[201~z", {'x', PB, 'y', PE, 'z'}},
    {"SequencesInsideArePasted",
     "\x1b[200~\x1b[A\x1bOP\x1b[201~",
     {PB, 27, '[', 'A', 27, 'O', 'P', PE}},
    {"ControlsAndUtf8",
     std::string("\x1b[200~\xc3\xa9\x7f\x08\t\x00\x1a\x1b[201~", 19),
     {PB, 0x82, 0x7F, 8, 9, 26, PE}},
    {"ABrokenEndMarkerIsText",
     "\x1b[200~\x1b[201x\x1b[201~",
     {PB, 27, '[', '2', '0', '1', 'x', PE}},
    {"EscInsideTheEndMarkerStartsItAgain",
     "\x1b[200~\x1b[20\x1b[201~",
     {PB, 27, '[', '2', '0', PE}},
    {"AStartInsideAPasteIsText",
     "\x1b[200~\x1b[200~x\x1b[201~",
     {PB, 27, '[', '2', '0', '0', '~', 'x', PE}},
    {"ACharacterCutByTheEnd", "\x1b[200~\xc3\x1b[201~a", {PB, PE, 'a'}},
    {"CutOffWithoutItsEnd", "\x1b[200~abc", {PB, 'a', 'b', 'c', PE}},
    {"CutOffInsideItsEnd", "\x1b[200~a\x1b[20", {PB, 'a', PE}},
    {"EmptyPaste", "\x1b[200~\x1b[201~", {PB, PE}},
    {"AnEndWithoutAPasteIsNoKey", "a\x1b[201~b", {'a', 'b'}},
};

INSTANTIATE_TEST_SUITE_P(Paste, KeyBytes, testing::ValuesIn(pasteCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

int mouse(MouseAction action, int column, int row) {
  return mouseCode(MouseEvent{action, column, row});
}
constexpr MouseAction CLICK = MouseAction::click, WHEEL_UP = MouseAction::wheelUp,
                      WHEEL_DOWN = MouseAction::wheelDown;

// Mouse reports in both forms: a left press is a click, the wheel turns;
// releases, motion, the other buttons and broken reports give nothing, and
// no report ever gives a key. X10 bytes are 32 more than their values.
const KeyCase mouseCases[] = {
    {"SgrLeftPress", "\x1b[<0;12;5M", {mouse(CLICK, 12, 5)}},
    {"SgrLeftRelease", "\x1b[<0;12;5m", {}},
    {"SgrPressAndRelease", "\x1b[<0;1;1M\x1b[<0;1;1m", {mouse(CLICK, 1, 1)}},
    {"SgrWithShiftOrControl",
     "\x1b[<4;3;4M\x1b[<16;3;4M",
     {mouse(CLICK, 3, 4), mouse(CLICK, 3, 4)}},
    {"SgrMiddleAndRight", "\x1b[<1;3;4M\x1b[<2;3;4M", {}},
    {"SgrMotion", "\x1b[<32;3;4M\x1b[<35;3;4M", {}},
    {"SgrWheelUp", "\x1b[<64;40;10M", {mouse(WHEEL_UP, 40, 10)}},
    {"SgrWheelDown", "\x1b[<65;40;10M", {mouse(WHEEL_DOWN, 40, 10)}},
    {"SgrLargePlace", "\x1b[<0;255;200M", {mouse(CLICK, 255, 200)}},
    {"SgrBeyondTheCodes", "\x1b[<0;300;5M\x1b[<0;5;1000M", {}},
    {"SgrZeroPlace", "\x1b[<0;0;5M", {}},
    {"SgrTwoNumbers", "\x1b[<0;5M", {}},
    {"SgrFourNumbers", "\x1b[<0;5;5;5M", {}},
    {"SgrEmptyNumber", "\x1b[<0;;5M", {}},
    {"SgrTooLong", "\x1b[<0;1111111111111111111111111;5Mx", {'x'}},
    {"SgrThenKeys", "\x1b[<0;2;3Mq\x1b[A", {mouse(CLICK, 2, 3), 'q', 0, KEY_UP}},
    {"X10LeftPress", "\x1b[M +%", {mouse(CLICK, 11, 5)}},
    {"X10Release", "\x1b[M#+%", {}},
    {"X10Right", "\x1b[M\"+%", {}},
    {"X10WheelUp", "\x1b[M`!!", {mouse(WHEEL_UP, 1, 1)}},
    {"X10WheelDown", "\x1b[Ma!!", {mouse(WHEEL_DOWN, 1, 1)}},
    {"X10BytesBeyondAscii", "\x1b[M \xff\xe0", {mouse(CLICK, 223, 192)}},
    {"X10BytesAreNoKeys", "\x1b[M \x1b\x0dx", {'x'}},
    {"X10CutOff", "\x1b[M ", {}},
    {"InsideAPasteIsText",
     "\x1b[200~\x1b[<0;1;1M\x1b[201~",
     {PB, 27, '[', '<', '0', ';', '1', ';', '1', 'M', PE}},
};

INSTANTIATE_TEST_SUITE_P(Mouse, KeyBytes, testing::ValuesIn(mouseCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// The terminal's answer to the cell size query is no key, wherever it
// comes among keys; an answer of no size is none, and other window
// reports stay unknown sequences.
TEST(KeyDecoder, TheCellSizeAnswerIsNoKeyAndIsKept) {
  struct Answer {
    const char* bytes;
    Codes codes;
    bool kept;
    int width, height;
  };
  const Answer answers[] = {
      {"a\x1b[6;20;10tb", {'a', 'b'}, true, 10, 20},
      {"\x1b[6;16;8t\x1b[6;18;9t", {}, true, 9, 18},
      {"\x1b[6;0;0t", {}, false, 0, 0},
      {"\x1b[6;20t", extended(KEY_UNKNOWN_SEQUENCE), false, 0, 0},
      {"\x1b[4;800;1200t", extended(KEY_UNKNOWN_SEQUENCE), false, 0, 0},
      {"\x1b[200~\x1b[6;20;10t\x1b[201~",
       {PB, 27, '[', '6', ';', '2', '0', ';', '1', '0', 't', PE},
       false,
       0,
       0},
  };
  for (const Answer& answer : answers) {
    KeyDecoder decoder;
    Codes codes;
    for (unsigned char byte : std::string(answer.bytes)) decoder.feed(byte, codes);
    EXPECT_EQ(codes, answer.codes) << answer.bytes;
    CellSizeAnswer size;
    EXPECT_EQ(decoder.takeCellSizeAnswer(size), answer.kept) << answer.bytes;
    EXPECT_EQ(size.width, answer.width) << answer.bytes;
    EXPECT_EQ(size.height, answer.height) << answer.bytes;
    EXPECT_FALSE(decoder.takeCellSizeAnswer(size)) << "once only";
  }
}

TEST(KeyDecoder, APasteWaitsLongerThanAKeyForItsNextByte) {
  KeyDecoder decoder;
  Codes codes;
  for (unsigned char byte : std::string("\x1b[200~ab")) decoder.feed(byte, codes);
  EXPECT_EQ(codes, (Codes{PB, 'a', 'b'}));
  EXPECT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.byteWaitMs(), PASTE_BYTE_WAIT_MS);
  EXPECT_GT(PASTE_BYTE_WAIT_MS, KEY_BYTE_WAIT_MS);
  for (unsigned char byte : std::string("\x1b[201~\x1b")) decoder.feed(byte, codes);
  EXPECT_EQ(decoder.byteWaitMs(), KEY_BYTE_WAIT_MS);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  Codes codes;
  decoder.feed(0x1b, codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(decoder.waiting());
  decoder.timeout(codes);
  EXPECT_EQ(codes, Codes{KEY_ESC});
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  Codes codes;
  for (unsigned char byte : std::string("\x1b[2")) decoder.feed(byte, codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(decoder.waiting());
  decoder.feed('4', codes);
  decoder.feed('~', codes);
  EXPECT_EQ(codes, extended(KEY_F12));
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, NothingWaitsAfterAPlainKey) {
  KeyDecoder decoder;
  Codes codes;
  decoder.feed('a', codes);
  EXPECT_FALSE(decoder.waiting());
  decoder.timeout(codes);
  EXPECT_EQ(codes, Codes{'a'});
}

TEST(KeyDecoder, EveryByteValueAfterEveryPrefixEndsWithNothingWaiting) {
  // Whatever a terminal sends, a pause ends every key and paste begun, and no
  // code is outside 0-255 (but a paste's markers and Ctrl-Z's request to
  // stop, never inside a paste) or a 0 without its scan code.
  const std::string prefixes[] = {
      "",     "\x1b",     "\x1b[",        "\x1bO",     "\x1b[[",           "\x1b[1;",
      "\xc3", "\xe2\x95", "\xf0\x9f\x98", "\x1b[200~", "\x1b[200~\x1b[20", "\x1b[200~\xe2"};
  for (const std::string& prefix : prefixes) {
    for (int byte = 0; byte < 256; ++byte) {
      KeyDecoder decoder;
      Codes codes;
      for (unsigned char b : prefix) decoder.feed(b, codes);
      decoder.feed(static_cast<unsigned char>(byte), codes);
      decoder.timeout(codes);
      EXPECT_FALSE(decoder.waiting());
      for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == PASTE_BEGIN) {
          // A paste that began is ended, and only characters come inside it.
          for (++i; i < codes.size() && codes[i] != PASTE_END; ++i)
            if (codes[i] != CHARACTER_NOT_IN_CODE_PAGE) {
              ASSERT_LE(codes[i], 255);
            }
          ASSERT_LT(i, codes.size()) << "a paste without its end";
          continue;
        }
        if (codes[i] == SUSPEND_REQUEST || codes[i] == CHARACTER_NOT_IN_CODE_PAGE) continue;
        if (isMouseCode(codes[i])) continue;
        ASSERT_GE(codes[i], 0);
        ASSERT_LE(codes[i], 255);
        if (codes[i] == 0) {
          ASSERT_LT(i + 1, codes.size()) << "prefix size " << prefix.size() << " byte " << byte;
          ++i;
        }
      }
    }
  }
}

}  // namespace
