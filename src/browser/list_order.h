// The order the list shows the pictures in: by name, by date, by size, or as catalogued.
//
// The catalogue file keeps its own order; only the list follows the order in
// force (catalogue.listOrder). The store's shownOrder maps each position of
// the list to its entry, so the cursor, the page list, Find and viewing read
// positions while marks and descriptions stay with their entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/catalogue_store.h"

// Puts the loaded table in `order` (catalogue.listOrder becomes it). The
// ListCursor is left as it is: the caller places it.
void applyListOrder(ListOrder order);
// The O key: the next order of by name, by date, by size, as catalogued;
// its name in the MessageBox for half a second; the same picture current,
// on the page the new order puts it.
void stepListOrder();
// ZANTOR_ORDER's value: "name", "date" or "size"; anything else, and no
// value at all, is catalogue order.
ListOrder listOrderNamed(const char* name);

// What the orders compare, read from an entry line: the date and time as
// minutes from 1980 (two-digit years 80 to 99 before 00 to 79) and the size
// in bytes; 0 for a line that holds no such field.
struct EntryLineKeys {
  uint32_t minutes = 0;
  uint32_t size = 0;
};
EntryLineKeys entryLineKeys(std::string_view line);
