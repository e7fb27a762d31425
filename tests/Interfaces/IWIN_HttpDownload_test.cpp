// The HTTP object against the test web server on 127.0.0.1 (started by the http fixture).
#include <gtest/gtest.h>

#include <string>

#include "IWIN_HttpDownload.h"
#include "TestFiles.h"
#include "TestLogRecorder.h"

namespace {

std::string ServerFile(const char* fLeaf) { return std::string(HTTP_SERVER_FOLDER) + "\\" + fLeaf; }

std::string Address(const char* fPath) {
  std::vector<unsigned char> port = TestReadFile(ServerFile("port"));
  return "http://127.0.0.1:" + std::string(port.begin(), port.end() - (port.empty() ? 0 : 1)) + fPath;
}

uint16 Port() { return static_cast<uint16>(atoi(Address("").substr(17).c_str())); }

// Polls the done flag as a caller does; false when the worker never finished.
bool WaitDone(IWIN_HttpDownload& fHttp) {
  for (int i = 0; i < 1000; ++i) {
    if (fHttp.IsDone() == 0) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

TEST(HttpDownload, GetOnTheCallingThread) {
  struct Case {
    const char* mPath;
    int16 mResult;
    size_t mLength;
    const char* mStart;
  } cases[] = {{"/text", 0, 26, "hello from"},   {"/exact1024", 0, 1024, "aaaa"},
               {"/large", 0, 10000 * 32, "line 0000000"}, {"/redirect", 0, 26, "hello from"},
               {"/missing", -1, 0, ""},  {"/fail", -1, 0, ""}};  // a failed transfer hands back no text
  IWIN_HttpDownload http;
  for (const Case& c : cases) {
    EXPECT_EQ(c.mResult, http.Download(Address(c.mPath).c_str())) << c.mPath;
    EXPECT_EQ(0, http.IsDone());
    std::string text = http.GetResult().Get();
    EXPECT_EQ(c.mLength, text.size()) << c.mPath;  // each transfer starts from an empty text
    EXPECT_EQ(0u, text.find(c.mStart)) << c.mPath;
  }
}

TEST(HttpDownload, UnreachableAddressEndsWithTheErrorFlag) {
  IWIN_HttpDownload http;
  ASSERT_EQ(0, http.StartDownload("http://127.0.0.1:1/nothing"));
  ASSERT_TRUE(WaitDone(http));
  EXPECT_EQ(1, http.HasError());
  EXPECT_STREQ("", http.GetResult().Get());
}

TEST(HttpDownload, WorkerGetAndOneWorkerPerObject) {
  IWIN_HttpDownload http;
  ASSERT_EQ(0, http.StartDownload(Address("/binary").c_str()));
  EXPECT_EQ(-1, http.StartDownload(Address("/text").c_str()));
  EXPECT_EQ(-1, http.PostRequest("127.0.0.1", "/form", Port(), "a=1"));
  ASSERT_TRUE(WaitDone(http));
  EXPECT_EQ(0, http.HasError());
  EXPECT_STREQ("\x89PNG\r\n\x1a\n", http.GetResult().Get());  // a text reply is meant: cut at the NUL
}

TEST(HttpDownload, PostSendsTheFormAndReadsTheReply) {
  IWIN_HttpDownload http;
  ASSERT_EQ(0, http.PostRequest("127.0.0.1", "/form", Port(), "name=Pix&fix=1"));
  ASSERT_TRUE(WaitDone(http));
  EXPECT_EQ(0, http.HasError());
  EXPECT_STREQ("got: name=Pix&fix=1", http.GetResult().Get());
  std::vector<unsigned char> posted = TestReadFile(ServerFile("posted"));
  EXPECT_NE(std::string::npos, std::string(posted.begin(), posted.end())
                                   .find("/form application/x-www-form-urlencoded; name=Pix&fix=1"));
  IWIN_HttpDownload refused;
  ASSERT_EQ(0, refused.PostRequest("127.0.0.1", "/elsewhere", Port(), "x=1"));
  ASSERT_TRUE(WaitDone(refused));
  EXPECT_EQ(1, refused.HasError());
}

// The POST worker traces each step between its entry and its exit, in order.
TEST(HttpDownload, ThePostWorkerTracesItsSteps) {
  TestLogRecorder log;
  IWIN_HttpDownload http;
  ASSERT_EQ(0, http.PostRequest("127.0.0.1", "/form", Port(), "name=Pix"));
  ASSERT_TRUE(WaitDone(http));
  int at = log.Find("IWIN_HttpDownload::WorkerFunctionPost|");
  ASSERT_NE(-1, at);
  for (const char* step : {"Download Before InternetOpen", "Download InternetOpen", "Download InternetConnect",
                           "Download HttpOpenRequest", "Download HttpSendRequest", "Download After HttpSendRequest",
                           "Download InternetReadFile", "IWIN_HttpDownload::WorkerFunctionPost|"}) {
    SCOPED_TRACE(step);
    at = log.Find(step, at + 1);
    ASSERT_NE(-1, at);
  }
}

TEST(HttpDownload, ReleasedWhileItsWorkerRuns) {
  for (int i = 0; i < 3; ++i) {
    IWIN_HttpDownload* http = new IWIN_HttpDownload();
    ASSERT_EQ(0, http->StartDownload(Address("/slow").c_str()));
    Sleep(50 * i);
    DWORD start = GetTickCount();
    http->Release();  // waits for (or ends) the worker; nothing runs on freed memory after
    EXPECT_LT(GetTickCount() - start, 10000u);
  }
}

// Servers that stall, drip, lie about the length, redirect for ever, never end or flood the
// headers: each exchange ends with the error flag by its deadline, on the calling thread and on
// a worker, and a release while a worker stalls is back by then too. The bound leaves room for
// a loaded machine; without a deadline these take minutes.
TEST(HttpDownload, HostileServersEndWithTheErrorFlagByTheDeadline) {
  const DWORD kDeadline = 2000, kBound = kDeadline + 4000;
  for (const char* path : {"/stall", "/drip", "/short", "/loop", "/endless", "/headers"}) {
    SCOPED_TRACE(path);
    IWIN_HttpDownload http;
    http.SetDeadline(kDeadline);
    DWORD start = GetTickCount();
    EXPECT_EQ(-1, http.Download(Address(path).c_str()));
    EXPECT_LT(GetTickCount() - start, kBound);
    EXPECT_EQ(0, http.IsDone());

    IWIN_HttpDownload worker;
    worker.SetDeadline(kDeadline);
    start = GetTickCount();
    ASSERT_EQ(0, worker.StartDownload(Address(path).c_str()));
    ASSERT_TRUE(WaitDone(worker));
    EXPECT_EQ(1, worker.HasError());
    EXPECT_LT(GetTickCount() - start, kBound);
    // No part of the body read before the failure (megabytes of an endless one) comes back.
    EXPECT_STREQ("", http.GetResult().Get());
    EXPECT_STREQ("", worker.GetResult().Get());
  }
  IWIN_HttpDownload* stalled = new IWIN_HttpDownload();
  stalled->SetDeadline(kDeadline);
  ASSERT_EQ(0, stalled->StartDownload(Address("/stall").c_str()));
  Sleep(100);
  DWORD start = GetTickCount();
  stalled->Release();
  EXPECT_LT(GetTickCount() - start, kBound);
}
