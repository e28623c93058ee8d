// A line's sign of bytes and pairs: never "no" for a text the line holds, in either ASCII case, and "no" for most it does not.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "platform/text/text_sign.h"

namespace {

// Every byte value but zero, letters more often, as descriptions are made.
std::string randomLine(std::mt19937& random, std::size_t size) {
  static const std::string often =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  std::string line;
  for (std::size_t k = 0; k < size; ++k) {
    if (random() % 2 == 0)
      line += often[random() % often.size()];
    else
      line += static_cast<char>(1 + random() % 255);
  }
  return line;
}

// The text with each ASCII letter in the other case where `flips` says so.
std::string otherCases(const std::string& text, unsigned flips) {
  std::string changed = text;
  for (std::size_t k = 0; k < changed.size(); ++k) {
    const char c = changed[k];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && (flips >> (k % 32) & 1u) != 0) changed[k] = static_cast<char>(c ^ 0x20);
  }
  return changed;
}

// Every piece of every line, in any mixture of cases, may be in the line.
TEST(TextSign, EveryPieceOfALineInAnyCaseMayBeInIt) {
  std::mt19937 random(20270101);
  for (int round = 0; round < 300; ++round) {
    const std::string line = randomLine(random, 1 + random() % 80);
    const TextSign sign = signOfLine(line.data(), line.size());
    for (std::size_t from = 0; from < line.size(); ++from)
      for (std::size_t size = 1; size <= 30 && from + size <= line.size(); ++size) {
        const std::string piece = otherCases(line.substr(from, size), random());
        ASSERT_TRUE(sign.mayHold(signOfText(piece)))
            << "line " << ::testing::PrintToString(line) << " piece "
            << ::testing::PrintToString(piece);
      }
  }
}

// The line ends at its zero or at its size: what lies after is not in it.
TEST(TextSign, ALineEndsAtItsZeroOrItsSize) {
  const char block[] = "   short\0Quartz";
  EXPECT_TRUE(signOfLine(block, sizeof block).mayHold(signOfText("SHORT")));
  EXPECT_FALSE(signOfLine(block, sizeof block).mayHold(signOfText("quartz")));
  EXPECT_FALSE(signOfLine("Quartz", 3).mayHold(signOfText("quartz")));
  EXPECT_TRUE(signOfLine("Quartz", 3).mayHold(signOfText("qua")));
}

// What the sign is for: texts that are not in a line mostly told so by it.
struct Absent {
  const char* name;
  const char* line;
  const char* text;
};

class SignSaysNo : public ::testing::TestWithParam<Absent> {};

INSTANTIATE_TEST_SUITE_P(
    TextsNotInTheLine, SignSaysNo,
    ::testing::Values(Absent{"LetterNotInIt", "         Picture 12345", "QQx"},
                      Absent{"LettersInItButNotSideBySide", "         Picture 12345", "ep"},
                      Absent{"AccentedCapitalIsAnother", "         Caf\x82 au lait", "caf\x90"},
                      Absent{"SignIsNoLetter", "         `x", "@x"},
                      Absent{"WordsOfTheSameLetters", "         A tabby on the garden wall",
                             "wallgarden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SignSaysNo, ForTheseTexts) {
  const Absent& c = GetParam();
  const std::string line = c.line;
  ASSERT_EQ(line.find(c.text), std::string::npos);
  EXPECT_FALSE(signOfLine(line.data(), line.size()).mayHold(signOfText(c.text)));
}

}  // namespace
