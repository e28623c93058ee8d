// The pane beside the list: its place, its text, its picture jobs and their small cache.
#include "browser/picture_pane.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <utility>

#include "browser/picture_viewer.h"
#include "browser/view_command.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/pictures/picture_job.h"
#include "platform/pictures/picture_terminal.h"
#include "platform/pictures/terminal_text.h"
#include "platform/system/signals.h"

namespace {

constexpr int FRAME_COLUMNS = 80, FRAME_ROWS = 25;
constexpr int RIGHT_PANE_COLUMNS = 100, LOWER_PANE_ROWS = 33;
// The drawings of the last pictures shown, in bytes in all.
constexpr std::size_t CACHE_BYTES = 16u << 20;
// How long a wait for a key lasts while a picture is decoded, and else.
constexpr int JOB_LOOK_MS = 10, IDLE_LOOK_MS = 100;
constexpr int NAME_ROWS = 3, DESCRIPTION_ROWS = 2;

struct CachedDrawing {
  std::string key;
  std::string bytes;
};

// What the pane shows and what is under way for it.
struct PaneState {
  bool wanted = true;
  bool shown = false;  // something of the pane is on the terminal
  PaneArea area;
  CellPixels cellPixels;  // as the pane was drawn for
  int entry = -1;
  unsigned long wholeDraws = 0, suspends = 0;
  bool kittyShown = false;
  std::unique_ptr<PictureNames> names;
  std::unique_ptr<PictureJob> job;
  std::string jobKey;
  DrawPlan jobPlan;
  std::list<CachedDrawing> cache;  // the latest first
  std::size_t cacheBytes = 0;
};

PaneState pane;

std::string cursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Every write leaves the terminal as the display believes it: the normal
// attribute, the cursor where the model has it.
void writeBesideModel(PictureTerminal& terminal, const std::string& bytes) {
  const int row = console.cursorRow >= 1 && console.cursorRow <= FRAME_ROWS ? console.cursorRow : 1;
  const int column =
      console.cursorColumn >= 1 && console.cursorColumn <= FRAME_COLUMNS ? console.cursorColumn : 1;
  terminal.write(bytes + "\x1b[0m" + cursorTo(column, row));
}

std::string withThousands(long value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// Lines of at most `width` cells from the characters, broken after the
// last blank that fits (or where the width runs out, in a long word); at
// most `most` lines, the rest left out.
std::vector<std::string> wrapped(const std::vector<ShownCharacter>& characters, int width,
                                 int most) {
  std::vector<std::string> lines;
  std::vector<ShownCharacter> line;
  int used = 0;
  const auto join = [](auto from, auto to) {
    std::string text;
    for (auto it = from; it != to; ++it) text += it->bytes;
    return text;
  };
  for (const ShownCharacter& c : characters) {
    if (used + c.width > width && !line.empty()) {
      auto blank = line.end();
      for (auto it = line.begin(); it != line.end(); ++it)
        if (it->bytes == " ") blank = it;
      std::vector<ShownCharacter> rest;
      if (blank != line.end()) {
        rest.assign(blank + 1, line.end());
        line.erase(blank, line.end());
      }
      lines.push_back(join(line.begin(), line.end()));
      if (static_cast<int>(lines.size()) == most) return lines;
      line = rest;
      used = 0;
      for (const ShownCharacter& r : line) used += r.width;
    }
    if (line.empty() && c.bytes == " ") continue;  // no line begins with a blank
    line.push_back(c);
    used += c.width;
  }
  if (!line.empty()) lines.push_back(join(line.begin(), line.end()));
  return lines;
}

// Text of this file's own making, UTF-8, one cell a character.
std::vector<ShownCharacter> ownCharacters(const std::string& text) {
  std::vector<ShownCharacter> out;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) == 0x80 && !out.empty())
      out.back().bytes += static_cast<char>(byte);
    else
      out.push_back(ShownCharacter{std::string(1, static_cast<char>(byte)), 1});
  }
  return out;
}

std::vector<ShownCharacter> cells(const std::string& text) {
  std::vector<ShownCharacter> out;
  for (unsigned char byte : text) out.push_back(ShownCharacter{std::string(1, byte), 1});
  return out;
}

