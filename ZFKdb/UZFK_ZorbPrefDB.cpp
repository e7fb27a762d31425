/*
 * Keeps preference entries as rows of one SQL table, each with an ID, a type, a sort number within
 * its type, and a blob. Attach has to come first, as the other methods work on the connection it
 * stores and refuse without one. New IDs and sort numbers are the largest present plus one.
 * Database errors pass through Check on their way to the caller. No method opens a transaction on
 * its own, so a caller who needs several changes to hold together brackets them with
 * BeginTransaction and Commit or Rollback.
 */
#include "UZFK_ZorbPrefDB.h"

#include "UOS_Handle.h"
#include "UString.h"
#include "UZFKLog.h"
#include "UZFKdb.h"

// Put into statements with %s, because SQL cannot bind a table name as a parameter.
const char* const CZFK_ZorbPrefDB::kTable = "zfk__tabPreference";

namespace {
const int32 kParent = 0;  // every statement writes and selects ParentID 0
}

CZFK_ZorbPrefDB::CZFK_ZorbPrefDB() : mDB(nullptr), mSortType(0), mLastSort(0), mMaxSort(0) {}

// Hands the error back unchanged, so a call can be wrapped in it where its result is used.
int16 CZFK_ZorbPrefDB::Check(int16 fErr) {
  ZFK_CheckErr(kLogCheckError, kLogSrcDefault, __FILE__, __LINE__, "iErr", fErr);
  return fErr;
}

bool CZFK_ZorbPrefDB::HaveDB() {
  return !ZFK_CheckNullPtr(kLogCheckError, kLogSrcDefault, __FILE__, __LINE__, "mDB", mDB);
}

// The pointer is stored without taking a reference, so the connection must stay alive as long as
// this object uses it. It is set before the tables are listed and stays set if that fails.
int16 CZFK_ZorbPrefDB::Attach(CZFKdb* fConnection) {
  if (!fConnection) return errPointerNULL;
  mDB = fConnection;
  CString tables;
  int16 err = Check(mDB->doDBGetAllTables(tables));
  if (err) return err;
  CStringRowIterator rows(tables);
  // Rows count from 1, and the table name is in column 1.
  for (int32 row = 1; row <= rows.mRows; ++row)
    if (tables.CellEquals(kTable, 1, row)) return 0;
  CreateTable();  // its failure shows at the first statement on the table
  return 0;
}

int16 CZFK_ZorbPrefDB::CreateTable() {
  if (!HaveDB()) return errPointerNULL;
  // ID is declared INT, not INTEGER, so SQLite does not number the rows itself; the inserts must
  // supply a value, and the primary key rejects a duplicate.
  int16 err = Check(mDB->ExecSqlf("create table %s (ParentID INT, ID INT PRIMARY KEY, Name VARCHAR (256), Sort INT, "
                                  "Type INT, BlobLen INT, Blob TEXT, Modify TEXT)", kTable));
  static const char* const kIndexes[][2] = {{"zfk__idxPreference_NAME", "Name"},
                                            {"zfk__idxPreference_ID", "ID"},
                                            {"zfk__idxPreference_SORT", "Sort"}};
  for (const auto& index : kIndexes) {
    // The first failure, of the table or an index, ends the work and is the error returned.
    if (err) break;
    err = Check(mDB->ExecSqlf("CREATE INDEX %s on %s (%s)", index[0], kTable, index[1]));
  }
  return err;
}

// Returns -1 for a failed query, which keeps it apart from a real 0. Type 0 drops the filter, so
// the maximum is then taken over all types.
int32 CZFK_ZorbPrefDB::LargestValue(const char* fColumn, int32 fType) {
  int32 value = 0;
  int16 err = fType ? mDB->QueryLongf(&value, "SELECT MAX(%s) FROM %s WHERE Type = %ld", fColumn, kTable, fType)
                    : mDB->QueryLongf(&value, "SELECT MAX(%s) FROM %s", fColumn, kTable);
  return Check(err) ? -1 : value;
}

