/*
 * Sends and receives small messages through DDEML. Register starts a DDEML instance and announces
 * the service; from then on pokes reach Callback, go through Receive and ParseBlock, and end at
 * the handler. Callback gets no object pointer, so gReceiver is what links it to a messenger.
 * Broadcast builds one block of header and data and pokes it to each server found. DDEML delivers
 * on the thread that registered, which must therefore run a message loop.
 */
#include "IWIN_DdeMessenger.h"

#include <cstring>

#include "UOS_Handle.h"
#include "UOS_ZFKMain.h"

namespace {

IWIN_DdeMessenger* gReceiver = nullptr;  // written by Register and the destructor only
const int32 kHeaderBytes = static_cast<int32>(sizeof(ZFK_DdeHeader));

}  // namespace

IWIN_DdeMessenger::IWIN_DdeMessenger() : mInstance(0), mNameHandle(nullptr), mFormat(0), mName{}, mHandler(nullptr) {}

IWIN_DdeMessenger::~IWIN_DdeMessenger() {
  // Cleared before the DDE teardown so that a late callback finds no handler. A messenger
  // registered afterwards keeps its place.
  if (gReceiver == this) gReceiver = nullptr;
  if (!mInstance) return;
  if (mNameHandle) DdeFreeStringHandle(mInstance, mNameHandle);
  // With a null name this withdraws all service names of the instance, which must still be alive
  // for the call.
  DdeNameService(mInstance, nullptr, nullptr, DNS_UNREGISTER);
  DdeUninitialize(mInstance);
}

IWIN_DdeMessenger* IWIN_DdeMessenger::GetReceiver() { return gReceiver; }

int16 IWIN_DdeMessenger::Register(IWIN_DdeHandler* fHandler, const char* fServiceName) {
  mHandler = fHandler;
  gReceiver = this;
  if (!fServiceName) {
    COS_ZFKMain* main = ZFK_GetMainApp();
    fServiceName = main ? main->GetModuleName() : "";
  }
  // strncpy adds no NUL when the source fills the space: a 40-letter name keeps 31 letters and the
  // next line ends it.
  strncpy(mName, fServiceName ? fServiceName : "", sizeof mName - 1);
  mName[sizeof mName - 1] = 0;
  // Self-connections are refused, so a broadcast to the messenger's own name does not come back to
  // it.
  UINT err = DdeInitializeA(&mInstance, Callback, APPCMD_FILTERINITS | CBF_FAIL_SELFCONNECTIONS | CBF_SKIP_ALLNOTIFICATIONS, 0);
  if (err != DMLERR_NO_ERROR) {
    mInstance = 0;
    return static_cast<int16>(err);
  }
  // The format is named after the sender. Receive never looks at it, so messengers with different
  // names still understand each other.
  mFormat = RegisterClipboardFormatA(mName);
  mNameHandle = DdeCreateStringHandleA(mInstance, mName, CP_WINANSI);
  DdeNameService(mInstance, mNameHandle, nullptr, DNS_REGISTER);
  return 0;
}

int16 IWIN_DdeMessenger::Broadcast(const char* fTarget, int32 fCode, const void* fData, int32 fLength, int32) {
  if (!mInstance || fLength < 0 || (fLength > 0 && !fData)) return 0;
  COS_DisposeHandle block;
  ZFK_DdeHeader header = {};
  memcpy(header.mSender, mName, strlen(mName));  // at most 31 letters: the NUL stays
  header.mCode = fCode;
  header.mLength = fLength;
  if (!block.SetFromBytes(&header, kHeaderBytes) || (fLength && !block.Append(fData, fLength))) return 0;
  HSZ target = DdeCreateStringHandleA(mInstance, fTarget ? fTarget : "", CP_WINANSI);
  // The target serves as both service and topic.
  HCONVLIST list = DdeConnectList(mInstance, target, target, nullptr, nullptr);
  for (HCONV conv = DdeQueryNextServer(list, nullptr); conv; conv = DdeQueryNextServer(list, conv)) {
    DWORD transaction = 0;
    // Nothing waits for an answer: a started transaction is abandoned at once.
    if (DdeClientTransaction(static_cast<LPBYTE>(block.GetData()), block.GetSize(), conv, target, mFormat, XTYP_POKE,
                             TIMEOUT_ASYNC, &transaction))
      DdeAbandonTransaction(mInstance, conv, transaction);
  }
  if (list) DdeDisconnectList(list);
  DdeFreeStringHandle(mInstance, target);
  return 0;
}

bool IWIN_DdeMessenger::ParseBlock(const unsigned char* fBlock, int32 fSize, ZFK_DdeHeader& fHeader) {
  // The block comes from another process: nothing in it is trusted.
  if (!fBlock || fSize < kHeaderBytes) return false;
  // Copied out because DDE memory may be unaligned and must not be written to, as the next line
  // does.
  memcpy(&fHeader, fBlock, kHeaderBytes);
  fHeader.mSender[sizeof fHeader.mSender - 1] = 0;
  // A 50-byte block leaves 6 bytes for data: a length of 6 passes, 7 or -1 is refused. Subtracting
  // avoids the overflow that adding 44 to a huge length would cause.
  return fHeader.mLength >= 0 && fHeader.mLength <= fSize - kHeaderBytes;
}

HDDEDATA IWIN_DdeMessenger::Receive(HDDEDATA fData) {
  DWORD size = 0;
  const unsigned char* bytes = fData ? DdeAccessData(fData, &size) : nullptr;
  ZFK_DdeHeader header;
  if (bytes && ParseBlock(bytes, static_cast<int32>(size), header)) {
    COS_DisposeHandle data;
    // The handler gets a private copy, so the DDE memory is given back before its code runs.
    bool copied = header.mLength == 0 || data.SetFromBytes(bytes + kHeaderBytes, header.mLength);
    DdeUnaccessData(fData);
    bytes = nullptr;
    if (copied && gReceiver && gReceiver->mHandler)
      gReceiver->mHandler->ReceiveDdeMessage(header.mSender, header.mCode, data.GetData(), header.mLength, 0);
  }
  if (bytes) DdeUnaccessData(fData);
  // A null answer tells DDEML the poke was not processed; Broadcast does not wait for the answer.
  return nullptr;
}

HDDEDATA CALLBACK IWIN_DdeMessenger::Callback(UINT fType, UINT, HCONV, HSZ, HSZ, HDDEDATA fData, ULONG_PTR, ULONG_PTR) {
  switch (fType) {
    case XTYP_CONNECT:
    case XTYP_REGISTER: return reinterpret_cast<HDDEDATA>(1);
    case XTYP_ADVDATA: return reinterpret_cast<HDDEDATA>(DDE_FACK);
    case XTYP_POKE: return Receive(fData);
    default: return nullptr;
  }
}
