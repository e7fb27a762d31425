/*
 * Carries out the connection's operations by sending them to a router as item trees and reading
 * item trees back. NewCmd starts a request with a command code and the session id, further items
 * are added, and ExecCmdAndReadResult sends it over the socket, or through a pair of files when
 * there is none. Its result covers only the transport; the router's own error is read from the
 * reply afterwards. Rows arrive together with the reply of an execute, so fetching rows and
 * columns only moves positions inside mReply until the next exchange replaces it.
 */
#include "UZFKdb_RouterClient.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "UB_LLArray.h"
#include "UFile.h"
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_Handle.h"
#include "UZFKXODBCRouterLoginIDs.h"
#include "UOS_HelpTools.h"
#include "UOS_TCP_Socket.h"
#include "UStream.h"
#include "UZFK_FileTools.h"
#include "UZFKLog.h"

namespace {

const int32 kSrc = kLogSrcDatabase;
const char* const kNotConnected = "TCP/IP socket or pipe is not connected!";

// Logs the leaving line from the destructor, so early returns are covered too. The name is kept as
// a pointer and has to outlive the scope, as a string literal does.
struct DBLogScope {
  explicit DBLogScope(const char* fMethod) : mMethod(fMethod) { ZFK_LOG_ENTRY(kSrc, mMethod); }
  ~DBLogScope() { ZFK_LOG_LEAVE(kSrc, mMethod); }
  const char* mMethod;
};

// Item 20 of a reply: any integer item or a text of digits; missing reads as 0. Codes are
// 16-bit here: one outside that range is still a failure (65536 cut to 16 bits read as 0).
int16 ReadReplyNumber(CB_LLArray* fReply, int32 fId) {
  CB_LLArrayItem* item = fReply ? fReply->FindItem(fId) : nullptr;
  if (!item) return 0;
  const long code = item->GetType() == kLLType_CString ? atol(fReply->GetCStringText(fId))
                                                       : (long)fReply->GetValue<int32>(fId, 0);
  return code >= INT16_MIN && code <= INT16_MAX ? static_cast<int16>(code) : static_cast<int16>(errFailed);
}

void Utf8ToSystem(const char* fText, CString& fOut) {
  fOut.Assign(fText ? fText : "");
  fOut.SetEncoding(kEncodingUTF8);
  fOut.GetAnsi();
}

// The line ends by fLength, not by a NUL, so the scans are bounded by it. Only blanks may stand
// between Pass and the equals sign: "Pass = x" matches, "PassCode=x" does not.
bool IsPassLine(const char* fLine, int32 fLength) {
  const char* at = fLine;
  while (at < fLine + fLength && (*at == ' ' || *at == '\t')) ++at;
  if (fLine + fLength - at < 4 || strncmp(at, "Pass", 4) != 0) return false;
  at += 4;
  while (at < fLine + fLength && (*at == ' ' || *at == '\t')) ++at;
  return at < fLine + fLength && *at == '=';
}

}  // namespace

// Copies the options line by line with their line ends and leaves out Pass lines of the [Login]
// section; a Pass entry in another section stays. fOut is cleared while fOptions is still to be
// read, so the two must be different objects.
void ZFK_DBOptionsWithoutPassword(CString& fOptions, CString& fOut) {
  fOut.Clear();
  const char* text = fOptions.Get();
  bool inLogin = false;
  while (text && *text) {
    const char* end = text;
    while (*end && *end != '\r' && *end != '\n') ++end;
    const char* next = end;
    while (*next == '\r' || *next == '\n') ++next;
    if (*text == '[') inLogin = strncmp(text, "[Login]", 7) == 0;
    if (!(inLogin && IsPassLine(text, int32(end - text)))) fOut.AppendBytes(text, int32(next - text));
    text = next;
  }
  fOut.SetEncoding(fOptions.GetEncoding());
}

const uchar16* const CZFKdb_RouterClient::kCmdFileDefault = L"i:\\CmdFile.xni";
const uchar16* const CZFKdb_RouterClient::kResultFileDefault = L"i:\\ResultFile.xni";

