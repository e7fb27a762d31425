// The router client against the router stand-in, over TCP and through the file exchange.
#include <gtest/gtest.h>

#include <string>

#include "StandinRouter.h"
#include "TestAppObject.h"
#include "UB_LLArray.h"
#include "UOS_TCP_Socket.h"
#include "UZFKdb_RouterClient.h"

namespace {

struct LoggedIn {
  explicit LoggedIn(StandinRouter& fRouter) : mDB(0) {
    CString user("tester"), pass("s3cr3t"), options(fRouter.Options().c_str());
    mErr = mDB.doDBLogin(user, pass, options);
  }
  CZFKdb_RouterClient mDB;
  int16 mErr;
};

// The n-th request the stand-in received (from 1), or null.
CB_LLArray* Request(CB_LLArray* fRecord, int fNumber) {
  int32 id = 0;
  fRecord->Rewind();
  CB_LLArray* request = nullptr;
  for (int i = 0; i < fNumber; ++i) request = fRecord->GetNextCB_LLArray(100, &id);
  return request;
}

}  // namespace

TEST(RouterClient, LoginSendsItsItemsAndLaterRequestsCarryTheSession) {
  StandinRouter router;
  ASSERT_TRUE(router.Running());
  {
    LoggedIn login(router);
    ASSERT_EQ(0, login.mErr);
    EXPECT_EQ(17, login.mDB.GetSessionID());
    EXPECT_EQ(0, login.mDB.ExecSqlf("CREATE TABLE t(a)"));
  }
  CB_LLArray* record = router.ReadRecord();
  ASSERT_NE(nullptr, record);
  CB_LLArray* login = Request(record, 1);
  ASSERT_NE(nullptr, login);
  EXPECT_EQ(1, login->GetValue<int32>(10, -1));
  EXPECT_EQ(0, login->GetValue<int32>(11, -1));
  EXPECT_STREQ("tester", login->GetCStringText(200));
  EXPECT_STREQ("s3cr3t", login->GetCStringText(201));
  std::string options = login->GetCStringText(202);
  EXPECT_NE(std::string::npos, options.find("Prompt=NoPrompt"));
  EXPECT_NE(std::string::npos, options.find("ProtocolVersion=2"));
  EXPECT_EQ(std::string::npos, options.find("s3cr3t"));  // the password travels once only
  EXPECT_NE(nullptr, login->FindItem(700));
  CB_LLArray* execute = Request(record, 2);
  ASSERT_NE(nullptr, execute);
  EXPECT_EQ(7, execute->GetValue<int32>(10, -1));
  EXPECT_EQ(17, execute->GetValue<int32>(11, -1));
  // Destroying a logged-in connection ends its login at the router.
  CB_LLArray* logout = Request(record, 3);
  ASSERT_NE(nullptr, logout);
  EXPECT_EQ(2, logout->GetValue<int32>(10, -1));
  delete record;
}

TEST(RouterClient, RowsAndColumnsOfAnExecute) {
  StandinRouter router;
  LoggedIn login(router);
  ASSERT_EQ(0, login.mErr);
  CZFKdb_RouterClient& db = login.mDB;
  ASSERT_EQ(0, db.ExecSqlf("CREATE TABLE t(a, b, c)"));
  EXPECT_EQ(errDBNoMoreRows, db.NextRow());  // no row information at all
  ASSERT_EQ(0, db.ExecSqlf("INSERT INTO t VALUES ('abcdef', 'ab', 3), ('x', 'y', 4)"));
  ASSERT_EQ(0, db.ExecSqlf("SELECT a, b, c FROM t ORDER BY c"));
  CString name;
  EXPECT_EQ(0, db.doDBGetColName(2, name));
  EXPECT_STREQ("b", name.Get());
  ASSERT_EQ(0, db.NextRow());
  char buffer[8] = "zzzzzzz";
  int32 length = 4;
  EXPECT_EQ(0, db.doDBGetColAsChar(buffer, &length));
  EXPECT_STREQ("abc", buffer);  // the NUL fits inside the given length
  EXPECT_EQ(4, length);
  length = 4;
  EXPECT_EQ(0, db.doDBGetColAsChar(buffer, &length));
  EXPECT_STREQ("ab", buffer);
  EXPECT_EQ(3, length);
  int32 number = 0;
  EXPECT_EQ(0, db.doDBGetColAsLong(&number));
  EXPECT_EQ(3, number);
  EXPECT_EQ(errPointerNULL, db.doDBGetColAsLong(&number));  // past the last column
  ASSERT_EQ(0, db.NextRow());
  CString value;
  EXPECT_EQ(0, db.doDBGetColAsString(value));
  EXPECT_STREQ("x", value.Get());
  EXPECT_EQ(errDBNoMoreRows, db.NextRow());
}

TEST(RouterClient, ListingsAndRouterErrors) {
  StandinRouter router;
  LoggedIn login(router);
  ASSERT_EQ(0, login.mErr);
  CZFKdb_RouterClient& db = login.mDB;
  ASSERT_EQ(0, db.ExecSqlf("CREATE TABLE people(name, age)"));
  CString tables, columns, table("people");
  EXPECT_EQ(0, db.doDBGetAllTables(tables));
  EXPECT_STREQ("people\r", tables.Get());
  EXPECT_EQ(0, db.doDBGetAllColsFromTable(columns, table));
  EXPECT_STREQ("name\rage\r", columns.Get());
  int16 err = db.ExecSqlf("SELECT * FROM missing");
  EXPECT_NE(0, err);
  EXPECT_NE(std::string::npos, std::string(db.GetErrorText().Get()).find("no such table"));
  // A second statement in one text is refused rather than run.
  EXPECT_NE(0, db.ExecSqlf("SELECT 1; DROP TABLE people"));
  EXPECT_EQ(0, db.doDBGetAllTables(tables));
  EXPECT_STREQ("people\r", tables.Get());
  CString sources, options(router.Options().c_str());
  CZFKdb_RouterClient lister(0);
  EXPECT_EQ(0, lister.doDBListDataSources(sources, 3, options));
  EXPECT_STREQ("StandinDSN\tOtherDSN", sources.Get());
}

