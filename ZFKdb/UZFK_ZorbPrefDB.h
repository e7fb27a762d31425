#pragma once
// CZFK_ZorbPrefDB: named preference entries kept as rows of the table "zfk__tabPreference" on
// a database connection (any CZFKdb). Each row is one entry of a caller-chosen type with a data
// block, a position (Sort) within its type and a modification time. The SQL is the SQLite
// dialect; names and data always go as bound parameters, never into the statement text.
//
// The connection is borrowed: the caller keeps it open while it is attached.
#include "UZFKTypes.h"

class CString;
class COS_Handle;
class CZFKdb;

class CZFK_ZorbPrefDB {
public:
  CZFK_ZorbPrefDB();

  static const char* const kTable;

  int16 Attach(CZFKdb* fConnection);  // ensures the table; answers the listing of tables
  CZFKdb* GetConnection() const { return mDB; }
  int16 CreateTable();

  // Ids: the new entry's id, 0 when it could not be made, -1 when the largest ID is unreadable.
  int32 InsertEntry(CString& fNameUTF8, int32 fType, const void* fData, int32 fLength);
  int16 DeleteEntry(int32 fID);
  int16 RenameEntry(int32 fID, CString& fNameUTF8);
  int32 DuplicateEntry(int32 fID);  // the copy's id, or 0
  int16 ReadBlob(int32 fID, COS_Handle& fOut);
  int16 WriteBlob(int32 fID, const void* fData, int32 fLength);  // Modify stays
  int16 TouchModified(int32 fID);

  int16 BeginSortNumbering(int32 fType);
  int16 SetNextSort(int32 fID);  // 29037 once past the type's largest Sort at the start

  // A cursor over the entries of a type; order flags 1 ID, 2 ParentID, 4 Name, 8 Sort,
  // 0x10 Type, 0x20 BlobLen, 0x40 Blob, 0x80 Modify; direction 1 ASC, 2 DESC.
  CZFKdb* OpenCursor(int32 fType, int32 fOrderFlags, int32 fDirection);
  int32 NextCursorEntry(CZFKdb* fCursor, CString& fNameUTF8);  // the id, 0 at the end
  void CloseCursor(CZFKdb** fCursor);

  int16 BeginTransaction();
  int16 Commit();
  int16 Rollback();

  // The largest value of a column (of one type, or of the table for type 0); -1 unreadable.
  int32 LargestValue(const char* fColumn, int32 fType);

private:
  int16 Check(int16 fErr);  // logs a statement's result
  bool HaveDB();

  CZFKdb* mDB;
  int32 mSortType;
  int32 mLastSort;
  int32 mMaxSort;
};
