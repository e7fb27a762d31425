#pragma once
// The two data logs of a database connection: each records every executed command and every
// value fetched. CZFK_DebugDataArray records into an item tree written (scrambled) to a file
// when its owning connection ends; CZFK_SqlDebugLogDB records into two tables of another open
// connection. A cursor gets its own log object writing into its parent's (NewCursorLog).
#include "UZFKTypes.h"
#include "UString.h"

class CB_LLArray;
class COS_Handle;
class CZFKdb;

class CZFKdb_DataLog {
public:
  // ---- slot order is a contract ----
  virtual ~CZFKdb_DataLog();
  virtual void Nothing();
  virtual void SetColumnCount(int32 fCount);
  virtual void LogCommand(const char* fText);
  virtual void LogRow();
  virtual void LogBinary(COS_Handle& fData);
  virtual void LogString(const char* fText);
  virtual void LogLong(int32 fValue);
  // Added behind the contract: a log for a cursor of the owning connection (null when short).
  virtual CZFKdb_DataLog* NewCursorLog() = 0;
};

// Item ids of the item-tree logger.
enum : int32 {
  kDataLogCommand = 10051,   // sub-array per command
  kDataLogCmdText = 10052,
  kDataLogColumns = 10053,
  kDataLogRow = 10054,       // sub-array per fetched row
  kDataLogFirstValue = 10055 // values of a row: 10055, 10056, ...
};

class CZFK_DebugDataArray : public CZFKdb_DataLog {
public:
  // fTree null: a new tree, owned and written to fPath at the end; otherwise shared.
  CZFK_DebugDataArray(const char* fPath, CB_LLArray* fTree);
  ~CZFK_DebugDataArray() override;
  bool IsSound() const { return mTree != nullptr; }
  CB_LLArray* GetTree() const { return mTree; }

  void SetColumnCount(int32 fCount) override;
  void LogCommand(const char* fText) override;
  void LogRow() override;
  void LogBinary(COS_Handle& fData) override;
  void LogString(const char* fText) override;
  void LogLong(int32 fValue) override;
  CZFKdb_DataLog* NewCursorLog() override;

private:
  CB_LLArray* NextValueArray(int32& fId);  // the current row and the id of its next value

  CString mPath;
  CB_LLArray* mTree;
  bool mOwnsTree;
  CB_LLArray* mCommand;  // borrowed from mTree
  CB_LLArray* mRow;      // borrowed from mCommand
  int32 mValueCount;
};

class CZFK_SqlDebugLogDB : public CZFKdb_DataLog {
public:
  // fFresh: drop and create the two tables (the first log on a target); cursors share them.
  CZFK_SqlDebugLogDB(CZFKdb* fTarget, bool fFresh);
  ~CZFK_SqlDebugLogDB() override;  // commits a data-log transaction still open on the target

  void SetColumnCount(int32 fCount) override;
  void LogCommand(const char* fText) override;
  void LogRow() override;
  void LogBinary(COS_Handle& fData) override;
  void LogString(const char* fText) override;
  void LogLong(int32 fValue) override;
  CZFKdb_DataLog* NewCursorLog() override;

  static const char* const kCmdTable;
  static const char* const kColTable;

private:
  void ResetTable(const char* fName, const char* fCreate);
  void InsertValue(const char* fData, int32 fType, int32 fLength, COS_Handle* fBlob);
  void CommitIfOpen();

  CZFKdb* mTarget;  // borrowed: the connection the tables live on
  int32 mCommandID;
  int32 mRow;
  int32 mColumn;
  int32 mColumnCount;
};
