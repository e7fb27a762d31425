// The main dialog on a document of 2,000 missing pictures and a tree of 10^5 files (200 match):
// prints the timer ticks per second the dialog gets while it searches and the part of that time
// its ticks ran, beside a bare window timer of the same period whose ticks work the tick's time; the dialog's disk-search files per second beside the engine's own search of the
// same tree, driven call by call without a dialog; and the dialog's longest search tick beside
// a plain list control of 2,000 rows, whose cost of one row added while shown is what each found
// file cost a search tick before the rows were batched, all in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchPlainList.h"
#include "BenchSteps.h"
#include "DialogDriver.h"
#include "PixtrovarStage.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UTickBudget.h"
#include "UnixSide.h"

namespace {

const int kFiles = 100000, kPictures = 2000;

void Prepare(ToolSession& fSession, CPixtrovarMain* fApp) {
  TestDocument doc{1, 20, 1, {{"Layer 1", true, false}}, {}};
  for (int i = 0; i < kPictures; ++i) {
    wchar_t link[64];
    swprintf(link, 64, L"Z:\\nowhere\\Old\\pic%04d.jpg", i);
    doc.mFrames.push_back({1000 + i, 1 + i % 20, false, "Layer 1", link, false, 300, 1, 10, 200, 100});
  }
  fSession.mHost.mDocuments.push_back(doc);
  fSession.mHost.mFrontDocument = 1;
  CPrefSettings& s = fApp->PREFSET;
  s.ClearPaths();
  s.AddPath(TestWideText(PIX_BIG_TREE).c_str(), 1);
  s.mIgnoreSuffix = 0;
  s.mShowPicturePreview = 0;
  BenchMust(s.SaveToSet(s.mCurSet), "SaveToSet");
}

double EngineFilesPerSecond(CPixtrovarMain* fApp) {
  CPicScanner scanner(&fApp->PREFSET);
  CPictureArray* record = nullptr;
  CPictureCandidate* candidate = nullptr;
  BenchMust(scanner.StartBoxScan(), "StartBoxScan");
  while (scanner.NextBox(record)) {}
  BenchMust(scanner.BeginCollectInfo(), "BeginCollectInfo");
  while (scanner.LoadNextBoxInfo(record)) {}
  double start = BenchSeconds();
  BenchMust(scanner.StartDiskSearch(), "StartDiskSearch");
  while (scanner.NextDiskMatch(record, candidate))
    if (record && candidate) static_cast<void>(record->LoadHDPictureInformation(candidate));  // as the dialog: no picture, no information
  return kFiles / (BenchSeconds() - start);
}

}  // namespace

int main() {
  std::printf("road: the main dialog's disk search in the test host, previews off, no layout program; not the job a "
              "user runs (bench/mainjob/real_road.sh measures that)\n");
  std::printf("load %s\n", BenchLoadAverages().c_str());
  RunUnixCommand("python3 '" PIX_TEST_SOURCE_DIR "/make_tree.py' '" PIX_BIG_TREE_UNIX "'");
    WaitForFile(PIX_BIG_TREE "\\complete", 120000);
  double bareShare = 0;
  double bare = BenchBareTimerTicksPerSecond(2.0, CDlogControl::kStepPeriodMs, CTickBudget::kTickMs, &bareShare);
  BenchPlainListCosts plain = BenchPlainList(kPictures);
  ToolSession session;
  CPixtrovarMain* app = session.Load();
  if (!app) {
    std::printf("the staged module did not load\n");
    return 1;
  }
  Prepare(session, app);
  MessageClock clock;
  DialogDriver driver;
  double from = 0, to = 0;
  auto idle = [](int32 fPhase) {
    return DialogDriver::State() == CDlogControl::kIdle && DialogDriver::Dlog()->Control().GetSecondaryState() == fPhase;
  };
  driver.Then("idle after the frame scan", [&] { return idle(CDlogControl::kBoxScanDone); },
              [] { DialogDriver::Press(CPixtrovarDlog::kSearchBtn); });
  driver.Then("searching", [] { return DialogDriver::State() == CDlogControl::kDiskSearch; }, [&] { from = clock.Now(); });
  driver.Then("searched", [] { return DialogDriver::State() != CDlogControl::kDiskSearch; }, [&] {
    to = clock.Now();
    DialogDriver::Close();
  });
  if (!driver.Run(app, 600000)) std::printf("%s\n", driver.Failure().c_str());
  // A tick: from the retrieval of its timer message to the next retrieval.
  long ticks = 0;
  double longestCpu = 0, longestWall = 0, inTicks = 0;
  for (size_t i = 0; i + 1 < clock.mEntries.size(); ++i) {
    const MessageClock::Entry& e = clock.mEntries[i];
    if (e.ms < from || e.ms >= to || e.message != WM_TIMER || e.wParam != CDlogControl::kStepTimer || !e.window) continue;
    ++ticks;
    longestCpu = std::max(longestCpu, clock.mEntries[i + 1].cpuMs - e.cpuMs);
    longestWall = std::max(longestWall, clock.mEntries[i + 1].ms - e.ms);
    inTicks += clock.mEntries[i + 1].ms - e.ms;
  }
  double seconds = (to - from) / 1000.0;
  double engine = EngineFilesPerSecond(app);
  std::printf("timer ticks/s: dialog while searching %8.1f (%.0f%% of the time in ticks)   bare %d ms window timer "
              "working %d ms a tick %8.1f (%.0f%%)\n", ticks / seconds, inTicks / (to - from) * 100.0,
              static_cast<int>(CDlogControl::kStepPeriodMs), static_cast<int>(CTickBudget::kTickMs), bare, bareShare * 100.0);
  std::printf("disk search files/s: dialog %10.0f   engine alone %10.0f   ratio %.2f\n", kFiles / seconds, engine,
              (kFiles / seconds) / engine);
  std::printf("longest search tick: %.0f ms processor time (counted in 10 ms steps), %.1f ms wall   "
              "plain list of 2,000 rows: one row added while shown %.1f ms (before: each found file), "
              "200 rows added unshown and shown again %.1f ms (now: once after the search)\n",
              longestCpu, longestWall, plain.shownRow, plain.batch);
  return 0;
}
