/*
 * Carries length-prefixed messages over one blocking IPv4 TCP connection, with a single time limit
 * for a request and its reply. The constructor connects; SendBytes starts the limit and
 * ReceiveBytes ends it, and the socket calls between them may wait only for what remains until
 * mDeadline. The array calls pack a tree into a handle or unpack it and use the same two paths. A
 * failed send or receive goes through Fail, which records the code and closes the socket, so later
 * calls find it invalid and return an error.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "UOS_TCP_Socket.h"

#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_HelpTools.h"
#include "UOS_SystemError.h"
#include "UStream.h"
#include "UZFKLog.h"

namespace {

const int32 kSrc = kLogSrcDefault;

// Logs entry on construction and leave on destruction, so each return path is logged. It keeps
// only the pointer, so the name must outlive it, as a literal does.
struct SocketLogScope {
  explicit SocketLogScope(const char* fMethod) : mMethod(fMethod) { ZFK_LOG_ENTRY(kSrc, mMethod); }
  ~SocketLogScope() { ZFK_LOG_LEAVE(kSrc, mMethod); }
  const char* mMethod;
};

void LogValue(const char* fName, int32 fValue) {
  if (ZFK_IsLogOn()) ZFK_LogInt32(kLogValueLine, kSrc, __FILE__, __LINE__, fName, fValue);
}

// Call it straight after the failing Winsock call, as another one may replace the thread's last
// error.
int16 WinsockError() {
  int err = WSAGetLastError();
  if (err == WSAETIMEDOUT) return errTimeOut;
  return OS_ErrFromSystem(static_cast<DWORD>(err));
}

}  // namespace

COS_TCP_Socket::COS_TCP_Socket(const char* fAddress, int16 fPort, int32 fFlags)
    : mSocket(INVALID_SOCKET), mTimeOutMs(kDefaultTimeOutMs), mLastError(0) {
  SocketLogScope scope("COS_TCP_Socket::COS_TCP_Socket");
  if (ZFK_IsLogOn()) ZFK_LogCharPtr(kLogValueLine, kSrc, __FILE__, __LINE__, "fAddress", fAddress);
  LogValue("fPort", fPort);
  int16 err = InitSocket();
  if (err) {
    // Only a failed socket start sets this flag here; a refused connection shows in mLastError and
    // the closed socket.
    mConstructFailed = 1;
    mLastError = err;
    ZFK_SetLastError(err);
    return;
  }
  ConnectToServer(fAddress, fPort, fFlags);
}

COS_TCP_Socket::~COS_TCP_Socket() { CloseStream(); }

int16 COS_TCP_Socket::InitSocket() { return static_cast<int16>(OS_InitSockets()); }

int16 COS_TCP_Socket::GetLastSocketError() {
  LogValue("iErr", mLastError);
  return mLastError;
}

int16 COS_TCP_Socket::NewStream() {
  mSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (mSocket == INVALID_SOCKET) return mLastError = WinsockError();
  ApplyTimeOut();
  // Request and reply alternate: waiting to gather small sends only delays each exchange.
  BOOL noDelay = TRUE;
  setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  return 0;
}

int16 COS_TCP_Socket::CloseStream() {
  if (mSocket == INVALID_SOCKET) return 0;
  if (closesocket(mSocket) != 0) return WinsockError();
  mSocket = INVALID_SOCKET;
  return 0;
}

int16 COS_TCP_Socket::ConnectStream(const char* fAddress, int16 fPort) {
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(fAddress ? fAddress : "", nullptr, &hints, &found) != 0 || !found)
    return mLastError = WinsockError();
  // Only the first address found is used. It is copied because freeaddrinfo releases the list it
  // lies in.
  sockaddr_in target = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  // The port arrives as a signed 16-bit value: 50000 comes in as -15536 and the cast restores it.
  target.sin_port = htons(static_cast<u_short>(fPort));
  if (connect(mSocket, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
    return mLastError = WinsockError();
  return mLastError = 0;
}

int16 COS_TCP_Socket::ConnectToServer(const char* fAddress, int16 fPort, int32 /*fFlags*/) {
  int16 err = NewStream();
  if (!err) err = ConnectStream(fAddress, fPort);
  if (err) {
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    ZFK_SetLastError(err);
    CloseStream();
  }
  return err;
}

int16 COS_TCP_Socket::SendStream(int32 fLength, const void* fBytes, int32 fFlags) {
  LogValue("fWriteBytes", fLength);
  LogValue("fFlag", fFlags);
  if (mSocket == INVALID_SOCKET) return mLastError = WSAENOTCONN;
  const char* next = static_cast<const char*>(fBytes);
  // A blocking send normally takes everything; a short one is continued rather than trusted.
  while (fLength > 0) {
    if (!ApplyTimeLeft()) return Fail(errTimeOut, __LINE__);
    int sent = send(mSocket, next, fLength, fFlags);
    if (sent <= 0) return Fail(WinsockError(), __LINE__);
    next += sent;
    fLength -= sent;
  }
  return 0;
}

// fCount holds the room in fBuffer on entry and the bytes received on return, which may be fewer;
// a failed recv sets it to 0.
int16 COS_TCP_Socket::RecvStream(int32* fCount, void* fBuffer, int32 fFlags) {
  if (mSocket == INVALID_SOCKET) return mLastError = errMemory;
  if (!ApplyTimeLeft()) return Fail(errTimeOut, __LINE__);
  int got = recv(mSocket, static_cast<char*>(fBuffer), *fCount, fFlags);
  LogValue("fReadBytes", got);
  if (got > 0) {
    *fCount = got;
    return 0;
  }
  *fCount = 0;
  // recv returns 0 when the peer has closed, and no Winsock error is set then, so the error is
  // asked for only below 0. Apart from a time-out, both cases become errMemory.
  int16 err = (got < 0 && WinsockError() == errTimeOut) ? int16(errTimeOut) : int16(errMemory);
  return Fail(err, __LINE__);
}

