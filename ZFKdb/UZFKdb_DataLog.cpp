/*
 * Records what a connection executes and fetches, either in an item tree saved at the end or in
 * two tables on another connection. The connection calls LogCommand, then SetColumnCount, then
 * LogRow for each row and one value call per logged column. Both loggers depend on that order,
 * since a value is filed under the current command and row. Cursor logs from NewCursorLog write
 * into the same tree or tables but keep their own position.
 */
#include "UZFKdb_DataLog.h"

#include <map>
#include <new>

#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "UZFKdb.h"

CZFKdb_DataLog::~CZFKdb_DataLog() {}
void CZFKdb_DataLog::Nothing() {}
void CZFKdb_DataLog::SetColumnCount(int32) {}
void CZFKdb_DataLog::LogCommand(const char*) {}
void CZFKdb_DataLog::LogRow() {}
void CZFKdb_DataLog::LogBinary(COS_Handle&) {}
void CZFKdb_DataLog::LogString(const char*) {}
void CZFKdb_DataLog::LogLong(int32) {}

// ---- item-tree logger ----

CZFK_DebugDataArray::CZFK_DebugDataArray(const char* fPath, CB_LLArray* fTree)
    : mPath(fPath ? fPath : ""), mTree(fTree), mOwnsTree(fTree == nullptr), mCommand(nullptr),
      mRow(nullptr), mValueCount(0) {
  if (!mTree) mTree = new (std::nothrow) CB_LLArray();
}

// Only the log that made the tree writes and deletes it. Cursor logs hold it as a bare pointer, so
// they must be finished before this one goes.
CZFK_DebugDataArray::~CZFK_DebugDataArray() {
  if (!mOwnsTree || !mTree) return;
  // A debugging log written at the end: a destructor has no one to answer, so the trace says it.
  if (mPath.GetLength())
    if (ZFKErr err = mTree->WriteToFile(mPath.Get(), 1)) ZFK_TraceErrCode(err, __FILE__, __LINE__);
  delete mTree;
}

CZFKdb_DataLog* CZFK_DebugDataArray::NewCursorLog() {
  return new (std::nothrow) CZFK_DebugDataArray(mPath.Get(), mTree);
}

void CZFK_DebugDataArray::LogCommand(const char* fText) {
  mCommand = mTree->AddCB_LLArray(kDataLogCommand, 0);
  mRow = nullptr;
  if (mCommand) mCommand->AddCString(kDataLogCmdText, fText ? fText : "");
}

void CZFK_DebugDataArray::SetColumnCount(int32 fCount) {
  if (mCommand) mCommand->AddInt32(kDataLogColumns, fCount);
}

void CZFK_DebugDataArray::LogRow() {
  if (!mCommand) return;
  mRow = mCommand->AddCB_LLArray(kDataLogRow, 0);
  mValueCount = 0;
}

// Gives the values of a row rising ids, 10055 for the first and 10057 for the third. The answer is
// null before the first LogRow of a command, and the value is then dropped.
CB_LLArray* CZFK_DebugDataArray::NextValueArray(int32& fId) {
  fId = kDataLogFirstValue + mValueCount++;
  return mRow;
}

void CZFK_DebugDataArray::LogBinary(COS_Handle& fData) {
  int32 id;
  if (CB_LLArray* row = NextValueArray(id)) row->AddStreamHandle(id, fData);
}

void CZFK_DebugDataArray::LogString(const char* fText) {
  int32 id;
  if (CB_LLArray* row = NextValueArray(id)) row->AddCString(id, fText ? fText : "");
}

void CZFK_DebugDataArray::LogLong(int32 fValue) {
  int32 id;
  if (CB_LLArray* row = NextValueArray(id)) row->AddInt32(id, fValue);
}

// ---- SQL data log ----

namespace {

// Open data-log transactions, per target connection: a log commits only what it began there.
std::map<int32, int32>& OpenTransactions() {
  static std::map<int32, int32> open;
  return open;
}

}  // namespace

const char* const CZFK_SqlDebugLogDB::kCmdTable = "__KV__TestSqlCmd";
const char* const CZFK_SqlDebugLogDB::kColTable = "__KV__TestColData";

CZFK_SqlDebugLogDB::CZFK_SqlDebugLogDB(CZFKdb* fTarget, bool fFresh)
    : mTarget(fTarget), mCommandID(0), mRow(0), mColumn(0), mColumnCount(0) {
  // A cursor's log must not reset the tables, as that would delete what its parent has recorded.
  if (!fFresh) return;
  ResetTable(kCmdTable, "CREATE TABLE %s(ID INT PRIMARY KEY, SqlCmd TEXT, Used TEXT)");
  ResetTable(kColTable, "CREATE TABLE %s(ID INT, Row INT, Col INT, ColData TEXT, ColDataType INT, ColDataLen INT)");
}

