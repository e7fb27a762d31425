#pragma once
// IWIN_HttpDownload (factory type 15): fetches the text of a web address with HTTP GET, or
// posts form data with HTTP POST, through WinINet. A transfer runs on a worker thread of its own
// (StartDownload, PostRequest; at most one per object) or, for GET, on the calling thread
// (Download). The caller polls IsDone and then reads GetResult, which the object owns.
//
// Every exchange has one deadline (30 s unless set): a server that does not answer, answers too
// slowly, redirects for ever or sends more than the size cap ends it with the error flag, as does
// a body shorter than its announced length or a reply with no status.
//
// Lifetime: the worker works on an exchange of its own, which the object and the worker share.
// Releasing the object while its worker runs closes the worker's internet handle (which ends a
// pending WinINet call), waits for the worker at most until the deadline and then leaves the
// exchange to it: a release never blocks for longer than the deadline.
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
  // The time one exchange may take, from its start to its last byte.
  void SetDeadline(DWORD fMs) { mDeadlineMs = fMs; }
  static const DWORD kDefaultDeadlineMs = 30000;
  static const size_t kMaxReplyBytes = 64u << 20;

private:
  struct Exchange;
  static DWORD WINAPI Worker(LPVOID fExchange);
  HANDLE Begin(Exchange* fExchange);  // the worker's thread, or null (then done with the error flag)
  void Collect();  // takes the worker's reply once it is done, or gives up at the deadline
  void LetGo();    // leaves the running exchange to its worker

  CString mResult;
  std::atomic<int16> mDone;
  std::atomic<int16> mError;
  DWORD mDeadlineMs;
  HANDLE mThread;
  Exchange* mExchange;
};
