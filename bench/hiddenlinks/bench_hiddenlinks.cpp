// ScanLinks on a story of 10^5 characters holding 10^3 links (2 * 10^3 anchors, each a
// hidden-text object with its thread), beside one walk of the story's owned items (the
// program's strand of its anchors) in the same run; first on a tenth of that, to show the
// growth. The two are run in turns a few times; the best of each counts.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "BenchClock.h"
#include "BenchPlugin.h"
#include "IOS_Application.h"
#include "sdk/text/StoryObjects.h"

namespace {

const int kStretch = 100;  // characters a link
const int kSizes[] = {100, 1000};  // links
const int kRuns = 20;
const UID kFirstObject = 1000;
const char kAnchor[] = "\xEF\xBB\xBF";

// The story's text with a begin and an end anchor around one word in every stretch of kStretch
// characters; the objects are the story's owned entries, each with its
// thread holding its anchor text (key 0x14514642: "BFQT:" data on a begin, "BFQ4" on an end).
std::string Document(int fLinks) {
  std::string text, owned, threads;
  UID uid = kFirstObject;
  for (int i = 0; i < fLinks; ++i) {
    std::string words(static_cast<size_t>(kStretch - 2), 'a');
    for (size_t j = 7; j < words.size(); j += 8) words[j] = ' ';
    // Indexes count UTF-16 characters: each anchor is one.
    int32_t begin = i * kStretch + 3, end = begin + 5;
    text += words.substr(0, 3) + kAnchor + words.substr(3, 4) + kAnchor + words.substr(7);
    for (int kind = 0; kind < 2; ++kind, ++uid) {
      owned += "<owned at=\"" + std::to_string(kind == 0 ? begin : end) + "\" class=\"0xA7111\" uid=\"" + std::to_string(uid) +
               "\" hierarchy=\"1\"><data impl=\"0xA711C\">0100</data></owned>";
      threads += "<thread dict=\"" + std::to_string(uid) + "\" key=\"0\">" +
                 (kind == 0 ? "BFQT:ZOrb1\tsource" + std::to_string(i) + "\tb\t\t" : std::string("BFQ4")) + "</thread>";
    }
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"bench\" next-uid=\"" +
         std::to_string(uid) + "\">\n<setup page-width=\"595\" page-height=\"842\"/>\n<layers><layer uid=\"10\" name=\"Main\"/></layers>\n"
         "<spreads><spread uid=\"30\"><page uid=\"31\"/>"
         "<frame uid=\"32\" layer=\"10\" bounds=\"40 40 736 520\"><text uid=\"33\" story=\"80\"/></frame></spread></spreads>\n"
         "<stories><story uid=\"80\"><p>" + text + "</p>" + threads + owned + "</story></stories>\n</layout-document>\n";
}

// The best times of the two, run in turns, so that a change in the machine's load reaches both.
template <class A, class B>
std::pair<double, double> BestInTurns(A fA, B fB) {
  double bestA = 1e9, bestB = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    double t = BenchSeconds();
    fA();
    double u = BenchSeconds();
    fB();
    bestA = std::min(bestA, u - t);
    bestB = std::min(bestB, BenchSeconds() - u);
  }
  return {bestA, bestB};
}

// The best time of listing the links of the front document's story beside the best walk of its
// owned items; false when not every link was listed.
bool Measure(CIndesignMain* fMain, IDataBase* fDoc, int fLinks) {
  IOS_HiddenLink* link = static_cast<IOS_HiddenLink*>(fMain->NewObject(kHostObjHiddenLink, 0));
  link->AttachStory(32, 0x14514642, 0x14514642, -1, -1);
  size_t entries = 0;
  int found = 0;
  auto [walk, scan] = BestInTurns([&] { entries = StoryObjectUtils::ItemsIn(fDoc, 80, ClassID(0xA7111), 0, INT32_MAX).size(); },
                                  [&] {
                                    link->ScanLinks();
                                    for (found = 0; link->NextLink() == 1;) ++found;
                                  });
  link->Release();
  printf("ScanLinks and NextLink over %d characters: %d links, %.2f ms (%.1f x the walk)\n", fLinks * kStretch, found, scan * 1e3,
         scan / (walk > 0 ? walk : 1e-9));
  printf("  reference: one walk of the story's %zu owned items            %.2f ms\n", entries, walk * 1e3);
  return found == fLinks;
}

}  // namespace

int main() {
  BenchPrintRoad(
      "the plug-in's hidden-link scan through the stand-in program's runtime in this process (no program window), beside one walk of the story's owned items");
  BenchHost host(BuildPath(PIX_STAGE_DIR));
  if (!host.Load()) return 1;
  host.StartModule("BenchHiddenLinks");
  bool all = true;
  for (int links : kSizes) {
    IDataBase* doc = host.Open("bench" + std::to_string(links) + ".lhd", Document(links));
    if (!doc) return 1;
    all = Measure(host.Main(), doc, links) && all;
    host.Close(doc);
  }
  BenchPrintEndLoad();
  return all ? 0 : 1;
}
