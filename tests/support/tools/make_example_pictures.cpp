// Writes the example pictures into a directory: make_example_pictures DIR (examples/pictures).
#include <cstdio>
#include <string>

#include "support/example_pictures.h"
#include "support/gif_fixture.h"

int main(int argc, char** argv) {
  // argc counts the program name too, so exactly one argument makes it 2; anything else exits with
  // status 2 before a picture is written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_pictures DIR\n");
    return 2;
  }
  for (const ExamplePicture& picture : examplePictures()) {
    // The slash is added here, so DIR needs none at its end.
    writeFileBytes(std::string(argv[1]) + "/" + picture.name, picture.bytes);
    std::printf("%s (%zu bytes)\n", picture.name.c_str(), picture.bytes.size());
  }
  return 0;
}
