// Old long-named entries and the new pictures they may stand for, told apart by long name, alias and facts.
#include "builder/long_name_matches.h"

#include <cstdio>

#include "builder/entry_line.h"
#include "platform/files/long_named_pictures.h"
#include "platform/text/ascii_case.h"
#include "platform/text/shown_path.h"

namespace {

constexpr std::size_t NAME_FIELD_LENGTH = 12;
constexpr std::size_t BASE_LENGTH = 8;
constexpr std::size_t TAIL_SEPARATOR = 2;  // the blanks before a long name

std::string_view withoutLineEnd(std::string_view line) {
  const std::size_t end = line.find('\n');
  return end == std::string_view::npos ? line : line.substr(0, end);
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// "HO~VHZCW GIF" as the alias "HO~VHZCW.GIF", and back.
std::string aliasOfField(std::string_view field) {
  return asciiUpperCased(trimmed(field.substr(0, BASE_LENGTH)) + "." +
                         trimmed(field.substr(std::min(field.size(), BASE_LENGTH + 1))));
}
std::string fieldOfAlias(const std::string& alias) {
  const std::size_t dot = alias.find('.');
  char field[32];
  std::snprintf(field, sizeof field, "%-8s %3s", alias.substr(0, dot).c_str(),
                alias.substr(dot + 1).c_str());
  return field;
}

// Whether a picture whose long name shows as `shown` can be the one
// `oldLine` ends in: the same, or, where the line may have been cut at its
// limit, one that begins with what the line shows.
bool longNameAgrees(std::string_view oldLine, const std::string& shown) {
  std::string_view tail = entryTail(oldLine);
  tail.remove_prefix(std::min(tail.size(), TAIL_SEPARATOR));
  const bool mayBeCut = withoutLineEnd(oldLine).size() >= ENTRY_LINE_LIMIT;
  return mayBeCut ? std::string_view(shown).substr(0, tail.size()) == tail : shown == tail;
}

struct NewLongName {
  std::size_t line;
  std::string shown;
};

// An old entry, a new picture it may stand for, and whether their facts agree.
struct Candidate {
  std::size_t old, picture;
  bool sameFacts;
};

}  // namespace

std::string_view nameField(std::string_view line) { return line.substr(0, NAME_FIELD_LENGTH); }

LongNameMatches matchLongNames(const std::vector<LineBlock>& lines, const LongNames& longNames,
                               const std::vector<VanishedEntry>& oldEntries,
                               const std::unordered_set<std::string>& oldNameFields) {
  LongNameMatches matches;
  matches.descriptions.resize(lines.size());
  if (oldEntries.empty()) return matches;

  // The new long-named pictures, by the alias their long names give first.
  std::vector<NewLongName> pictures;
  std::unordered_multimap<std::string, std::size_t> byFirstAlias;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto found = longNames.find(std::string(nameField(static_cast<const char*>(lines[n]))));
    if (found == longNames.end()) continue;
    byFirstAlias.emplace(firstAlias(found->second), pictures.size());
    pictures.push_back({n, shownPath(found->second)});
  }

  std::vector<Candidate> candidates;
  std::vector<bool> stoodFor(oldEntries.size());
  for (std::size_t o = 0; o < oldEntries.size(); ++o) {
    const std::string_view entry = oldEntries[o].entry;
    std::string alias = aliasOfField(nameField(entry));
    // Each step down needs an alias of the old catalogue, so the walk ends.
    for (std::size_t step = 0; step <= oldNameFields.size() && !alias.empty(); ++step) {
      const auto [first, last] = byFirstAlias.equal_range(alias);
      for (auto at = first; at != last; ++at) {
        const NewLongName& picture = pictures[at->second];
        if (!longNameAgrees(entry, picture.shown)) continue;
        const char* line = lines[picture.line];
        candidates.push_back({o, at->second, entryFacts(entry) == entryFacts(line)});
        stoodFor[o] = true;
      }
      alias = precedingAlias(alias);
      if (alias.empty() || oldNameFields.count(fieldOfAlias(alias)) == 0) break;
    }
  }

  // Each round takes the pairs that stand alone, or alone with the same
  // facts, and leaves the rest to be told apart without them: in a group of
  // long names that share an alias and their start, the ones the facts
  // tell apart leave the one that is left to the other.
  std::vector<bool> oldTaken(oldEntries.size()), pictureTaken(pictures.size());
  for (bool taking = true; taking && !candidates.empty();) {
    std::vector<int> oldCount(oldEntries.size()), pictureCount(pictures.size());
    std::vector<int> oldSameFacts(oldEntries.size()), pictureSameFacts(pictures.size());
    for (const Candidate& c : candidates) {
      ++oldCount[c.old];
      ++pictureCount[c.picture];
      if (c.sameFacts) {
        ++oldSameFacts[c.old];
        ++pictureSameFacts[c.picture];
      }
    }
    taking = false;
    for (const Candidate& c : candidates) {
      const bool alone = oldCount[c.old] == 1 && pictureCount[c.picture] == 1;
      const bool byFacts =
          c.sameFacts && oldSameFacts[c.old] == 1 && pictureSameFacts[c.picture] == 1;
      if (!alone && !byFacts) continue;
      matches.descriptions[pictures[c.picture].line] = oldEntries[c.old].description;
      oldTaken[c.old] = pictureTaken[c.picture] = taking = true;
    }
    std::erase_if(candidates,
                  [&](const Candidate& c) { return oldTaken[c.old] || pictureTaken[c.picture]; });
  }
  for (std::size_t o = 0; o < oldEntries.size(); ++o)
    if (!stoodFor[o]) matches.vanished.push_back(oldEntries[o]);
  return matches;
}
