// The main job through the main dialog, with the settings a user has (information and previews
// on, the automatic run: search, choice, relink, close), on test-host documents of 10^2, 10^3
// and 10^4 frames, each frame a distinct missing picture, the pictures in a tree of 10^5 files
// (the whole tree is searched). Prints per phase the dialog's time beside the engine's own time
// for the same phase on the same document in the same run (the scanner driven call by call
// without a dialog), the dialog's ticks and the one of most processor time with its wall time, the
// time its list spent repainting, and at each size the time from a press of Start/Stop to the
// step machine having stopped (or started anew) in each phase; beside them the
// ticks per second of a bare window timer of the dialog's step period whose ticks work the tick's
// time, what a plain list of as many rows costs to be let go and repainted (the floor of the
// dialog's list repaints), and per found file its information and row beside the bare file API
// reading the file's attributes and first 64 KB (the floor of a found file's information), and
// the process's working set as each phase of the dialog begins and when the dialog has closed.
//   bench_mainjob.exe [frames...]   (default: 100 1000 10000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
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
  CPictureCandidate* candidate = nullptr;
  std::vector<std::pair<CPictureArray*, CPictureCandidate*>> found;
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
  for (auto& f : found) fFound.push_back(reinterpret_cast<const wchar_t*>(f.second->Text(CPictureCandidate::kPath)));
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

bool AllFoundListed(int fFrames) {
  CPixtrovarDlog* dlog = DialogDriver::Dlog();
  return dlog && dlog->PictureList() && dlog->PictureList()->GetRowCount() >= 2 * fFrames;
}

struct TickFigures {
  long ticks = 0;
  double wallMs = 0;
  double longestCpu = 0, itsWall = 0;  // the tick of the most processor time, and its wall time
  double longestWall = 0;
  void Add(double fCpu, double fWall) {
    ++ticks;
    wallMs += fWall;
    if (fCpu > longestCpu || (fCpu == longestCpu && fWall > itsWall)) {
      longestCpu = fCpu;
      itsWall = fWall;
    }
    longestWall = std::max(longestWall, fWall);
  }
};

struct DialogRun {
  double seconds[kPhases] = {};
  double workingSet[kPhases + 1] = {};  // MiB as each phase began; the last when the dialog closed
  TickFigures phase[kPhases], all;
  double total = 0;
  double listPaintMs = 0, longestListPaint = 0;
  long listPaints = 0;
  bool ok = false;
};

// The whole automatic job. Each message retrieved carries the phase the dialog is in (phases
// only follow each other): a tick, from the retrieval of its timer message to the next retrieval,
// belongs to the phase its step ran in.
DialogRun RunDialog(CPixtrovarMain* fApp, int fFrames) {
  DialogRun run;
  MessageClock clock;
  Phase phase = kOpen;
  HWND list = nullptr;
  clock.mProbe = [&] {
    CPixtrovarDlog* dlog = DialogDriver::Dlog();
    if (dlog && dlog->PictureList()) list = dlog->PictureList()->GetWindow();
    Phase now = std::max(phase, PhaseOfState(DialogDriver::State(), AllFoundListed(fFrames)));
    if (now > phase) std::fill(run.workingSet + phase + 1, run.workingSet + now + 1, BenchWorkingSetMiB());
    phase = now;
    return static_cast<int32>(phase);
  };
  DialogDriver driver;
  driver.Then("the job", [] { return false; });  // watches until the dialog closes itself
  run.workingSet[kOpen] = BenchWorkingSetMiB();
  run.ok = !driver.Run(fApp, 3600000) && driver.Failure().rfind("the dialog closed before", 0) == 0;
  run.workingSet[kPhases] = BenchWorkingSetMiB();
  if (!run.ok) std::printf("  dialog: %s\n", driver.Failure().c_str());
  run.total = clock.Now() / 1000.0;
  clock.mProbe = nullptr;
  double from[kPhases + 1];
  for (int p = 0; p <= kPhases; ++p) from[p] = clock.Now();
  for (const MessageClock::Entry& e : clock.mEntries)
    for (int p = 0; p <= e.probe; ++p) from[p] = std::min(from[p], e.ms);
  from[kOpen] = 0;
  for (int p = 0; p < kPhases; ++p) run.seconds[p] = (from[p + 1] - from[p]) / 1000.0;
  for (size_t i = 0; i + 1 < clock.mEntries.size(); ++i) {
    const MessageClock::Entry& e = clock.mEntries[i];
    const MessageClock::Entry& next = clock.mEntries[i + 1];
    double wall = next.ms - e.ms;
    if (e.message == WM_PAINT && e.window == list && list) {
      ++run.listPaints;
      run.listPaintMs += wall;
      run.longestListPaint = std::max(run.longestListPaint, wall);
    }
    if (e.message != WM_TIMER || e.wParam != CDlogControl::kStepTimer || !e.window) continue;
    run.phase[e.probe].Add(next.cpuMs - e.cpuMs, wall);
    run.all.Add(next.cpuMs - e.cpuMs, wall);
  }
  return run;
}

