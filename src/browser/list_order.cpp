// Sorting the list's positions by name, date or size, and the O key that steps through the orders.
#include "browser/list_order.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "browser/natural_order.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/pause_clock.h"
#include "platform/files/picture_names.h"
#include "platform/system/container_room.h"
#include "screen/message_box.h"

namespace {

constexpr int NAME_FIELD = 12;    // name (8, blank-filled), a blank, extension (3)
constexpr int FACTS_COLUMN = 14;  // after the name field and its two blanks
constexpr int ORDER_MESSAGE_MS = 500;

std::string_view lineOf(const char* block) {
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(LINE_SIZE) && block[length] != '\0' &&
         block[length] != '\n')
    ++length;
  return std::string_view(block, length);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `count` digits at `at`, or -1.
int digitsAt(std::string_view line, std::size_t at, std::size_t count) {
  if (at + count > line.size()) return -1;
  int value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (!isDigit(line[at + k])) return -1;
    value = value * 10 + (line[at + k] - '0');
  }
  return value;
}

// "mm-dd-yy" at `at`.
bool dateAt(std::string_view line, std::size_t at) {
  return digitsAt(line, at, 2) >= 0 && at + 8 <= line.size() && line[at + 2] == '-' &&
         digitsAt(line, at + 3, 2) >= 0 && line[at + 5] == '-' && digitsAt(line, at + 6, 2) >= 0;
}

// Where the date field begins, past the facts (or "ERROR in GIF file") and
// the size; npos when the line holds none. A size of eight digits or more
// moves the date to the right, so it is looked for, not taken from a column.
std::size_t dateField(std::string_view line) {
  for (std::size_t at = FACTS_COLUMN; at + 8 <= line.size(); ++at)
    if (dateAt(line, at) && line[at - 1] == ' ' && line[at - 2] == ' ' && isDigit(line[at - 3]))
      return at;
  return std::string_view::npos;
}

// The time field after the date: "%2d:%02d" and 'a' or 'p', as minutes of the day.
int minutesOfDay(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  std::size_t colon = at;
  while (colon < line.size() && isDigit(line[colon])) ++colon;
  if (colon == at || colon - at > 2 || colon + 3 >= line.size() || line[colon] != ':') return 0;
  int hour = digitsAt(line, at, colon - at);
  const int minute = digitsAt(line, colon + 1, 2);
  const char letter = line[colon + 3];
  if (minute < 0 || (letter != 'a' && letter != 'p')) return 0;
  if (hour == 12) hour = 0;  // 12a is midnight, 12p noon
  if (letter == 'p') hour += 12;
  return hour * 60 + minute;
}

// What follows the time after two blanks: the long name the line keeps.
std::string_view longNameTail(std::string_view line, std::size_t date) {
  const std::size_t time = line.find_first_of("ap", date + 8);
  if (time == std::string_view::npos || time + 3 > line.size() || line[time + 1] != ' ' ||
      line[time + 2] != ' ')
    return {};
  return line.substr(time + 3);
}

// "CAT      GIF" is "CAT.GIF".
std::string fieldName(std::string_view line) {
  if (line.size() < static_cast<std::size_t>(NAME_FIELD)) return std::string(line);
  std::string name(line.substr(0, 8));
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(blank);
  std::string extension(line.substr(9, 3));
  const std::size_t end = extension.find(' ');
  if (end != std::string::npos) extension.erase(end);
  return name + "." + extension;
}

// The real file name: the DOS name itself, a long name as the directory
// holds it, or for a long-named picture that is gone the tail its line kept.
std::string realName(std::string_view line, PictureNames& names) {
  const std::string name = fieldName(line);
  if (name.find('~') == std::string::npos) return name;
  std::string longName = names.longNameOf(name);
  if (!longName.empty()) return longName;
  const std::size_t date = dateField(line);
  const std::string_view tail =
      date == std::string_view::npos ? std::string_view() : longNameTail(line, date);
  return tail.empty() ? name : std::string(tail);
}

// A name as the sort moves it: held in the element itself when it fits, so
// that comparing two neighbours reads no memory elsewhere (a million names
// apart from their elements made the sort wait on the cache); a longer one
// is compared from the list of names.
struct NameKey {
  static constexpr std::size_t HELD = 42;
  char text[HELD];
  uint8_t length;  // HELD + 1: not held
  int32_t entry;
};

// The orders' tables grow with the catalogue: where they would pass the
// room there is, memory has run out for them.
void needRoomFor(std::size_t bytes) {
  if (!containerRoomAllowed(bytes)) throw std::bad_alloc();
}