int32 CZFK_ZorbPrefDB::InsertEntry(CString& fNameUTF8, int32 fType, const void* fData, int32 fLength) {
  if (!HaveDB()) return 0;
  if (!fNameUTF8.GetLength()) return 0;
  int32 id = LargestValue("ID", 0);
  if (id < 0) return id;
  int32 sort = LargestValue("Sort", fType);
  if (sort < 0) return 0;
  CString sql;
  // With a largest ID of 41 and a largest sort of 7 in this type, the row gets ID 42 and sort 8,
  // the end of its type. Name and blob are bound to the two question marks, so quotes in a name
  // need no escaping.
  sql.Format("INSERT INTO %s (ParentID,ID,Name,Sort,Type,Blob,BlobLen,Modify) VALUES "
             "(%ld,%ld,?,%ld,%ld,?,%ld,datetime('now','localtime'))",
             kTable, (long)kParent, (long)(id + 1), (long)(sort + 1), (long)fType, (long)fLength);
  COS_DisposeHandle data;
  if (fLength > 0 && !data.SetFromBytes(fData, fLength)) return 0;
  // values and isText run in parallel and follow the order of the question marks: name as text,
  // then blob as binary.
  const void* values[] = {&fNameUTF8, &data};
  const int16 isText[] = {1, 0};
  return Check(mDB->doDBExecWithParams(sql, values, isText, 2)) ? 0 : id + 1;
}

// The remaining rows keep their sort numbers, so a gap stays. An ID that matches no row is not an
// SQL error.
int16 CZFK_ZorbPrefDB::DeleteEntry(int32 fID) {
  if (!HaveDB()) return errPointerNULL;
  return Check(mDB->ExecSqlf("DELETE FROM %s WHERE ID = %ld AND ParentID = %ld", kTable, fID, kParent));
}

// Leaves the Modify column alone, as WriteBlob does; TouchModified is the separate call for it.
int16 CZFK_ZorbPrefDB::RenameEntry(int32 fID, CString& fNameUTF8) {
  if (!HaveDB()) return errPointerNULL;
  CString sql;
  sql.Format("UPDATE %s SET Name = ? WHERE ID = %ld AND ParentID = %ld", kTable, (long)fID, (long)kParent);
  const void* values[] = {&fNameUTF8};
  const int16 isText[] = {1};
  return Check(mDB->doDBExecWithParams(sql, values, isText, 1));
}

int32 CZFK_ZorbPrefDB::DuplicateEntry(int32 fID) {
  if (!HaveDB()) return 0;
  // Nothing is inserted unless every number it needs could be read.
  int32 largest = LargestValue("ID", 0);
  if (largest < 0) return 0;
  int32 type = 0;
  if (Check(mDB->QueryLongf(&type, "SELECT Type FROM %s WHERE ID = %ld AND ParentID = %ld", kTable, fID, kParent)))
    return 0;
  // The copy goes to the end of its own type, so the type has to be read before the sort number.
  int32 sort = LargestValue("Sort", type);
  if (sort < 0) return 0;
  int32 newID = largest + 1;
  // The database copies the row itself, so the blob never passes through this program. Modify is
  // not among the columns, and TouchModified fills it afterwards.
  int16 err = Check(mDB->ExecSqlf("INSERT INTO %s(ID,ParentID,Name,Type,Blob,BlobLen,Sort) SELECT %ld,%ld,Name,Type,"
                                  "Blob,BlobLen,%ld FROM %s WHERE ID = %ld AND ParentID = %ld",
                                  kTable, newID, kParent, sort + 1, kTable, fID, kParent));
  if (!err) err = TouchModified(newID);
  return err ? 0 : newID;
}

int16 CZFK_ZorbPrefDB::ReadBlob(int32 fID, COS_Handle& fOut) {
  if (!HaveDB()) return errPointerNULL;
  COS_DisposeHandle data;
  int16 err = Check(mDB->QueryBinaryf(data, "SELECT BlobLen,Blob FROM %s WHERE ID = %ld AND ParentID = %ld", kTable,
                                      fID, kParent));
  // fOut is written only after a successful query, so a failed one leaves the caller's data as it
  // was. A failed copy is reported as errNewFailed.
  if (!err && !fOut.SetFromBytes(data.GetData(), data.GetSize())) err = errNewFailed;
  return err;
}

// Blob and BlobLen change in one statement, so the stored length cannot drift from the data.
int16 CZFK_ZorbPrefDB::WriteBlob(int32 fID, const void* fData, int32 fLength) {
  if (!HaveDB()) return errPointerNULL;
  return Check(mDB->ExecWithBlobDataf(fData, fLength, "UPDATE %s SET Blob = ?, BlobLen = %ld WHERE ID = %ld AND ParentID = %ld",
                                      kTable, (long)fLength, (long)fID, (long)kParent));
}

