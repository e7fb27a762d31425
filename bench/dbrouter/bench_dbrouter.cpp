// Requests per second and MB/s through COS_TCP_Socket to the router stand-in, beside the same
// bytes through a bare Winsock client in the same run. Starts and stops the stand-in itself.
//   scripts/wine-run.sh --build build build/bench/dbrouter/bench_dbrouter.exe
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_TCP_Socket.h"

namespace {

// Requests per run. They are not constants because main can replace them from its arguments.
int kSmall = 10000;
int kLarge = 100;

// The tree as it travels: a four-byte length in network byte order, then the flattened tree. The
// length does not count itself: 300 bytes are announced as 00 00 01 2C.
std::string TreeBytes(CB_LLArray& fTree) {
  COS_DisposeHandle bytes;
  bytes.FromArray(&fTree);
  uint32 prefix = htonl(uint32(bytes.GetSize()));
  return std::string(reinterpret_cast<char*>(&prefix), 4) + std::string(static_cast<char*>(bytes.GetData()), bytes.GetSize());
}

// Only code 1, which main uses for the login, carries the fields 200 and 201. A null fSql leaves
// field 400 out.
std::string Request(int32 fCode, int32 fSession, const char* fSql) {
  CB_LLArray tree;
  tree.AddInt32(10, fCode);
  tree.AddInt32(11, fSession);
  if (fCode == 1) {
    tree.AddCString(200, "bench");
    tree.AddCString(201, "bench");
  }
  if (fSql) tree.AddCString(400, fSql);
  return TreeBytes(tree);
}

bool RecvAll(SOCKET fSocket, char* fBuffer, int fCount) {
  while (fCount > 0) {
    // TCP keeps no message borders, so one call may return only part of what was asked for. Zero
    // means that the other side has closed and a negative value is an error; both end the read.
    int got = recv(fSocket, fBuffer, fCount, 0);
    if (got <= 0) return false;
    fBuffer += got;
    fCount -= got;
  }
  return true;
}

// The reference: send the framed bytes, read one framed reply, parse nothing.
double BareRun(int fPort, const std::string& fLogin, const std::string& fRequest, int fCount, double& fBytes) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(u_short(fPort));
  // Without this, small writes may be held back to be joined with later ones, and the small
  // requests would measure that delay.
  BOOL noDelay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  std::string buffer;
  // One request and its whole reply, so only one request is under way at a time. Returns the
  // reply's length without the prefix, and the buffer is reused between replies.
  auto exchange = [&](const std::string& fBytesOut) {
    send(s, fBytesOut.data(), int(fBytesOut.size()), 0);
    uint32 prefix = 0;
    RecvAll(s, reinterpret_cast<char*>(&prefix), 4);
    buffer.resize(ntohl(prefix));
    RecvAll(s, &buffer[0], int(buffer.size()));
    return buffer.size();
  };
  // The login and the connection are done before the clock starts.
  exchange(fLogin);
  fBytes = 0;
  double start = BenchSeconds();
  for (int i = 0; i < fCount; ++i) fBytes += exchange(fRequest);
  double seconds = BenchSeconds() - start;
  closesocket(s);
  return seconds;
}

// Through the framework: whole trees sent and received (and parsed) by the socket class.
double SocketRun(int fPort, const char* fSql, int fCount, double& fBytes) {
  COS_TCP_Socket socket("127.0.0.1", int16(fPort), 0);
  CB_LLArray login;
  login.AddInt32(10, 1);
  login.AddInt32(11, 0);
  socket.SendCB_LLArray(&login);
  CB_LLArray* reply = socket.ReceiveCB_LLArray();
  // The session number comes from the login's reply and goes into each later request; without a
  // reply it is 0.
  int32 session = reply ? reply->GetValue<int32>(0, 0) : 0;
  delete reply;
  CB_LLArray request;
  request.AddInt32(10, 7);
  request.AddInt32(11, session);
  request.AddCString(400, fSql);
  fBytes = 0;
  double start = BenchSeconds();
  for (int i = 0; i < fCount; ++i) {
    socket.SendCB_LLArray(&request);
    COS_DisposeHandle bytes;
    reply = socket.ReceiveCB_LLArray();
    // The parsed reply is flattened again to learn its size, so that the bytes compare with those
    // the bare client counts. This runs inside the timed loop and is part of the figure.
    if (reply && bytes.FromArray(reply)) fBytes += bytes.GetSize();
    delete reply;
  }
  return BenchSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {  // smaller runs: small count, large count
    kSmall = atoi(argv[1]);
    kLarge = atoi(argv[2]);
  }
  setvbuf(stdout, nullptr, _IONBF, 0);
  BenchPrintRoad(
      "the framework's TCP socket (COS_TCP_Socket) to the router stand-in on 127.0.0.1, another process, beside a bare Winsock client to the same stand-in");
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + "bench_dbrouter";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string portFile = folder + "\\port.txt";
  // A file left by an earlier run would otherwise be taken for the new process's port.
  DeleteFileA(portFile.c_str());
  std::string command = std::string("\"") + STANDIN_EXE + "\" --db \"" + folder + "\\bench.sqlite\" --port-file \"" + portFile + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return 1;
  int port = 0;
  for (int i = 0; i < 500 && !port; ++i) {
    Sleep(10);
    if (FILE* file = fopen(portFile.c_str(), "r")) {
      if (fscanf(file, "%d", &port) != 1) port = 0;
      fclose(file);
    }
  }
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  printf("router stand-in on port %d\n", port);
  if (!port) return 2;
  const char* small = "SELECT 1";
  // Each random byte becomes two hex digits: 524288 * 2 = 1048576 characters.
  const char* large = "SELECT hex(randomblob(524288))";  // 1 MB of text
  double bytes = 0;
  std::string login = Request(1, 0, nullptr);
  double bare = BareRun(port, login, Request(7, 17, small), kSmall, bytes);
  double framework = SocketRun(port, small, kSmall, bytes);
  // The runs return seconds, so 10000 requests in 2 s print as 5000 requests/s.
  printf("small requests: %d\n  COS_TCP_Socket: %8.0f requests/s\n  bare Winsock:   %8.0f requests/s\n", kSmall,
         kSmall / framework, kSmall / bare);
  double bareBytes = 0, frameworkBytes = 0;
  bare = BareRun(port, login, Request(7, 19, large), kLarge, bareBytes);
  framework = SocketRun(port, large, kLarge, frameworkBytes);
  printf("1 MB replies: %d\n  COS_TCP_Socket: %8.1f MB/s\n  bare Winsock:   %8.1f MB/s\n", kLarge,
         frameworkBytes / 1048576.0 / framework, bareBytes / 1048576.0 / bare);
  // The handle is needed to end the process, so it is closed only afterwards.
  TerminateProcess(info.hProcess, 0);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  BenchPrintEndLoad();
  return 0;
}
