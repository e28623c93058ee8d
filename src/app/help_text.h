// The help text that "/?" prints.
#pragma once

void printHelpText();
