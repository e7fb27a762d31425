// The real road's answer times (bench/mainjob/real_road.sh): beside the layout program that runs
// the job, sends the tool's main dialog a message every 50 ms, as another program or the system
// does, and times each answer; what the dialog shows between two of them (its rows, whether its
// progress line is shown) tells the phase. The close is the wait of the message that the dialog's end
// left unanswered. Ends when the dialog has gone after it was seen, or when FLAG exists; prints the
// longest answer of each phase, beside the longest of a bare window on a thread of the probe's
// own, asked right after each look: what a message costs through Wine's server at the same load.
// Given a PHASE (0 frame scan ... 5 relink), it presses Start/Stop when it first sees that phase
// and prints the time from the press to the dialog's idle look (its set controls enabled again),
// and to its list's last change; then it closes the dialog, as a user who stopped would.
//   dialog_probe.exe FLAG [PHASE]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "BenchClock.h"
#include "MainJob.h"

namespace {

const DWORD kEveryMs = 50;
const UINT kLongestWaitMs = 30000;
enum { kProgressText = 2, kAnimation = 9, kPictureList = 10, kStartStop = 12, kSetPopup = 16, kFoundCount = 25 };
const DWORD kStopLookMs = 2;      // how often the idle look is looked for after a press
const double kSettledMs = 500;    // the list counts as settled when its rows stayed so long

// In the order the automatic run goes through them.
enum Phase { kScan, kFrameRows, kSearch, kFoundRows, kChoice, kRelink, kPhases };
const char* const kPhaseNames[kPhases] = {"frame scan", "frame rows", "disk search", "found files' rows", "choice",
                                          "relink"};

struct Look {
  bool answered = false;
  double waitMs = 0;
  LRESULT rows = 0;
  bool progress = false;  // the progress line is shown
  bool searching = false;  // the count of found files is shown: the disk search has begun
  std::wstring found;      // that count's text
  bool animated = false;   // the search's animation runs
  bool idle = false;       // the set controls are enabled: no phase runs
  bool canPress = false;   // Start/Stop is enabled
};

Look LookAt(HWND fDialog) {
  Look look;
  DWORD_PTR answer = 0;
  double sent = BenchSeconds();
  look.answered = SendMessageTimeoutW(fDialog, WM_NULL, 0, 0, SMTO_NORMAL, kLongestWaitMs, &answer) != 0;
  look.waitMs = (BenchSeconds() - sent) * 1000.0;
  if (!look.answered) return look;
  SendMessageTimeoutW(GetDlgItem(fDialog, kPictureList), LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kLongestWaitMs, &answer);
  look.rows = static_cast<LRESULT>(answer);
  look.progress = IsWindowVisible(GetDlgItem(fDialog, kProgressText)) != FALSE;
  look.searching = IsWindowVisible(GetDlgItem(fDialog, kFoundCount)) != FALSE;
  wchar_t count[64] = L"";
  GetWindowTextW(GetDlgItem(fDialog, kFoundCount), count, 64);
  look.found = count;
  look.animated = IsWindowVisible(GetDlgItem(fDialog, kAnimation)) != FALSE;
  look.idle = IsWindowEnabled(GetDlgItem(fDialog, kSetPopup)) != FALSE;
  look.canPress = IsWindowEnabled(GetDlgItem(fDialog, kStartStop)) != FALSE;
  return look;
}

// The frames' rows come before the count of found files is shown; the search counts the files it
// finds, their rows grow after it (a held list's count may jump once as the search begins: the
// count of found files rises then), then the choice; the relink shows its progress.
Phase PhaseOf(const Look& fLook, bool fGrew, bool fFoundRose, Phase fSoFar) {
  if (fLook.rows == 0) return kScan;
  if (fLook.progress) return kRelink;
  if (!fLook.searching) return kFrameRows;
  if (fFoundRose) return kSearch;
  if (fGrew && fSoFar >= kSearch) return kFoundRows;
  return fSoFar >= kFoundRows ? kChoice : kSearch;
}

// What the looks found: per phase the longest answer, the first look and how many.
struct Answers {
  double longest[kPhases] = {};
  double from[kPhases] = {};
  int looks[kPhases] = {};
  double lastLook = 0;
  double closeMs = -1;  // the close not seen
  double bareMs = 0;    // the reference's longest answer

