// The stages' reports shown as the MessageBox's messages: the one place the
// catalogue's and the build's outcomes become what the user reads.
#pragma once

// Makes the stages speak through the MessageBox, as the program on the
// screen does; setStageReporter(nullptr) silences them again.
void showStageReportsInMessageBox();
