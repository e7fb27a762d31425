// The TCP socket against a scripted peer on 127.0.0.1 (a thread of the test): framing, pieces,
// refused lengths, a closing peer and time-outs.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestLogRecorder.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UOS_TCP_Socket.h"

namespace {

// A one-connection peer: accepts, runs the script on the connection, closes it.
class ScriptedPeer {
public:
  // Listening starts before the constructor returns, so a client can connect at once, even if the
  // thread has not reached accept yet.
  explicit ScriptedPeer(std::function<void(SOCKET)> fScript) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    mListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    // The port in the address is still 0, so the system picks a free one; getsockname then reads
    // it back.
    bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mListener, 1);
    getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size);
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this, fScript] {
      SOCKET client = accept(mListener, nullptr, nullptr);
      // Set even when accept fails, so the destructor does not sit out its wait for nothing.
      SetEvent(mAccepted);
      if (client == INVALID_SOCKET) return;
      fScript(client);
      closesocket(client);
    });
  }
  ~ScriptedPeer() {
    // A client that connected may not be accepted yet: give the script its connection first.
    WaitForSingleObject(mAccepted, 3000);
    // Closing the listener ends an accept that no client answered. The join then waits for the
    // script, so each script must end by itself or when its client closes. Tests declare the peer
    // before the socket, which therefore closes first.
    closesocket(mListener);
    mThread.join();
    CloseHandle(mAccepted);
  }
  // Ports above 32767 come out negative but keep their 16 bits: 50000 becomes -15536.
  int16 Port() const { return static_cast<int16>(mPort); }

private:
  SOCKET mListener;
  HANDLE mAccepted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int mPort = 0;
  std::thread mThread;
};

void SendRaw(SOCKET fSocket, const std::string& fBytes) { send(fSocket, fBytes.data(), int(fBytes.size()), 0); }

// The length goes out in network byte order, 10 as 00 00 00 0A. It is given apart from the body,
// so a test can announce a length the body does not have.
std::string Frame(uint32 fLength, const std::string& fBody) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((fLength >> (24 - 8 * i)) & 0xFF);
  return bytes + fBody;
}

// One recv may bring only part of the data, hence the loop. The result is shorter than fCount when
// the other side closes or fails.
std::string ReceiveUpTo(SOCKET fSocket, size_t fCount) {
  std::string got;
  char buffer[256];
  while (got.size() < fCount) {
    int n = recv(fSocket, buffer, int(std::min(sizeof buffer, fCount - got.size())), 0);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  return got;
}

}  // namespace

TEST(TcpSocket, SendsLengthThenBody) {
  std::string seen;
  {
    // 14 is the 4-byte length plus the 10 bytes of the body. The end of this block joins the
    // peer's thread, and only then may seen be read.
    ScriptedPeer peer([&](SOCKET s) { seen = ReceiveUpTo(s, 14); });
    COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
    ASSERT_EQ(0, socket.GetLastSocketError());
    EXPECT_EQ(0, socket.SendBytes("0123456789", 10));
  }
  EXPECT_EQ(Frame(10, "0123456789"), seen);
}

TEST(TcpSocket, AssemblesPiecesWithSplitLengthHeader) {
  std::string message = Frame(9, "abcdefghi");
  ScriptedPeer peer([&](SOCKET s) {
    // The 13 bytes go out in seven sends, the first two carrying half of the length each. The
    // pause makes it likely that they arrive as separate pieces.
    for (size_t at = 0; at < message.size(); at += 2) {
      SendRaw(s, message.substr(at, 2));
      Sleep(5);
    }
  });
  COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
  COS_DisposeHandle body;
  ASSERT_EQ(0, socket.ReceiveBytes(body));
  EXPECT_EQ("abcdefghi", std::string(static_cast<char*>(body.GetData()), body.GetSize()));
}

