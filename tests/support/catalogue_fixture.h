// Test catalogues: entry and description lines, ZANTOR.CAT files of N pairs,
// and the reset of every process-wide state a browser or store test touches.
#pragma once

#include <string>

class ScratchDirectory;

// A 60-character entry line (no line end) for picture number n: "PIC00007 GIF  87a ...".
std::string entryLineFor(int n);
// The description the editor would store for picture n (no line end).
std::string descriptionLineFor(int n);
// `pairs` pairs of the two lines above, each line ending in CR LF.
std::string catalogueText(int pairs);

// Resets the console, the store, the picture directory, the block limit, the
// file services with their armed faults, and the key source; then text mode
// 3, wrap advance 0, a hidden cursor, and the picture directory settled on
// `directory`.
void resetForCatalogueTest(const ScratchDirectory& directory);
// Writes `bytes` as the directory's ZANTOR.CAT.
void writeCatalogueFile(const ScratchDirectory& directory, const std::string& bytes);
// Writes `catalogue` as the directory's ZANTOR.CAT and `backup` as its
// ZANTOR.TMP: the two files as an earlier run left them.
void writeCatalogueFiles(const ScratchDirectory& directory, const std::string& catalogue,
                         const std::string& backup);
