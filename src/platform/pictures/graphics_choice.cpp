// Choosing the picture protocol and colours from the environment, with libchafa's terminal knowledge.
#include "platform/pictures/graphics_choice.h"

#include <chafa.h>
#include <langinfo.h>

#include <cstring>
#include <string>
#include <vector>

// Takes libchafa's verdict on the terminal, corrects it with a few variables read directly, and
// gives ZANTOR_GRAPHICS the last word on the protocol. Colours are settled separately, so a
// protocol asked for by name leaves them as detected. The overload given an environment leaves
// `unicode` at its default; the one without arguments passes `environ` and then sets it from the
// locale.
extern char** environ;

namespace {

const char* lookUp(const char* const* environment, const char* name) {
  const std::size_t length = std::strlen(name);
  // The '=' must follow the name at once: otherwise a search for TERM would stop at
  // TERM_PROGRAM=...
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry)
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  return nullptr;
}

bool startsWith(const char* text, const char* start) {
  return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

GraphicsChoice chooseGraphics(const char* const* environment) {
  GraphicsChoice choice;
  std::vector<char*> copy;
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry)
    copy.push_back(const_cast<char*>(*entry));
  // Only pointers are copied, so the caller's strings must outlive the detection; the null marks
  // the array's end for it.
  copy.push_back(nullptr);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), copy.data());
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    choice.colours = SymbolColours::trueColour;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    choice.colours = SymbolColours::colours256;
  const char* colourTerm = lookUp(environment, "COLORTERM");
  if (colourTerm != nullptr &&
      (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
    choice.colours = SymbolColours::trueColour;

  const char* term = lookUp(environment, "TERM");
  const bool multiplexed = lookUp(environment, "TMUX") != nullptr ||
                           lookUp(environment, "STY") != nullptr || startsWith(term, "screen") ||
                           startsWith(term, "tmux");
  if (multiplexed)
    choice.protocol = GraphicsProtocol::symbols;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    choice.protocol = GraphicsProtocol::kitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    choice.protocol = GraphicsProtocol::iterm;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    choice.protocol = GraphicsProtocol::sixel;
  else
    choice.protocol = GraphicsProtocol::symbols;
  chafa_term_info_unref(info);

  // Read after the multiplexer test, so "kitty" holds even inside tmux; an unknown or empty value
  // keeps the choice made above.
  const char* asked = lookUp(environment, "ZANTOR_GRAPHICS");
  if (asked != nullptr) {
    const std::string name = asked;
    if (name == "kitty") choice.protocol = GraphicsProtocol::kitty;
    if (name == "iterm") choice.protocol = GraphicsProtocol::iterm;
    if (name == "sixel") choice.protocol = GraphicsProtocol::sixel;
    if (name == "symbols") choice.protocol = GraphicsProtocol::symbols;
    if (name == "none") choice.protocol = GraphicsProtocol::none;
  }
  return choice;
}

GraphicsChoice chooseGraphics() {
  GraphicsChoice choice = chooseGraphics(environ);
  // nl_langinfo answers for the locale in force, so setlocale has to run first for the user's
  // character set to count.
  choice.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return choice;
}