CZFK_SqlDebugLogDB::~CZFK_SqlDebugLogDB() { CommitIfOpen(); }

CZFKdb_DataLog* CZFK_SqlDebugLogDB::NewCursorLog() { return new (std::nothrow) CZFK_SqlDebugLogDB(mTarget, false); }

void CZFK_SqlDebugLogDB::ResetTable(const char* fName, const char* fCreate) {
  CString tables;
  if (!mTarget->doDBGetAllTables(tables)) {
    CStringRowIterator rows(tables);
    for (int32 row = 1; row <= rows.mRows; ++row)
      if (tables.CellEquals(fName, 1, row)) mTarget->ExecSqlf("DROP TABLE %s", fName);
  }
  mTarget->ExecSqlf(fCreate, fName);
}

// The count per target is shared by its logs, the parent's and the cursors' alike. At 0 nothing is
// committed, so a transaction that the target's own user began is left alone.
void CZFK_SqlDebugLogDB::CommitIfOpen() {
  int32& open = OpenTransactions()[mTarget->GetConnectionID()];
  if (open <= 0) return;
  mTarget->doCommit();
  --open;
}

void CZFK_SqlDebugLogDB::SetColumnCount(int32 fCount) { mColumnCount = fCount; }

void CZFK_SqlDebugLogDB::LogCommand(const char* fText) {
  int32 largest = 0;
  // The next id is one above the largest in the table, so parent and cursor logs share one
  // numbering: after 41 comes 42. A failed query counts as 0 and gives 1.
  if (mTarget->QueryLongf(&largest, "SELECT MAX(ID) FROM %s", kCmdTable)) largest = 0;
  // %q doubles the quotes of the text and quotes it.
  if (!mTarget->ExecSqlf("INSERT INTO %s(ID,SqlCmd,Used) VALUES (%ld,%q,'0')", kCmdTable, largest + 1,
                         fText ? fText : "")) {
    mCommandID = largest + 1;
    mRow = 0;
    mColumn = 0;
  }
}

void CZFK_SqlDebugLogDB::LogRow() {
  ++mRow;
  mColumn = 0;
  // A row whose columns were not all read is still open here and is committed before the next
  // BEGIN. Only a BEGIN that succeeded is counted.
  CommitIfOpen();
  if (!mTarget->ExecSqlf("BEGIN")) ++OpenTransactions()[mTarget->GetConnectionID()];
}

void CZFK_SqlDebugLogDB::InsertValue(const char* fData, int32 fType, int32 fLength, COS_Handle* fBlob) {
  ++mColumn;
  static const char* const kInsert =
      "INSERT INTO %s(ID,Row,Col,ColData,ColDataType,ColDataLen) VALUES(%ld,%ld,%ld,%s,%ld,%ld)";
  if (fBlob) {
    CString sql;
    sql.Format("INSERT INTO %s(ID,Row,Col,ColData,ColDataType,ColDataLen) VALUES(%ld,%ld,%ld,?,%ld,%ld)",
               kColTable, (long)mCommandID, (long)mRow, (long)mColumn, (long)fType, (long)fLength);
    mTarget->doDBExecWithBlobData(sql, fBlob->GetData(), fBlob->GetSize());
  } else {
    // fData is already a literal: a number, or a text quoted with its quotes doubled.
    CString sql;
    // Format and ExecSql are used rather than ExecSqlf, whose %s would double the quotes of the
    // literal a second time.
    sql.Format(kInsert, kColTable, (long)mCommandID, (long)mRow, (long)mColumn, fData, (long)fType, (long)fLength);
    mTarget->ExecSql(sql);
  }
  // The row's transaction ends with its last column: with three columns, the third value commits.
  if (mColumn >= mColumnCount) CommitIfOpen();
}

void CZFK_SqlDebugLogDB::LogLong(int32 fValue) {
  CString text;
  text.Format("%ld", (long)fValue);
  InsertValue(text.Get(), 0, text.GetLength(), nullptr);
}

void CZFK_SqlDebugLogDB::LogString(const char* fText) {
  CString escaped(fText ? fText : "");
  mTarget->EscapeString(escaped);
  CString literal;
  literal.Format("'%s'", escaped.Get());
  InsertValue(literal.Get(), 1, escaped.GetLength(), nullptr);
}

void CZFK_SqlDebugLogDB::LogBinary(COS_Handle& fData) { InsertValue(nullptr, 2, fData.GetSize(), &fData); }