struct PressCase {
  const char* name;
  int32 state;
  bool afterSearchStart;  // pressed once the search has run a second
  int listed;             // -1 any; 0 the files found not all listed yet; 1 all listed (the choice)
  bool starts;            // the phase is over: the button shows Start, and a press starts anew
};

// The button pressed once the dialog is in the case's phase: the time from posting the click to
// the step machine having stopped (or, for Start, begun the new search), -1 when the phase ended
// first. A message posted behind the click is retrieved as soon as the click's handler returns:
// what the dialog's state is then tells whether the press took effect at once.
double PressAnswer(CPixtrovarMain* fApp, const PressCase& fCase, int fFrames) {
  MessageClock clock;
  clock.mProbe = [] {
    CPixtrovarDlog* dlog = DialogDriver::Dlog();
    return static_cast<int32>(dlog && dlog->IsRunning());
  };
  DialogDriver driver;
  DWORD searchStart = 0;
  double posted = -1;
  driver.Then("the search begun", [&] {
    if (DialogDriver::State() == C::kStartDiskSearch || DialogDriver::State() == C::kDiskSearch) searchStart = GetTickCount();
    return searchStart != 0 || !fCase.afterSearchStart;
  });
  driver.Then("the phase", [&] {
    return DialogDriver::State() == fCase.state && (fCase.listed < 0 || AllFoundListed(fFrames) == (fCase.listed == 1)) &&
           (!fCase.afterSearchStart || GetTickCount() - searchStart >= 1100);
  }, [&] {
    posted = clock.Now();
    DialogDriver::Press(CPixtrovarDlog::kSearchBtn);
    PostMessageW(DialogDriver::Window(), WM_NULL, 0, 0);
  });
  driver.Then("stopped or started", [&] {
    return DialogDriver::State() == (fCase.starts ? C::kDiskSearch : C::kIdle);
  }, [] { DialogDriver::Close(); });
  driver.Run(fApp, 600000);
  clock.mProbe = nullptr;
  for (const MessageClock::Entry& e : clock.mEntries)
    if (posted >= 0 && e.ms >= posted && e.probe == (fCase.starts ? 1 : 0)) return e.ms - posted;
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
  // Each phase's press, at each size after the job's run.
  const PressCase presses[kPhases] = {{},
                                      {"frame scan", C::kBoxScan, false, -1, false},
                                      {"frame rows", C::kAddBoxRows, false, -1, false},
                                      {"disk search", C::kDiskSearch, true, -1, false},
                                      {"found files' information", C::kFinishSearch, true, 0, false},
                                      {"choice", C::kFinishSearch, true, 1, false},
                                      {"assignment", C::kSwap, true, -1, false},
                                      {}};
  for (int frames : sizes) {
    std::string loadBefore = BenchLoadAverages();
    double engine[kPhases] = {};
    std::vector<std::wstring> found;
    // The dialog first: its working set grows from the heap the session had before it.
    SetDocument(session, frames);
    DialogRun run = RunDialog(app, frames);
    SetDocument(session, frames);  // the dialog relinked the frames
    EnginePhases(app, engine, found);
    double bareReads = BareReads(found);
    double press[kPhases];
    for (int p = 0; p < kPhases; ++p) {
      press[p] = -1;
      if (!presses[p].name) continue;
      SetDocument(session, frames);
      press[p] = PressAnswer(app, presses[p], frames);
    }
    double engineTotal = 0;
    for (double s : engine) engineTotal += s;
    std::printf("\n%d frames, 10^5 files%s; load %s before, %s after\n", frames, run.ok ? "" : " (the dialog did not finish)",
                loadBefore.c_str(), BenchLoadAverages().c_str());
    std::printf("| phase | dialog s | engine s | ratio | ticks | s in ticks | most processor time of a tick ms | its wall ms "
                "| longest wall ms | Stop/Start answered ms |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int p = 0; p < kPhases; ++p) {
      char engineText[32] = "-", ratio[32] = "-", pressText[32] = "-";
      if (engine[p] > 0) {
        std::snprintf(engineText, sizeof engineText, "%.3f", engine[p]);
        std::snprintf(ratio, sizeof ratio, "%.1f", run.seconds[p] / engine[p]);
      }
      if (press[p] >= 0) std::snprintf(pressText, sizeof pressText, "%.1f", press[p]);
      else if (presses[p].name) std::snprintf(pressText, sizeof pressText, "phase ended first");
      const TickFigures& t = run.phase[p];
      std::printf("| %s | %.2f | %s | %s | %ld | %.2f | %.0f | %.1f | %.1f | %s |\n", kPhaseNames[p], run.seconds[p],
                  engineText, ratio, t.ticks, t.wallMs / 1000.0, t.longestCpu, t.itsWall, t.longestWall, pressText);
    }
    std::printf("| whole job | %.2f | %.3f | %.1f | %ld | %.2f | %.0f | %.1f | %.1f | |\n", run.total, engineTotal,
                run.total / engineTotal, run.all.ticks, run.all.wallMs / 1000.0, run.all.longestCpu, run.all.itsWall,
                run.all.longestWall);
    std::printf("processor time from GetThreadTimes, which counts in 10 ms steps; a press is answered when the step "
                "machine has stopped (Stop) or begun the new search (Start)\n");
    double rows = found.empty() ? 1.0 : static_cast<double>(found.size());
    std::printf("found files %zu, per file: the dialog's information and row %.3f ms, the engine's information %.3f ms, "
                "beside the bare file API reading its attributes and first 64 KB %.3f ms\n",
                found.size(), run.seconds[kFoundInfo] * 1000.0 / rows, engine[kFoundInfo] * 1000.0 / rows,
                bareReads * 1000.0 / rows);
    std::printf("working set MiB as each phase began:");
    for (int p = 0; p < kPhases; ++p) std::printf(" %s %.1f;", kPhaseNames[p], run.workingSet[p]);
    std::printf(" the dialog closed %.1f\n", run.workingSet[kPhases]);
    std::printf("list repaints %ld, %.2f s in all, longest %.1f ms\n", run.listPaints, run.listPaintMs / 1000.0,
                run.longestListPaint);
    BenchPlainListCosts plain = BenchPlainList(2 * frames);
    std::printf("beside: a plain list of %d rows: redrawing turned on %.1f ms (after 200 rows were added "
                "meanwhile %.1f ms), the paint after it %.1f ms, a repaint %.1f ms\n",
                2 * frames, plain.redrawOn, plain.batchRedrawOn, plain.firstPaint, plain.repaint);
  }
  std::printf("\nload %s\n", BenchLoadAverages().c_str());
  return 0;
}
