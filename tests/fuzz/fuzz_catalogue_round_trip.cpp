// Fuzz target: any bytes as ZANTOR.CAT, loaded and saved again, give back what the load took in, leaving no block behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "fuzz_state_reset.h"
#include "fuzz_support.h"
#include "platform/system/heap_blocks.h"

namespace {

constexpr std::size_t PIECE = 79;  // characters a line read takes at most

// What a text read of the file yields: CR and NUL dropped, nothing from the
// first Ctrl-Z on.
std::string textOf(const uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i)
    if (data[i] != '\r' && data[i] != '\0') text += static_cast<char>(data[i]);
  return text;
}

// The text in the pieces line reads give: up to and including a LF, at most
// 79 characters each.
std::vector<std::string> piecesOf(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && end - at < PIECE && text[end] != '\n') ++end;
    if (end < text.size() && end - at < PIECE) ++end;  // the LF
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  resetForFuzzing();
  const std::string directory = fuzzDirectory();
  writeFuzzFile(directory + "ZANTOR.CAT", data, size);

  const std::string text = textOf(data, size);
  const std::vector<std::string> pieces = piecesOf(text);
  // Every pair is an entry of the table, however many there are; an entry
  // line alone at the end gets the empty description.
  const std::size_t entries = (pieces.size() + 1) / 2;
  std::string saved = text;
  if (pieces.size() % 2 == 1) saved += "  \n";

  if (loadCatalogue() != StageOutcome::done) fuzzFailure("loadCatalogue failed on %zu bytes", size);
  if (catalogue.entryCount != static_cast<int>(entries))
    fuzzFailure("%d entries loaded, %zu pieces read", catalogue.entryCount, pieces.size());
  if (blocksInUse() != 2 * static_cast<long>(entries))
    fuzzFailure("%ld blocks for %zu entries", blocksInUse(), entries);
  for (std::size_t n = 0; n < entries; ++n)
    if (catalogue.markTable[n] != UNMARKED) fuzzFailure("entry %zu loaded marked", n);

  // The first save of a run copies the file to the backup, then writes the table.
  if (saveChanges() != StageOutcome::done) fuzzFailure("the save failed");
  const std::string written = readFuzzFile(directory + "ZANTOR.CAT");
  if (written != withCrLf(saved))
    fuzzFailure("ZANTOR.CAT saved as %zu bytes, the load took in %zu", written.size(),
                withCrLf(saved).size());
  const std::string backup = readFuzzFile(directory + "ZANTOR.TMP");
  if (backup != withCrLf(text))
    fuzzFailure("ZANTOR.TMP holds %zu bytes, the catalogue's text %zu", backup.size(),
                withCrLf(text).size());

  releaseEntries();
  if (blocksInUse() != 0) fuzzFailure("%ld blocks in use after releaseEntries", blocksInUse());
  resetCatalogueStore();
  return 0;
}
