#pragma once
// Drives the tool's main dialog from a thread timer while its modal loop runs: each step waits
// for its condition, then acts. Message boxes are answered with their right button (OK, Yes),
// questions with No instead when mSayNo is set, and their texts kept. A step that does not come in time
// (a box left open included) fails by name and closes the dialog, ending it when its close does not.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "UZFKTypes.h"

class CPixtrovarDlog;
class CPixtrovarMain;
class COS_TreeListNode;

class DialogDriver {
public:
  // Waits for fReady (checked every 10 ms), then runs fAct once.
  DialogDriver& Then(const char* fWhat, std::function<bool()> fReady, std::function<void()> fAct = {});
  // Opens the dialog from the tool's menu and drives it until it closes; false when a step
  // timed out (the step is in Failure()).
  bool Run(CPixtrovarMain* fApp, unsigned fTimeoutMs = 60000);
  const std::string& Failure() const { return mFailure; }
  std::vector<std::string> mMessages;
  bool mSayNo = false;

  // The open main dialog and its window; null when none is open.
  static CPixtrovarDlog* Dlog();
  static HWND Window();
  static int32 State();            // the step state, 0 without dialog
  static bool Enabled(int32 fItemID);
  static void Press(int32 fItemID);  // posted, as a click arrives
  static void Close();               // the close box, posted

private:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
  void Tick();
  void GiveUp();
  bool AnswerBox();

  std::vector<Step> mSteps;
  size_t mNext = 0;
  DWORD mDeadline = 0;
  bool mBusy = false;
  bool mGaveUp = false;
  HWND mAnswered = nullptr;
  std::string mFailure;
};

// Every message retrieved by this thread while it lives, with the time it was retrieved and, when
// a probe is set, what the probe told then (what the messages before it had left behind).
class MessageClock {
public:
  MessageClock();
  ~MessageClock();
  struct Entry {
    double ms;     // since the clock started
    double cpuMs;  // the thread's processor time so far
    UINT message;
    WPARAM wParam;
    HWND window;
    int32 probe;
  };
  std::vector<Entry> mEntries;
  std::function<int32()> mProbe;
  double Now() const;
  static double ThreadCpuMs();

private:
  static LRESULT CALLBACK Hook(int fCode, WPARAM fWParam, LPARAM fLParam);
  HHOOK mHook;
  LARGE_INTEGER mStart, mFrequency;
};