std::string blockText(const LineBlock& block) {
  if (block == nullptr) return {};
  char text[BLOCK_SIZE + 1] = {};
  copyFromBlock(block, text, BLOCK_SIZE);
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void clearPane(PictureTerminal& terminal) {
  std::string bytes;
  if (pane.kittyShown) bytes += kittyDeleteImages();
  pane.kittyShown = false;
  // The pane reaches the terminal's last column: clearing to the end of
  // each of its rows clears it and nothing else.
  for (int row = pane.area.top; row <= pane.area.bottom; ++row)
    bytes += cursorTo(pane.area.left, row) + "\x1b[0m\x1b[K";
  writeBesideModel(terminal, bytes);
}

void cacheDrawing(const std::string& key, std::string bytes) {
  if (bytes.size() > CACHE_BYTES / 4) return;  // one picture may not push out all others
  pane.cacheBytes += bytes.size();
  pane.cache.push_front(CachedDrawing{key, std::move(bytes)});
  while (pane.cacheBytes > CACHE_BYTES) {
    pane.cacheBytes -= pane.cache.back().bytes.size();
    pane.cache.pop_back();
  }
}

const std::string* cachedDrawing(const std::string& key) {
  for (auto it = pane.cache.begin(); it != pane.cache.end(); ++it) {
    if (it->key != key) continue;
    pane.cache.splice(pane.cache.begin(), pane.cache, it);
    return &pane.cache.front().bytes;
  }
  return nullptr;
}

// A short text in the picture's place, centred on its first row.
void drawNote(PictureTerminal& terminal, const DrawPlan& plan, const std::string& note) {
  const int column =
      plan.column + std::max(0, (plan.area.columns - static_cast<int>(note.size())) / 2);
  writeBesideModel(terminal, cursorTo(column, plan.row) + note.substr(0, plan.area.columns));
}

void showDrawing(PictureTerminal& terminal, const std::string& bytes) {
  writeBesideModel(terminal, bytes);
  if (terminal.graphics().protocol == GraphicsProtocol::kitty) pane.kittyShown = true;
}

// The pane's text for the entry, then its picture from the cache or a job.
void drawEntry(PictureTerminal& terminal, int n) {
  clearPane(terminal);
  // A picture the highlight has left is abandoned as this returns; one
  // still wanted where it was (drawn anew after a stop or a viewer) goes on.
  std::unique_ptr<PictureJob> running = std::move(pane.job);
  if (n < 0 || n >= catalogue.entryCount) return;
  const bool utf8 = terminal.graphics().unicode;
  if (pane.names == nullptr)
    pane.names = std::make_unique<PictureNames>(programFrame.pictureDirectory);
  const EntryPicture picture = entryPicture(n, *pane.names);
  const std::string entryLine = blockText(entryAt(n).entryBlock);
  const std::string facts = factsInWords(entryLine, utf8);
  const std::string description = trimmed(blockText(entryAt(n).descriptionBlock));

  const int left = pane.area.left + 1;
  const int width = pane.area.right - left;  // a blank column either side
  if (width < 1) return;
  std::vector<std::string> lines = wrapped(
      terminalName(picture.nameOnDisk.empty() ? picture.fieldName : picture.nameOnDisk, utf8),
      width, NAME_ROWS);
  const std::vector<std::string> factLines = facts.empty()
                                                 ? std::vector<std::string>{"ERROR in GIF file"}
                                                 : wrapped(ownCharacters(facts), width, 2);
  lines.insert(lines.end(), factLines.begin(), factLines.end());
  // The description is CP437, one cell a byte.
  for (const std::string& line : wrapped(cells(description), width, DESCRIPTION_ROWS))
    lines.push_back(terminalCp437(line, utf8));
  std::string text;
  int row = pane.area.top;
  for (const std::string& line : lines) {
    if (row > pane.area.bottom) break;
    text += cursorTo(left, row++) + line;
  }
  writeBesideModel(terminal, text);

  DrawPlan plan;
  plan.column = left;
  plan.row = row + 1;
  plan.area = CellArea{width, pane.area.bottom - plan.row + 1};
  plan.graphics = terminal.graphics();
  plan.cellPixels = terminal.geometry().cellPixels;
  if (plan.area.rows < 1) return;
  if (facts.empty()) {
    drawNote(terminal, plan, "Not a readable GIF file.");
    return;
  }
  if (picture.path.empty()) {
    drawNote(terminal, plan, "The picture is gone.");
    return;
  }
  const std::string key = picture.path + "|" + std::to_string(plan.area.columns) + "x" +
                          std::to_string(plan.area.rows) + "|" +
                          std::to_string(static_cast<int>(plan.graphics.protocol)) + "|" +
                          std::to_string(plan.cellPixels.width) + "x" +
                          std::to_string(plan.cellPixels.height);
  if (const std::string* cached = cachedDrawing(key)) {
    showDrawing(terminal, *cached);
    return;
  }
  const DrawPlan& was = pane.jobPlan;
  if (running != nullptr && pane.jobKey == key && was.column == plan.column &&
      was.row == plan.row && was.cellPixels.width == plan.cellPixels.width &&
      was.cellPixels.height == plan.cellPixels.height) {
    pane.job = std::move(running);
    return;
  }
  pane.jobKey = key;
  pane.jobPlan = plan;
  pane.job = std::make_unique<PictureJob>(picture.path, plan);
}

void finishJob(PictureTerminal& terminal) {
  if (pane.job == nullptr || !pane.job->done()) return;
  const std::string bytes = pane.job->drawing();
  const DecodeOutcome outcome = pane.job->take().outcome;
  pane.job.reset();
  if (outcome != DecodeOutcome::decoded || bytes.empty()) {
    drawNote(terminal, pane.jobPlan,
             outcome == DecodeOutcome::unreadable ? "This picture cannot be decoded."
                                                  : "This picture cannot be shown.");
    return;
  }
  showDrawing(terminal, bytes);
  cacheDrawing(pane.jobKey, bytes);
}

// Brings the pane up to date: false when there is none to show.
bool updatePane() {
  PictureTerminal* terminal = pictureTerminal();
  const TerminalGeometry geometry = terminal->geometry();
  const PaneArea area = paneArea(geometry.cells.columns, geometry.cells.rows);
  if (!area.shown() || !display().showingModel()) {
    if (pane.shown) {
      // The terminal is drawn anew at its new size: nothing of the pane stays.
      pane.shown = false;
      pane.job.reset();
      display().keepBeyondModel(false);
    }
    return false;
  }
  display().keepBeyondModel(true);
  const int n = currentEntryNumber();
  const bool moved = !pane.shown || n != pane.entry || area.left != pane.area.left ||
                     area.top != pane.area.top || area.right != pane.area.right ||
                     area.bottom != pane.area.bottom ||
                     // the terminal's answer to the cell size query came
                     geometry.cellPixels.width != pane.cellPixels.width ||
                     geometry.cellPixels.height != pane.cellPixels.height;
  const bool drawnAway =
      display().wholeDraws() != pane.wholeDraws || suspendCount() != pane.suspends;
  if (drawnAway) pane.names.reset();  // after a viewer or a build, names may have changed
  if (moved || drawnAway) {
    pane.area = area;
    pane.cellPixels = geometry.cellPixels;
    pane.entry = n;
    pane.shown = true;
    pane.wholeDraws = display().wholeDraws();
    pane.suspends = suspendCount();
    drawEntry(*terminal, n);
  }
  finishJob(*terminal);
  return true;
}

}  // namespace