int16 CZFK_ZorbPrefDB::TouchModified(int32 fID) {
  if (!HaveDB()) return errPointerNULL;
  // The percent signs are doubled because ExecSqlf formats the text first. %f gives seconds with a
  // fraction, such as 12:30:45.123, where the datetime call in InsertEntry stops at 12:30:45.
  return Check(mDB->ExecSqlf("UPDATE %s SET Modify = strftime('%%Y-%%m-%%d %%H:%%M:%%f','now','localtime') "
                             "where ID = %ld AND ParentID = %ld", kTable, fID, kParent));
}

// Starts a renumbering: call this once, then SetNextSort for each entry in the wanted order. If
// the maximum cannot be read it becomes -1, and the first SetNextSort returns errEndOfList.
int16 CZFK_ZorbPrefDB::BeginSortNumbering(int32 fType) {
  if (!HaveDB()) return errPointerNULL;
  mSortType = fType;
  mLastSort = 0;
  mMaxSort = LargestValue("Sort", fType);
  return 0;
}

int16 CZFK_ZorbPrefDB::SetNextSort(int32 fID) {
  if (!HaveDB()) return errPointerNULL;
  // Numbers stop at the largest sort found at the start: with 5, five calls assign 1 to 5 and a
  // sixth returns errEndOfList.
  if (mLastSort + 1 > mMaxSort) return errEndOfList;
  int16 err = Check(mDB->ExecSqlf("UPDATE %s SET Sort = %ld WHERE ID = %ld AND ParentID = %ld", kTable, mLastSort + 1,
                                  fID, kParent));
  // A failed update does not use up its number; the next call tries the same one.
  if (!err) ++mLastSort;
  return err;
}

CZFKdb* CZFK_ZorbPrefDB::OpenCursor(int32 fType, int32 fOrderFlags, int32 fDirection) {
  if (!HaveDB()) return nullptr;
  static const char* const kColumns[] = {"ID", "ParentID", "Name", "Sort", "Type", "BlobLen", "Blob", "Modify"};
  CString order;
  // Bit n selects column n, so flags 12 (bits 2 and 3) give "Name,Sort". The order follows the
  // bits, and higher bits are ignored. No bits means ID.
  for (int32 bit = 0; bit < 8; ++bit) {
    if (!(fOrderFlags & (1 << bit))) continue;
    if (order.GetLength()) order.Append(",");
    order.Append(kColumns[bit]);
  }
  // In SQL the direction belongs to the last column listed: "Name,Sort DESC" still sorts Name
  // ascending.
  const char* direction = fDirection == 1 ? "ASC" : fDirection == 2 ? "DESC" : "";
  CZFKdb* cursor = mDB->doCreateCursor();
  if (!cursor) return nullptr;
  int16 err = Check(cursor->ExecSqlf("SELECT ID,Name FROM %s WHERE Type = %ld ORDER BY %s %s", kTable, fType,
                                     order.GetLength() ? order.Get() : "ID", direction));
  if (err) {
    // The caller gets only null here and could not release the cursor itself. A cursor that is
    // returned must go to CloseCursor.
    cursor->Release();
    return nullptr;
  }
  return cursor;
}

int32 CZFK_ZorbPrefDB::NextCursorEntry(CZFKdb* fCursor, CString& fNameUTF8) {
  if (!fCursor || fCursor->NextRow()) return 0;
  int32 id = 0;
  // The getters take no column number, so this order has to match "SELECT ID,Name" in OpenCursor.
  // 0 means the end and also a failed read.
  if (fCursor->doDBGetColAsLong(&id) || fCursor->doDBGetColAsString(fNameUTF8)) return 0;
  fNameUTF8.SetEncoding(kEncodingUTF8);
  return id;
}

// Clears the caller's pointer, so closing twice does nothing the second time.
void CZFK_ZorbPrefDB::CloseCursor(CZFKdb** fCursor) {
  if (!fCursor || !*fCursor) return;
  (*fCursor)->Release();
  *fCursor = nullptr;
}

// Useful around a whole run of SetNextSort calls, so that a failure halfway can be rolled back to
// the old order.
int16 CZFK_ZorbPrefDB::BeginTransaction() {
  if (!HaveDB()) return errPointerNULL;
  return Check(mDB->ExecSqlf("BEGIN"));
}

int16 CZFK_ZorbPrefDB::Commit() { return HaveDB() ? Check(mDB->doCommit()) : int16(errPointerNULL); }
int16 CZFK_ZorbPrefDB::Rollback() { return HaveDB() ? Check(mDB->doRollback()) : int16(errPointerNULL); }
