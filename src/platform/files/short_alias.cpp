// Short aliases: the hash, the tag in base 36, and the uniqueness of each alias in its directory.
#include "platform/files/detail/short_alias.h"

#include <algorithm>
#include <unordered_set>

#include "platform/text/ascii_case.h"

namespace {

constexpr uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
constexpr uint32_t TAG_DIGITS = 5;
constexpr uint32_t TAG_VALUES = 36u * 36u * 36u * 36u * 36u;
constexpr std::size_t PREFIX_LENGTH = 2;
constexpr std::size_t EXTENSION_LENGTH = 4;  // ".gif", in any case

struct AliasParts {
  std::string prefix;
  uint32_t tag;
};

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
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string tag(TAG_DIGITS, '0');
  uint32_t value = parts.tag;
  for (std::size_t at = TAG_DIGITS; at-- > 0; value /= 36) tag[at] = digits[value % 36];
  return parts.prefix + '~' + tag + ".GIF";
}

}  // namespace

uint32_t fnv1aHash(std::string_view bytes) {
  uint32_t hash = FNV_OFFSET_BASIS;
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= FNV_PRIME;
  }
  return hash;
}

std::string shortAlias(std::string_view longName) { return aliasText(aliasParts(longName)); }

std::vector<AliasedName> assignAliases(std::vector<std::string> longNames,
                                       const std::vector<std::string>& dosNames) {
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
