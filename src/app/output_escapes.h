// Catalogue text written for other programs: the listing's escapes, JSON strings, HTML text and URLs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/unicode_text.h"

// UTF-8 for a line of the tab-separated listing: a tab as \t, a backslash
// as \\, every other control character (0x00-0x1F, 0x7F) and every byte that
// is no character as \x and two hex digits, so that a field holds no tab or
// line end of its own.
std::string listingField(const std::vector<TextCharacter>& text);

// A JSON string, quotes included: ", \ and the control characters escaped
// as JSON writes them; a byte that is no character as U+FFFD, so that the
// line stays UTF-8.
std::string jsonString(const std::vector<TextCharacter>& text);

// UTF-8 HTML text that can stand in an element or in a quoted attribute:
// & < > " ' as character references; control characters and bytes that are
// no character as U+FFFD, which no HTML parser takes for markup.
std::string htmlText(const std::vector<TextCharacter>& text);

// A file name as a relative URL of one path segment: every byte but ASCII
// letters, digits and - . _ ~ percent-encoded, so that no name can end the
// attribute, leave the directory or be read as a scheme, a query or a
// fragment.
std::string percentEncodedName(std::string_view name);
