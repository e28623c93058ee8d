// Showing the marked pictures through the viewer batch file.
#pragma once

// Shows every marked picture, then clears every mark and draws the frame
// again. False, with the marks as they were and full-screen mode never
// left, when there is no viewer batch file (its message has been shown).
bool viewMarkedPictures();
