// Drawing a frame with libchafa, for the protocol chosen, at a place on the screen.
#include "platform/pictures/picture_drawing.h"

#include <chafa.h>

#include <algorithm>

namespace {

// The defaults where the terminal tells no cell size: two pixels high for one wide.
constexpr int DEFAULT_CELL_WIDTH = 10, DEFAULT_CELL_HEIGHT = 20;

CellPixels knownCell(CellPixels cell) {
  if (cell.width <= 0 || cell.height <= 0)
    return CellPixels{DEFAULT_CELL_WIDTH, DEFAULT_CELL_HEIGHT};
  return cell;
}

// The terminal description the protocol is drawn for: the sequences are
// the protocol's own, whatever terminal runs, so the bytes depend only on
// the choice.
ChafaTermInfo* termInfoFor(GraphicsProtocol protocol) {
  char kitty[] = "TERM=xterm-kitty", iterm[] = "TERM_PROGRAM=iTerm.app", sixel[] = "TERM=mlterm",
       symbols[] = "TERM=xterm-256color";
  char* name = symbols;
  if (protocol == GraphicsProtocol::kitty) name = kitty;
  if (protocol == GraphicsProtocol::iterm) name = iterm;
  if (protocol == GraphicsProtocol::sixel) name = sixel;
  char* environment[] = {name, nullptr};
  return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

ChafaPixelMode pixelMode(GraphicsProtocol protocol) {
  switch (protocol) {
    case GraphicsProtocol::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case GraphicsProtocol::iterm:
      return CHAFA_PIXEL_MODE_ITERM2;
    case GraphicsProtocol::sixel:
      return CHAFA_PIXEL_MODE_SIXELS;
    default:
      return CHAFA_PIXEL_MODE_SYMBOLS;
  }
}

ChafaCanvasMode canvasMode(const GraphicsChoice& graphics) {
  if (graphics.protocol != GraphicsProtocol::symbols) return CHAFA_CANVAS_MODE_TRUECOLOR;
  switch (graphics.colours) {
    case SymbolColours::trueColour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case SymbolColours::colours256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    default:
      return CHAFA_CANVAS_MODE_INDEXED_16;
  }
}

std::string cursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

CellArea fitPicture(int width, int height, CellArea area, CellPixels cell) {
  if (width <= 0 || height <= 0 || area.columns <= 0 || area.rows <= 0) return CellArea{};
  cell = knownCell(cell);
  // The area in pixels, and the picture scaled to fit it either way.
  const double areaWidth = static_cast<double>(area.columns) * cell.width;
  const double areaHeight = static_cast<double>(area.rows) * cell.height;
  const double scale = std::min(areaWidth / width, areaHeight / height);
  CellArea fit;
  fit.columns = std::clamp(static_cast<int>(width * scale / cell.width + 0.5), 1, area.columns);
  fit.rows = std::clamp(static_cast<int>(height * scale / cell.height + 0.5), 1, area.rows);
  return fit;
}

std::string drawPicture(const DrawRequest& request) {
  // Drawing runs on the picture's own thread already; libchafa's pool of
  // glib threads would add threads that take signals and that glib keeps
  // memory for after they end.
  static const bool oneThread = (chafa_set_n_threads(1), true);
  (void)oneThread;
  if (request.graphics.protocol == GraphicsProtocol::none || request.rgba == nullptr ||
      request.width <= 0 || request.height <= 0 || request.cells.columns <= 0 ||
      request.cells.rows <= 0)
    return {};
  const CellPixels cell = knownCell(request.cellPixels);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, request.cells.columns, request.cells.rows);
  chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
  chafa_canvas_config_set_pixel_mode(config, pixelMode(request.graphics.protocol));
  chafa_canvas_config_set_canvas_mode(config, canvasMode(request.graphics));
  chafa_canvas_config_set_bg_color(config, 0x000000);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, request.graphics.unicode
                   ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE)
                   : CHAFA_SYMBOL_TAG_SPACE);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, request.rgba, request.width,
                               request.height, request.width * 4);
  ChafaTermInfo* info = termInfoFor(request.graphics.protocol);
  GString* printed = chafa_canvas_print(canvas, info);
  const std::string body(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);

  std::string out;
  if (request.graphics.protocol != GraphicsProtocol::symbols) {
    out = cursorTo(request.column, request.row) + body;
  } else {
    // Row by row, each from its own cursor place: the rows never wrap or
    // scroll, whatever the terminal's width.
    std::size_t at = 0;
    for (int row = 0; at <= body.size() && row < request.cells.rows; ++row) {
      std::size_t end = body.find('\n', at);
      if (end == std::string::npos) end = body.size();
      out += cursorTo(request.column, request.row + row);
      out.append(body, at, end - at);
      at = end + 1;
    }
  }
  out += "\x1b[0m";
  return out;
}

std::string kittyDeleteImages() { return "\x1b_Ga=d,d=A\x1b\\"; }
