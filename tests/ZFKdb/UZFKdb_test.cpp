// The database layer's base: SQL formatting, connect options, error reports and the item-tree
// data log, on a connection of the test that answers canned rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UZFKdb.h"
#include "UZFKdb_DataLog.h"

namespace {

// Executes nothing: keeps the statements and answers the rows given.
class CannedDB : public CZFKdb {
public:
  CannedDB() : CZFKdb(0) {}
  // The base leaves the finished statement in mCmdBuffer. It is recorded and cleared so that the
  // next command starts empty. The rows are counted afresh from mRows, so a test must set mRows
  // before it executes.
  int16 doDBExecCmdBuffer() override {
    mStatements.push_back(mCmdBuffer.Get());
    mCmdBuffer.Clear();
    mRowsLeft = mRows;
    mColumnCount = 2;
    return 0;
  }
  // With mRows at 1 the first call succeeds and the second reports the end; further calls go below
  // zero and still report it.
  int16 doDBNextRow() override { return mRowsLeft-- > 0 ? int16(0) : int16(errDBNoMoreRows); }
  int16 doDBGetColAsLong(int32* fOut) override { *fOut = 42; return 0; }
  int16 doDBGetColAsString(CString& fOut) override { fOut.Assign("forty-two"); return 0; }

  std::vector<std::string> mStatements;
  int32 mRows = 0;
  int32 mRowsLeft = 0;
};

// Arguments pass through the variable list unconverted, so their types must match the format; this
// is why the tests cast numbers to int32.
std::string Formatted(CZFKdb& fDB, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString out;
  fDB.FormatSql(out, fFormat, args);
  va_end(args);
  return out.Get();
}

}  // namespace

TEST(DBFormat, PlaceholdersEscapeAndConsume) {
  CannedDB db;
  EXPECT_EQ("SELECT MAX(Sort) FROM zfk__tabPreference WHERE Type = 5",
            Formatted(db, "SELECT MAX(%s) FROM %s WHERE Type = %ld", "Sort", "zfk__tabPreference", int32(5)));
  // %d is no placeholder here: it stays in the text and takes no argument, so the 7 goes to %ld.
  EXPECT_EQ("d 7", Formatted(db, "%d %ld", int32(7)));
  // %q doubles inner quotes and also adds the outer ones, while %s below only doubles them.
  EXPECT_EQ("Name = 'O''Brien; --x'", Formatted(db, "Name = %q", "O'Brien; --x"));
  EXPECT_EQ("it''s", Formatted(db, "%s", "it's"));
  EXPECT_EQ("100% ff FF -3", Formatted(db, "100%% %lx %lX %ld", int32(255), int32(255), int32(-3)));
}

TEST(DBOptions, KeysSetTheirFlags) {
  // Auto-commit is on unless Commit=Manual turns it off. An empty PrintfCmd counts as off, so the
  // second case ends with no flag at all, and Oracle adds none of its own.
  struct Case {
    const char* mOptions;
    uint32 mFlags;
  } cases[] = {
      {"[ZFK-Setup]\r\nError=Alert\r\nPrintfCmd=yes\r\n", kDBFlagAlert | kDBFlagPrintfCmd | kDBFlagAutoCommit},
      {"[ZFK-Setup]\r\nPrintfCmd=\r\nCommit=Manual\r\n", 0},
      {"[ODBC-Setup]\r\nDatabaseType=MSSQL_6\r\n", kDBFlagMSSQL6 | kDBFlagAutoCommit},
      {"[ODBC-Setup]\r\nDatabaseType=SybaseServer\r\n", kDBFlagSybaseServer | kDBFlagAutoCommit},
      {"[ODBC-Setup]\r\nDatabaseType=Oracle\r\n", kDBFlagAutoCommit},
  };
  for (const Case& c : cases) {
    CannedDB db;
    CString user, pass, options(c.mOptions);
    EXPECT_EQ(0, db.doDBLogin(user, pass, options));
    EXPECT_EQ(c.mFlags, db.GetFlags()) << c.mOptions;
    EXPECT_STREQ(c.mOptions, db.GetConnectOptions().Get());
  }
}