TEST(RouterClient, BrokenRouterRepliesGiveCleanErrors) {
  struct Case {
    const char* mFault;
    int16 mErr;  // 0: any non-zero code
  } cases[] = {{"drop", errMemory}, {"truncate", errMemory}, {"oversize", COS_TCP_Socket::errProtocol},
               {"toplength", COS_TCP_Socket::errProtocol}, {"garbage", 0}, {"error", 4711},
               {"wide-error", errFailed}};  // 65536 must not read as success
  for (const Case& c : cases) {
    StandinRouter router(std::string("--fault ") + c.mFault + " --fault-at 2");
    LoggedIn login(router);
    ASSERT_EQ(0, login.mErr) << c.mFault;
    int16 err = login.mDB.ExecSqlf("SELECT 1");
    if (c.mErr) {
      EXPECT_EQ(c.mErr, err) << c.mFault;
    } else {
      EXPECT_NE(0, err) << c.mFault;
    }
  }
}

// A router that stalls, and one that drips its reply a byte every 200 ms so that no single
// wait reaches the time-out: the exchange as a whole ends at it.
TEST(RouterClient, StalledOrDrippingRouterTimesOut) {
  struct Case {
    const char* mFault;
    int32 mTimeOutMs;
  } cases[] = {{"--fault slow --fault-at 2 --delay 4000", 300}, {"--fault drip --fault-at 2 --delay 200", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mFault);
    StandinRouter router(c.mFault);
    LoggedIn login(router);
    ASSERT_EQ(0, login.mErr);
    login.mDB.SetSocketTimeOut(c.mTimeOutMs);
    DWORD start = GetTickCount();
    EXPECT_EQ(errTimeOut, login.mDB.ExecSqlf("SELECT 1"));
    EXPECT_LT(GetTickCount() - start, static_cast<DWORD>(c.mTimeOutMs) + 3000u);
    EXPECT_FALSE(login.mDB.HasSocket() && login.mDB.ExecSqlf("SELECT 1") == 0);
  }
}

TEST(RouterClient, FailedLoginsLeaveNoSocket) {
  StandinRouter router("--password right");
  CZFKdb_RouterClient db(0);
  CString user("tester"), pass("wrong"), options(router.Options("tester", "wrong").c_str());
  EXPECT_EQ(28000, db.doDBLogin(user, pass, options));
  EXPECT_FALSE(db.HasSocket());
  EXPECT_EQ(0, db.GetSessionID());
  CString closed("[Login]\r\nTCPIP=127.0.0.1\r\nPort=1\r\n");
  EXPECT_EQ(WSAECONNREFUSED, db.doDBLogin(user, pass, closed));
}

TEST(RouterClient, CursorOfALoggedOutParentFailsCleanly) {
  StandinRouter router;
  LoggedIn login(router);
  ASSERT_EQ(0, login.mErr);
  CZFKdb* cursor = login.mDB.doCreateCursor();
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(1, cursor->IsCursor());
  EXPECT_EQ(0, cursor->ExecSqlf("SELECT 1"));
  EXPECT_EQ(0, cursor->doDBLogout(nullptr));  // a cursor's logout sends nothing
  EXPECT_EQ(0, login.mDB.ExecSqlf("SELECT 1"));
  EXPECT_EQ(0, login.mDB.doDBLogout(nullptr));
  EXPECT_NE(0, cursor->ExecSqlf("SELECT 1"));
  cursor->Release();
}

// Without a socket every exchange goes through the two files, also in a folder whose letters
// the code page cannot carry (reached by its own name: a volume may give no short one).
TEST(RouterClient, FileExchange) {
  TestAppObject app;  // the wide file calls make their file objects through the factory
  TestTempDir exchanges;
  const std::wstring anyLetters =
      TestWideText(exchanges.Path()) + L"\\" + TestWideUTF8("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
  ASSERT_TRUE(CreateDirectoryW(anyLetters.c_str(), nullptr));
  for (const std::wstring& folder : {std::wstring(), anyLetters}) {
    SCOPED_TRACE(folder.empty() ? "temporary folder" : "folder of any letters");
    StandinRouter router("", true, folder);
    ASSERT_TRUE(router.Running());
    CZFKdb_RouterClient db(0);
    db.SetExchangeFiles(router.CmdFile().c_str(), router.ResultFile().c_str());
    ASSERT_EQ(0, db.ExecSqlf("CREATE TABLE f(x)"));
    ASSERT_EQ(0, db.ExecSqlf("INSERT INTO f VALUES (41)"));
    int32 value = 0;
    EXPECT_EQ(0, db.QueryLongf(&value, "SELECT x + 1 FROM f"));
    EXPECT_EQ(42, value);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(router.ResultFile().c_str()));
    // Both ends removed what they read: nothing stays beside the exchange.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(router.CmdFile().c_str()));
  }
  CZFKdb_RouterClient lost(0);
  const std::wstring cmd = anyLetters + L"\\Cmd.xni";
  lost.SetExchangeFiles(cmd.c_str(), (anyLetters + L"\\Result.xni").c_str());
  lost.SetReplyTimeOut(30);  // half a second
  EXPECT_EQ(errTimeOut, lost.ExecSqlf("SELECT 1"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(cmd.c_str()));
}
