// Loading the catalogue file into the EntryTable, releasing it, and the block copies.
#pragma once

#include <cstddef>
#include <string>

#include "catalogue/stage_report.h"
#include "platform/files/link_rule.h"

// ZANTOR.CAT is the user's file: it is followed through the user's own
// links, and no other user's link is ever read or written through. The
// backup copy and the rescue file are ZANTOR's own and are never followed.
constexpr LinkRule CATALOGUE_LINKS = LinkRule::ownLinksOnly;
constexpr LinkRule OWN_FILE_LINKS = LinkRule::never;

// The empty description a build writes, and what a missing description
// line reads as.
inline constexpr char EMPTY_DESCRIPTION[] = "  \n";

// Joins the path of ZANTOR with the given extension (".CAT", ".TMP", ".SAV")
// in the picture directory into pathBuffer and returns it.
const std::string& catalogueFilePath(const char* extension);

// done when the whole file was read; notFound when it could not be opened
// or a read failed (the table holds part of it, and it is marked partial);
// outOfMemory when memory ran out (the lines without room are kept as the
// tail). Each failure is reported.
StageOutcome loadCatalogue();
// Gives back every entry's blocks, and with them the unsaved edits; the
// cells stay, empty, until the next load.
void releaseEntries();
void copyToBlock(const char* buffer, char* block, std::size_t count);
void copyFromBlock(const char* block, char* buffer, std::size_t count);