void setPaneWanted(bool wanted) { pane.wanted = wanted; }

PaneArea paneArea(int columns, int rows) {
  if (columns >= RIGHT_PANE_COLUMNS && rows >= FRAME_ROWS)
    return PaneArea{FRAME_COLUMNS + 1, 1, columns, rows};
  if (rows >= LOWER_PANE_ROWS && columns >= FRAME_COLUMNS)
    return PaneArea{1, FRAME_ROWS + 1, columns, rows};
  return PaneArea{};
}

std::string factsInWords(const std::string& entryLine, bool utf8) {
  int width = 0, height = 0, colours = 0, month = 0, day = 0, year = 0, hour = 0, minute = 0;
  long bytes = 0;
  char version[4] = {}, letters[3] = {}, half = 0;
  if (entryLine.size() < 14 ||
      std::sscanf(entryLine.c_str() + 12, " %3s %dx%dx%d %2s %ld %d-%d-%d %d:%d%c", version, &width,
                  &height, &colours, letters, &bytes, &month, &day, &year, &hour, &minute,
                  &half) != 12)
    return {};
  if (half != 'a' && half != 'p') return {};
  hour = hour % 12 + (half == 'p' ? 12 : 0);
  // DOS dates run from 1980 to 2079.
  year += year >= 80 ? 1900 : 2000;
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", year % 10000, month % 100, day % 100,
                hour, minute % 100);
  const std::string times = utf8 ? " \u00D7 " : " x ";
  return std::to_string(width) + times + std::to_string(height) + ", " + std::to_string(colours) +
         " colours, " + withThousands(bytes) + " bytes, " + when;
}

int readKeyBesidePane() {
  if (!pane.wanted || !canShowPictures()) return readKeyOrMouse();
  // The key's own output goes first: the flush of the first wait.
  for (int waitMs = 0;; waitMs = pane.job != nullptr ? JOB_LOOK_MS : IDLE_LOOK_MS) {
    if (keyWithin(waitMs)) return readKeyOrMouse();
    updatePane();
  }
}

void resetPane() {
  PictureTerminal* terminal = pictureTerminal();
  if (terminal != nullptr && pane.kittyShown) terminal->write(kittyDeleteImages());
  const bool wanted = pane.wanted;
  pane.job.reset();
  pane = PaneState{};
  pane.wanted = wanted;
  display().keepBeyondModel(false);
}