TEST(DBOptions, LogFileTakesCommandsResultsAndErrors) {
  TestTempDir dir;
  std::string log = dir.File("db.log");
  CannedDB db;
  CString user, pass;
  CString options(("[ZFK-Setup]\r\nLogFile=" + log + "\r\nPrintfCmd=1\r\nPrintfResult=1\r\n").c_str());
  ASSERT_EQ(0, db.doDBLogin(user, pass, options));
  EXPECT_TRUE(db.GetFlags() & kDBFlagLogFile);
  EXPECT_EQ(0, db.ExecSqlf("SELECT 1"));
  CString text("no such table");
  // The same text is reported with code 0 and then with 12, so only the code can make the
  // difference.
  db.ReportError(0, text);
  EXPECT_STREQ("", db.GetErrorText().Get());  // code 0 reports nothing at all
  db.ReportError(12, text);
  EXPECT_STREQ("no such table\n", db.GetErrorText().Get());
  std::vector<unsigned char> bytes = TestReadFile(log);
  std::string written(bytes.begin(), bytes.end());
  EXPECT_NE(std::string::npos, written.find("SELECT 1\tError:0\r\n"));
  EXPECT_NE(std::string::npos, written.find("ErrorMsg:no such table Error:12"));
}

TEST(DBOptions, UnwritableLogFolderLeavesTheFlagOff) {
  CannedDB db;
  CString user, pass, options("[ZFK-Setup]\r\nLogFile=Z:\\no\\such\\folder\\db.log\r\n");
  EXPECT_EQ(errDBCannotWriteLog, db.doDBLogin(user, pass, options));
  EXPECT_FALSE(db.GetFlags() & kDBFlagLogFile);
}

TEST(DBDataLog, ItemTreeLoggerRecordsCommandsRowsAndValues) {
  TestTempDir dir;
  std::string path = dir.File("data.bin");
  {
    CannedDB db;
    ASSERT_EQ(0, db.AttachDebugDataFile(path.c_str()));
    EXPECT_EQ(errAlreadyAttached, db.AttachDebugDataFile(path.c_str()));
    ASSERT_EQ(0, db.ExecSqlf("CREATE TABLE t(a)"));
    // Set only after the CREATE, so the first command is logged without a row and the second with
    // one.
    db.mRows = 1;
    int32 number = 0;
    ASSERT_EQ(0, db.QueryLongf(&number, "SELECT a FROM t"));
    CString text;
    ASSERT_EQ(0, db.doDBGetColAsString(text));
    // The text getter of the test connection does not log, so the value is logged by hand. It
    // joins the row that QueryLongf opened, after the 42.
    db.GetDataLog()->LogString(text.Get());
  }
  // The block above has ended the connection by now, so the log is read only once its writer is
  // gone.
  CB_LLArray tree;
  ASSERT_EQ(0, tree.ReadFromFile(path.c_str()));
  CB_LLArray* first = tree.GetCB_LLArray(kDataLogCommand);
  ASSERT_NE(nullptr, first);
  EXPECT_STREQ("CREATE TABLE t(a)", first->GetCStringText(kDataLogCmdText));
  EXPECT_EQ(nullptr, first->GetCB_LLArray(kDataLogRow));
  CB_LLArray* second = nullptr;
  int32 id = 0, commands = 0;
  // The id carries the position from one call to the next. The loop counts the commands and leaves
  // the last one in second.
  tree.Rewind();
  for (CB_LLArray* sub = tree.GetNextCB_LLArray(kDataLogCommand, &id); sub; sub = tree.GetNextCB_LLArray(kDataLogCommand, &id)) {
    ++commands;
    second = sub;
  }
  EXPECT_EQ(2, commands);
  ASSERT_NE(nullptr, second);
  CB_LLArray* row = second->GetCB_LLArray(kDataLogRow);
  ASSERT_NE(nullptr, row);
  // Values are numbered in the order they were logged, starting at kDataLogFirstValue: the number
  // first, the text one higher.
  EXPECT_EQ(42, row->GetValue<int32>(kDataLogFirstValue, 0));
  EXPECT_STREQ("forty-two", row->GetCStringText(kDataLogFirstValue + 1));
}