CZFKdb_RouterClient::CZFKdb_RouterClient(uint32 fFlags)
    : CZFKdb(fFlags), mRequest(nullptr), mReply(nullptr), mCmdFile(kCmdFileDefault),
      mResultFile(kResultFileDefault), mReplyTimeOut(9000),
      mSocketTimeOutMs(COS_TCP_Socket::kDefaultTimeOutMs), mSessionID(0), mLastError(0),
      mMaxRowCount(0), mAttached(nullptr), mParams(nullptr), mParamIsText(nullptr), mParamCount(0) {}

CZFKdb_RouterClient::~CZFKdb_RouterClient() {
  // A logged-in connection ends its login at the router rather than leaving it open.
  if (!mIsCursor && mSocket) doDBLogout(nullptr);
  // A successful logout has already dropped the socket, so this closes it only when the logout
  // failed.
  if (!mIsCursor && mSocket) mSocket->CloseStream();
  delete mRequest;
  delete mReply;
}

void CZFKdb_RouterClient::Release() {
  DBLogScope scope("CZFKdb_RouterClient::Release");
  delete this;
}

void CZFKdb_RouterClient::SetExchangeFiles(const uchar16* fCommandFile, const uchar16* fResultFile) {
  mCmdFile.Assign(fCommandFile ? fCommandFile : L"");
  mResultFile.Assign(fResultFile ? fResultFile : L"");
}

void CZFKdb_RouterClient::SetSocketTimeOut(int32 fMilliseconds) {
  mSocketTimeOutMs = fMilliseconds;
  if (mSocket) mSocket->SetTimeOut(fMilliseconds);
}

CZFKdb* CZFKdb_RouterClient::doCreateCursor() {
  DBLogScope scope("CZFKdb_RouterClient::doCreateCursor");
  CZFKdb_RouterClient* cursor = new (std::nothrow) CZFKdb_RouterClient(mFlags);
  if (ZFK_CheckNewObject(cursor, __FILE__, __LINE__)) return nullptr;
  // Marks the new object as a cursor, without which its destructor would log the parent's session
  // out. Request and reply stay separate, so both can walk their rows side by side over one
  // socket.
  cursor->CopyFromParent(*this);
  ZFK_LogText(kSrc, __FILE__, __LINE__, "MarkAsCursor", "");
  cursor->mSocket = mSocket;
  cursor->mSessionID = mSessionID;
  cursor->mReplyTimeOut = mReplyTimeOut;
  cursor->mSocketTimeOutMs = mSocketTimeOutMs;
  cursor->SetExchangeFiles(mCmdFile.Get(), mResultFile.Get());
  return cursor;
}

// ---- requests and exchanges ----

void CZFKdb_RouterClient::ResetRows() {
  mMaxRowCount = 0;
  mCurRow = 0;
  mColumnCount = 0;
  mRowsFetched = 0;
}

// Starting a command, even a commit, resets the row counters, so the rows of an earlier query on
// this same object can no longer be walked; a cursor has counters of its own. An unsent request is
// thrown away.
int16 CZFKdb_RouterClient::NewCmd(int32 fCode) {
  ResetRows();
  delete mRequest;
  mRequest = new (std::nothrow) CB_LLArray();
  if (!mRequest) return ZFK_SetLastError(errPointerNULL);
  if (!mRequest->AddInt32(kRouterItemCommand, fCode) || !mRequest->AddInt32(kRouterItemSession, mSessionID))
    return ZFK_SetLastError(errTreeItemFailed);
  return 0;
}

int16 CZFKdb_RouterClient::AddText(int32 fId, const char* fText) {
  if (!mRequest || !mRequest->AddCString(fId, fText ? fText : "")) return ZFK_SetLastError(errTreeItemFailed);
  return 0;
}

int16 CZFKdb_RouterClient::FailExchange(int16 fErr, int32 fLine) {
  ZFK_TraceErrCode(fErr, __FILE__, fLine);
  ZFK_SetLastError(fErr);
  CString text(kNotConnected);
  ReportError(fErr, text);
  return fErr;
}

