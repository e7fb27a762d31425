#pragma once
// COS_TCP_Socket: the framework's blocking TCP client. It connects to a host and port and
// exchanges messages framed as a 4-byte big-endian length and the body, and item trees as such
// messages. One socket per database router connection; made with new, owned by its creator.
//
// Outside input is checked: a length with its top bit set or above kMaxMessageBytes is a
// protocol error that closes the connection (the stream would be out of step after it), and
// every exchange has a time-out (29012, which also closes the connection): a request sent and
// its reply received, or a message received alone, must be through within it as a whole.
#include <cstdint>

#include "UZFKObject.h"

class COS_Handle;
class CB_LLArray;

class COS_TCP_Socket : public virtual CZFKObject {
public:
  enum : int32 {
    kMaxMessageBytes = 64 * 1024 * 1024,  // far beyond any reply; bounds what a peer can demand
    kDefaultTimeOutMs = 150 * 1000        // the file exchange's wait, the same bound
  };
  enum : ZFKErr { errProtocol = errEndOfFile };  // a frame that cannot be a message

  // Connects at once; the outcome is GetLastSocketError right after construction (0 connected).
  COS_TCP_Socket(const char* fAddress, int16 fPort, int32 fFlags);
  ~COS_TCP_Socket() override;  // closes the stream

  int16 InitSocket();
  int16 GetLastSocketError();
  int16 NewStream();
  int16 CloseStream();
  int16 ConnectStream(const char* fAddress, int16 fPort);
  int16 ConnectToServer(const char* fAddress, int16 fPort, int32 fFlags);
  int16 SendStream(int32 fLength, const void* fBytes, int32 fFlags);  // sends every byte
  int16 RecvStream(int32* fCount, void* fBuffer, int32 fFlags);       // -108 closed or failed
  int16 SendBytes(const void* fBytes, int32 fLength);
  int16 ReceiveBytes(COS_Handle& fOut);
  int16 SendCB_LLArray(CB_LLArray* fTree);
  CB_LLArray* ReceiveCB_LLArray();  // a new tree the caller owns, or null

  // Send and receive time-out of the open stream (and of later ones), in milliseconds.
  void SetTimeOut(int32 fMilliseconds);
  bool IsOpen() const { return mSocket != kNoSocket; }

private:
  int16 ReceiveExactly(char* fBuffer, int32 fCount);
  int16 Fail(int16 fErr, int32 fLine);   // trace, last error, and close on a broken stream
  int16 ReceiveMessage(COS_Handle& fOut);
  void ApplyTimeOut();
  void BeginExchange();
  void EndExchange();
  bool ApplyTimeLeft();
  void SetSocketWait(unsigned long fMs);

  static const uintptr_t kNoSocket = ~uintptr_t(0);  // INVALID_SOCKET, without the Winsock header
  uintptr_t mSocket;  // a SOCKET
  int32 mTimeOutMs;
  unsigned long long mDeadline = 0;  // tick count at which the running exchange gives up; 0 when none runs
  int16 mLastError;  // the outcome of the last failed call, for GetLastSocketError
};
