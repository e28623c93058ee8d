// Start-up from the prepared console to the end of browsing.
#pragma once

// The wrap advance 0 and the hidden cursor, the frame, the load (and the
// build when it leaves no entries), then the key loop, or "No GIF files
// found." when there is nothing to show.
void startBrowsing();
