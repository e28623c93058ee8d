// The catalogue listed for scripts: each entry's fields read back from its lines and written as a tab-separated line or a JSON object.
#include "app/catalogue_listing.h"

#include <cstring>
#include <string>

#include "app/output_escapes.h"
#include "app/unattended_run.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/entry_fields.h"
#include "catalogue/picture_directory.h"
#include "catalogue/real_file_names.h"
#include "platform/system/standard_streams.h"

namespace {

// Lists a loaded catalogue as text, one line for each entry. listedEntry decodes an entry's two
// stored blocks into characters and fields, tabsLine or jsonLine escapes and joins them, and
// Output gathers the lines and passes them to standard output in pieces. The load has to succeed
// before anything is printed, since the loop reads the shared catalogue table. A failed write is
// reported ahead of an incomplete load, and either gives exit status 1.
constexpr char HEADER[] =
    "name\tfile\tversion\twidth\theight\tcolours\ttable\tinterlaced\tbytes\tdate\tdescription\n";

// Written in pieces of this size: a large catalogue is not held twice.
constexpr std::size_t OUTPUT_PIECE = 64 * 1024;

// The remainder by 10 keeps the result at two characters for a value of 0 or more: 7 gives "07",
// and 123 gives "23".
std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// "1994-03-15T14:07".
std::string isoStamp(const EntryStamp& stamp) {
  return std::to_string(fullYear(stamp.year)) + "-" + twoDigits(stamp.month) + "-" +
         twoDigits(stamp.day) + "T" + twoDigits(stamp.hour) + ":" + twoDigits(stamp.minute);
}

// The fields of one entry, as text for both forms.
struct ListedEntry {
  std::vector<TextCharacter> name, file, description;
  EntryFields fields;
};

// A block may fill all LINE_SIZE bytes without a terminating zero, so the search for its end is
// bounded. The view borrows the block and must not outlive it.
std::string_view blockText(const char* block) { return {block, strnlen(block, LINE_SIZE)}; }

ListedEntry listedEntry(int n, RealFileNames& names) {
  const CatalogueEntry& entry = entryAt(n);
  ListedEntry listed;
  listed.fields = readEntryFields(blockText(entry.entryBlock));
  listed.name = cp437Characters(listed.fields.name);
  const RealFileNames::Name file = names.of(listed.fields);
  // A name found in the directory is decoded as UTF-8, one taken from the entry line as CP437;
  // swapping the two would garble every character beyond ASCII.
  listed.file = file.fromDirectory ? utf8Characters(file.text) : cp437Characters(file.text);
  listed.description = cp437Characters(descriptionText(blockText(entry.descriptionBlock)));
  return listed;
}

std::string tabsLine(const ListedEntry& entry) {
  const EntryFields& f = entry.fields;
  std::string line = listingField(entry.name) + "\t" + listingField(entry.file) + "\t";
  if (f.facts) {
    const PictureFacts& facts = *f.facts;
    line += listingField(cp437Characters(facts.version)) + "\t" + std::to_string(facts.width) +
            "\t" + std::to_string(facts.height) + "\t" + std::to_string(facts.colours) + "\t" +
            (facts.globalTable ? "global" : "local") + "\t" + (facts.interlaced ? "yes" : "no") +
            "\t";
  } else {
    // Six empty fields, version to interlaced, each with its tab, so that bytes stays the ninth
    // column for an entry without picture facts.
    line += "\t\t\t\t\t\t";
  }
  line += (f.bytes ? std::to_string(*f.bytes) : "") + "\t";
  line += (f.stamp ? isoStamp(*f.stamp) : "") + "\t";
  return line + listingField(entry.description) + "\n";
}

std::string jsonLine(const ListedEntry& entry) {
  const EntryFields& f = entry.fields;
  std::string line =
      "{\"name\":" + jsonString(entry.name) + ",\"file\":" + jsonString(entry.file) + ",";
  if (f.facts) {
    const PictureFacts& facts = *f.facts;
    line += "\"version\":" + jsonString(cp437Characters(facts.version)) +
            ",\"width\":" + std::to_string(facts.width) +
            ",\"height\":" + std::to_string(facts.height) +
            ",\"colours\":" + std::to_string(facts.colours) + ",\"table\":\"" +
            (facts.globalTable ? "global" : "local") +
            "\",\"interlaced\":" + (facts.interlaced ? "true" : "false") + ",";
  } else {
    // This key takes the place of the six picture keys, so such an object has no width or height
    // at all. Bytes and date are still written, as null when unknown.
    line += "\"error\":true,";
  }
  line += "\"bytes\":" + (f.bytes ? std::to_string(*f.bytes) : "null") + ",";
  line += "\"date\":" + (f.stamp ? "\"" + isoStamp(*f.stamp) + "\"" : std::string("null")) + ",";
  return line + "\"description\":" + jsonString(entry.description) + "}\n";
}

// Gathers the output and writes it in pieces; remembers a failed write.
class Output {
 public:
  void add(const std::string& text) {
    pending_ += text;
    if (pending_.size() >= OUTPUT_PIECE) flush();
  }
  // Once a write fails, ok_ stays false: later text is dropped, not written after a gap, and
  // pending_ is still emptied so it cannot grow. With nothing pending, the call returns the
  // earlier result.
  bool flush() {
    if (ok_ && !pending_.empty()) ok_ = standardOutputWriteAll(pending_.data(), pending_.size());
    pending_.clear();
    return ok_;
  }

 private:
  std::string pending_;
  bool ok_ = true;
};

}  // namespace

int listCatalogue(const char* argument, ListingForm form) {
  const std::string named = namedDirectory(argument);
  settlePictureDirectory(argument);
  StageRecord messages;
  bool complete = false;
  if (!loadCatalogueToShow(named, complete)) return 1;
  Output output;
  if (form == ListingForm::tabs) output.add(HEADER);
  RealFileNames names(programFrame.pictureDirectory);
  for (int n = 0; n < catalogue.entryCount; ++n) {
    const ListedEntry entry = listedEntry(n, names);
    output.add(form == ListingForm::tabs ? tabsLine(entry) : jsonLine(entry));
  }
  // Output has no destructor that writes, so the last piece, shorter than OUTPUT_PIECE, leaves
  // only through this call. It also reports a failure met inside add, which returns nothing.
  if (!output.flush()) {
    tellOnStandardError("the catalogue of " + named + " could not be written to standard output");
    return 1;
  }
  if (!complete) {
    tellOnStandardError(catalogueNamed(named) + " could not be read to its end");
    return 1;
  }
  return 0;
}