TEST(TcpSocket, BadFramesCloseTheConnection) {
  struct Case {
    const char* mName;
    std::string mBytes;
    int16 mErr;
  } cases[] = {
      {"top bit set", Frame(0x80000004u, "abcd"), COS_TCP_Socket::errProtocol},
      {"above the cap", Frame(COS_TCP_Socket::kMaxMessageBytes + 1u, "abcd"), COS_TCP_Socket::errProtocol},
      {"peer closes inside the body", Frame(100, "only a part"), errMemory},
      {"peer closes inside the length", std::string("\0\0", 2), errMemory},
  };
  // The peer closes as soon as its script returns, which cuts the last two cases short: 100 bytes
  // are promised and 11 sent, or 2 of the 4 length bytes. After each error the socket must be
  // closed, as the start of a next frame can no longer be found.
  for (const Case& c : cases) {
    ScriptedPeer peer([&](SOCKET s) { SendRaw(s, c.mBytes); });
    COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
    COS_DisposeHandle body;
    EXPECT_EQ(c.mErr, socket.ReceiveBytes(body)) << c.mName;
    EXPECT_FALSE(socket.IsOpen()) << c.mName;
  }
}

TEST(TcpSocket, SilentPeerTimesOut) {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The script holds the connection open without sending, so only the time-out can end the
  // receive; a returning script would close it and give another error.
  ScriptedPeer peer([&](SOCKET) { WaitForSingleObject(release, 10000); });
  COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
  socket.SetTimeOut(300);
  DWORD start = GetTickCount();
  EXPECT_EQ(nullptr, socket.ReceiveCB_LLArray());
  EXPECT_EQ(errTimeOut, socket.GetLastSocketError());
  EXPECT_LT(GetTickCount() - start, 5000u);
  // Frees the script; otherwise the peer's destructor would wait in its join for the rest of the
  // 10 s.
  SetEvent(release);
  CloseHandle(release);
}

// A peer that drips its reply, a byte every 100 ms, each well inside the time-out: the
// exchange as a whole still ends at the time-out (without a deadline it took the 6 s the
// drip lasts). The request sent first starts the exchange.
TEST(TcpSocket, ADrippingPeerTimesOutOncePerExchange) {
  const std::string reply = Frame(56, std::string(56, 'r'));
  ScriptedPeer peer([&](SOCKET s) {
    char request[8];
    // Takes the whole request, 4 length bytes and "ping", before the drip starts.
    recv(s, request, sizeof request, MSG_WAITALL);
    for (char c : reply) {
      // Fails once the client has closed, so the script ends without dripping the rest.
      if (send(s, &c, 1, 0) != 1) return;
      Sleep(100);
    }
  });
  COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
  socket.SetTimeOut(1000);
  DWORD start = GetTickCount();
  ASSERT_EQ(0, socket.SendBytes("ping", 4));
  COS_DisposeHandle body;
  EXPECT_EQ(errTimeOut, socket.ReceiveBytes(body));
  // The bound lies between the 1 s time-out and the 60 * 100 ms = 6 s of the full drip, so it
  // tells a deadline for the exchange from one that restarts with each byte.
  EXPECT_LT(GetTickCount() - start, 4000u);
  EXPECT_FALSE(socket.IsOpen());
}

TEST(TcpSocket, ConnectFailuresAndClosing) {
  // The top-level domain .invalid is reserved and never resolves.
  COS_TCP_Socket unknown("no-such-host.invalid", 80, 0);
  EXPECT_EQ(WSAHOST_NOT_FOUND, unknown.GetLastSocketError());
  int16 freePort;
  { ScriptedPeer peer([](SOCKET) {}); freePort = peer.Port(); COS_TCP_Socket s("127.0.0.1", freePort, 0); }
  COS_TCP_Socket refused("127.0.0.1", freePort, 0);
  EXPECT_EQ(WSAECONNREFUSED, refused.GetLastSocketError());
  // Closing must succeed on a socket that never connected, and again when repeated.
  EXPECT_EQ(0, refused.CloseStream());
  EXPECT_EQ(0, refused.CloseStream());
}

