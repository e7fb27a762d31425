// The other process of the DDE tests: connects to a service and pokes raw blocks to it, as a
// sender on another module (or a hostile one) would: a sound message, a message without data,
// a block shorter than the header, one whose length runs past the block, one whose sender name
// has no NUL, and a last sound message that tells the receiver the sequence is over.
//   DdePoker.exe <service>
#include <windows.h>
#include <ddeml.h>

#include <cstring>
#include <string>

#include "IWIN_DdeMessenger.h"

namespace {

HDDEDATA CALLBACK Ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

std::string Block(const char* fSender, int32 fCode, int32 fLength, const std::string& fData) {
  ZFK_DdeHeader header = {};
  memcpy(header.mSender, fSender, strnlen(fSender, 32));
  header.mCode = fCode;
  header.mLength = fLength;
  return std::string(reinterpret_cast<char*>(&header), sizeof header) + fData;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  DWORD instance = 0;
  if (DdeInitializeA(&instance, Ignore, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 2;
  HSZ service = DdeCreateStringHandleA(instance, argv[1], CP_WINANSI);
  HCONV conv = nullptr;
  for (int i = 0; i < 100 && !conv; ++i) {
    conv = DdeConnect(instance, service, service, nullptr);
    if (!conv) Sleep(20);
  }
  if (!conv) return 3;
  const std::string blocks[] = {
      Block("PokerSender", 1, 5, "hello"),
      Block("PokerSender", 2, 0, ""),
      std::string("short block"),
      Block("PokerSender", 3, 1000, "tiny"),
      Block("NameWithoutEndNameWithoutEndNameWithoutEnd", 4, 3, "abc"),
      Block("PokerSender", 99, 0, ""),
  };
  UINT format = RegisterClipboardFormatA("PokerSender");
  for (const std::string& block : blocks)
    DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(block.data())), DWORD(block.size()), conv,
                         service, format, XTYP_POKE, 5000, nullptr);
  DdeDisconnect(conv);
  DdeFreeStringHandle(instance, service);
  DdeUninitialize(instance);
  return 0;
}