int16 CZFKdb_RouterClient::ExchangeBySocket() {
  ZFK_ForceWindowsHeader = 1;
  int16 err = mSocket->SendCB_LLArray(mRequest);
  // The switch is set back before the error test, so the early return cannot leave it on.
  ZFK_ForceWindowsHeader = 0;
  if (err) return err;
  ZFK_SafeDelete(mRequest);
  ZFK_SafeDelete(mReply);
  ZFK_ForceWindowsHeader = 1;
  mReply = mSocket->ReceiveCB_LLArray();
  ZFK_ForceWindowsHeader = 0;
  if (mReply) return 0;
  int16 last = mSocket->GetLastSocketError();
  return last ? last : static_cast<int16>(errPointerNULL);
}

// Answers 0 once the exchange is complete, even if the reply holds an error from the router;
// callers look at that separately, through ReadErrors or the item kRouterReplyError.
int16 CZFKdb_RouterClient::ExecCmdAndReadResult() {
  int16 err;
  if (mSocket) {
    err = ExchangeBySocket();
  } else {
    err = WriteCmdFile();
    if (!err) err = ReadResultFile();
  }
  return err ? FailExchange(err, __LINE__) : 0;
}

int16 CZFKdb_RouterClient::WriteCmdFile() {
  if (!mRequest) return errPointerNULL;
  // An answer left from an earlier exchange must go first, or ReadResultFile would take it for the
  // answer to this command.
  ZFK_FileDeleteW(mResultFile);
  // Written beside and renamed over it: the router only ever sees a whole command file.
  int16 err = mRequest->WriteToFileW(mCmdFile, 1);
  ZFK_SafeDelete(mRequest);
  return err;
}

int16 CZFKdb_RouterClient::ReadResultFile() {
  ZFK_SafeDelete(mReply);
  uint64 start = OS_TickCount64();
  while (!ZFK_FileCanOpenW(mResultFile, 0)) {
    // After the waiting time the command file is withdrawn, so that a router that starts late does
    // not find the abandoned command.
    if (OS_TickCount64() - start > mReplyTimeOut) {
      ZFK_FileDeleteW(mCmdFile);
      return errTimeOut;
    }
    Sleep(10);  // a short pause keeps a waiting client from taking a whole core
  }
  mReply = new (std::nothrow) CB_LLArray();
  if (!mReply) return errPointerNULL;
  int16 err = mReply->ReadFromFileW(mResultFile);
  // The result file is removed even when it could not be read, and a tree that failed to load is
  // dropped, so mReply is then null.
  ZFK_FileDeleteW(mResultFile);
  if (err) {
    ZFK_SafeDelete(mReply);
    return err;
  }
  ReadErrors();
  return 0;
}

// ReportError ignores code 0, so the call needs no test for success. A null mReply also reads as
// 0, which is why callers check the exchange first.
int16 CZFKdb_RouterClient::ReadErrors() {
  mLastError = ReadReplyNumber(mReply, kRouterReplyError);
  CString text;
  Utf8ToSystem(mReply ? mReply->GetCStringText(kRouterReplyErrorText) : "", text);
  if (ZFK_IsLogOn()) {
    ZFK_LogInt32(kLogValueLine, kSrc, __FILE__, __LINE__, "mLastError", mLastError);
    ZFK_LogCString(kLogValueLine, kSrc, __FILE__, __LINE__, "&fErrTxt", &text);
  }
  ReportError(mLastError, text);
  return mLastError;
}

// ---- simple commands ----

int16 CZFKdb_RouterClient::doCommit() {
  DBLogScope scope("CZFKdb_RouterClient::doCommit");
  int16 err = NewCmd(kRouterCommit);
  if (!err) err = ExecCmdAndReadResult();
  return err ? err : ReadErrors();
}

int16 CZFKdb_RouterClient::doRollback() {
  DBLogScope scope("CZFKdb_RouterClient::doRollback");
  int16 err = NewCmd(kRouterRollback);
  if (!err) err = ExecCmdAndReadResult();
  return err ? err : ReadErrors();
}

// ---- execute and rows ----

