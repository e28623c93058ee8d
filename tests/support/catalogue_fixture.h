// Test catalogues: entry and description lines, and ZANTOR.CAT files of N pairs.
#pragma once

#include <map>
#include <string>

class ScratchDirectory;

// A 60-character entry line (no line end) for picture number n: "PIC00007 GIF  87a ...".
std::string entryLineFor(int n);
// The description the editor would store for picture n (no line end).
std::string descriptionLineFor(int n);
// `pairs` pairs of the two lines above, each line ending in CR LF.
std::string catalogueText(int pairs);
// The same, with the description of each picture in `typed` (by its number)
// as a save writes the text typed for it: nine blanks, then the text.
std::string catalogueTextTyped(int pairs, const std::map<int, std::string>& typed);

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
