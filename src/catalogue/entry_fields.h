// The fields of one catalogue entry as the catalogue file holds them, read back out of their fixed columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The most characters a line of the catalogue holds before its line end when
// the program wrote it: an entry line that long may have had its long name
// cut to fit.
constexpr std::size_t LONGEST_WRITTEN_LINE = 78;

// The picture's facts from its GIF header, as the entry line shows them.
struct PictureFacts {
  std::string version;  // "87a", "89a"
  long width = 0, height = 0, colours = 0;
  bool globalTable = false;  // 'G'; 'L' is a local one
  bool interlaced = false;   // 'I'; 'S' is sequential
};

// Date and time as the entry line holds them: the year as its two (or, past
// 2099, three) digits, the hour on the 24-hour clock.
struct EntryStamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

struct EntryFields {
  std::string name;                   // the name field as a file name: "CAT.GIF"
  std::optional<PictureFacts> facts;  // none for "ERROR in GIF file" or facts unreadable
  std::optional<uint32_t> bytes;      // none when the line holds no size it can be read by
  std::optional<EntryStamp> stamp;    // likewise for the date and time
  std::string longName;               // the long name after the time, CP437; empty when none
  bool longNameMayBeCut = false;      // the line is as long as the program writes them
};

// "CAT      GIF" as "CAT.GIF": the base cut at its first blank, the dot, the
// extension with its blanks removed. Reads at most 12 bytes, and stops at a
// line end or terminating zero.
std::string nameFieldAsFileName(std::string_view line);

// Reads an entry line (its line end, if any, is left out). A line edited by
// hand out of the program's form keeps what could still be read.
EntryFields readEntryFields(std::string_view line);
// The same line read for its names alone: name, date and time, long name
// and longNameMayBeCut as readEntryFields gives them; the facts and the
// size are left unread. For a search, which reads every long-named line.
EntryFields readNameFields(std::string_view line);

// The year as a number of four digits: 80-99 are 1980-1999, 0-79 2000-2079,
// three digits 2100 and later.
int fullYear(int year);

// The description's text: the line without its line end and without the
// blanks before and after it.
std::string_view descriptionText(std::string_view line);