TEST(TcpSocket, TreesTravelWholeAndNonTreesGiveNull) {
  CB_LLArray sent;
  sent.AddInt32(10, 7);
  sent.AddCString(400, "SELECT 1");
  COS_DisposeHandle bytes;
  ASSERT_TRUE(bytes.FromArray(&sent));
  std::string body(static_cast<char*>(bytes.GetData()), bytes.GetSize());
  ScriptedPeer peer([&](SOCKET s) {
    SendRaw(s, Frame(uint32(body.size()), body));
    // A well-formed frame whose body is no tree. It follows the first at once, so the first
    // receive must leave these bytes for the second.
    SendRaw(s, Frame(12, "no tree here"));
  });
  COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
  CB_LLArray* tree = socket.ReceiveCB_LLArray();
  ASSERT_NE(nullptr, tree);
  EXPECT_EQ(7, tree->GetValue<int32>(10, 0));
  EXPECT_STREQ("SELECT 1", tree->GetCStringText(400));
  delete tree;
  EXPECT_EQ(nullptr, socket.ReceiveCB_LLArray());
}

// A received tree is traced twice: the received bytes ("&fArrayCopy"), then the tree read from them.
TEST(TcpSocket, AReceivedTreeTracesItsBytesAndTheTree) {
  CB_LLArray sent;
  sent.AddInt32(10, 7);
  COS_DisposeHandle bytes;
  ASSERT_TRUE(bytes.FromArray(&sent));
  std::string body(static_cast<char*>(bytes.GetData()), bytes.GetSize());
  ScriptedPeer peer([&](SOCKET s) { SendRaw(s, Frame(uint32(body.size()), body)); });
  // The recorder starts before the receive so that both entries fall into it.
  TestLogRecorder log;
  COS_TCP_Socket socket("127.0.0.1", peer.Port(), 0);
  CB_LLArray* tree = socket.ReceiveCB_LLArray();
  ASSERT_NE(nullptr, tree);
  delete tree;
  int copy = log.Find("&fArrayCopy");
  ASSERT_NE(-1, copy);
  // The search goes on behind the first hit, so the tree's entry has to come after that of the
  // bytes.
  EXPECT_NE(-1, log.Find("fArray", copy + 1));
}

// Replies are read with the checked reader: every cut and seeded byte changes of a real reply
// give a tree or null, never a crash or a huge allocation.
TEST(TcpSocket, TruncatedAndMutatedRepliesReadCleanly) {
  CB_LLArray reply;
  reply.AddInt32(20, 0);
  CB_LLArray* rows = reply.AddCB_LLArray(200, 1);
  rows->AddInt32(201, 1);
  CB_LLArray* row = rows->AddCB_LLArray(400000, 1);
  row->AddCString(1, "value");
  COS_DisposeHandle bytes;
  ASSERT_TRUE(bytes.FromArray(&reply));
  std::vector<unsigned char> whole(static_cast<unsigned char*>(bytes.GetData()),
                                   static_cast<unsigned char*>(bytes.GetData()) + bytes.GetSize());
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    COS_Handle part(whole.data(), int32(cut));
    CB_LLArray* tree = part.ToArray();
    // Fewer than 8 bytes can never be a tree. Longer cuts may give a tree or null; there the test
    // only asks that reading and deleting work.
    if (cut < 8) {
      EXPECT_EQ(nullptr, tree) << "cut at " << cut;
    }
    delete tree;
    part.Dispose();
  }
  // The fixed seed repeats the same changes on each run with the same C runtime, so a failure can
  // be reproduced.
  srand(14);
  for (int round = 0; round < 2000; ++round) {
    std::vector<unsigned char> mutated = whole;
    // The first 8 bytes stay as they are, so the changes fall on what follows them. The three
    // positions may coincide, and a new byte may equal the old one.
    for (int n = 0; n < 3; ++n) mutated[8 + rand() % (mutated.size() - 8)] = static_cast<unsigned char>(rand());
    COS_Handle part(mutated.data(), int32(mutated.size()));
    delete part.ToArray();
    part.Dispose();
  }
}
