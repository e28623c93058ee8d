// The pictures of examples/pictures/: small GIF files the project draws itself, and their LZW coding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// GIF image data for `pixels` (colour indexes below 2^minCodeSize): the
// minimum code size byte, then the LZW codes in sub-blocks.
std::string lzwImageData(const std::vector<uint8_t>& pixels, int minCodeSize);

struct ExamplePicture {
  std::string name;   // the file name in examples/pictures/
  std::string bytes;  // the whole GIF file
};

// A dozen pictures, drawn the same on every run: DOS names and long ones,
// GIF87a and GIF89a, a global table and local ones, one interlaced, one
// animated (three frames, looping).
std::vector<ExamplePicture> examplePictures();