int16 CZFKdb_RouterClient::doDBExecCmdBuffer() {
  DBLogScope scope("CZFKdb_RouterClient::doDBExecCmdBuffer");
  int16 err = NewCmd(kRouterExecute);
  if (!err) err = AddText(kRouterItemSql, mCmdBuffer.Get());
  if (!err && mAttached) {
    ZFK_LogText(kSrc, __FILE__, __LINE__, "AddBlobToCmd", "");
    if (!mRequest->AddStreamHandle(kRouterItemParam, *mAttached)) err = ZFK_SetLastError(errTreeItemFailed);
  }
  // Values are added in the order of the ? marks, after an attached block. mParamIsText decides
  // the cast, so it must be right for each value: nonzero for a CString, 0 for a COS_Handle.
  for (int32 i = 0; !err && i < mParamCount; ++i) {
    void* value = const_cast<void*>(mParams[i]);
    if (mParamIsText[i]) err = AddText(kRouterItemParam, static_cast<CString*>(value)->Get());
    else if (!mRequest->AddStreamHandle(kRouterItemParam, *static_cast<COS_Handle*>(value)))
      err = ZFK_SetLastError(errTreeItemFailed);
  }
  // The block, the parameters and the text serve one statement. They are cleared before the error
  // test, so that a failed build does not pass them on to the next statement.
  mAttached = nullptr;
  mParamCount = 0;
  mCmdBuffer.Clear();
  if (err) return err;
  mCurRow = 1;
  err = ExecCmdAndReadResult();
  if (!err && !mReply) err = errPointerNULL;
  if (!err) {
    mLastError = ReadReplyNumber(mReply, kRouterReplyError);
    if (mLastError) {
      CString text;
      Utf8ToSystem(mReply->GetCStringText(kRouterReplyErrorText), text);
      ReportError(mLastError, text);
      err = mLastError;
    }
  }
  CB_LLArray* rows = err ? nullptr : mReply->GetCB_LLArray(kRouterReplyRows);
  ResetRows();
  if (rows) {
    mMaxRowCount = rows->GetValue<int32>(kRouterRowCount, 0);
    mColumnCount = rows->GetValue<int32>(kRouterRowColumns, 0);
    mRowsFetched = rows->GetValue<int32>(kRouterRowFetched, 0);
    if (ZFK_IsLogOn()) ZFK_LogInt32(kLogValueLine, kSrc, __FILE__, __LINE__, "mMaxRowCount", mMaxRowCount);
  }
  return err;
}

// Rows count from 1, with 0 meaning before the first. With mMaxRowCount 2 the first two calls
// answer 0 and the third errDBNoMoreRows. Each new row starts again at column 1.
int16 CZFKdb_RouterClient::doDBNextRow() {
  mCurColumn = 1;
  ++mCurRow;
  return mCurRow > mMaxRowCount ? int16(errDBNoMoreRows) : int16(0);
}

CB_LLArray* CZFKdb_RouterClient::CurrentRow() {
  CB_LLArray* rows = mReply ? mReply->GetCB_LLArray(kRouterReplyRows) : nullptr;
  return rows ? rows->GetCB_LLArray(kRouterRowFirst + mCurRow - 1) : nullptr;
}

// Reading moves on: a call that finds a value steps to the next column, so columns are read once
// and from left to right. The pointer belongs to the reply and is good until the next exchange.
CString* CZFKdb_RouterClient::CurrentColumn() {
  CB_LLArray* row = CurrentRow();
  CString* value = row ? row->GetAsCString(mCurColumn) : nullptr;
  if (value) ++mCurColumn;
  return value;
}

int16 CZFKdb_RouterClient::doDBGetColDataLength() { return 0; }

int16 CZFKdb_RouterClient::doDBGetColDisplaySize(int16* fOut) {
  if (fOut) *fOut = 255;
  return 0;
}

int16 CZFKdb_RouterClient::doDBGetColAsChar(char* fBuffer, int32* fLength) {
  CString* value = CurrentColumn();
  if (!value || !fBuffer || !fLength || *fLength <= 0) return errPointerNULL;
  // The NUL counts against the given length, so nothing is written past the buffer.
  int32 count = value->GetLength();
  // With a buffer of 4, a value of 10 characters is cut to 3 plus the NUL, and *fLength comes back
  // as 4.
  if (count > *fLength - 1) count = *fLength - 1;
  memcpy(fBuffer, value->Get(), count);
  fBuffer[count] = 0;
  *fLength = count + 1;
  return 0;
}

int16 CZFKdb_RouterClient::doDBGetColAsString(CString& fOut) {
  CString* value = CurrentColumn();
  if (!value) return errPointerNULL;
  fOut.Assign(value->Get());
  return 0;
}

