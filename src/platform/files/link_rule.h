// How a symbolic link met at a file's name is treated when the file is opened or looked at.
#pragma once

enum class LinkRule {
  // Followed wherever it leads.
  follow,
  // Followed only while every link on the way belongs to the user running
  // the program; a link of anyone else makes a file that cannot be opened.
  ownLinksOnly,
  // Never followed: a read refuses the link, a write replaces the link
  // itself by a plain file, and the file it names is not opened.
  never,
};
