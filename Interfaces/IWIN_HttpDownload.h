#pragma once
// IWIN_HttpDownload (factory type 15): fetches the text of a web address with HTTP GET, or
// posts form data with HTTP POST, through WinINet. A transfer runs on a worker thread of its own
// (StartDownload, PostRequest; at most one per object) or, for GET, on the calling thread
// (Download). The caller polls IsDone and then reads GetResult, which the object owns.
//
// Lifetime: releasing the object while its worker runs closes the worker's internet handle
// (which ends a pending WinINet call) and waits for the worker to end, so the worker never
// outlives the object; the thread handle is always closed.
#include <windows.h>
#include <wininet.h>

#include <atomic>

#include "IUNI_Object.h"
#include "UString.h"

class IWIN_HttpDownload : public IUNI_Object {
public:
  IWIN_HttpDownload();

  // ---- slot order is a contract ----
  void Release() override;                                      // 0
  virtual int16 StartDownload(const char* fAddress);            // 1: 0 started, -1 not
  virtual CString& GetResult();                                 // 2
  virtual int16 IsDone();                                       // 3: 0 done, -1 running
  virtual int16 Download(const char* fAddress);                 // 4: 0, -1 on error
  virtual int16 PostRequest(const char* fServer, const char* fObjectPath, uint16 fPort,
                            const char* fFormData);             // 5: 0 started, -1 not
  virtual ~IWIN_HttpDownload();                                 // 6

  int16 HasError() const { return mError.load(); }

  static DWORD WINAPI WorkerFunctionGet(LPVOID fSelf);
  static DWORD WINAPI WorkerFunctionPost(LPVOID fSelf);

private:
  int16 StartWorker(LPTHREAD_START_ROUTINE fWorker);
  void RunGet();
  int16 RunPost();
  HINTERNET OpenInternet();          // agent, proxy, time-out and retries; kept for aborting
  void CloseInternet(HINTERNET fInternet);
  int16 ReadReply(HINTERNET fRequest);  // 0, or -1 when a read failed
  void Finish(int16 fError);

  CString mResult;
  CString mAddress;
  CString mObjectPath;
  CString mServer;
  CString mFormData;
  uint16 mPort;
  std::atomic<int16> mDone;
  std::atomic<int16> mError;
  HANDLE mThread;

  CRITICAL_SECTION mLock;         // guards mInternet between the worker and the destructor
  HINTERNET mInternet;
  bool mClosing;
};
