#include "IWIN_HttpDownload.h"

#include <string>

#include "UZFKLog.h"
#include "UOS_SystemError.h"

namespace {

const int32 kSrc = kLogSrcUser7;
const DWORD kPieceBytes = 16384;
const char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded;";

void LogStep(const char* fText) { ZFK_LogText(kSrc, __FILE__, __LINE__, "Download", fText); }

// The status of the reply; 0 when it has none (no answer came).
DWORD StatusOf(HINTERNET fRequest) {
  DWORD status = 0, size = sizeof status;
  return HttpQueryInfoA(fRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ? status : 0;
}

// The announced length of the body, or -1 when the reply announces none.
long long AnnouncedLength(HINTERNET fRequest) {
  char text[32] = {};
  DWORD size = sizeof text - 1;
  if (!HttpQueryInfoA(fRequest, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  char* end = nullptr;
  long long length = strtoll(text, &end, 10);
  return end != text && length >= 0 ? length : -1;
}

}  // namespace

// One exchange: what the worker needs and answers. The object and the worker each hold a
// reference; the last one frees it, so an object released at the deadline leaves it behind.
struct IWIN_HttpDownload::Exchange {
  Exchange(DWORD fDeadlineMs) : mDeadline(GetTickCount64() + fDeadlineMs), mDeadlineMs(fDeadlineMs) {
    InitializeCriticalSection(&mLock);
    mDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~Exchange() {
    CloseHandle(mDone);
    DeleteCriticalSection(&mLock);
  }
  void Release() {
    if (--mRefs == 0) delete this;
  }
  DWORD Left() const {
    ULONGLONG now = GetTickCount64();
    return now >= mDeadline ? 0 : static_cast<DWORD>(mDeadline - now);
  }
  // Ends a pending WinINet call: the worker's handles all hang below this one.
  void Abort() {
    EnterCriticalSection(&mLock);
    mClosing = true;
    if (mInternet) InternetCloseHandle(mInternet);
    mInternet = nullptr;
    LeaveCriticalSection(&mLock);
  }

  HINTERNET OpenInternet();
  void CloseInternet(HINTERNET fInternet);
  int16 ReadReply(HINTERNET fRequest);
  int16 CheckReply(HINTERNET fRequest);
  int16 RunGet();
  int16 RunPost();

  std::atomic<int> mRefs{2};
  bool mPost = false;
  std::string mAddress, mServer, mObjectPath, mFormData;
  uint16 mPort = 80;
  const ULONGLONG mDeadline;
  const DWORD mDeadlineMs;
  std::string mBody;
  int16 mError = 1;
  HANDLE mDone;
  CRITICAL_SECTION mLock;  // guards mInternet between the worker and the object
  HINTERNET mInternet = nullptr;
  bool mClosing = false;
};

HINTERNET IWIN_HttpDownload::Exchange::OpenInternet() {
  HINTERNET internet = InternetOpenA("InetURL/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!internet) return nullptr;
  // Each call waits at most for the whole exchange's time.
  DWORD timeOut = mDeadlineMs, retries = 1;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionA(internet, option, &timeOut, sizeof timeOut);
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

void IWIN_HttpDownload::Exchange::CloseInternet(HINTERNET fInternet) {
  EnterCriticalSection(&mLock);
  // Abort may have closed it already to end a pending call.
  if (mInternet == fInternet && fInternet) {
    InternetCloseHandle(fInternet);
    mInternet = nullptr;
  }
  LeaveCriticalSection(&mLock);
}

// The body in pieces appended to one buffer; -1 when a read fails, the deadline passes or the
// body grows past the cap.
int16 IWIN_HttpDownload::Exchange::ReadReply(HINTERNET fRequest) {
  std::string piece(kPieceBytes, '\0');
  for (;;) {
    if (Left() == 0 || mBody.size() > kMaxReplyBytes) return -1;
    DWORD read = 0;
    if (!InternetReadFile(fRequest, &piece[0], kPieceBytes, &read)) return -1;
    if (read == 0) return 0;
    mBody.append(piece, 0, read);
  }
}

// A reply counts when it has a status below 400 and the whole body it announced.
int16 IWIN_HttpDownload::Exchange::CheckReply(HINTERNET fRequest) {
  if (ReadReply(fRequest) != 0) return -1;
  DWORD status = StatusOf(fRequest);
  long long announced = AnnouncedLength(fRequest);
  if (status == 0 || status >= 400) return -1;
  if (announced >= 0 && static_cast<unsigned long long>(announced) != mBody.size()) return -1;
  return Left() == 0 ? -1 : 0;
}

int16 IWIN_HttpDownload::Exchange::RunGet() {
  HINTERNET internet = OpenInternet();
  HINTERNET url = internet ? InternetOpenUrlA(internet, mAddress.c_str(), nullptr, 0,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE, 0)
                           : nullptr;
  int16 error = url ? CheckReply(url) : -1;
  if (url) InternetCloseHandle(url);
  CloseInternet(internet);
  return error;
}

int16 IWIN_HttpDownload::Exchange::RunPost() {
  ZFK_LOG_ENTRY(kSrc, "IWIN_HttpDownload::WorkerFunctionPost");
  LogStep("Before InternetOpen");
  HINTERNET internet = OpenInternet();
  LogStep("InternetOpen");
  HINTERNET connection = internet ? InternetConnectA(internet, mServer.c_str(), mPort, nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0)
                                  : nullptr;
  LogStep("InternetConnect");
  HINTERNET request = connection ? HttpOpenRequestA(connection, "POST", mObjectPath.c_str(), nullptr, nullptr,
                                                    nullptr, INTERNET_FLAG_RELOAD, 0)
                                 : nullptr;
  LogStep("HttpOpenRequest");
  int16 result = -1;
  if (request) {
    BOOL sent = HttpSendRequestA(request, kFormHeader, sizeof kFormHeader - 1, const_cast<char*>(mFormData.c_str()),
                                 static_cast<DWORD>(mFormData.size()));
    result = sent ? 0 : OS_LastSystemErr();  // taken before the log's own calls
    LogStep("HttpSendRequest");
    if (sent) {
      LogStep("After HttpSendRequest");
      result = CheckReply(request);
      LogStep("InternetReadFile");
    }
    ZFK_CheckErr(kLogCheckError, kSrc, __FILE__, __LINE__, "iErr", result);
  }
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  CloseInternet(internet);
  ZFK_LOG_LEAVE(kSrc, "IWIN_HttpDownload::WorkerFunctionPost");
  return result;
}

DWORD WINAPI IWIN_HttpDownload::Worker(LPVOID fExchange) {
  Exchange* x = static_cast<Exchange*>(fExchange);
  x->mError = x->mPost ? x->RunPost() : x->RunGet();
  SetEvent(x->mDone);
  x->Release();
  return 0;
}

IWIN_HttpDownload::IWIN_HttpDownload()
    : mDone(0), mError(0), mDeadlineMs(kDefaultDeadlineMs), mThread(nullptr), mExchange(nullptr) {}

IWIN_HttpDownload::~IWIN_HttpDownload() {
  if (mExchange) {
    mExchange->Abort();
    WaitForSingleObject(mExchange->mDone, mExchange->Left());
    LetGo();
  }
  if (mThread) CloseHandle(mThread);
}

void IWIN_HttpDownload::Release() { delete this; }

CString& IWIN_HttpDownload::GetResult() {
  Collect();
  return mResult;
}

int16 IWIN_HttpDownload::IsDone() {
  Collect();
  return mDone.load() ? 0 : -1;
}

void IWIN_HttpDownload::LetGo() {
  mExchange->Abort();
  mExchange->Release();
  mExchange = nullptr;
}

void IWIN_HttpDownload::Collect() {
  if (!mExchange) return;
  bool done = WaitForSingleObject(mExchange->mDone, 0) == WAIT_OBJECT_0;
  if (!done && mExchange->Left() > 0) return;
  // A text reply is meant: it ends at its first NUL. After a failure there is none, whatever
  // part of a body came before it.
  mError = done && mExchange->mError == 0 ? 0 : 1;
  mResult.Assign(mError ? "" : mExchange->mBody.c_str());
  LetGo();
  mDone = 1;  // last: the caller reads the text only after this
}

HANDLE IWIN_HttpDownload::Begin(Exchange* fExchange) {
  mDone = 0;
  mError = 0;
  mResult.Clear();
  mExchange = fExchange;
  HANDLE thread = CreateThread(nullptr, 0, Worker, fExchange, 0, nullptr);
  if (thread) return thread;
  delete fExchange;
  mExchange = nullptr;
  mError = 1;
  mDone = 1;
  return nullptr;
}

int16 IWIN_HttpDownload::StartDownload(const char* fAddress) {
  if (mThread || mExchange) return -1;
  Exchange* x = new Exchange(mDeadlineMs);
  x->mAddress = fAddress ? fAddress : "";
  mThread = Begin(x);
  return mThread ? 0 : -1;
}

// On the calling thread as far as the caller sees: a worker runs it and is waited for, at most
// until the deadline.
int16 IWIN_HttpDownload::Download(const char* fAddress) {
  if (mExchange) return -1;
  Exchange* x = new Exchange(mDeadlineMs);
  x->mAddress = fAddress ? fAddress : "";
  HANDLE thread = Begin(x);
  while (mExchange) {
    WaitForSingleObject(x->mDone, x->Left() > 0 ? x->Left() : 1);
    Collect();
  }
  if (thread) CloseHandle(thread);
  return mError.load() ? -1 : 0;
}

int16 IWIN_HttpDownload::PostRequest(const char* fServer, const char* fObjectPath, uint16 fPort,
                                     const char* fFormData) {
  ZFK_LOG_ENTRY(kSrc, "IWIN_HttpDownload::PostRequest");
  int16 result = -1;
  if (!mThread && !mExchange) {
    Exchange* x = new Exchange(mDeadlineMs);
    x->mPost = true;
    x->mServer = fServer ? fServer : "";
    x->mObjectPath = fObjectPath ? fObjectPath : "";
    x->mPort = fPort;
    x->mFormData = fFormData ? fFormData : "";
    mThread = Begin(x);
    result = mThread ? 0 : -1;
  }
  ZFK_LOG_LEAVE(kSrc, "IWIN_HttpDownload::PostRequest");
  return result;
}