  void Add(Phase fPhase, double fWaitMs) {
    longest[fPhase] = std::max(longest[fPhase], fWaitMs);
    lastLook = BenchSeconds();
    if (!looks[fPhase]++) from[fPhase] = lastLook;
  }
  double SpanOf(int fPhase) const {
    for (int q = fPhase + 1; q < kPhases; ++q)
      if (looks[q]) return from[q] - from[fPhase];
    return lastLook - from[fPhase];
  }
  void Print() const {
    std::printf("answers on the real road (a message every %lu ms from another program), the longest in each phase"
                " (the phase's span by the looks):", kEveryMs);
    for (int p = 0; p < kPhases; ++p)
      if (looks[p]) std::printf(" %s %.0f ms (%.1f s),", kPhaseNames[p], longest[p], SpanOf(p));
    if (closeMs >= 0) std::printf(" the close %.0f ms;", closeMs);
    else std::printf(" the close not seen;");
    std::printf(" beside a bare window on another thread: the longest %.0f ms\n", bareMs);
  }
};

// The reference window: the default procedure answers it on a thread that does nothing else.
DWORD WINAPI BareWindowThread(LPVOID fReady) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  auto* ready = static_cast<std::pair<HWND, HANDLE>*>(fReady);
  ready->first = window;
  SetEvent(ready->second);
  MSG msg;
  while (window && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

HWND StartBareWindow() {
  std::pair<HWND, HANDLE> ready{nullptr, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, BareWindowThread, &ready, 0, nullptr);
  if (thread) WaitForSingleObject(ready.second, INFINITE);
  CloseHandle(ready.second);
  if (thread) CloseHandle(thread);
  return ready.first;
}

double AnswerMs(HWND fWindow) {
  DWORD_PTR answer = 0;
  double sent = BenchSeconds();
  SendMessageTimeoutW(fWindow, WM_NULL, 0, 0, SMTO_NORMAL, kLongestWaitMs, &answer);
  return (BenchSeconds() - sent) * 1000.0;
}

// Presses Start/Stop and looks every few milliseconds until the dialog shows its idle look and
// its list has stopped changing; prints both times, then closes the dialog.
void PressStop(HWND fDialog, Phase fPhase) {
  double pressed = BenchSeconds(), idleMs = -1, changedMs = 0, longestMs = 0;
  PostMessageW(fDialog, WM_COMMAND, MAKEWPARAM(kStartStop, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(fDialog, kStartStop)));
  LRESULT rows = -1;
  for (Look look; (look = LookAt(fDialog)).answered; Sleep(kStopLookMs)) {
    double now = (BenchSeconds() - pressed) * 1000.0;
    longestMs = std::max(longestMs, look.waitMs);
    if (look.rows != rows && rows >= 0) changedMs = now;
    rows = look.rows;
    if (idleMs < 0 && look.idle) idleMs = now;
    if (idleMs >= 0 && now - changedMs >= kSettledMs) break;
  }
  std::printf("stop in the %s: the idle look %.0f ms after the press, the list's last change %.0f ms after it (%ld rows), "
              "the longest answer meanwhile %.0f ms\n", kPhaseNames[fPhase], idleMs, changedMs, static_cast<long>(rows),
              longestMs);
  std::fflush(stdout);  // the run may end with the probe once the dialog has closed
  PostMessageW(fDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

Answers Watch(HWND fDialog, const char* fFlag, int fStopIn) {
  const HWND bare = StartBareWindow();
  Answers answers;
  Phase phase = kScan;
  LRESULT rows = 0;
  std::wstring found;
  while (GetFileAttributesA(fFlag) == INVALID_FILE_ATTRIBUTES) {
    Look look = LookAt(fDialog);
    if (!look.answered || !IsWindow(fDialog)) {
      answers.closeMs = look.waitMs;
      break;
    }
    phase = std::max(phase, PhaseOf(look, look.rows > rows, look.found != found, phase));  // the phases only go on
    rows = look.rows;
    found = look.found;
    answers.Add(phase, look.waitMs);
    if (bare) answers.bareMs = std::max(answers.bareMs, AnswerMs(bare));
    // A box over the dialog disables it, and a user cannot press then: a posted click would come in
    // under the box.
    if (phase == fStopIn && !look.idle && look.canPress && IsWindowEnabled(fDialog)) {
      PressStop(fDialog, phase);
      break;
    }
    Sleep(kEveryMs);
  }
  return answers;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dialog_probe FLAG [PHASE]\n");
    return 2;
  }
  int stopIn = argc == 3 ? std::atoi(argv[2]) : -1;
  HWND dialog = nullptr;
  while (!(dialog = FindMainDialog()) && GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES) Sleep(kEveryMs / 5);
  if (dialog) Watch(dialog, argv[1], stopIn).Print();
  else std::printf("answers on the real road: the dialog was not seen\n");
  std::fflush(stdout);
  return 0;
}
