// Directories of generated GIF pictures for fault tests and benchmarks: icons, large sparse pictures, both versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one generated directory holds, by kind of picture.
struct PictureSetCounts {
  int icons = 0;            // 16x16 pictures of a few dozen bytes, GIF87a and GIF89a
  int large = 0;            // multi-megabyte pictures, the bulk of them a sparse hole
  int lateImage = 0;        // GIF89a whose first image descriptor lies past the first 4096 bytes
  std::uint64_t bytes = 0;  // the sum of the file sizes
};

// How the pictures of a set are named: DOS names, or long names such as a
// camera or a user gives ("holiday photo 00000.gif"), which share the
// first letters of their aliases.
enum class SetNames { dos, longNames };

// Writes `count` pictures named P0000000.GIF, P0000001.GIF ... (or by their
// long names) into
// `directory` (which ends in '/'), cycling through five kinds: a GIF87a icon,
// an interlaced GIF89a icon with a graphic control extension, a GIF89a
// picture of 2 to 9 MB with a comment extension, a GIF89a picture of 3 MB
// whose XMP packet pushes its image descriptor past byte 4096, and a GIF87a
// picture of 50 MB. Large pictures are made sparse with ftruncate, so they
// cost no disk space. Every file gets a fixed modification time (from
// 2001-02-03 on, a minute apart), so catalogues of the set are the same on
// every run in the same time zone. Throws on failure.
PictureSetCounts writePictureSet(const std::string& directory, int count,
                                 SetNames names = SetNames::dos);

// The name of picture `index` of a set.
std::string pictureSetName(int index, SetNames names = SetNames::dos);
