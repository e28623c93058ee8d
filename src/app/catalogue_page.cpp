// The web page of a catalogue: each entry a figure of the grid, every name and description escaped.
#include "app/catalogue_page.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/output_escapes.h"
#include "app/unattended_run.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/entry_fields.h"
#include "catalogue/picture_directory.h"
#include "catalogue/real_file_names.h"
#include "platform/files/dos_files.h"
#include "platform/system/standard_streams.h"

namespace {

// No script may run and nothing may be fetched from elsewhere, even if a
// name were ever written unescaped: the page allows only its own style and
// pictures beside it.
constexpr char PAGE_HEAD[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src 'self' file:; style-src 'unsafe-inline'\">\n"
    "<meta name=\"generator\" content=\"zantor\">\n"
    "<title>";

// One column on a narrow phone, two from 360 pixels, and as many as fit on
// a wide screen; a picture never wider than its column, its height kept in
// proportion to the width and height the page gives it.
constexpr char PAGE_STYLE[] =
    "</title>\n"
    "<style>\n"
    "body{margin:0;padding:1rem;font-family:system-ui,sans-serif;background:#fafafa;color:#222}\n"
    "h1{font-size:1.25rem;margin:0 0 1rem;overflow-wrap:anywhere}\n"
    ".grid{display:grid;gap:1rem;grid-template-columns:repeat(auto-fill,minmax(min(100%,150px),"
    "1fr));margin:0;padding:0}\n"
    "figure{margin:0;padding:.5rem;background:#fff;border:1px solid #ddd;border-radius:4px}\n"
    "figure img{display:block;max-width:100%;height:auto;margin:0 auto}\n"
    "figcaption{margin-top:.5rem;font-size:.875rem;overflow-wrap:anywhere}\n"
    "figcaption span{display:block}\n"
    "figcaption .name{font-weight:600;margin-top:.25rem}\n"
    "figcaption .facts{color:#666;font-size:.75rem}\n"
    "figure.error figcaption .facts{color:#a00}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>";

constexpr char PAGE_FOOT[] = "</main>\n</body>\n</html>\n";

std::string_view blockText(const char* block) { return {block, strnlen(block, LINE_SIZE)}; }

std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

std::string stampText(const EntryStamp& stamp) {
  return std::to_string(fullYear(stamp.year)) + "-" + twoDigits(stamp.month) + "-" +
         twoDigits(stamp.day) + " " + twoDigits(stamp.hour) + ":" + twoDigits(stamp.minute);
}

// "640 × 480, 256 colours, GIF 87a, interlaced" and the size and date.
std::string factsText(const EntryFields& fields) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    text += (text.empty() ? "" : " \xC2\xB7 ") + part;
  };
  if (fields.facts) {
    const PictureFacts& facts = *fields.facts;
    add(std::to_string(facts.width) + " \xC3\x97 " + std::to_string(facts.height));
    add(std::to_string(facts.colours) + " colours");
    add("GIF " + htmlText(cp437Characters(facts.version)));
    add(facts.globalTable ? "global table" : "local table");
    add(facts.interlaced ? "interlaced" : "sequential");
  } else {
    add("ERROR in GIF file");
  }
  if (fields.bytes) add(std::to_string(*fields.bytes) + " bytes");
  if (fields.stamp) add(stampText(*fields.stamp));
  return text;
}

std::string figure(int n, RealFileNames& names) {
  const CatalogueEntry& entry = entryAt(n);
  const EntryFields fields = readEntryFields(blockText(entry.entryBlock));
  const RealFileNames::Name file = names.of(fields);
  const std::vector<TextCharacter> fileText =
      file.fromDirectory ? utf8Characters(file.text) : cp437Characters(file.text);
  // The URL names the file by its bytes on disk; a name the entry line
  // holds is CP437 text, named by its characters.
  std::string urlBytes = file.text;
  if (!file.fromDirectory) {
    urlBytes.clear();
    for (const TextCharacter& c : fileText) appendUtf8(urlBytes, c.character);
  }
  const std::string description =
      htmlText(cp437Characters(descriptionText(blockText(entry.descriptionBlock))));

  std::string html = fields.facts ? "<figure>\n" : "<figure class=\"error\">\n";
  if (fields.facts) {
    html += "<img src=\"" + percentEncodedName(urlBytes) + "\"";
    if (fields.facts->width > 0 && fields.facts->height > 0)
      html += " width=\"" + std::to_string(fields.facts->width) + "\" height=\"" +
              std::to_string(fields.facts->height) + "\"";
    html += " loading=\"lazy\" alt=\"" + description + "\">\n";
  }
  html += "<figcaption>";
  if (!description.empty()) html += "<span class=\"description\">" + description + "</span>";
  html += "<span class=\"name\">" + htmlText(fileText) + "</span><span class=\"facts\">" +
          factsText(fields) + "</span></figcaption>\n</figure>\n";
  return html;
}

// The directory as an absolute path, "." and ".." taken out by their
// meaning as text, for the title: "." alone would tell the reader nothing.
std::string titleDirectory(const char* argument, const std::string& named) {
  const std::string path =
      argument != nullptr && argument[0] == '/' ? named : currentDirectory() + "/" + named;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string title;
  for (const std::string& part : parts) title += "/" + part;
  return title.empty() ? "/" : title;
}

bool writeOut(const std::string& text) { return standardOutputWriteAll(text.data(), text.size()); }

}  // namespace

int writeCataloguePage(const char* argument) {
  const std::string named = namedDirectory(argument);
  settlePictureDirectory(argument);
  StageRecord messages;
  bool complete = false;
  if (!loadCatalogueToShow(named, complete)) return 1;
  const std::string title = htmlText(utf8Characters(titleDirectory(argument, named)));
  std::string page = std::string(PAGE_HEAD) + title + PAGE_STYLE + title + "</h1>\n";
  page += "<main class=\"grid\">\n";
  RealFileNames names(programFrame.pictureDirectory);
  bool written = true;
  for (int n = 0; n < catalogue.entryCount && written; ++n) {
    page += figure(n, names);
    if (page.size() >= 64 * 1024) {
      written = writeOut(page);
      page.clear();
    }
  }
  if (written) written = writeOut(page + PAGE_FOOT);
  if (!written) {
    tellOnStandardError("the page of " + named + " could not be written to standard output");
    return 1;
  }
  if (!complete) {
    tellOnStandardError(catalogueNamed(named) + " could not be read to its end");
    return 1;
  }
  return 0;
}