std::vector<int32_t> byName() {
  const int count = catalogue.entryCount;
  needRoomFor(static_cast<std::size_t>(count) * sizeof(NameKey));
  std::vector<std::string> names(static_cast<std::size_t>(count));
  std::vector<NameKey> keys(static_cast<std::size_t>(count));
  PictureNames onDisk(programFrame.pictureDirectory);
  for (int n = 0; n < count; ++n) {
    names[n] = realName(lineOf(entryAt(n).entryBlock), onDisk);
    NameKey& key = keys[n];
    key.entry = n;
    key.length = static_cast<uint8_t>(std::min(names[n].size(), NameKey::HELD + 1));
    if (key.length <= NameKey::HELD) std::memcpy(key.text, names[n].data(), key.length);
  }
  const auto nameOf = [&](const NameKey& key) {
    return key.length <= NameKey::HELD ? std::string_view(key.text, key.length)
                                       : std::string_view(names[key.entry]);
  };
  std::sort(keys.begin(), keys.end(), [&](const NameKey& a, const NameKey& b) {
    const int compared = compareNaturally(nameOf(a), nameOf(b));
    return compared != 0 ? compared < 0 : a.entry < b.entry;
  });
  std::vector<int32_t> order(static_cast<std::size_t>(count));
  for (int p = 0; p < count; ++p) order[p] = keys[p].entry;
  return order;
}

// Largest key first, then catalogue order: each entry's key and number in
// one word, sorted once.
std::vector<int32_t> byKey(uint32_t (*key)(const EntryLineKeys&)) {
  const int count = catalogue.entryCount;
  needRoomFor(static_cast<std::size_t>(count) * sizeof(uint64_t));
  std::vector<uint64_t> keyed(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const uint32_t inverted = ~key(entryLineKeys(lineOf(entryAt(n).entryBlock)));
    keyed[n] = (static_cast<uint64_t>(inverted) << 32) | static_cast<uint32_t>(n);
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int32_t> order(static_cast<std::size_t>(count));
  for (int p = 0; p < count; ++p) order[p] = static_cast<int32_t>(keyed[p] & 0xFFFFFFFFu);
  return order;
}

ListOrder following(ListOrder order) {
  switch (order) {
    case ListOrder::catalogued:
      return ListOrder::byName;
    case ListOrder::byName:
      return ListOrder::byDate;
    case ListOrder::byDate:
      return ListOrder::bySize;
    case ListOrder::bySize:
      break;
  }
  return ListOrder::catalogued;
}

void showOrder(ListOrder order) {
  switch (order) {
    case ListOrder::byName:
      return messageOrderByName();
    case ListOrder::byDate:
      return messageOrderByDate();
    case ListOrder::bySize:
      return messageOrderBySize();
    case ListOrder::catalogued:
      return messageOrderAsCatalogued();
  }
}

// Puts the list in `order`.
void putInOrder(ListOrder order) {
  catalogue.listOrder = order;
  switch (order) {
    case ListOrder::catalogued:
      catalogue.shownOrder.clear();
      catalogue.shownOrder.shrink_to_fit();
      return;
    case ListOrder::byName:
      catalogue.shownOrder = byName();
      return;
    case ListOrder::byDate:
      catalogue.shownOrder = byKey([](const EntryLineKeys& keys) { return keys.minutes; });
      return;
    case ListOrder::bySize:
      catalogue.shownOrder = byKey([](const EntryLineKeys& keys) { return keys.size; });
      return;
  }
}

}  // namespace

EntryLineKeys entryLineKeys(std::string_view line) {
  EntryLineKeys keys;
  const std::size_t date = dateField(line);
  if (date == std::string_view::npos) return keys;
  const std::size_t sizeEnd = date - 2;  // the size, then two blanks
  std::size_t sizeStart = sizeEnd;
  while (sizeStart > 0 && isDigit(line[sizeStart - 1])) --sizeStart;
  uint64_t size = 0;
  for (std::size_t k = sizeStart; k < sizeEnd; ++k)
    size = std::min<uint64_t>(size * 10 + static_cast<uint64_t>(line[k] - '0'), UINT32_MAX);
  keys.size = static_cast<uint32_t>(size);
  const int month = digitsAt(line, date, 2), day = digitsAt(line, date + 3, 2);
  int year = digitsAt(line, date + 6, 2);
  year = year >= 80 ? year - 80 : year + 20;  // 1980 to 2079
  const uint32_t days = (static_cast<uint32_t>(year) * 13 + static_cast<uint32_t>(month)) * 32 +
                        static_cast<uint32_t>(day);
  keys.minutes = days * 24 * 60 + static_cast<uint32_t>(minutesOfDay(line, date + 8));
  return keys;
}

void applyListOrder(ListOrder order) {
  try {
    putInOrder(order);
  } catch (const std::bad_alloc&) {
    // No room for the order's tables: the list keeps the catalogue's own
    // order, and says why.
    putInOrder(ListOrder::catalogued);
    messageOutOfMemory();
  }
}

void stepListOrder() {
  const int current = currentEntryNumber();
  const ListOrder next = following(catalogue.listOrder);
  showOrder(next);
  applyListOrder(next);
  pauseMs(ORDER_MESSAGE_MS);
  const int position = positionOfEntry(current);
  catalogue.listCursor = ListCursor{position / ROWS_PER_PAGE, position % ROWS_PER_PAGE};
}

ListOrder listOrderNamed(const char* name) {
  if (name == nullptr) return ListOrder::catalogued;
  if (std::strcmp(name, "name") == 0) return ListOrder::byName;
  if (std::strcmp(name, "date") == 0) return ListOrder::byDate;
  if (std::strcmp(name, "size") == 0) return ListOrder::bySize;
  return ListOrder::catalogued;
}
