// Printing the whole catalogue to the printer.
#pragma once

void printCatalogue();
