// What makes a file name a DOS name, and a picture's name.
#pragma once

// A name DOS could hold: a base of 1 to 8 characters, one dot, an extension
// of 1 to 3, all printable ASCII without the characters DOS reserves.
bool isDosName(const char* name);

// The name ends in ".gif", in any case, with at least one byte before it.
bool hasGifExtension(const char* name);