int16 CZFKdb_RouterClient::doDBGetColAsLong(int32* fOut) {
  CString* value = CurrentColumn();
  if (!value || !fOut) return errPointerNULL;
  *fOut = static_cast<int32>(atol(value->Get()));
  return 0;
}

// The block is taken from the reply's result item, not from the current row, so neither mCurRow
// nor mCurColumn matters here.
int16 CZFKdb_RouterClient::doDBGetColAsBinary(COS_Handle& fOut) {
  if (!mReply || !mReply->FindItemOfType(kRouterReplyResult, kLLType_StreamHandle)) return errPointerNULL;
  return mReply->GetStreamHandle(kRouterReplyResult, fOut) ? int16(0) : int16(errPointerNULL);
}

int16 CZFKdb_RouterClient::doDBGetColName(int32 fColumn, CString& fOut) {
  fOut.Clear();
  CB_LLArray* rows = mReply ? mReply->GetCB_LLArray(kRouterReplyRows) : nullptr;
  CB_LLArray* names = rows ? rows->GetCB_LLArray(kRouterRowColumnNames) : nullptr;
  if (!names) return errTreeItemFailed;  // no row information in the reply
  fOut.Assign(names->GetCStringText(fColumn));
  return 0;
}

// ---- listings ----

int16 CZFKdb_RouterClient::CopyResultText(CString& fOut) {
  CB_LLArrayItem* item = mReply ? mReply->FindItemOfType(kRouterReplyResult, kLLType_CString) : nullptr;
  if (!item) return errFailed;
  if (mFlags & kDBFlagUTF8Texts) fOut.Assign(mReply->GetCStringText(kRouterReplyResult));
  else Utf8ToSystem(mReply->GetCStringText(kRouterReplyResult), fOut);
  return 0;
}

int16 CZFKdb_RouterClient::ListBy(int32 fCode, CString& fOut, CString* fTable) {
  fOut.Clear();
  int16 err = NewCmd(fCode);
  if (!err && fTable) {
    CString table(*fTable);
    err = AddText(kRouterItemTable, (mFlags & kDBFlagUTF8Texts) ? table.Get() : table.GetUTF8());
  }
  if (!err) err = ExecCmdAndReadResult();
  if (!err) err = ReadErrors();
  return err ? err : CopyResultText(fOut);
}

int16 CZFKdb_RouterClient::doDBGetAllTables(CString& fOut) {
  DBLogScope scope("CZFKdb_RouterClient::doDBGetAllTables");
  return ListBy(kRouterListTables, fOut, nullptr);
}

int16 CZFKdb_RouterClient::doDBGetAllColsFromTable(CString& fOut, CString& fTable) {
  DBLogScope scope("CZFKdb_RouterClient::doDBGetAllColsFromTable");
  return ListBy(kRouterListColumns, fOut, &fTable);
}

int16 CZFKdb_RouterClient::doDBConnectionName(CString&) { return 0; }

// ---- login, logout, data sources ----

void CZFKdb_RouterClient::PrepareOptions(CString& fOptions) {
  // Changes the caller's options: once Prompt is NoPrompt, a later doDBLoginWithDlog with the same
  // text skips its dialog. StringEncoding carries the whole flags word in decimal, so for flags
  // 0x800 it reads 2048.
  ZFK_IniSetValue("ODBC-Setup", "Prompt", "NoPrompt", fOptions);
  CString flags;
  flags.Format("%lu", (unsigned long)mFlags);
  ZFK_IniSetValue("ODBCRouter-Setup", "StringEncoding", flags.Get(), fOptions);
  ZFK_IniSetValue("ODBCRouter-Setup", "ProtocolVersion", "2", fOptions);
}

