#pragma once
// CZFKdb: the framework's abstract SQL connection. It keeps a command buffer of SQL text,
// executes it, walks the rows of the result column by column and logs in and out; a concrete
// connection overrides the operations whose names begin with "do". The base adds SQL formatting
// with typed placeholders, one-value query helpers, the connect options of a login (alerts, a
// text log file, command and result printing), error reports and the two optional data logs.
//
// Ownership: the log file belongs to the connection unless it is a cursor (cursors share their
// parent's); the data log is owned. Every open connection has a process-wide identifier
// (GetConnectionID) by which connect options name the target of an SQL data log.
#include <cstdarg>

#include "UString.h"
#include "UZFKObject.h"

class CFile;
class COS_Handle;
class CZFKdb_DataLog;

// Flags word of a connection.
enum : uint32 {
  kDBFlagAlert = 0x1,
  kDBFlagLogFile = 0x2,
  kDBFlagUseDebugger = 0x4,
  kDBFlagPrintfCmd = 0x8,
  kDBFlagPrintfResult = 0x10,
  kDBFlagPrintfError = 0x20,
  kDBFlagSybaseServer = 0x40,
  kDBFlagAutoCommit = 0x80,
  kDBFlagMSSQL6 = 0x100,
  kDBFlagWarnToMain = 0x400,
  kDBFlagUTF8Texts = 0x800,
  kDBFlagUTF8Cmd1 = 0x1000,
  kDBFlagUTF8Cmd2 = 0x2000,
  kDBFlagDataArrayLog = 0x8000,
  kDBFlagSqlDataLog = 0x10000
};

enum : ZFKErr {
  errDBNotOffered = errMemory,  // the connection does not offer the operation
  errDBCannotWriteLog = -37,    // the log file's folder is not writable
  errDBLoginNoSession = 10001,
  errDBNoMoreRows = 10003
};

class CZFKdb : public virtual CZFKObject {
public:
  explicit CZFKdb(uint32 fFlags);
  ~CZFKdb() override;
  CZFKdb(const CZFKdb&) = delete;
  CZFKdb& operator=(const CZFKdb&) = delete;

  // ---- virtual operations, in slot order ----
  virtual int16 IsValid();
  virtual int32 GetCmdBufferLength();
  virtual CZFKdb* doCreateCursor();
  virtual int16 doCommit();
  virtual int16 doRollback();
  virtual int16 doDBExecCmdBuffer();
  virtual int16 doDBNextRow();
  virtual int16 doDBGetColDataLength();
  virtual int16 doDBGetColAsChar(char* fBuffer, int32* fLength);
  virtual int16 doDBGetColAsString(CString& fOut);
  virtual int16 doDBGetColAsLong(int32* fOut);
  virtual int16 doDBGetColAsBinary(COS_Handle& fOut);
  virtual int16 doDBGetAllTables(CString& fOut);
  virtual int16 doDBGetAllColsFromTable(CString& fOut, CString& fTable);
  virtual int16 doDBGetColName(int32 fColumn, CString& fOut);
  virtual int16 doDBGetColDisplaySize(int16* fOut);
  virtual int16 doDBLoginWithDlog(CString& fOptions);
  virtual int16 doDBLogin(CString& fUser, CString& fPassword, CString& fOptions);
  virtual int16 doDBLogout(CString* fOptions);
  virtual int16 doDBConnectionName(CString& fOut);
  virtual int16 doDBListDataSources(CString& fOut, int32 fKind, CString& fOptions);
  virtual int16 doDBExecWithBlobData(CString& fSql, const void* fData, int32 fLength);
  virtual int16 ExecWithBlobf(const char* fPath, const char* fFormat, ...);
  virtual int16 ReportError(int16 fCode, CString& fText);
  virtual int16 Reserved24();
  virtual int16 Reserved25();
  virtual int16 Reserved26();
  virtual int16 Reserved27();
  virtual int16 EscapeString(CString& fText);  // doubles single quotes; answers 1 (quote it)
  virtual void GetTypeNameText(CString& fOut);
  virtual void GetTypeNameInteger(CString& fOut);
  virtual void GetTypeNameFloat(CString& fOut);
  virtual void GetTypeNameDate(CString& fOut);
  // Added behind the contract: runs SQL text whose "?" parameters take the values in order,
  // each a text (CString) or a byte block (COS_Handle), as said by fIsText.
  virtual int16 doDBExecWithParams(CString& fSql, const void* const* fValues, const int16* fIsText,
                                   int32 fCount);
  // ---- end of the virtual contract ----

  // Command buffer and execution.
  void SetCmdBuffer(const char* fText);
  int16 ExecCmdBuffer();
  int16 ExecSql(CString& fSql);
  int16 NextRow();
  int16 GetColAsBinary(COS_Handle& fOut);

  // Formatting: "%ld" "%lu" "%lx" "%lX" take an int32; other "%l" conversions go to the C
  // library; "%s" pastes the argument after EscapeString; "%q" also quotes it; "%%" is "%";
  // any other character after "%" stands for itself and takes no argument.
  void FormatSql(CString& fOut, const char* fFormat, va_list fArgs);
  int16 ExecSqlf(const char* fFormat, ...);
  int16 QueryLongf(int32* fOut, const char* fFormat, ...);
  int16 QueryStringf(CString& fOut, const char* fFormat, ...);
  int16 QueryBinaryf(COS_Handle& fOut, const char* fFormat, ...);
  int16 ExecWithBlobDataf(const void* fData, int32 fLength, const char* fFormat, ...);
  void LogPrintf(const char* fFormat, ...);

  int16 OpenLogFile(const char* fPath);
  int16 AttachDebugDataFile(const char* fPath);
  int16 AttachSqlDataLog(CZFKdb* fTarget);

  uint32 GetFlags() const { return mFlags; }
  int16 IsCursor() const { return mIsCursor; }
  int32 GetConnectionID() const { return mConnectionID; }
  CString& GetErrorText() { return mErrorText; }
  CString& GetConnectOptions() { return mConnectOptions; }
  CZFKdb_DataLog* GetDataLog() const { return mDataLog; }
  static CZFKdb* FindConnection(int32 fConnectionID);  // an open connection, or null

protected:
  // A cursor starts as a copy of its parent (buffer, shared log file, counters, flags) and gets
  // its own data log writing into the parent's.
  void CopyFromParent(CZFKdb& fParent);
  int16 ReadConnectOptions(CString& fOptions);
  int16 FormatSqlV(CString& fOut, const char* fFormat, va_list fArgs);
  int16 QueryFirstColumn(const char* fFormat, va_list fArgs);

  CString mErrorText;
  CString mCmdBuffer;
  CFile* mLogFile;
  int32 mCurColumn;
  int32 mCurRow;
  int32 mColumnCount;
  int32 mRowsFetched;
  uint32 mFlags;
  int16 mIsCursor;
  CString mConnectOptions;
  CZFKdb_DataLog* mDataLog;

private:
  int16 ReadOptionFlags(CString& fOptions);
  int16 AttachDataLog(CZFKdb_DataLog* fLog);
  void AppendEscaped(CString& fOut, const char* fText, int16 fQuote);

  int32 mConnectionID;
};

// The query helpers' common tail: the first column of the first row.
int16 ZFK_DBFormatC(CString& fOut, const char* fFormat, va_list fArgs);  // C formatter, 16383 max
