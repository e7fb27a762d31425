// Writes the bundled sample of the main job into a folder (see LayoutSample.h).
//   LayoutSampleGen <folder>
#include <cstdio>
#include <string>

#include "LayoutSample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: LayoutSampleGen <folder>\n");
    return 2;
  }
  std::string error;
  if (!WriteLayoutSample(argv[1], error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  printf("sample written to %s\n", argv[1]);
  return 0;
}
