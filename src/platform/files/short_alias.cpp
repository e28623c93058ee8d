// Short aliases: the hash, the tag in base 36, and the uniqueness of each alias in its directory.
#include "platform/files/detail/short_alias.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/files/long_named_pictures.h"
#include "platform/text/ascii_case.h"

namespace {

// Turns long picture names into DOS names of at most 8+3 characters: up to two letters or digits,
// a tilde, five base-36 digits and .GIF. A hash of the whole long name picks the tag, so a name's
// first candidate depends on nothing else. assignAliases counts the tag upward past names already
// taken, and precedingAlias takes one such step back from an alias's text.
constexpr uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
constexpr uint32_t TAG_DIGITS = 5;
constexpr uint32_t TAG_VALUES = 36u * 36u * 36u * 36u * 36u;
constexpr std::size_t PREFIX_LENGTH = 2;
constexpr std::size_t EXTENSION_LENGTH = 4;  // ".gif", in any case

const char TAG_DIGIT_TEXT[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct AliasParts {
  std::string prefix;
  uint32_t tag;
};

// The prefix comes from the stem only, so "a-b c.gif" gives AB; a name of four bytes or fewer
// leaves it empty.
AliasParts aliasParts(std::string_view longName) {
  AliasParts parts{"", fnv1aHash(longName) % TAG_VALUES};
  const std::string_view stem =
      longName.substr(0, longName.size() - std::min(longName.size(), EXTENSION_LENGTH));
  for (char byte : stem) {
    if (parts.prefix.size() == PREFIX_LENGTH) break;
    if (isAsciiLetterOrDigit(byte)) parts.prefix += asciiUpper(byte);
  }
  return parts;
}

std::string aliasText(const AliasParts& parts) {
  std::string tag(TAG_DIGITS, '0');
  uint32_t value = parts.tag;
  // Fills from the last digit backwards, so tag 37 becomes 00011 with its leading zeros kept.
  for (std::size_t at = TAG_DIGITS; at-- > 0; value /= 36) tag[at] = TAG_DIGIT_TEXT[value % 36];
  return parts.prefix + '~' + tag + ".GIF";
}

}  // namespace

uint32_t fnv1aHash(std::string_view bytes) {
  uint32_t hash = FNV_OFFSET_BASIS;
  for (char byte : bytes) {
    // Without the unsigned cast, a byte above 127 could sign-extend and change the hash's upper
    // bits too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= FNV_PRIME;
  }
  return hash;
}

std::string shortAlias(std::string_view longName) { return aliasText(aliasParts(longName)); }

std::string precedingAlias(std::string_view alias) {
  static const char GIF[] = ".GIF";
  const std::size_t tagAt = alias.find('~');
  if (tagAt == std::string_view::npos || tagAt > PREFIX_LENGTH ||
      alias.size() != tagAt + 1 + TAG_DIGITS + EXTENSION_LENGTH)
    return {};
  AliasParts parts{asciiUpperCased(std::string(alias.substr(0, tagAt))), 0};
  for (char byte : parts.prefix)
    if (!isAsciiLetterOrDigit(byte)) return {};
  for (std::size_t at = 0; at < EXTENSION_LENGTH; ++at)
    if (asciiUpper(alias[tagAt + 1 + TAG_DIGITS + at]) != GIF[at]) return {};
  for (char byte : alias.substr(tagAt + 1, TAG_DIGITS)) {
    // strchr would also match the terminating NUL and yield digit 36, so a NUL byte is turned away
    // first.
    const char* digit = byte == '\0' ? nullptr : std::strchr(TAG_DIGIT_TEXT, asciiUpper(byte));
    if (digit == nullptr) return {};
    parts.tag = parts.tag * 36 + static_cast<uint32_t>(digit - TAG_DIGIT_TEXT);
  }
  // Adding TAG_VALUES first keeps the unsigned subtraction from wrapping: 00010 becomes 0000Z, and
  // 00000 becomes ZZZZZ.
  parts.tag = (parts.tag + TAG_VALUES - 1) % TAG_VALUES;
  return aliasText(parts);
}

std::vector<AliasedName> assignAliases(std::vector<std::string> longNames,
                                       const std::vector<std::string>& dosNames) {
  // Sorting fixes which of two colliding names gets the unshifted tag, whatever order the caller
  // lists them in.
  std::sort(longNames.begin(), longNames.end());
  longNames.erase(std::unique(longNames.begin(), longNames.end()), longNames.end());
  // Every name taken, upper-cased: a hash set keeps each test constant in time.
  std::unordered_set<std::string> taken;
  taken.reserve(dosNames.size() + longNames.size());
  for (const std::string& name : dosNames) taken.insert(asciiUpperCased(name));
  std::vector<AliasedName> aliased;
  aliased.reserve(longNames.size());
  for (std::string& name : longNames) {
    AliasParts parts = aliasParts(name);
    std::string alias = aliasText(parts);
    while (!taken.insert(alias).second) {
      parts.tag = (parts.tag + 1) % TAG_VALUES;
      alias = aliasText(parts);
    }
    aliased.push_back({std::move(name), std::move(alias)});
  }
  return aliased;
}