int16 CZFKdb_RouterClient::ConnectSocket(CString& fOptions) {
  CString host, port;
  ZFK_IniGetValue("Login", "TCPIP", "", host, fOptions);
  ZFK_IniGetValue("Login", "Port", "0", port, fOptions);
  COS_TCP_Socket* socket = new (std::nothrow) COS_TCP_Socket(host.Get(), static_cast<int16>(port.ToLong()), mFlags);
  int16 err = socket ? socket->GetLastSocketError() : int16(errNewFailed);
  if (socket && socket->mConstructFailed && !err) err = errConstructFailed;
  if (!err) {
    socket->SetTimeOut(mSocketTimeOutMs);
    // mSocket is replaced only by a socket that connected, so a failed attempt leaves an earlier
    // one in place.
    mSocket.reset(socket);
    return 0;
  }
  delete socket;
  CString text;
  text.Format("%s [%ld]", kNotConnected, (long)err);
  ReportError(err, text);
  return err;
}

void CZFKdb_RouterClient::DropSocket() {
  if (mSocket) mSocket->CloseStream();  // cursors sharing it now fail instead of using it
  mSocket.reset();
}

int16 CZFKdb_RouterClient::AddLocalAddress() {
  CString address;
  OS_GetTCPIP_Addr_From_This_Computer(address);
  return AddText(kRouterItemAddress, (mFlags & kDBFlagUTF8Texts) ? address.Get() : address.GetUTF8());
}

int16 CZFKdb_RouterClient::doDBLogin(CString& fUser, CString& fPassword, CString& fOptions) {
  DBLogScope scope("CZFKdb_RouterClient::doDBLogin");
  int16 err = NewCmd(kRouterLogin);
  if (err) return err;
  PrepareOptions(fOptions);
  // The password goes as item 201 only: never into a log and never a second time in 202.
  CString withoutPass;
  ZFK_DBOptionsWithoutPassword(fOptions, withoutPass);
  if (ZFK_IsLogOn()) ZFK_LogCString(kLogValueLine, kSrc, __FILE__, __LINE__, "fConnectOptions", &withoutPass);
  err = ConnectSocket(fOptions);
  if (err) return err;
  // The options are read only after the connection stands, so a failed connect opens no logs. The
  // result is not used, so a log that cannot be opened does not stop the login.
  CZFKdb::doDBLogin(fUser, fPassword, fOptions);
  CString user(fUser), password(fPassword);
  err = AddText(kRouterItemUser, user.GetUTF8());
  if (!err) err = AddText(kRouterItemPassword, password.GetUTF8());
  if (!err && fOptions.GetLength()) err = AddText(kRouterItemOptions, withoutPass.GetUTF8());
  if (!err) err = AddLocalAddress();
  if (!err) err = ExecCmdAndReadResult();
  if (!err) err = ReadErrors();
  if (!err) {
    mSessionID = mReply->GetValue<int32>(kRouterReplySession, 0);
    // Session 0 means not logged in, so a reply without a session id is a failure even when the
    // router reported no error.
    if (!mSessionID) {
      err = errDBLoginNoSession;
      CString text;
      text.Format("%s [%ld]", kNotConnected, (long)err);
      ReportError(err, text);
    }
  }
  // An open socket on this object stands for a login, which the destructor would try to end, so
  // none is kept after a failure.
  if (err) DropSocket();
  return err;
}

int16 CZFKdb_RouterClient::doDBLogout(CString* fOptions) {
  DBLogScope scope("CZFKdb_RouterClient::doDBLogout");
  // A cursor shares the session of its parent, and only the parent may end it.
  if (mIsCursor) return 0;
  int16 err = NewCmd(kRouterLogout);
  if (!err && fOptions && fOptions->GetLength()) err = AddText(kRouterItemLogoutOptions, fOptions->GetUTF8());
  if (!err) err = ExecCmdAndReadResult();
  if (err) return err;
  // Dropped only after a completed exchange; on a transport error socket and session stay. The
  // reply is a separate object and can still be read for errors below.
  DropSocket();
  mSessionID = 0;
  return ReadErrors();
}

int16 CZFKdb_RouterClient::doDBListDataSources(CString& fOut, int32 fKind, CString& fOptions) {
  DBLogScope scope("CZFKdb_RouterClient::doDBListDataSources");
  PrepareOptions(fOptions);
  int16 err = NewCmd(kRouterListSources);
  // Without a login the list is fetched over a socket opened for this one request and dropped at
  // the end, after errors too. A login's own socket is used and kept.
  bool ownSocket = !err && !mSocket;
  if (ownSocket) err = ConnectSocket(fOptions);
  if (err) return err;
  CString withoutPass;
  ZFK_DBOptionsWithoutPassword(fOptions, withoutPass);
  err = AddLocalAddress();
  if (!err && !mRequest->AddInt32(kRouterItemSourceKind, fKind)) err = errTreeItemFailed;
  if (!err) err = AddText(kRouterItemOptions, withoutPass.GetUTF8());
  if (!err) err = ExecCmdAndReadResult();
  if (!err) err = ReadErrors();
  if (!err) err = CopyResultText(fOut);
  if (ownSocket) DropSocket();
  return err;
}

