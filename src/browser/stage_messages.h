// The stages' reports shown as the MessageBox's messages: the reporter the
// program installs when it runs on the screen.
#pragma once

// Makes the stages speak through the MessageBox, as the program on the
// screen does; setStageReporter(nullptr) silences them again.
void showStageReportsInMessageBox();
