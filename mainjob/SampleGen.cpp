// Writes the job's sample into a folder (see LayoutSample.h), with
// expected-links.tsv beside it: per frame the document, the frame and the file below the folder
// that its link must name after the job (tab-separated), for scripts/run.sh to check.
//   LayoutSampleGen <folder>
#include <cstdio>
#include <string>

#include "LayoutSample.h"
#include "TestFiles.h"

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
  std::string expected;
  for (const SampleLink& link : LayoutSampleLinks())
    expected += std::string(link.mDocument) + "\t" + std::to_string(link.mFrame) + "\t" + (link.mRelinkedTo ? link.mRelinkedTo : link.mFile) + "\n";
  if (!TestWriteText(std::string(argv[1]) + "\\expected-links.tsv", expected)) {
    fprintf(stderr, "expected-links.tsv cannot be written\n");
    return 1;
  }
  printf("sample written to %s\n", argv[1]);
  return 0;
}
