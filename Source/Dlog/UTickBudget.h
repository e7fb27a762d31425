#pragma once
// CTickBudget: the time one tick of the main dialog's step machine may spend. A step loop asks
// More before each step: it runs its least count of steps, and more while the tick's time lasts
// and no key or mouse button waits in the thread's queue; a step of known cost is started only
// while it still fits, so one long step ends the tick early rather than late. Lives for one tick,
// on the stack. Each tick costs the dialog about 2 ms beyond its steps (the timer message, the
// counts shown, the held list): 30 ms keeps that small, and a tick with its last step well under
// the 50 ms of processor time a tick may take.
#include <windows.h>

#include "UZFKTypes.h"

class CTickBudget {
public:
  enum { kTickMs = 30 };
  // Asking the queue is a call into the window system: not before every step.
  enum { kInputCheckMs = 4 };

  explicit CTickBudget(int32 fLeast, int32 fMs = kTickMs) : mLeast(fLeast), mMs(fMs) { QueryPerformanceCounter(&mStart); }

  double ElapsedMs() const {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - mStart.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }
  // fDone steps are behind; the next one is expected to take fNextMs.
  bool More(int32 fDone, double fNextMs = 0) {
    if (fDone < mLeast) return true;
    double elapsed = ElapsedMs();
    return elapsed + fNextMs < mMs && !InputWaiting(elapsed);
  }

private:
  bool InputWaiting(double fElapsedMs) {
    if (mInput || fElapsedMs < mInputCheckedAt + kInputCheckMs) return mInput;
    mInputCheckedAt = fElapsedMs;
    mInput = GetInputState() != FALSE;
    return mInput;
  }

  LARGE_INTEGER mStart;
  int32 mLeast;
  int32 mMs;
  double mInputCheckedAt = 0;
  bool mInput = false;
};
