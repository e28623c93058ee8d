// Whole screens checked against the expected screens kept beside the tests, and those files remade on purpose.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/screen_picture.h"

// Where `drawn` differs from `expected`, for a reader: each cell by its row
// and column (glyph and attribute on both sides), each row that differs as
// both texts with a mark under the columns, and the cursor. Empty when the
// two are the same screen.
std::string screenDifferences(const ScreenPicture& expected, const ScreenPicture& drawn);

// Compares the screen drawn with the expected screen in the file at `path`
// (the file form of screen_picture.h). A missing or unreadable file and any
// difference fail, with the differences and the drawn screen in its file
// form. Only with ZANTOR_UPDATE_SCREENS=1 in the environment is the file
// written instead, from the drawn screen with `caption` as its first line,
// and the run says on standard error which file it rewrote.
::testing::AssertionResult screenMatchesFile(const ScreenPicture& drawn, const std::string& path,
                                             const std::string& caption);
