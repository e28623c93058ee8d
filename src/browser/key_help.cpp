// The table of the keys and what each does: one row per command, in the order the help shows them.
#include "browser/key_help.h"

namespace {

// A row's two texts together stay within 76 columns (the help screen's
// room); the table fits the list area (see help_screen.cpp).
constexpr KeyHelp KEY_HELP[] = {
    {"Up, Down", "the previous or next picture"},
    {"Page Up, Page Down", "the previous or next page"},
    {"Home, End", "the first or the last picture"},
    {"/", "finds a picture by the start of its name"},
    {"S", "searches the descriptions for what you type"},
    {"N", "repeats the last / or S from the next picture"},
    {"Space", "marks the current picture, or takes its mark away"},
    {"Enter", "shows the current picture and every marked one"},
    {"E", "writes a new description for the current picture"},
    {"W", "writes the catalogue to ZANTOR.CAT"},
    {"B", "builds the catalogue anew from the directory"},
    {"P", "prints the whole catalogue"},
    {"O", "orders the list by name, date, size, or as catalogued"},
    {"?, F1", "shows this list of keys"},
    {"Esc, q, Q", "ends the run, asking to save new descriptions"},
    {"Ctrl-Z", "suspends ZANTOR; fg brings it back"},
    {"Mouse", "wheel: 3 pictures; click: that picture; double click: view"},
};

}  // namespace

std::span<const KeyHelp> keyHelp() { return KEY_HELP; }
