// --html: one self-contained web page of the catalogue.
#pragma once

// Loads the catalogue of the directory `argument` names (null: the current
// one) and writes one HTML5 page of it to standard output: UTF-8, no script
// and nothing from outside, the directory as its title, every picture in
// catalogue order in a grid that reflows with the width of the window, its
// image by a relative URL, its description and facts beneath it. Opens no
// terminal and asks nothing. Returns the exit status as listCatalogue does.
int writeCataloguePage(const char* argument);
