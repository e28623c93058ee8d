// Test catalogues: entry and description lines, and ZANTOR.CAT files of N pairs.
#pragma once

#include <string>

class ScratchDirectory;

// A 60-character entry line (no line end) for picture number n: "PIC00007 GIF  87a ...".
std::string entryLineFor(int n);
// The description the editor would store for picture n (no line end).
std::string descriptionLineFor(int n);
// `pairs` pairs of the two lines above, each line ending in CR LF.
std::string catalogueText(int pairs);

// A file for each of the first `pairs` pictures of catalogueText in
// `directory` (ending in '/'), so that Enter hands them to the viewer: a
// picture that is not there is passed over.
void writeCataloguePictures(const std::string& directory, int pairs);

// Writes `bytes` as the directory's ZANTOR.CAT.
void writeCatalogueFile(const ScratchDirectory& directory, const std::string& bytes);
// Writes `catalogue` as the directory's ZANTOR.CAT and `backup` as its
// ZANTOR.TMP: the two files as an earlier run left them.
void writeCatalogueFiles(const ScratchDirectory& directory, const std::string& catalogue,
                         const std::string& backup);
