// A document of N frames (4 per spread, each with a linked picture): the program's reading of
// it and its walk of every frame and spread (what the window's paint needs) beside a plain
// Mini-XML parse of the same text. The walk must grow with N as the parse does.
//   bench_lhddocument [N...]   (default 1000 5000 10000)
#include <mxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "sdk/doc/LhdDocument.h"

namespace {

// Builds the text in one pass from a single uid counter, so spreads, pages, frames, images and
// links all get distinct, rising uids. The same string later feeds both parsers, which makes their
// times comparable.
std::string DocumentText(int fFrames) {
  // next-uid must lie above every uid used below. The whole-number division leaves out a last,
  // partly filled spread, and the final 10 covers its two uids: 5 frames give 37, while the last
  // uid handed out is 28.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"bench\" next-uid=\"" +
                     std::to_string(10 + fFrames * 3 + fFrames / 4 * 2 + 10) +
                     "\">\n<setup page-width=\"595\" page-height=\"842\"/>\n<layers><layer uid=\"2\" name=\"L\"/></layers>\n<spreads>\n";
  unsigned uid = 10;
  for (int f = 0; f < fFrames; ++f) {
    if (f % 4 == 0) {
      // A new spread first closes the one before it; the last one is closed by the return.
      if (f) text += "</spread>\n";
      std::string spread = std::to_string(uid++), page = std::to_string(uid++);
      text += "<spread uid=\"" + spread + "\"><page uid=\"" + page + "\"/>\n";
    }
    std::string frame = std::to_string(uid++), image = std::to_string(uid++), link = std::to_string(uid++);
    // The left edge restarts with each spread: frame 5 is second on its spread and gets bounds
    // "100 10 190 300".
    text += "<frame uid=\"" + frame + "\" layer=\"2\" bounds=\"" + std::to_string(f % 4 * 100) + " 10 " + std::to_string(f % 4 * 100 + 90) +
            " 300\"><image uid=\"" + image + "\" format=\"PNG\" px=\"10 10\" dpi=\"72\" colour=\"RGB\"><link uid=\"" + link +
            "\" path=\"Links\\pic" + std::to_string(f) + ".png\" stored=\"linked\" size=\"100\" mtime=\"2026-01-01T00:00:00Z\"/></image></frame>\n";
  }
  return text + "</spread>\n</spreads>\n</layout-document>\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 5000, 10000};
  BenchPrintRoad(
      "the stand-in program's reading of a document and its walk of every frame in this process (no program window, no plug-in), beside a plain Mini-XML parse of the same text");
  printf("%8s %14s %14s %14s %16s\n", "frames", "mxml parse ms", "read ms", "walk ms", "walk per frame us");
  for (int n : sizes) {
    std::string text = DocumentText(n);
    double t0 = BenchSeconds();
    mxml_node_t* plain = mxmlLoadString(nullptr, text.c_str(), MXML_OPAQUE_CALLBACK);
    double t1 = BenchSeconds();
    // Freed after t1 is taken, so the parse time leaves out the tree's release.
    mxmlDelete(plain);
    LhdDocument doc;
    std::string error;
    double t2 = BenchSeconds();
    if (!doc.ReadText(text, L"C:\\Docs", error)) {
      fprintf(stderr, "not read: %s\n", error.c_str());
      return 1;
    }
    double t3 = BenchSeconds();
    size_t frames = doc.AllFrames().size(), spreads = doc.PageCounts().size();
    double t4 = BenchSeconds();
    // Rounds up, since a partly filled spread counts too: 5 frames need 2 spreads. A wrong count
    // ends the run before its times are printed.
    if (frames != static_cast<size_t>(n) || spreads != static_cast<size_t>((n + 3) / 4)) {
      fprintf(stderr, "walk found %zu frames, %zu spreads\n", frames, spreads);
      return 1;
    }
    // A walk that grows linearly keeps the last column level: 5 ms over 5000 frames is 1.00 us
    // each.
    printf("%8d %14.1f %14.1f %14.1f %16.2f\n", n, (t1 - t0) * 1e3, (t3 - t2) * 1e3, (t4 - t3) * 1e3, (t4 - t3) * 1e6 / n);
  }
  BenchPrintEndLoad();
  return 0;
}
