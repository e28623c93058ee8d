// The usage text that --help and -h print, and the version line of --version.
#include "app/usage_text.h"

#include <string>

#include "platform/console/standard_output.h"

// Holds the fixed replies to --help, -h and --version, which runZantor prints before any terminal
// is opened, returning 0 straight after, so they work through a pipe or into a file as well.
void printUsageText() {
  // The adjacent literals join into one string at compile time, so the whole text goes out in a
  // single call and each line has to carry its own \n. The options and variables named here are
  // acted on elsewhere: runZantor, for one, compares ZANTOR_PREVIEW with exactly "off", so a
  // change there has to be repeated in this text by hand.
  standardOutputWrite(
      "Usage: zantor [DIR]\n"
      "       zantor --list | --json | --build | --html [DIR]\n"
      "       zantor --help | -h | --version | /?\n"
      "\n"
      "ZANTOR keeps a catalogue of the GIF pictures in the directory DIR (the\n"
      "current directory when DIR is left out) to browse in a terminal of 80x24 or\n"
      "more, describe each picture, and show marked ones, itself or by a viewer.\n"
      "\n"
      "Files: ZANTOR.CAT, the catalogue (CP437 text, CR LF line ends), ZANTOR.TMP,\n"
      "its backup copy, and ZANTOR.SAV, unsaved descriptions of a run ended from\n"
      "outside, in DIR; ZANTORV.BAT, the viewer command (%1 is the picture's path),\n"
      "in the current directory or on PATH; TMPn.$$$, a scratch file while building.\n"
      "\n"
      "Keys: Up, Down, Page Up, Page Down, Home, End move; / finds a picture by its\n"
      "name, S by its description, N again; O orders the list (name, date, size);\n"
      "Space marks; Enter shows the current and marked pictures; E describes; W saves;\n"
      "B builds anew; P prints; ? or F1 lists every key; Ctrl-Z suspends; Esc, q end.\n"
      "Options: --list prints the catalogue as tab-separated UTF-8 lines, --json as\n"
      "JSON Lines; --build builds it anew, descriptions kept, as B answered Y does;\n"
      "--html writes a web page (zantor --html pics > pics/index.html). They open no\n"
      "terminal and ask nothing. -h, --help prints this text, --version the version,\n"
      "/? the short help text. The first option decides; \"--\" ends them.\n"
      "--no-preview (or ZANTOR_PREVIEW=off): no picture beside the list.\n"
      "The manual: man zantor (share/man/man1/zantor.1 where ZANTOR is installed).\n");
}

void printVersionLine() {
  // The std::string on the left makes + join text, since two plain C strings cannot be added. The
  // temporary lives until the call returns, which keeps the pointer from c_str() valid.
  standardOutputWrite((std::string("zantor ") + ZANTOR_VERSION + "\n").c_str());
}
