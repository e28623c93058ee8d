// The usage text of --help and the version line of --version.
#pragma once

// Writes the usage text to standard output.
void printUsageText();
// Writes "zantor <version>" and a newline to standard output.
void printVersionLine();
