// What takes the entry lines the directory scan makes.
#pragma once

#include <string>

// The scan hands each picture's entry line to a sink as soon as it is made;
// the build's sink is the scan file.
class EntryLineSink {
 public:
  virtual ~EntryLineSink() = default;
  // False when the line could not be kept; the scan then hands over no more.
  virtual bool take(const std::string& line) = 0;
};
