// The closing notice: credit, conditions of use, how to reach the project, the GIF trademark.
#include "app/closing_notice.h"

#include "platform/console/standard_output.h"

namespace {

// Every line is shorter than 80 columns, so none wraps on an 80-column
// screen and the whole notice stays on one screen of 25 rows.
const char* const CLOSING_NOTICE[12] = {
    "\nZANTOR v1.0",
    "  -  a catalogue manager for GIF pictures, by the ZANTOR project.\n\n",
    "ZANTOR is free to use. You may copy it and pass it on to others, provided\n",
    "that every copy is complete and unchanged and that nothing is charged for\n"
    "it beyond the cost of the medium that carries it.\n\n",
    "ZANTOR is given as it is, without warranty of any kind. Whoever uses it\n",
    "does so at their own risk: the ZANTOR project is not liable for any loss\n"
    "or damage that comes from using it or from being unable to use it.\n\n",
    "If ZANTOR is of use to you, if you have found a fault in it, or if you\n"
    "would like it to do more, please write to the ZANTOR project. The project\n",
    "has no postal address: write to it through its repository, where every\n"
    "question, report and wish is read.\n\n",
    "Write there too if you would like to hear of later versions of ZANTOR;\n",
    "each new version is announced in the repository first.\n\n",
    "Thank you for using ZANTOR.\n\n",
    "GIF is a trademark of CompuServe.\n",
};

}  // namespace

void printClosingNotice() {
  for (const char* piece : CLOSING_NOTICE) standardOutputWrite(piece);
}
