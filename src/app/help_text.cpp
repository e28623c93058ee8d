// The help text that "/?" prints to standard output, fourteen lines.
#include "app/help_text.h"

#include "platform/console/standard_output.h"

// Prints the whole help screen in one call: the adjacent literals are joined into a single string
// at compile time, so each must carry its own line end or it runs into the next.
void printHelpText() {
  standardOutputWrite(
      "\n"
      "ZANTOR v1.0    a catalogue manager for GIF pictures, by the ZANTOR project\n"
      "\n"
      "USAGE:  ZANTOR [drive:][path] [/?]\n"
      "\n"
      "        [drive:][path]   specifies drive and path to GIF files and catalogue.\n"
      "        [/?]             displays this help screen.\n"
      "\n"
      "To use viewing capabilities, create batch file called ZANTORV.BAT with \n"
      "command for viewer and variable for GIF filename.\n"
      "\n"
      "EXAMPLE:\n"
      "  ZANTORV.BAT contains\n"
      "  VPIC %1 /a\n");
}
