// The program's own viewer: the marked pictures drawn on the terminal, one after another.
#pragma once

#include <string>
#include <vector>

struct ViewedPicture {
  std::string path;  // empty: the picture is gone
  std::string name;  // the name shown, CP437 (the long name where there is one)
};

// True when this terminal can show pictures (a picture terminal is
// installed and ZANTOR_GRAPHICS is not none).
bool canShowPictures();

// Shows each picture on the whole terminal, as large as fits and centred,
// with a last row that names it; an animation plays until a key. Any key
// goes on to the next picture, Esc ends the run. The screen model is left
// blank and the terminal drawn anew from it afterwards.
void showPictures(const std::vector<ViewedPicture>& pictures);
