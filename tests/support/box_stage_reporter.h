// The stages' reports in the MessageBox for the tests below the browser: the
// screen's words for each report, shown as the program on the screen shows
// them, so the catalogue's and the builder's tests read what a user reads.
#pragma once

// Makes the stages report in the MessageBox and ask the overwrite question
// there; setStageReporter(nullptr) silences them again.
void showStageReportsInBoxForTests();
