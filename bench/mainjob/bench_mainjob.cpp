// The main job through the main dialog, with the settings a user has (information and previews
// on, the automatic run: search, choice, relink, close), on test-host documents of 10^2, 10^3
// and 10^4 frames, each frame a distinct missing picture, the pictures in a tree of 10^5 files
// (the whole tree is searched). Prints per phase the dialog's time beside the engine's own time
// for the same phase on the same document in the same run (the scanner driven call by call
// without a dialog), the dialog's longest tick and the time its list spent repainting, and at
// 10^3 frames the time a press of Start/Stop takes to be handled in each phase; beside them the
// ticks per second of a bare window timer of the dialog's step period whose ticks work the tick's
// time, what a plain list of as many rows costs to be let go and repainted (the floor of the
// dialog's list repaints), and per found file its information and row beside the bare file API
// reading the file's attributes and first 64 KB (the floor of a found file's information).
//   bench_mainjob.exe [frames...]   (default: 100 1000 10000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "BenchClock.h"
#include "BenchPlainList.h"
#include "BenchSteps.h"
#include "DialogDriver.h"
#include "PixtrovarStage.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UTickBudget.h"
#include "UnixSide.h"

namespace {

typedef CDlogControl C;
const int kPicturesPerFolder = 100;  // 10^4 pictures among the 10^5 files

enum Phase { kOpen, kFrameScan, kFrameRows, kSearch, kFoundInfo, kChoice, kAssign, kClose, kPhases };
const char* const kPhaseNames[kPhases] = {"open",  "frame scan",  "frame rows and information", "disk search",
                                          "found files' information and rows", "choice", "assignment", "close"};

// A document of fFrames frames, each linking a missing picture of its own that the tree holds.
void SetDocument(ToolSession& fSession, int fFrames) {
  TestDocument doc{1, 100, 1, {{"Layer 1", true, false}}, {}};
  for (int i = 0; i < fFrames; ++i) {
    wchar_t link[64];
    swprintf(link, 64, L"Z:\\nowhere\\Old\\pic%04d.jpg", i);
    doc.mFrames.push_back({1000 + i, 1 + i % 100, false, "Layer 1", link, false, 300, 1, 4, 16, 12});
  }
  fSession.mHost.mDocuments.assign(1, doc);
  fSession.mHost.mFrontDocument = 1;
}

void Settings(CPixtrovarMain* fApp) {
  CPrefSettings& s = fApp->PREFSET;
  s.ClearPaths();
  s.AddPath(TestWideText(PIX_JOB_TREE).c_str(), 1);
  s.mShowPicturePreview = 1;
  s.mShowPictureInformation = 1;
  s.mAutoSearchAndAssign = 1;
  s.mAutoClose = 1;
  s.mSearchAll = 1;
  BenchMust(s.SaveToSet(s.mCurSet), "SaveToSet");
}

double Timed(const std::function<void()>& fWork) {
  double start = BenchSeconds();
  fWork();
  return BenchSeconds() - start;
}

// The floor of a found file's information: its attributes and its first 64 KB read with the
// bare file API, file by file.
double BareReads(const std::vector<std::wstring>& fPaths) {
  static char bytes[65536];
  return Timed([&] {
    for (const std::wstring& path : fPaths) {
      WIN32_FILE_ATTRIBUTE_DATA data;
      GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
      HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      DWORD got = 0;
      ReadFile(file, bytes, sizeof bytes, &got, nullptr);
      CloseHandle(file);
    }
  });
}

// The engine's phases on the document: what the dialog's steps call, without the dialog. Keeps
// the paths of the files found.
void EnginePhases(CPixtrovarMain* fApp, double fSeconds[kPhases], std::vector<std::wstring>& fFound) {
  CPicScanner scanner(&fApp->PREFSET);
  CPictureArray* record = nullptr;
  CB_LLArray* candidate = nullptr;
  std::vector<std::pair<CPictureArray*, CB_LLArray*>> found;
  fSeconds[kFrameScan] = Timed([&] {
    BenchMust(scanner.StartBoxScan(), "StartBoxScan");
    while (scanner.NextBox(record)) {}
  });
  fSeconds[kFrameRows] = Timed([&] {
    BenchMust(scanner.BeginCollectInfo(), "BeginCollectInfo");
    while (scanner.LoadNextBoxInfo(record)) {}
  });
  fSeconds[kSearch] = Timed([&] {
    BenchMust(scanner.StartDiskSearch(), "StartDiskSearch");
    while (scanner.NextDiskMatch(record, candidate))
      if (record && candidate) found.emplace_back(record, candidate);
  });
  fSeconds[kFoundInfo] = Timed([&] {
    // As the dialog: a file that is no picture keeps its file data and the listing goes on.
    for (auto& f : found) static_cast<void>(f.first->LoadHDPictureInformation(f.second));
  });
  fFound.clear();
  for (auto& f : found) fFound.push_back(reinterpret_cast<const wchar_t*>(f.second->GetCWStringText(CPictureArray::kCandPath)));
  fSeconds[kChoice] = Timed([&] {
    scanner.RewindRecords();
    while (scanner.SelectNextCandidate(record)) {}
  });
  fSeconds[kAssign] = Timed([&] {
    BenchMust(scanner.StartSwap(), "StartSwap");
    while (scanner.NextSwapBox(record, candidate, 0)) BenchMust(scanner.SwapPicture(record, candidate), "SwapPicture");
  });
}

Phase PhaseOfState(int32 fState, bool fFoundListed) {
  switch (fState) {
    case C::kBoxScan: return kFrameScan;
    case C::kAddBoxRows: return kFrameRows;
    case C::kStartDiskSearch:
    case C::kDiskSearch: return kSearch;
    case C::kFinishSearch: return fFoundListed ? kChoice : kFoundInfo;
    case C::kStartSwap:
    case C::kSwap: return kAssign;
    case C::kSwapFinished:
    case C::kIdle:
    case C::kClosing: return kClose;
    default: return kOpen;
  }
}

struct DialogRun {
  double seconds[kPhases] = {};
  double from[kPhases] = {};  // when each phase began (ms of the message clock)
  // Per phase: the ticks, the time from their timer messages to the next message, the longest.
  long phaseTicks[kPhases] = {};
  double phaseTickMs[kPhases] = {}, phaseLongest[kPhases] = {};
  double longestTickCpu = 0, longestTickWall = 0, total = 0;
  double listPaintMs = 0, longestListPaint = 0;
  long ticks = 0, listPaints = 0;
  bool ok = false;
};

// The whole automatic job, its phases timed from the states seen every 10 ms.
DialogRun RunDialog(CPixtrovarMain* fApp, int fFrames) {
  DialogRun run;
  MessageClock clock;
  DialogDriver driver;
  double phaseStart = 0;
  Phase phase = kOpen;
  HWND list = nullptr;
  auto watch = [&] {
    CPixtrovarDlog* dlog = DialogDriver::Dlog();
    if (!dlog) return false;
    if (dlog->PictureList()) list = dlog->PictureList()->GetWindow();
    bool listed = dlog->PictureList() && dlog->PictureList()->GetRowCount() >= 2 * fFrames;
    Phase now = PhaseOfState(DialogDriver::State(), listed);
    if (now > phase) {
      run.seconds[phase] = (clock.Now() - phaseStart) / 1000.0;
      phaseStart = clock.Now();
      phase = now;
      for (int p = phase; p < kPhases; ++p) run.from[p] = phaseStart;
    }
    return false;  // watches until the dialog closes itself
  };
  driver.Then("the job", watch);
  run.ok = !driver.Run(fApp, 3600000) && driver.Failure().rfind("the dialog closed before", 0) == 0;
  if (!run.ok) std::printf("  dialog: %s\n", driver.Failure().c_str());
  run.seconds[phase] = (clock.Now() - phaseStart) / 1000.0;
  run.total = clock.Now() / 1000.0;
  for (size_t i = 0; i + 1 < clock.mEntries.size(); ++i) {
    const MessageClock::Entry& e = clock.mEntries[i];
    double wall = clock.mEntries[i + 1].ms - e.ms;
    if (e.message == WM_PAINT && e.window == list && list) {
      ++run.listPaints;
      run.listPaintMs += wall;
      run.longestListPaint = std::max(run.longestListPaint, wall);
    }
    if (e.message != WM_TIMER || e.wParam != CDlogControl::kStepTimer || !e.window) continue;
    ++run.ticks;
    run.longestTickCpu = std::max(run.longestTickCpu, clock.mEntries[i + 1].cpuMs - e.cpuMs);
    run.longestTickWall = std::max(run.longestTickWall, wall);
    int p = kPhases - 1;
    while (p > 0 && e.ms < run.from[p]) --p;
    ++run.phaseTicks[p];
    run.phaseTickMs[p] += wall;
    run.phaseLongest[p] = std::max(run.phaseLongest[p], wall);
  }
  return run;
}

struct StopCase {
  const char* name;
  int32 state;
  bool afterSearchStart;  // pressed a second after the automatic start, which Start/Stop takes
                          // as a double click before
  int listed;             // -1 any; 0 the files found not all listed yet; 1 all listed (the choice)
};

// Stop pressed once the dialog is in the case's phase: the time until the press was handled,
// -1 when the phase ended first.
double StopLatency(CPixtrovarMain* fApp, const StopCase& fCase, int fFrames) {
  MessageClock clock;
  DialogDriver driver;
  DWORD searchStart = 0;
  double posted = -1;
  driver.Then("the search begun", [&] {
    if (DialogDriver::State() == C::kStartDiskSearch || DialogDriver::State() == C::kDiskSearch) searchStart = GetTickCount();
    return searchStart != 0 || !fCase.afterSearchStart;
  });
  driver.Then("the phase", [&] {
    CPixtrovarDlog* dlog = DialogDriver::Dlog();
    bool listed = dlog && dlog->PictureList() && dlog->PictureList()->GetRowCount() >= 2 * fFrames;
    return DialogDriver::State() == fCase.state && (fCase.listed < 0 || listed == (fCase.listed == 1)) &&
           (!fCase.afterSearchStart || GetTickCount() - searchStart >= 1100);
  }, [&] {
    posted = clock.Now();
    DialogDriver::Press(CPixtrovarDlog::kSearchBtn);
  });
  driver.Then("stopped", [] { return DialogDriver::State() == C::kIdle; }, [] { DialogDriver::Close(); });
  driver.Run(fApp, 600000);
  for (size_t i = 0; posted >= 0 && i + 1 < clock.mEntries.size(); ++i) {
    const MessageClock::Entry& e = clock.mEntries[i];
    if (e.ms >= posted && e.message == WM_COMMAND && LOWORD(e.wParam) == CPixtrovarDlog::kSearchBtn)
      return clock.mEntries[i + 1].ms - posted;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100, 1000, 10000};
  char command[512];
  std::snprintf(command, sizeof command, "python3 '%s/make_tree.py' '%s' %d", PIX_TEST_SOURCE_DIR, PIX_JOB_TREE_UNIX,
                kPicturesPerFolder);
  RunUnixCommand(command);
  WaitForFile(PIX_JOB_TREE "\\complete", 300000);
  double bareShare = 0;
  double bare = BenchBareTimerTicksPerSecond(1.0, CDlogControl::kStepPeriodMs, CTickBudget::kTickMs, &bareShare);
  std::printf("road: the main dialog's automatic job in the test host (information and previews on, the test host's "
              "documents in memory, no layout program); not the job a user runs (bench/mainjob/real_road.sh measures that)\n");
  std::printf("load %s\n", BenchLoadAverages().c_str());
  std::printf("bare %d ms window timer working %d ms a tick: %.1f ticks/s, %.0f%% of the time in ticks\n",
              static_cast<int>(CDlogControl::kStepPeriodMs), static_cast<int>(CTickBudget::kTickMs), bare, bareShare * 100.0);
  ToolSession session;
  CPixtrovarMain* app = session.Load();
  if (!app) {
    std::printf("the staged module did not load\n");
    return 1;
  }
  Settings(app);
  for (int frames : sizes) {
    double engine[kPhases] = {};
    std::vector<std::wstring> found;
    SetDocument(session, frames);
    EnginePhases(app, engine, found);
    double bareReads = BareReads(found);
    SetDocument(session, frames);  // the engine relinked the frames
    DialogRun run = RunDialog(app, frames);
    double engineTotal = 0;
    for (double s : engine) engineTotal += s;
    std::printf("\n%d frames, 10^5 files%s\n", frames, run.ok ? "" : " (the dialog did not finish)");
    std::printf("| phase | dialog s | engine s | ratio | ticks | s in ticks | longest tick ms |\n"
                "|---|---|---|---|---|---|---|\n");
    for (int p = 0; p < kPhases; ++p) {
      char engineText[32] = "-", ratio[32] = "-";
      if (engine[p] > 0) {
        std::snprintf(engineText, sizeof engineText, "%.3f", engine[p]);
        std::snprintf(ratio, sizeof ratio, "%.1f", run.seconds[p] / engine[p]);
      }
      std::printf("| %s | %.2f | %s | %s | %ld | %.2f | %.0f |\n", kPhaseNames[p], run.seconds[p], engineText, ratio,
                  run.phaseTicks[p], run.phaseTickMs[p] / 1000.0, run.phaseLongest[p]);
    }
    std::printf("| whole job | %.2f | %.3f | %.1f |\n", run.total, engineTotal, run.total / engineTotal);
    double rows = found.empty() ? 1.0 : static_cast<double>(found.size());
    std::printf("found files %zu, per file: the dialog's information and row %.3f ms, the engine's information %.3f ms, "
                "beside the bare file API reading its attributes and first 64 KB %.3f ms\n",
                found.size(), run.seconds[kFoundInfo] * 1000.0 / rows, engine[kFoundInfo] * 1000.0 / rows,
                bareReads * 1000.0 / rows);
    std::printf("ticks %ld (%.1f/s), longest tick %.0f ms processor time (counted in 10 ms steps), %.1f ms wall\n",
                run.ticks, run.ticks / run.total, run.longestTickCpu, run.longestTickWall);
    std::printf("list repaints %ld, %.2f s in all, longest %.1f ms\n", run.listPaints, run.listPaintMs / 1000.0,
                run.longestListPaint);
    BenchPlainListCosts plain = BenchPlainList(2 * frames);
    std::printf("beside: a plain list of %d rows: redrawing turned on %.1f ms (after 200 rows were added "
                "meanwhile %.1f ms), the paint after it %.1f ms, a repaint %.1f ms\n",
                2 * frames, plain.redrawOn, plain.batchRedrawOn, plain.firstPaint, plain.repaint);
  }
  const int stopFrames = 1000;
  std::printf("\nStart/Stop at %d frames, handled after (ms):", stopFrames);
  const StopCase stops[] = {{"frame scan", C::kBoxScan, false, -1},
                            {"frame rows", C::kAddBoxRows, false, -1},
                            {"disk search", C::kDiskSearch, true, -1},
                            // The search is over there: the button shows Start, and a press starts anew.
                            {"found files' information (Start)", C::kFinishSearch, true, 0},
                            {"choice (Start)", C::kFinishSearch, true, 1},
                            {"assignment", C::kSwap, true, -1}};
  for (const StopCase& stop : stops) {
    SetDocument(session, stopFrames);
    double ms = StopLatency(app, stop, stopFrames);
    if (ms >= 0) std::printf("  %s %.1f", stop.name, ms);
    else std::printf("  %s (phase ended first)", stop.name);
  }
  std::printf("\nload %s\n", BenchLoadAverages().c_str());
  return 0;
}