int16 CZFKdb_RouterClient::doDBLoginWithDlog(CString& fOptions) {
  DBLogScope scope("CZFKdb_RouterClient::doDBLoginWithDlog");
  CString prompt;
  ZFK_IniGetValue("ODBC-Setup", "Prompt", "", prompt, fOptions);
  if (!prompt.Equals("NoPrompt")) {
    // Preset to a cancel: only the dialog's login button clears it, so any other ending
    // (close button, close box, a dialog that never opened) logs nobody in.
    CString result("false");
    COS_DlogMgr* manager = ZFK_GetDlogMgr();
    if (manager) manager->OpenDlog(kDlogModal | kDlogFromResource, kZFKXODBCRouterLoginDlogID, &fOptions, &result, nullptr);
    if (result.GetLength()) {
      ZFK_ReportErrorToMain(__FILE__, __LINE__, errUserCancelled, errUserCancelled, "User cancel [%s]", result.Get());
      return errUserCancelled;
    }
  }
  // Read after the dialog, which gets fOptions and can fill in the login values.
  CString user, password;
  ZFK_IniGetValue("Login", "User", "", user, fOptions);
  ZFK_IniGetValue("Login", "Pass", "", password, fOptions);
  return doDBLogin(user, password, fOptions);
}

// ---- blobs and parameters ----

int16 CZFKdb_RouterClient::doExecWithBlob(CString& fSql, COS_Handle& fBlock) {
  // Only the address is kept, and just for this call; doDBExecCmdBuffer picks it up when ExecSql
  // gets there.
  mAttached = &fBlock;
  int16 err = ExecSql(fSql);
  mAttached = nullptr;
  return err;
}

int16 CZFKdb_RouterClient::doDBExecWithBlobData(CString& fSql, const void* fData, int32 fLength) {
  COS_DisposeHandle block;
  // A length of 0 still sends an empty block, so that the ? in the statement has its value, and
  // fData may then be null.
  if (fLength > 0 && !block.SetFromBytes(fData, fLength)) return errNewFailed;
  return doExecWithBlob(fSql, block);
}

int16 CZFKdb_RouterClient::doDBExecWithParams(CString& fSql, const void* const* fValues, const int16* fIsText,
                                              int32 fCount) {
  mParams = fValues;
  mParamIsText = fIsText;
  mParamCount = fCount;
  int16 err = ExecSql(fSql);
  mParamCount = 0;
  return err;
}

int16 CZFKdb_RouterClient::ExecWithBlobf(const char* fPath, const char* fFormat, ...) {
  DBLogScope scope("CZFKdb_RouterClient::ExecWithBlobf");
  va_list args;
  va_start(args, fFormat);
  CString sql;
  int16 err = ZFK_DBFormatC(sql, fFormat, args);
  va_end(args);
  if (err) return err;
  CFile file(fPath);
  err = file.Open(1);
  if (err) return err;
  COS_DisposeHandle block;
  err = file.ReadAll(block);
  file.Close();
  return err ? err : doExecWithBlob(sql, block);
}

int16 CZFKdb_RouterClient::ExecAndRecievef(COS_Handle& fOut, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString sql;
  FormatSqlV(sql, fFormat, args);
  va_end(args);
  // The marker goes in after formatting and must lead the text, so the command buffer has to be
  // empty at this point, since SetCmdBuffer appends.
  sql.InsertAt(0, "__BLOB__");
  SetCmdBuffer(sql.Get());
  int16 err = ExecCmdBuffer();
  // Needs the reply to count at least one row; otherwise errDBNoMoreRows comes back and fOut is
  // not filled.
  if (!err) err = NextRow();
  return err ? err : GetColAsBinary(fOut);
}
