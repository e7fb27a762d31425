#pragma once
// One function run on a worker thread; the creator may wait for it with a time-out.
// The thread runs on its own copy of the function and data pointer, so the object may be
// destroyed while it runs; the user data must live as long as the thread uses it.
#include "UZFKObject.h"
#include "UZFKTypes.h"

class COS_Thread : public virtual CZFKObject {
public:
  typedef void (*ThreadProc)(void* fUserData);

  COS_Thread();
  ~COS_Thread() override;  // neither waits for nor ends the thread; closes only our handle to it

  int16 Start(ThreadProc fProc, void* fUserData);  // 0 or the system error
  int16 Wait(int32 fMilliseconds);                 // 0 ended, 29012 time-out, else low 16 bits of the wait result
  int16 Kill();                                    // 0 done or no thread, -1 refused

  int32 GetThreadId() const { return mThreadId; }

private:
  static unsigned long __stdcall Trampoline(void* fLaunch);

  int32 mThreadId;
  void* mUserData;
  void* mThread;  // HANDLE
  ThreadProc mProc;
};
