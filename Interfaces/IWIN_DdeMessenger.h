#pragma once
// IWIN_DdeMessenger (factory type 0): short binary messages between framework modules in
// different processes over DDE (DDEML). A messenger registers a DDE service under a name,
// pokes a message to every server of a named service (Broadcast), and hands every message it
// receives to its owner's handler. The one receiving messenger of a process is the one
// registered last; destroying it stops the receiving (nothing calls a handler of a gone one).
//
// It has no Release: the owner deletes it (the destructor is its third operation). The handler
// is borrowed and must outlive the registration.
#include <windows.h>
#include <ddeml.h>

#include "UZFKTypes.h"

// Receives one message; the data is valid during the call only.
class IWIN_DdeHandler {
public:
  virtual int32 ReceiveDdeMessage(const char* fSender, int32 fCode, const void* fData, int32 fLength,
                                  int32 fReserved) = 0;

protected:
  ~IWIN_DdeHandler() = default;
};

// The message block: a 44-byte header in the machine's byte order, then the data.
struct ZFK_DdeHeader {
  int32 mZero;
  char mSender[32];  // NUL-terminated; bytes after the NUL mean nothing
  int32 mCode;
  int32 mLength;
};
static_assert(sizeof(ZFK_DdeHeader) == 44, "the DDE message header is 44 bytes");

class IWIN_DdeMessenger {
public:
  IWIN_DdeMessenger();

  // ---- slot order is a contract ----
  virtual int16 Register(IWIN_DdeHandler* fHandler, const char* fServiceName);   // 0
  virtual int16 Broadcast(const char* fTarget, int32 fCode, const void* fData, int32 fLength,
                          int32 fReserved);                                       // 1: always 0
  virtual ~IWIN_DdeMessenger();                                                   // 2

  const char* GetServiceName() const { return mName; }
  static IWIN_DdeMessenger* GetReceiver();

  // Checks a received block: a header, a length within the block; false refuses it.
  static bool ParseBlock(const unsigned char* fBlock, int32 fSize, ZFK_DdeHeader& fHeader);

private:
  static HDDEDATA CALLBACK Callback(UINT fType, UINT fFormat, HCONV fConv, HSZ fTopic, HSZ fItem,
                                    HDDEDATA fData, ULONG_PTR fData1, ULONG_PTR fData2);
  static HDDEDATA Receive(HDDEDATA fData);

  DWORD mInstance;
  HSZ mNameHandle;
  UINT mFormat;
  char mName[32];
  IWIN_DdeHandler* mHandler;
};
