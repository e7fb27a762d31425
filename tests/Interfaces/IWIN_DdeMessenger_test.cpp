// The DDE messenger with a second real process (DdePoker.exe) under the same Wine server.
// Under Wine, DdeConnectList finds no server, so Broadcast reaches nobody here: the receiving
// side is exercised with pokes from the other process, Broadcast only where it must do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IWIN_DdeMessenger.h"
#include "IWIN_HttpDownload.h"
#include "TestAppObject.h"
#include "UOS_ObjectTypes.h"

int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {

struct Message {
  std::string mSender;
  int32 mCode;
  std::string mData;
};

class Recorder : public IWIN_DdeHandler {
public:
  int32 ReceiveDdeMessage(const char* fSender, int32 fCode, const void* fData, int32 fLength, int32) override {
    mMessages.push_back({fSender, fCode, std::string(static_cast<const char*>(fData ? fData : ""), fLength)});
    return 0;
  }
  bool Got(int32 fCode) const {
    for (const Message& m : mMessages)
      if (m.mCode == fCode) return true;
    return false;
  }
  std::vector<Message> mMessages;
};

// Runs the poker against a service and pumps this thread's messages (the DDE callbacks arrive
// there) until the poker has ended.
bool Poke(const char* fService) {
  std::string command = std::string("\"") + DDE_POKER_EXE + "\" " + fService;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return false;
  CloseHandle(info.hThread);
  DWORD start = GetTickCount();
  bool ended = false;
  while (!ended && GetTickCount() - start < 20000) {
    ended = MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return ended && code == 0;
}

}  // namespace

TEST(DdeMessenger, ReceivesSoundBlocksAndRefusesBrokenOnes) {
  Recorder recorder;
  IWIN_DdeMessenger messenger;
  ASSERT_EQ(0, messenger.Register(&recorder, "PixDdeTest"));
  ASSERT_TRUE(Poke("PixDdeTest"));
  ASSERT_EQ(4u, recorder.mMessages.size());
  EXPECT_EQ("PokerSender", recorder.mMessages[0].mSender);
  EXPECT_EQ(1, recorder.mMessages[0].mCode);
  EXPECT_EQ("hello", recorder.mMessages[0].mData);
  EXPECT_EQ(2, recorder.mMessages[1].mCode);
  EXPECT_EQ("", recorder.mMessages[1].mData);
  // The sender name without its NUL is cut inside the header's 32 bytes.
  EXPECT_EQ(4, recorder.mMessages[2].mCode);
  EXPECT_EQ(std::string("NameWithoutEndNameWithoutEndNam"), recorder.mMessages[2].mSender);
  EXPECT_EQ(99, recorder.mMessages[3].mCode);
  EXPECT_FALSE(recorder.Got(3));  // a length past the block is refused
}

TEST(DdeMessenger, HeaderChecksOfABlock) {
  std::string sound(44, '\0');
  int32 length = 4;
  memcpy(&sound[40], &length, 4);
  sound += "data";
  ZFK_DdeHeader header;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sound.data());
  EXPECT_TRUE(IWIN_DdeMessenger::ParseBlock(bytes, int32(sound.size()), header));
  EXPECT_FALSE(IWIN_DdeMessenger::ParseBlock(bytes, 43, header));
  EXPECT_FALSE(IWIN_DdeMessenger::ParseBlock(bytes, 47, header));
  length = -1;
  memcpy(&sound[40], &length, 4);
  EXPECT_FALSE(IWIN_DdeMessenger::ParseBlock(bytes, int32(sound.size()), header));
}

TEST(DdeMessenger, LongNamesAreCutAndBroadcastsToNobodyDoNothing) {
  Recorder recorder;
  IWIN_DdeMessenger messenger;
  ASSERT_EQ(0, messenger.Register(&recorder, "A_service_name_of_forty_characters_long!"));
  EXPECT_STREQ("A_service_name_of_forty_charact", messenger.GetServiceName());
  EXPECT_EQ(0, messenger.Broadcast("NoSuchServiceAnywhere", 5, "x", 1, 0));
  EXPECT_EQ(0, messenger.Broadcast(messenger.GetServiceName(), 6, "x", 1, 0));  // itself: refused
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_TRUE(recorder.mMessages.empty());
}

TEST(DdeMessenger, DestroyingTheReceiverStopsTheCalls) {
  Recorder first, second;
  IWIN_DdeMessenger* older = new IWIN_DdeMessenger();
  ASSERT_EQ(0, older->Register(&first, "PixDdeOlder"));
  IWIN_DdeMessenger* newer = new IWIN_DdeMessenger();
  ASSERT_EQ(0, newer->Register(&second, "PixDdeNewer"));
  EXPECT_EQ(newer, IWIN_DdeMessenger::GetReceiver());
  delete newer;
  EXPECT_EQ(nullptr, IWIN_DdeMessenger::GetReceiver());
  ASSERT_TRUE(Poke("PixDdeOlder"));  // reaches the older service; no handler of a gone one runs
  EXPECT_TRUE(first.mMessages.empty());
  EXPECT_TRUE(second.mMessages.empty());
  delete older;
}

TEST(NetFactory, AnswersTheMessengerAndTheDownload) {
  TestAppObject app;
  auto* messenger = static_cast<IWIN_DdeMessenger*>(app.NewObject(kObjDdeMessenger, 0));
  ASSERT_NE(nullptr, messenger);
  delete messenger;
  auto* http = static_cast<IWIN_HttpDownload*>(app.NewObject(kObjHttpDownload, 0));
  ASSERT_NE(nullptr, http);
  EXPECT_EQ(-1, http->IsDone());
  http->Release();
}
