// The usage text that --help and -h print, and the version line of --version.
#include "app/usage_text.h"

#include <string>

#include "platform/console/standard_output.h"

void printUsageText() {
  standardOutputWrite(
      "Usage: zantor [DIR]\n"
      "       zantor --help | -h | --version | /?\n"
      "\n"
      "ZANTOR keeps a catalogue of the GIF pictures in the directory DIR (the\n"
      "current directory when DIR is left out) and lets you browse it in the\n"
      "terminal (80x25 at least), describe each picture, and show marked pictures\n"
      "through a viewer of your choice. Options end at \"--\": zantor -- -pics.\n"
      "\n"
      "Files: ZANTOR.CAT, the catalogue (CP437 text, CR LF line ends), and\n"
      "ZANTOR.TMP, its backup copy, in DIR; ZANTOR.SAV in DIR holds unsaved\n"
      "descriptions of a run ended from outside; ZANTORV.BAT, the viewer command\n"
      "(%1 is the picture's path), is looked for in the current directory, then\n"
      "on PATH; TMPn.$$$ is a scratch file in the current directory while building.\n"
      "\n"
      "Keys: Up, Down, Page Up, Page Down, Home, End move; / finds a picture by the\n"
      "start of its name; O orders the list by name, date, size or as catalogued;\n"
      "Space marks a picture; Enter shows the current and the marked pictures;\n"
      "E describes it; W saves the catalogue; B builds it anew; P prints it;\n"
      "Ctrl-Z suspends; Esc ends.\n"
      "\n"
      "Options: -h, --help prints this text; --version prints the version;\n"
      "/? prints the short help text.\n"
      "\n"
      "The manual: man zantor (share/man/man1/zantor.1 where ZANTOR is installed).\n");
}

void printVersionLine() {
  standardOutputWrite((std::string("zantor ") + ZANTOR_VERSION + "\n").c_str());
}
