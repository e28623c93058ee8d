// Short aliases: the rule over a name's bytes, and aliases unique in a directory whatever its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/files/detail/short_alias.h"
#include "platform/files/long_named_pictures.h"
#include "support/turkish_locale.h"

namespace {

// Checks aliases at three levels: the hash of a name's bytes, the alias one name yields by itself,
// and the assignment that settles clashes within a directory. An alias is up to two letters or
// digits, '~', a tag of five base-36 digits drawn from the hash, and .GIF. Assignment counts a
// taken tag up, while precedingAlias counts one down. Most expected aliases are literals, so a
// change to the hash or the tag shows here even if the code still agrees with itself.
TEST(ShortAlias, TheHashIsFnv1aOfEveryByte) {
  EXPECT_EQ(fnv1aHash(""), 2166136261u);
  EXPECT_EQ(fnv1aHash("a"), 0xE40C292Cu);
  EXPECT_EQ(fnv1aHash("foobar"), 0xBF9CF968u);
  EXPECT_EQ(fnv1aHash(std::string("\0\xFF", 2)), fnv1aHash(std::string("\0\xFF", 2)));
  // XOR with a zero byte leaves the hash as it was, but the multiplication that follows still
  // changes it. The explicit length keeps the zero in the string; built from the literal alone, it
  // would be empty.
  EXPECT_NE(fnv1aHash(std::string("\0", 1)), fnv1aHash(""));
}

// The prefix is the first two ASCII letters or digits before the last extension, in upper case, or
// fewer if the name has fewer: "x.jpeg.gif" gives XJ, "---.gif" gives nothing. Characters left out
// of the prefix still count in the tag, so "---.gif" and "-.gif" differ.
TEST(ShortAlias, FromTheNamesBytesAlone) {
  struct Case {
    const char* what;
    std::string name;
    const char* alias;
  } cases[] = {
      {"blanks and digits", "holiday photo 2023.gif", "HO~VHZCW.GIF"},
      {"a letter beyond ASCII is passed over", "caf\xC3\xA9.gif", "CA~1F4IP.GIF"},
      {"mixed case", "CMakeLogo.gif", "CM~R51OR.GIF"},
      {"a second dot", "x.jpeg.gif", "XJ~LDOWX.GIF"},
      {"no letter or digit", "---.gif", "~UWJUM.GIF"},
      {"one letter", "x!.gif", "X~VTGWI.GIF"},
      {"the extension's letters do not count", "-.gif", "~91164.GIF"},
      {"an upper-case extension", "!!.GIF", "~F4B5F.GIF"},
      {"bytes that are no UTF-8", "\xFF\xFE\x80.gif", "~WQF0K.GIF"},
      {"letters after other characters", "\xC3\xA9t\xC3\xA9 2.Gif", "T2~PQYOL.GIF"},
      {"an escape sequence", "a\x1B[31m.gif", "A3~85VLT.GIF"},
      {"a collision pair, first", "IMG_16499.gif", "IM~FF8Z0.GIF"},
      {"a collision pair, second", "IMG_28902.gif", "IM~FF8Z0.GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shortAlias(c.name), c.alias);
  }
}

// Pairs of long names that give one alias and begin with the same sixteen
// characters, all an entry line shows of them: found by running FNV-1a over
// numbered names of each pattern (up to a million) and keeping the tags that
// repeat.
TEST(ShortAlias, CollisionsThatEntryLinesCannotTellApartByName) {
  struct Case {
    const char *first, *second, *alias;
  } cases[] = {
      {"holiday photo 2023 078902.gif", "holiday photo 2023 046499.gif", "HO~3LC6K.GIF"},
      {"holiday photo 2023 002300.gif", "holiday photo 2023 627088.gif", "HO~C9L3R.GIF"},
      {"holiday photo 2023 002501.gif", "holiday photo 2023 627689.gif", "HO~PPLB6.GIF"},
      {"Screenshot 2024-05-031386.gif", "Screenshot 2024-05-084759.gif", "SC~B003F.GIF"},
      {"Screenshot 2024-05-031387.gif", "Screenshot 2024-05-084758.gif", "SC~WB75K.GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(std::string(c.first).substr(0, 16), std::string(c.second).substr(0, 16));
    // Five base-36 digits allow 36^5 = 60,466,176 tags, far fewer than the 2^32 hashes, so
    // different names can share one.
    EXPECT_EQ(shortAlias(c.first), c.alias);
    EXPECT_EQ(shortAlias(c.second), c.alias);
  }
}

// Borrowing runs leftwards: in FF8Z0 the last 0 becomes Z and the Z before it Y, giving FF8YZ.
// Input of either case is accepted and the result is upper case. Text not shaped like an alias,
// such as one with a four-digit tag or a three-letter prefix, gives an empty string.
TEST(ShortAlias, ThePrecedingAliasCountsTheTagDownInBase36) {
  struct Case {
    const char *alias, *preceding;
  } cases[] = {
      {"HO~3LC6L.GIF", "HO~3LC6K.GIF"},
      {"IM~FF8Z0.GIF", "IM~FF8YZ.GIF"},
      {"~00000.GIF", "~ZZZZZ.GIF"},
      {"x~0000a.gif", "X~00009.GIF"},
      {"HO~3LC6.GIF", ""},
      {"CAT.GIF", ""},
      {"HOL~3LC6L.GIF", ""},
      {"HO~3LC6L.JPG", ""},
      {"H!~3LC6L.GIF", ""},
      {"HO~3L-6L.GIF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(precedingAlias(c.alias), c.preceding) << c.alias;
}

// Keeps the order assignAliases returned, so comparing these lines checks that order as well as
// the pairs.
std::vector<std::string> aliasesOf(const std::vector<AliasedName>& aliased) {
  std::vector<std::string> aliases;
  for (const AliasedName& name : aliased) aliases.push_back(name.name + " " + name.alias);
  return aliases;
}

// Both IMG names hash to FF8Z0. IMG_16499.gif comes first in byte order and keeps it; the other
// moves to FF8Z1, or to FF8Z2 when a DOS name already holds FF8Z1.
TEST(AssignAliases, ATakenAliasTakesTheNextTagInByteOrderOfTheNames) {
  struct Case {
    const char* what;
    std::vector<std::string> longNames, dosNames;
    std::vector<std::string> expected;
  } cases[] = {
      {"the first name in byte order keeps the alias",
       {"IMG_28902.gif", "IMG_16499.gif"},
       {},
       {"IMG_16499.gif IM~FF8Z0.GIF", "IMG_28902.gif IM~FF8Z1.GIF"}},
      {"a DOS name of any case holds its alias",
       {"holiday photo 2023.gif"},
       {"ho~vhzcw.gif"},
       {"holiday photo 2023.gif HO~VHZCX.GIF"}},
      {"DOS names and aliases together",
       {"IMG_28902.gif", "IMG_16499.gif"},
       {"IM~FF8Z1.GIF", "CAT.GIF"},
       {"IMG_16499.gif IM~FF8Z0.GIF", "IMG_28902.gif IM~FF8Z2.GIF"}},
      {"the tag after ZZZZZ is 00000",
       {"wrap 12941647.gif"},
       {"WR~ZZZZZ.GIF"},
       {"wrap 12941647.gif WR~00000.GIF"}},
      {"a name listed twice is one name",
       {"CMakeLogo.gif", "CMakeLogo.gif"},
       {},
       {"CMakeLogo.gif CM~R51OR.GIF"}},
      {"none", {}, {"CAT.GIF"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(aliasesOf(assignAliases(c.longNames, c.dosNames)), c.expected);
  }
}

// The aliases follow the names, not the order of the listing, and a name's
// alias stays when files that take none of its tags come and go.
TEST(AssignAliases, DoNotDependOnTheListingOrderOrOnUnrelatedNames) {
  // The list needs the two colliding IMG names: without a clash no alias could depend on the
  // order.
  const std::vector<std::string> names = {
      "IMG_16499.gif", "IMG_28902.gif", "holiday photo 2023.gif", "caf\xC3\xA9.gif",
      "---.gif",       "x.jpeg.gif",    "CMakeLogo.gif",          "\xFF\xFE\x80.gif"};
  const std::vector<std::string> dosNames = {"IM~FF8Z1.GIF", "A.GIF"};
  const std::vector<std::string> expected = aliasesOf(assignAliases(names, dosNames));
  ASSERT_EQ(expected.size(), names.size());
  // A fixed seed repeats the same random numbers in each run, so a failure can be reproduced.
  std::mt19937 random(14);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_EQ(aliasesOf(assignAliases(shuffled, dosNames)), expected);
  }
  std::vector<std::string> more = names;
  for (const char* unrelated : {"aaa first.gif", "zzz last.gif", "PyBanner048.gif"})
    more.push_back(unrelated);
  std::vector<std::string> kept;
  // IM~FF8Z1.GIF must stay among the DOS names, or IMG_28902.gif would move from FF8Z2 to FF8Z1.
  // Dropping A.GIF for NEW.GIF changes nothing, as neither is an alias these names want.
  for (const std::string& line : aliasesOf(assignAliases(more, {"IM~FF8Z1.GIF", "NEW.GIF"})))
    if (line.rfind("aaa", 0) != 0 && line.rfind("zzz", 0) != 0 && line.rfind("Py", 0) != 0)
      kept.push_back(line);
  EXPECT_EQ(kept, expected);
}

// Upper case by ASCII's rules in every locale: under Turkish rules the
// capital of 'i' is no ASCII letter, and the alias would not be a DOS name.
TEST(ShortAlias, IsTheSameInATurkishLocale) {
  TurkishLocale turkish;
  // Without this check the test would pass on a machine lacking the locale and prove nothing.
  ASSERT_TRUE(turkish.active()) << "no Turkish case rules in force";
  EXPECT_EQ(shortAlias("image file.gif"), "IM~HVP5O.GIF");
  EXPECT_EQ(shortAlias("istanbul 1.gif"), "IS~KBCEG.GIF");
  // The lower-case DOS name must be matched by ASCII rules too: its 'i' has to become 'I' for
  // HVP5O to count as taken and the tag to move on to HVP5P.
  EXPECT_EQ(aliasesOf(assignAliases({"image file.gif"}, {"im~hvp5o.gif"})),
            std::vector<std::string>{"image file.gif IM~HVP5P.GIF"});
}

}  // namespace
