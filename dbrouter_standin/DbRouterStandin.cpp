// The database router stand-in: see README.md. One thread per TCP connection; every request
// is answered under one lock on the one SQLite connection.
#include <winsock2.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "RouterRequests.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMainFactory.h"
#include "UWString.h"
#include "UZFKMainAccess.h"
#include "sqlite3.h"

namespace {

struct Options {
  std::string mDB, mPortFile, mPassword, mRecord, mFault;
  CWString mCmdFile, mResultFile;  // the file exchange, in folders of any letters
  int mFaultAt = 0;
  int mDelayMs = 3000;
};

Options gOptions;
std::mutex gLock;
int gRequestCount = 0;
CB_LLArray gRecord;

// fWide: the same arguments in wide text, for the paths of the file exchange.
bool ParseOptions(int argc, char** argv, wchar_t** fWide) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&](std::string& out) { if (i + 1 < argc) out = argv[++i]; };
    std::string number;
    if (arg == "--db") next(gOptions.mDB);
    else if (arg == "--port-file") next(gOptions.mPortFile);
    else if (arg == "--files" && i + 2 < argc) { gOptions.mCmdFile.Assign(fWide[++i]); gOptions.mResultFile.Assign(fWide[++i]); }
    else if (arg == "--password") next(gOptions.mPassword);
    else if (arg == "--record") next(gOptions.mRecord);
    else if (arg == "--fault") next(gOptions.mFault);
    else if (arg == "--fault-at") { next(number); gOptions.mFaultAt = atoi(number.c_str()); }
    else if (arg == "--delay") { next(number); gOptions.mDelayMs = atoi(number.c_str()); }
    else return false;
  }
  return !gOptions.mDB.empty() && (!gOptions.mPortFile.empty() || gOptions.mCmdFile.GetLength() > 0);
}

// The answer to one request, and the fault that applies to it ("" for none).
CB_LLArray* Handle(CRouterRequests& fRequests, CB_LLArray& fRequest, int32& fSession, std::string& fFault) {
  std::lock_guard<std::mutex> hold(gLock);
  ++gRequestCount;
  fFault = gRequestCount == gOptions.mFaultAt ? gOptions.mFault : "";
  if (!gOptions.mRecord.empty()) {
    if (CB_LLArrayItem* copy = gRecord.CloneAsItem(&fRequest)) {
      copy->SetID(100);
      copy->AppendTo(&gRecord);
    }
    // The record is for the tests that read it afterwards; a failed write shows there.
    if (gRecord.WriteToFile(gOptions.mRecord.c_str(), 1)) fprintf(stderr, "request record not written\n");
  }
  CB_LLArray* reply = fRequests.Answer(fRequest, fSession);
  if (fFault == "error" || fFault == "wide-error") {
    reply->SetInt32(20, fFault == "error" ? 4711 : 65536);  // the second fits no 16-bit code
    reply->SetCStringText(21, "stand-in error");
  }
  return reply;
}

bool SendAll(SOCKET fSocket, const void* fBytes, int fCount) {
  const char* at = static_cast<const char*>(fBytes);
  while (fCount > 0) {
    int sent = send(fSocket, at, fCount, 0);
    if (sent <= 0) return false;
    at += sent;
    fCount -= sent;
  }
  return true;
}

bool ReceiveAll(SOCKET fSocket, void* fBytes, int fCount) {
  char* at = static_cast<char*>(fBytes);
  while (fCount > 0) {
    int got = recv(fSocket, at, fCount, 0);
    if (got <= 0) return false;
    at += got;
    fCount -= got;
  }
  return true;
}

std::string FrameBytes(uint32 fLength, const void* fBody, int fBodyBytes) {
  uint32 prefix = htonl(fLength);
  std::string frame(reinterpret_cast<char*>(&prefix), 4);
  return frame.append(static_cast<const char*>(fBody), fBodyBytes);
}

// One send per frame: a length sent apart from its body waits for the peer's delayed ACK.
bool SendFrame(SOCKET fSocket, uint32 fLength, const void* fBody, int fBodyBytes) {
  std::string frame = FrameBytes(fLength, fBody, fBodyBytes);
  return SendAll(fSocket, frame.data(), int(frame.size()));
}

// The frame a byte at a time, --delay ms apart.
bool DripFrame(SOCKET fSocket, const void* fBody, int fBodyBytes) {
  for (char c : FrameBytes(static_cast<uint32>(fBodyBytes), fBody, fBodyBytes)) {
    if (!SendAll(fSocket, &c, 1)) return false;
    Sleep(gOptions.mDelayMs);
  }
  return true;
}

