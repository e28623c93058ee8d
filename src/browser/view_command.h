// Showing the marked pictures through the viewer batch file.
#pragma once

void viewMarkedPictures();
