// The MessageBox, every message of the system, and the key wait.
#pragma once

void drawMessageBox();
void waitForKey();

// Progress and questions: the box does not wait.
void messageCopying();
void messageWriting();
void messageSaveQuestion();
void messagePrinting();
void messageIncludeQuestion();
void messageChangedOnDisk();
void messageBuilding();
void messageSorting();
// Failures: the box waits for a key.
void messageNotFound();
void messageNoGifFiles();
void messageOutOfMemory();
void messageCannotOpen();
void messageCannotCreate();
void messageCannotWrite();
void messagePrinterError();
void messageOnlyFirstEntries();
void messageUnsavedInRescue();

// Reads the one-key answer to a question: true for Y or y. An extended key
// is no, and both of its codes are consumed.
bool readYesAnswer();
