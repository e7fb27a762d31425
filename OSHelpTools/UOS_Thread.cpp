/*
 * Runs one function on a new thread, then waits for it or ends it through the kept handle. Start
 * passes function and data in a heap record, which the thread's entry function copies and frees
 * before the call, so the thread never touches the object.
 */
#include "UOS_Thread.h"
#include "UOS_SystemError.h"

#include <windows.h>

#include <new>

COS_Thread::COS_Thread() : mThreadId(0), mUserData(nullptr), mThread(nullptr), mProc(nullptr) {}

COS_Thread::~COS_Thread() {
  if (mThread) CloseHandle(mThread);
}

namespace {
// The thread gets its own copy of what it runs, so the object may go before the thread starts.
struct ThreadLaunch {
  COS_Thread::ThreadProc proc;
  void* data;
};
}  // namespace

unsigned long __stdcall COS_Thread::Trampoline(void* fLaunch) {
  ThreadLaunch launch = *static_cast<ThreadLaunch*>(fLaunch);
  delete static_cast<ThreadLaunch*>(fLaunch);
  launch.proc(launch.data);
  return 0;
}

int16 COS_Thread::Start(ThreadProc fProc, void* fUserData) {
  // Starting again only drops the handle: an earlier thread runs on, but Wait and Kill no longer
  // reach it.
  if (mThread) {
    CloseHandle(mThread);
    mThread = nullptr;
  }
  mProc = fProc;
  mUserData = fUserData;
  if (!fProc) return errBadArgument;
  ThreadLaunch* launch = new (std::nothrow) ThreadLaunch{fProc, fUserData};
  if (!launch) return errNewFailed;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, Trampoline, launch, 0, &id);
  if (!h) {
    // The error is read before the delete, which might change it. With no thread to free the
    // record, it is freed here.
    ZFKErr err = OS_LastSystemErr();
    delete launch;
    return err;
  }
  mThread = h;
  mThreadId = (int32)id;
  return 0;
}

int16 COS_Thread::Wait(int32 fMilliseconds) {
  if (!mThread) return 0;
  // A negative time waits without limit.
  DWORD r = WaitForSingleObject(mThread, fMilliseconds < 0 ? INFINITE : (DWORD)fMilliseconds);
  if (r == WAIT_OBJECT_0) return 0;
  if (r == WAIT_TIMEOUT) return errTimeOut;
  return (int16)(r & 0xFFFF);
}

int16 COS_Thread::Kill() {
  if (!mThread) return 0;
  // The thread ends at once without cleaning up, so locks it holds may stay held.
  if (!TerminateThread(mThread, 0)) return -1;
  return 0;
}
