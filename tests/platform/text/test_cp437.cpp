// The CP437 glyph table, its ASCII stand-ins and the key map back from Unicode.
#include <gtest/gtest.h>

#include <set>

#include "platform/text/cp437.h"

namespace {

// Checks the lookups from a byte to its glyph, from a glyph back to a key and from a byte to an
// ASCII character. Tables of chosen bytes pin single entries, while loops over ranges hold the
// rules that concern a whole range. The loops count in int and cast at the call, because an
// unsigned char would wrap from 255 to 0 and never reach the limit.
struct GlyphCase {
  unsigned char byte;
  char32_t glyph;
};

TEST(Cp437, GlyphsOfTheTable) {
  const GlyphCase cases[] = {
      {0x00, U' '},      {0x20, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'},  // ☺ ♥
      {0x0D, U'\u266A'}, {0x1F, U'\u25BC'},                                        // ♪ ▼
      {'A', U'A'},       {'~', U'~'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'},  // ⌂ Ç
      {0x82, U'\u00E9'}, {0x9E, U'\u20A7'},                                        // é ₧
      {0xB0, U'\u2591'}, {0xBA, U'\u2551'},                                        // ░ ║
      {0xC9, U'\u2554'}, {0xCD, U'\u2550'},                                        // ╔ ═
      {0xDB, U'\u2588'}, {0xDF, U'\u2580'},                                        // █ ▀
      {0xE1, U'\u00DF'}, {0xFB, U'\u221A'},                                        // ß √
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},  // ■ and the no-break space
  };
  for (const GlyphCase& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, NoByteIsShownAsAControlCharacter) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    // 0x00 and 0x20 both show a blank, so they are left out. The other 254 bytes must each have a
    // glyph of their own.
    if (byte != 0x00 && byte != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << "duplicate " << byte;
    }
  }
}

TEST(Cp437, UpperHalfRoundTripsAsKeys) {
  // The key has the value of the byte itself: 0x82 gives é, and é must give 130 again, not a
  // negative char.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(unicodeToCp437Key(cp437ToUnicode(static_cast<unsigned char>(byte))), byte);
  }
}

TEST(Cp437, PicturesAsciiAndOtherCharactersAreNoKeys) {
  for (int byte = 0x01; byte < 0x20; ++byte) {
    EXPECT_EQ(unicodeToCp437Key(cp437ToUnicode(static_cast<unsigned char>(byte))), -1) << byte;
  }
  // The picture of 0x7F lies outside the range of the loop above, so it is asked for by itself.
  EXPECT_EQ(unicodeToCp437Key(U'\u2302'), -1);  // ⌂
  EXPECT_EQ(unicodeToCp437Key(U'a'), -1);
  EXPECT_EQ(unicodeToCp437Key(U'\u20AC'), -1);  // €
  EXPECT_EQ(unicodeToCp437Key(U'\u00C0'), -1);  // À is not in CP437
  EXPECT_EQ(unicodeToCp437Key(0x1F600), -1);
}

struct StandInCase {
  unsigned char byte;
  char shown;
};

TEST(Cp437, AsciiStandIns) {
  const StandInCase cases[] = {
      {0xCD, '='}, {0xC4, '-'}, {0xBA, '|'}, {0xB3, '|'}, {0xFB, '*'}, {0x00, ' '},
      {'A', 'A'},  {0x82, '?'}, {0xB0, '?'}, {0x01, '?'}, {0x7F, '?'},
  };
  for (const StandInCase& c : cases) EXPECT_EQ(cp437ToAscii(c.byte), c.shown) << int(c.byte);
  for (unsigned char corner :
       {0xC9, 0xBB, 0xC8, 0xBC, 0xDA, 0xBF, 0xC0, 0xD9, 0xCC, 0xB9, 0xCE, 0xC5}) {
    EXPECT_EQ(cp437ToAscii(corner), '+') << int(corner);
  }
  // Where char is signed, a byte from 0x80 up handed through unchanged would be negative and fail
  // the lower bound.
  for (int byte = 0; byte < 256; ++byte) {
    char shown = cp437ToAscii(static_cast<unsigned char>(byte));
    EXPECT_TRUE(shown >= ' ' && shown < 0x7F) << byte;
  }
}

}  // namespace
