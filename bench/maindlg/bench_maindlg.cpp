// The main dialog on a document of 2,000 missing pictures and a tree of 10^5 files (200 match):
// prints the timer ticks per second the dialog gets while it searches, beside a bare window's
// 1 ms timer, and the dialog's disk-search files per second beside the engine's own search of
// the same tree, driven call by call without a dialog, in the same run.
#include <cstdio>

#include "BenchClock.h"
#include "DialogDriver.h"
#include "PixtrovarStage.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UnixSide.h"

namespace {

const int kFiles = 100000, kPictures = 2000;

double BareTimerTicksPerSecond() {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(window, 1, 1, nullptr);
  long ticks = 0;
  double start = BenchSeconds();
  MSG msg;
  while (BenchSeconds() - start < 2.0 && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == window) ++ticks;
    DispatchMessageW(&msg);
  }
  KillTimer(window, 1);
  DestroyWindow(window);
  return ticks / (BenchSeconds() - start);
}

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
  s.SaveToSet(s.mCurSet);
}

double EngineFilesPerSecond(CPixtrovarMain* fApp) {
  CPicScanner scanner(&fApp->PREFSET);
  CPictureArray* record = nullptr;
  CB_LLArray* candidate = nullptr;
  scanner.StartBoxScan();
  while (scanner.NextBox(record)) {}
  scanner.BeginCollectInfo();
  while (scanner.LoadNextBoxInfo(record)) {}
  double start = BenchSeconds();
  scanner.StartDiskSearch();
  while (scanner.NextDiskMatch(record, candidate))
    if (record && candidate) record->LoadHDPictureInformation(candidate);
  return kFiles / (BenchSeconds() - start);
}

}  // namespace

int main() {
  RunUnixCommand("python3 '" PIX_TEST_SOURCE_DIR "/make_tree.py' '" PIX_BIG_TREE_UNIX "'");
    WaitForFile(PIX_BIG_TREE "\\complete", 120000);
  double bare = BareTimerTicksPerSecond();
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
  long ticks = 0;
  for (const MessageClock::Entry& e : clock.mEntries)
    if (e.ms >= from && e.ms < to && e.message == WM_TIMER && e.wParam == CDlogControl::kStepTimer && e.window) ++ticks;
  double seconds = (to - from) / 1000.0;
  double engine = EngineFilesPerSecond(app);
  std::printf("timer ticks/s: dialog while searching %8.1f   bare 1 ms window timer %8.1f\n", ticks / seconds, bare);
  std::printf("disk search files/s: dialog %10.0f   engine alone %10.0f   ratio %.2f\n", kFiles / seconds, engine,
              (kFiles / seconds) / engine);
  return 0;
}
