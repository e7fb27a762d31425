#pragma once
// CZFKdb_RouterClient: the concrete database connection. Every operation becomes one request
// item tree sent to a database router (a separate server that runs the SQL), answered by one
// reply tree; they travel over TCP as length-prefixed messages or, without a socket, as a
// command file and a result file.
//
// Ownership: the socket is shared by the logged-in connection and its cursors (the last one
// frees it); logout, a failed login and the destruction of a logged-in connection close it, so
// a cursor left behind fails cleanly. The request and reply trees are the client's own; the
// block attached to the next execute is borrowed.
#include <memory>

#include "UWString.h"
#include "UZFKdb.h"

class CB_LLArray;
class COS_TCP_Socket;

// Request and reply item ids, and the command codes.
enum : int32 {
  kRouterItemCommand = 10,
  kRouterItemSession = 11,
  kRouterItemUser = 200,
  kRouterItemPassword = 201,
  kRouterItemOptions = 202,
  kRouterItemLogoutOptions = 300,
  kRouterItemSql = 400,
  kRouterItemTable = 500,
  kRouterItemParam = 600,   // a byte block (or, for text parameters, a text), in "?" order
  kRouterItemAddress = 700,
  kRouterItemSourceKind = 800,

  kRouterReplySession = 0,
  kRouterReplyError = 20,
  kRouterReplyErrorText = 21,
  kRouterReplyResult = 22,
  kRouterReplyRows = 200,
  kRouterRowColumnNames = 100,
  kRouterRowCount = 201,
  kRouterRowFetched = 202,
  kRouterRowColumns = 203,
  kRouterRowFirst = 400000,

  kRouterLogin = 1,
  kRouterLogout = 2,
  kRouterCommit = 5,
  kRouterRollback = 6,
  kRouterExecute = 7,
  kRouterListTables = 8,
  kRouterListColumns = 9,
  kRouterListSources = 10
};

class CZFKdb_RouterClient : public CZFKdb {
public:
  explicit CZFKdb_RouterClient(uint32 fFlags);
  ~CZFKdb_RouterClient() override;  // a logged-in connection logs out first

  void Release() override;
  CZFKdb* doCreateCursor() override;
  int16 doCommit() override;
  int16 doRollback() override;
  int16 doDBExecCmdBuffer() override;
  int16 doDBNextRow() override;
  int16 doDBGetColDataLength() override;
  int16 doDBGetColAsChar(char* fBuffer, int32* fLength) override;
  int16 doDBGetColAsString(CString& fOut) override;
  int16 doDBGetColAsLong(int32* fOut) override;
  int16 doDBGetColAsBinary(COS_Handle& fOut) override;
  int16 doDBGetAllTables(CString& fOut) override;
  int16 doDBGetAllColsFromTable(CString& fOut, CString& fTable) override;
  int16 doDBGetColName(int32 fColumn, CString& fOut) override;
  int16 doDBGetColDisplaySize(int16* fOut) override;
  int16 doDBLoginWithDlog(CString& fOptions) override;
  int16 doDBLogin(CString& fUser, CString& fPassword, CString& fOptions) override;
  int16 doDBLogout(CString* fOptions) override;
  int16 doDBConnectionName(CString& fOut) override;
  int16 doDBListDataSources(CString& fOut, int32 fKind, CString& fOptions) override;
  int16 doDBExecWithBlobData(CString& fSql, const void* fData, int32 fLength) override;
  int16 ExecWithBlobf(const char* fPath, const char* fFormat, ...) override;
  int16 doDBExecWithParams(CString& fSql, const void* const* fValues, const int16* fIsText,
                           int32 fCount) override;

  int16 ExecAndRecievef(COS_Handle& fOut, const char* fFormat, ...);
  int16 doExecWithBlob(CString& fSql, COS_Handle& fBlock);

  // The file exchange: where the command and result files are (Windows paths of any letters),
  // and the wait in 1/60 s ticks.
  void SetExchangeFiles(const uchar16* fCommandFile, const uchar16* fResultFile);
  void SetReplyTimeOut(uint32 fTicks) { mReplyTimeOut = fTicks; }
  // Send and receive time-out of the socket, in milliseconds (kept for later logins).
  void SetSocketTimeOut(int32 fMilliseconds);

  int32 GetSessionID() const { return mSessionID; }
  bool HasSocket() const { return mSocket != nullptr; }

  static const uchar16* const kCmdFileDefault;
  static const uchar16* const kResultFileDefault;

private:
  int16 NewCmd(int32 fCode);
  int16 AddText(int32 fId, const char* fText);
  int16 ExecCmdAndReadResult();
  int16 ExchangeBySocket();
  int16 WriteCmdFile();
  int16 ReadResultFile();
  int16 ReadErrors();
  int16 ConnectSocket(CString& fOptions);
  void DropSocket();
  void PrepareOptions(CString& fOptions);
  int16 AddLocalAddress();
  int16 CopyResultText(CString& fOut);
  int16 FailExchange(int16 fErr, int32 fLine);
  void ResetRows();
  CB_LLArray* CurrentRow();
  CString* CurrentColumn();
  int16 ListBy(int32 fCode, CString& fOut, CString* fTable);

  std::shared_ptr<COS_TCP_Socket> mSocket;
  CB_LLArray* mRequest;
  CB_LLArray* mReply;
  CWString mCmdFile;
  CWString mResultFile;
  uint32 mReplyTimeOut;
  int32 mSocketTimeOutMs;
  int32 mSessionID;
  int16 mLastError;
  int32 mMaxRowCount;
  COS_Handle* mAttached;  // borrowed, for the next execute only
  const void* const* mParams;  // borrowed, for the next execute only
  const int16* mParamIsText;
  int32 mParamCount;
};

// Options text without its "Pass" entry, for logs and for anything sent beside the password.
void ZFK_DBOptionsWithoutPassword(CString& fOptions, CString& fOut);
