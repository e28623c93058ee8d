// The CP437 glyph table, its ASCII stand-ins and the key map back from Unicode.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace {

TEST(Cp437, GlyphsOfTheTable) {
  EXPECT_EQ(cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(cp437ToUnicode(0x20), U' ');
  EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');  // ☺
  EXPECT_EQ(cp437ToUnicode(0x03), U'\u2665');  // ♥
  EXPECT_EQ(cp437ToUnicode(0x0D), U'\u266A');  // ♪
  EXPECT_EQ(cp437ToUnicode(0x1F), U'\u25BC');  // ▼
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
  EXPECT_EQ(cp437ToUnicode('~'), U'~');
  EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');  // ⌂
  EXPECT_EQ(cp437ToUnicode(0x80), U'\u00C7');  // Ç
  EXPECT_EQ(cp437ToUnicode(0x82), U'\u00E9');  // é
  EXPECT_EQ(cp437ToUnicode(0x9E), U'\u20A7');  // ₧
  EXPECT_EQ(cp437ToUnicode(0xB0), U'\u2591');  // ░
  EXPECT_EQ(cp437ToUnicode(0xBA), U'\u2551');  // ║
  EXPECT_EQ(cp437ToUnicode(0xC9), U'\u2554');  // ╔
  EXPECT_EQ(cp437ToUnicode(0xCD), U'\u2550');  // ═
  EXPECT_EQ(cp437ToUnicode(0xDB), U'\u2588');  // █
  EXPECT_EQ(cp437ToUnicode(0xDF), U'\u2580');  // ▀
  EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');  // ß
  EXPECT_EQ(cp437ToUnicode(0xFB), U'\u221A');  // √
  EXPECT_EQ(cp437ToUnicode(0xFE), U'\u25A0');  // ■
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');  // no-break space
}

TEST(Cp437, NoByteIsShownAsAControlCharacter) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    // 0x7F to 0x9F are DEL and the second block of Unicode control characters, which a terminal
    // could act on instead of showing.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    // 0x00 and 0x20 both show as a space and are the one allowed repeat. 0xFF stays in the check,
    // as its no-break space is a character of its own.
    if (byte != 0x00 && byte != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << "duplicate " << byte;
    }
  }
}

TEST(Cp437, UpperHalfRoundTripsAsKeys) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    // For example 0x82 gives U+00E9, which must come back as 0x82. This works because no two of
    // these bytes share a glyph.
    EXPECT_EQ(unicodeToCp437Key(cp437ToUnicode(static_cast<unsigned char>(byte))), byte);
  }
}

TEST(Cp437, PicturesAsciiAndOtherCharactersAreNoKeys) {
  for (int byte = 0x01; byte < 0x20; ++byte) {
    // These bytes have glyphs but double as control codes: if the note shown for 0x0D came back as
    // 13, entering it would act as Enter.
    EXPECT_EQ(unicodeToCp437Key(cp437ToUnicode(static_cast<unsigned char>(byte))), -1) << byte;
  }
  EXPECT_EQ(unicodeToCp437Key(U'\u2302'), -1);  // ⌂
  // ASCII gets -1 as well, so a caller has to handle plain letters before asking here.
  EXPECT_EQ(unicodeToCp437Key(U'a'), -1);
  EXPECT_EQ(unicodeToCp437Key(U'\u20AC'), -1);  // €
  EXPECT_EQ(unicodeToCp437Key(U'\u00C0'), -1);  // À is not in CP437
  // Lies above 0xFFFF, so the lookup must compare the whole value and not a 16-bit part of it.
  EXPECT_EQ(unicodeToCp437Key(0x1F600), -1);
}

TEST(Cp437, AsciiStandIns) {
  EXPECT_EQ(cp437ToAscii(0xCD), '=');
  EXPECT_EQ(cp437ToAscii(0xC4), '-');
  EXPECT_EQ(cp437ToAscii(0xBA), '|');
  EXPECT_EQ(cp437ToAscii(0xB3), '|');
  for (unsigned char corner : {0xC9, 0xBB, 0xC8, 0xBC, 0xDA, 0xBF, 0xC0, 0xD9, 0xCC, 0xB9, 0xCE, 0xC5}) {
    EXPECT_EQ(cp437ToAscii(corner), '+') << int(corner);
  }
  EXPECT_EQ(cp437ToAscii(0xFB), '*');
  EXPECT_EQ(cp437ToAscii(0x00), ' ');
  EXPECT_EQ(cp437ToAscii('A'), 'A');
  EXPECT_EQ(cp437ToAscii(0x82), '?');
  EXPECT_EQ(cp437ToAscii(0xB0), '?');
  EXPECT_EQ(cp437ToAscii(0x01), '?');
  EXPECT_EQ(cp437ToAscii(0x7F), '?');
  for (int byte = 0; byte < 256; ++byte) {
    char shown = cp437ToAscii(static_cast<unsigned char>(byte));
    EXPECT_TRUE(shown >= ' ' && shown < 0x7F) << byte;
  }
}

}  // namespace
