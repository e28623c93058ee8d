// The directory scan: one entry line per picture into the scan file.
#pragma once

void scanPictureDirectory();
