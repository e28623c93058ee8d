// The MessageBox, every message of the system, and the key wait.
#pragma once

#include "screen/stage_report_texts.h"

void drawMessageBox();
void waitForKey();

// A stage's report as its message: a failure waits for a key.
void showStageReport(StageReport what);

// Progress and questions: the box does not wait.
void messageCopying();
void messageWriting();
void messageSaveQuestion();
void messagePrinting();
void messageIncludeQuestion();
void messageChangedOnDisk();
void messageBuilding();
void messageSorting();
// The name to find is typed right after it.
void messageFind();
// The words to search for are typed right after it.
void messageSearch();
// The order the list now shows.
void messageOrderByName();
void messageOrderByDate();
void messageOrderBySize();
void messageOrderAsCatalogued();
// Failures: the box waits for a key.
void messageNotFound();
void messageNoGifFiles();
void messageOutOfMemory();
void messageCannotOpen();
void messageCannotCreate();
void messageCannotWrite();
void messagePrinterError();
void messageCannotFindViewer();
void messageViewerFailed();
void messageCannotRunViewer();
void messageUnsavedInRescue();

// The one-key answer to a question: Y or y is yes, Esc is cancel, and every
// other key is no (an extended key too, both of its codes consumed).
enum class Answer { yes, no, cancel };
Answer readAnswer();
// For the questions Esc does not cancel: true for Y or y only.
bool readYesAnswer();