// Sends the reply as the fault says; false when the connection is to end.
bool SendReply(SOCKET fSocket, CB_LLArray& fReply, const std::string& fFault) {
  COS_DisposeHandle body;
  if (!body.FromArray(&fReply)) return false;
  int size = body.GetSize();
  if (fFault == "slow") Sleep(gOptions.mDelayMs);
  if (fFault == "drip") return DripFrame(fSocket, body.GetData(), size);
  if (fFault == "drop") return false;
  if (fFault == "truncate") return SendFrame(fSocket, size, body.GetData(), size / 2), false;
  if (fFault == "oversize") return SendFrame(fSocket, 0x7FFFFFF0u, body.GetData(), size), false;
  if (fFault == "toplength") return SendFrame(fSocket, 0x80000000u | size, body.GetData(), size), false;
  if (fFault == "garbage") {
    static const char kJunk[] = "this is no item tree at all";
    return SendFrame(fSocket, sizeof kJunk, kJunk, sizeof kJunk);
  }
  return SendFrame(fSocket, size, body.GetData(), size);
}

void ServeConnection(SOCKET fSocket, CRouterRequests* fRequests) {
  int32 session = 0;
  for (;;) {
    uint32 prefix = 0;
    if (!ReceiveAll(fSocket, &prefix, 4)) break;
    uint32 length = ntohl(prefix);
    if (length > 64u * 1024 * 1024) break;
    COS_DisposeHandle body;
    if (!body.SetSize(static_cast<int32>(length)) || !ReceiveAll(fSocket, body.GetData(), length)) break;
    CB_LLArray* request = body.ToArray();
    if (!request) break;
    std::string fault;
    CB_LLArray* reply = Handle(*fRequests, *request, session, fault);
    bool goOn = SendReply(fSocket, *reply, fault);
    delete request;
    delete reply;
    if (!goOn) break;
  }
  closesocket(fSocket);
}

int ServeTcp(CRouterRequests& fRequests) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 2;
  // Written whole under another name first, so a reader never sees half a number.
  std::string partial = gOptions.mPortFile + ".part";
  FILE* file = fopen(partial.c_str(), "w");
  if (!file) return 3;
  fprintf(file, "%u\n", ntohs(address.sin_port));
  fclose(file);
  MoveFileExA(partial.c_str(), gOptions.mPortFile.c_str(), MOVEFILE_REPLACE_EXISTING);
  for (;;) {
    SOCKET client = accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return 4;
    BOOL noDelay = TRUE;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    std::thread(ServeConnection, client, &fRequests).detach();
  }
}

int ServeFiles(CRouterRequests& fRequests) {
  int32 session = 0;
  for (;;) {
    Sleep(5);
    HANDLE probe = CreateFileW(gOptions.mCmdFile.Get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) continue;
    CloseHandle(probe);
    CB_LLArray request;
    int16 err = request.ReadFromFileW(gOptions.mCmdFile);
    DeleteFileW(gOptions.mCmdFile.Get());
    if (err) continue;
    std::string fault;
    CB_LLArray* reply = Handle(fRequests, request, session, fault);
    if (fault == "slow") Sleep(gOptions.mDelayMs);
    // Written beside and renamed into place: the client only ever sees a whole result file.
    if (fault != "drop" && reply->WriteToFileW(gOptions.mResultFile, 0)) fprintf(stderr, "result not written\n");
    delete reply;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Without an application object the framework's wide file calls ask this seam for their
  // file objects: the built-in ones (nothing else, which would need the application object).
  ZFK_SetTestObjectFactory([](int32 fType, int32) -> void* {
    bool builtIn = false;
    return fType == kObjFile || fType == kObjFileSystemItem ? ZFK_NewBuiltInObject(nullptr, fType, builtIn) : nullptr;
  });
  int wideCount = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (!wide || wideCount != argc || !ParseOptions(argc, argv, wide)) {
    fprintf(stderr, "usage: DbRouterStandin --db file (--port-file file | --files cmd result) [options]\n");
    return 1;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(gOptions.mDB.c_str(), &db) != SQLITE_OK) return 5;
  const bool tcp = gOptions.mCmdFile.GetLength() == 0;
  CRouterRequests requests(db, gOptions.mPassword, tcp);
  return tcp ? ServeTcp(requests) : ServeFiles(requests);
}