// TCP keeps no message bounds, so the 4 prefix bytes may come as 3 and then 1. A count of 0
// returns at once, which lets an empty message through.
int16 COS_TCP_Socket::ReceiveExactly(char* fBuffer, int32 fCount) {
  while (fCount > 0) {
    int32 count = fCount;
    int16 err = RecvStream(&count, fBuffer, 0);
    if (err) return err;
    fBuffer += count;
    fCount -= count;
  }
  return 0;
}

int16 COS_TCP_Socket::SendBytes(const void* fBytes, int32 fLength) {
  SocketLogScope scope("COS_TCP_Socket::SendBytes");
  BeginExchange();  // a request starts the exchange its reply ends
  // Length in network byte order: 258 goes out as 00 00 01 02.
  uint32 prefix = htonl(static_cast<uint32>(fLength));
  int16 err = SendStream(4, &prefix, 0);
  if (!err && fLength > 0) err = SendStream(fLength, fBytes, 0);
  return err;
}

int16 COS_TCP_Socket::ReceiveBytes(COS_Handle& fOut) {
  SocketLogScope scope("COS_TCP_Socket::ReceiveBytes");
  // Without a request before it, the receive gets a full time limit of its own.
  if (!mDeadline) BeginExchange();
  int16 err = ReceiveMessage(fOut);
  EndExchange();
  return err;
}

int16 COS_TCP_Socket::ReceiveMessage(COS_Handle& fOut) {
  uint32 prefix = 0;
  int16 err = ReceiveExactly(reinterpret_cast<char*>(&prefix), 4);
  if (err) return err;
  uint32 length = ntohl(prefix);
  LogValue("fBytes", static_cast<int32>(length));
  // A negative or huge length is no message: the body would stay in the stream.
  if (length > static_cast<uint32>(kMaxMessageBytes)) return Fail(errProtocol, __LINE__);
  if (!fOut.SetSize(static_cast<int32>(length))) return Fail(errMemory, __LINE__);
  err = ReceiveExactly(static_cast<char*>(fOut.GetData()), static_cast<int32>(length));
  if (err) return err;
  LogValue("fBytes - fMaxBytes", static_cast<int32>(length));
  return 0;
}

int16 COS_TCP_Socket::SendCB_LLArray(CB_LLArray* fTree) {
  SocketLogScope scope("COS_TCP_Socket::SendCB_LLArray");
  COS_DisposeHandle block;
  // FromArray reports success with a nonzero value, the reverse of the error codes here.
  int16 ok = fTree ? block.FromArray(fTree) : 0;
  LogValue("fOK", ok);
  if (!ok) {
    ZFKErr last = ZFK_GetLastError();
    return last ? last : static_cast<ZFKErr>(errPointerNULL);
  }
  return SendBytes(block.GetData(), block.GetSize());
}

CB_LLArray* COS_TCP_Socket::ReceiveCB_LLArray() {
  SocketLogScope scope("COS_TCP_Socket::ReceiveCB_LLArray");
  COS_DisposeHandle block;
  int16 err = ReceiveBytes(block);
  if (err) {
    ZFK_SetLastError(err);
    return nullptr;
  }
  if (ZFK_IsLogOn()) ZFK_LogHandle(kLogValueLine, kSrc, __FILE__, __LINE__, "&fArrayCopy", &block);
  CB_LLArray* tree = block.ToArray();
  if (ZFK_IsLogOn()) ZFK_LogLLArray(kLogValueLine, kSrc, __FILE__, __LINE__, "fArray", tree);
  return tree;
}

// A running exchange keeps its deadline; the new value counts from the next BeginExchange.
void COS_TCP_Socket::SetTimeOut(int32 fMilliseconds) {
  mTimeOutMs = fMilliseconds;
  ApplyTimeOut();
}

void COS_TCP_Socket::BeginExchange() { mDeadline = GetTickCount64() + static_cast<ULONGLONG>(mTimeOutMs); }

void COS_TCP_Socket::EndExchange() {
  if (!mDeadline) return;
  // 0 means that no exchange is running; the socket then goes back to the full wait.
  mDeadline = 0;
  ApplyTimeOut();
}

// Each call of an exchange waits only for what is left of it: a peer that drips its reply
// cannot stretch the exchange past its time-out. False when nothing is left.
bool COS_TCP_Socket::ApplyTimeLeft() {
  if (!mDeadline) return true;
  ULONGLONG now = GetTickCount64();
  // This has to come before the subtraction: past the deadline the unsigned difference would wrap,
  // and at the deadline it would be 0, which Winsock takes as no limit.
  if (now >= mDeadline) return false;
  // With 30000 ms allowed and 12000 gone, the next call may wait 18000.
  SetSocketWait(static_cast<DWORD>(mDeadline - now));
  return true;
}

void COS_TCP_Socket::ApplyTimeOut() { SetSocketWait(static_cast<DWORD>(mTimeOutMs)); }

void COS_TCP_Socket::SetSocketWait(DWORD fMs) {
  if (mSocket == INVALID_SOCKET) return;
  DWORD ms = fMs;
  setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  setsockopt(mSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

int16 COS_TCP_Socket::Fail(int16 fErr, int32 fLine) {
  ZFK_TraceErrCode(fErr, __FILE__, fLine);
  ZFK_SetLastError(fErr);
  mLastError = fErr;
  // After a time-out, a refused frame or a broken peer the stream is out of step for good.
  CloseStream();
  return fErr;
}
