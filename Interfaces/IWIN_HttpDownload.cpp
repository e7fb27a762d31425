#include "IWIN_HttpDownload.h"

#include "UZFKLog.h"
#include "UOS_SystemError.h"

namespace {

const int32 kSrc = kLogSrcUser7;
const DWORD kConnectTimeOutMs = 30000;
const DWORD kPieceBytes = 1024;
const char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded;";

void LogStep(const char* fText) { ZFK_LogText(kSrc, __FILE__, __LINE__, "Download", fText); }

// An error status is no answer: the page of a 404 must not read as the text asked for.
bool IsErrorStatus(HINTERNET fRequest) {
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(fRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return false;
  return status >= 400;
}

}  // namespace

IWIN_HttpDownload::IWIN_HttpDownload()
    : mPort(80), mDone(0), mError(0), mThread(nullptr), mInternet(nullptr), mClosing(false) {
  InitializeCriticalSection(&mLock);
}

IWIN_HttpDownload::~IWIN_HttpDownload() {
  EnterCriticalSection(&mLock);
  mClosing = true;
  if (mInternet) InternetCloseHandle(mInternet);  // a pending call of the worker now fails
  mInternet = nullptr;
  LeaveCriticalSection(&mLock);
  if (mThread) {
    WaitForSingleObject(mThread, INFINITE);
    CloseHandle(mThread);
  }
  DeleteCriticalSection(&mLock);
}

void IWIN_HttpDownload::Release() { delete this; }

CString& IWIN_HttpDownload::GetResult() { return mResult; }

int16 IWIN_HttpDownload::IsDone() { return mDone.load() ? 0 : -1; }

int16 IWIN_HttpDownload::StartWorker(LPTHREAD_START_ROUTINE fWorker) {
  if (mThread) return -1;
  mThread = CreateThread(nullptr, 0, fWorker, this, 0, nullptr);
  return mThread ? 0 : -1;
}

int16 IWIN_HttpDownload::StartDownload(const char* fAddress) {
  if (mThread) return -1;
  mAddress.Assign(fAddress ? fAddress : "");
  return StartWorker(WorkerFunctionGet);
}

int16 IWIN_HttpDownload::Download(const char* fAddress) {
  mAddress.Assign(fAddress ? fAddress : "");
  mDone = 0;
  mError = 0;
  mResult.Clear();
  RunGet();
  return mError.load() ? -1 : 0;
}

int16 IWIN_HttpDownload::PostRequest(const char* fServer, const char* fObjectPath, uint16 fPort,
                                     const char* fFormData) {
  ZFK_LOG_ENTRY(kSrc, "IWIN_HttpDownload::PostRequest");
  int16 result = -1;
  if (!mThread) {
    mServer.Assign(fServer ? fServer : "");
    mObjectPath.Assign(fObjectPath ? fObjectPath : "");
    mPort = fPort;
    mFormData.Assign(fFormData ? fFormData : "");
    result = StartWorker(WorkerFunctionPost);
  }
  ZFK_LOG_LEAVE(kSrc, "IWIN_HttpDownload::PostRequest");
  return result;
}

HINTERNET IWIN_HttpDownload::OpenInternet() {
  HINTERNET internet = InternetOpenA("InetURL/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!internet) return nullptr;
  DWORD timeOut = kConnectTimeOutMs, retries = 1;
  InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &timeOut, sizeof timeOut);
  InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);
  EnterCriticalSection(&mLock);
  bool closing = mClosing;
  if (!closing) mInternet = internet;
  LeaveCriticalSection(&mLock);
  if (closing) {
    InternetCloseHandle(internet);
    return nullptr;
  }
  return internet;
}

void IWIN_HttpDownload::CloseInternet(HINTERNET fInternet) {
  EnterCriticalSection(&mLock);
  // The destructor may have closed it already to end a pending call.
  if (mInternet == fInternet && fInternet) {
    InternetCloseHandle(fInternet);
    mInternet = nullptr;
  }
  LeaveCriticalSection(&mLock);
}

int16 IWIN_HttpDownload::ReadReply(HINTERNET fRequest) {
  char piece[kPieceBytes + 1];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(fRequest, piece, kPieceBytes, &read)) return -1;
    if (read == 0) return 0;
    piece[read] = 0;
    mResult.Append(piece);
  }
}

void IWIN_HttpDownload::Finish(int16 fError) {
  mError = fError ? 1 : 0;
  mDone = 1;  // last: the caller reads the text only after this
}

void IWIN_HttpDownload::RunGet() {
  HINTERNET internet = OpenInternet();
  HINTERNET url = internet ? InternetOpenUrlA(internet, mAddress.Get(), nullptr, 0,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE, 0)
                           : nullptr;
  int16 error = 1;
  if (url) {
    SetLastError(0);
    error = ReadReply(url) != 0 || GetLastError() != 0 || IsErrorStatus(url);
    InternetCloseHandle(url);
  }
  CloseInternet(internet);
  Finish(error);
}

int16 IWIN_HttpDownload::RunPost() {
  LogStep("Before InternetOpen");
  HINTERNET internet = OpenInternet();
  LogStep("InternetOpen");
  HINTERNET connection = internet ? InternetConnectA(internet, mServer.Get(), mPort, nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0)
                                  : nullptr;
  LogStep("InternetConnect");
  HINTERNET request = connection ? HttpOpenRequestA(connection, "POST", mObjectPath.Get(), nullptr, nullptr,
                                                    nullptr, INTERNET_FLAG_RELOAD, 0)
                                 : nullptr;
  LogStep("HttpOpenRequest");
  int16 result = -1;
  if (request) {
    SetLastError(0);
    BOOL sent = HttpSendRequestA(request, kFormHeader, sizeof kFormHeader - 1, mFormData.Get(),
                                 static_cast<DWORD>(mFormData.GetLength()));
    LogStep("HttpSendRequest");
    result = sent ? 0 : OS_LastSystemErr();
    if (sent) {
      mResult.Clear();
      LogStep("After HttpSendRequest");
      result = ReadReply(request);
      LogStep("InternetReadFile");
      if (!result && IsErrorStatus(request)) result = -1;
      ZFK_CheckErr(kLogCheckError, kSrc, __FILE__, __LINE__, "iErr", result);
    }
  }
  Finish(result);
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  CloseInternet(internet);
  return result;
}

DWORD WINAPI IWIN_HttpDownload::WorkerFunctionGet(LPVOID fSelf) {
  static_cast<IWIN_HttpDownload*>(fSelf)->RunGet();
  return 0;
}

DWORD WINAPI IWIN_HttpDownload::WorkerFunctionPost(LPVOID fSelf) {
  ZFK_LOG_ENTRY(kSrc, "IWIN_HttpDownload::WorkerFunctionPost");
  int16 result = static_cast<IWIN_HttpDownload*>(fSelf)->RunPost();
  ZFK_LOG_LEAVE(kSrc, "IWIN_HttpDownload::WorkerFunctionPost");
  return static_cast<DWORD>(result);
}
