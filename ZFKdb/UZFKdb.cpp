/*
 * Implements the shared half of an SQL connection: statement text gathers in a command buffer,
 * ExecCmdBuffer runs it through the virtual doDBExecCmdBuffer, and NextRow with the column getters
 * walks the result. The formatted calls build their text with FormatSqlV, which escapes pasted
 * strings, and go on through ExecSql. Data logging sits in the non-virtual wrappers and query
 * helpers, so a caller who uses a fetching do-method directly leaves no trace in the data log.
 * Many base do-methods just answer an error code, and a concrete connection replaces those it
 * supports.
 */
#include "UZFKdb.h"

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <map>
#include <new>
#include <string>

#include "UFile.h"
#include "UOS_Handle.h"
#include "UStringTools.h"
#include "UZFK_FileTools.h"
#include "UZFKLog.h"
#include "UZFKdb_DataLog.h"

namespace {

const int32 kMaxFormatted = 16383;

std::map<int32, CZFKdb*>& Connections() {
  static std::map<int32, CZFKdb*> open;
  return open;
}

// Numbers start at 1 and are not handed out again after a close, so an outdated number in connect
// options finds no connection instead of a newer one.
int32 NextConnectionID() {
  static int32 next = 0;
  return ++next;
}

bool IsInt32Conversion(char fLetter) {
  return fLetter == 'd' || fLetter == 'u' || fLetter == 'x' || fLetter == 'X' || fLetter == 'i';
}

bool IsFloatConversion(char fLetter) {
  return fLetter == 'f' || fLetter == 'e' || fLetter == 'E' || fLetter == 'g' || fLetter == 'G';
}

}  // namespace

// vsnprintf answers the length the full text would have had: 16383 characters still fit with the
// terminating NUL, 16384 give errBadArgument. fOut receives the cut text even then, so callers
// that execute it must test the result first.
int16 ZFK_DBFormatC(CString& fOut, const char* fFormat, va_list fArgs) {
  char buffer[kMaxFormatted + 1];
  int written = vsnprintf(buffer, sizeof buffer, fFormat ? fFormat : "", fArgs);
  fOut.Assign(buffer);
  // A text cut at the limit would run a statement other than the one asked for.
  return (written < 0 || written > kMaxFormatted) ? int16(errBadArgument) : int16(0);
}

CZFKdb::CZFKdb(uint32 fFlags)
    : mLogFile(nullptr), mCurColumn(0), mCurRow(0), mColumnCount(0), mRowsFetched(0),
      mFlags(fFlags), mIsCursor(0), mDataLog(nullptr), mConnectionID(NextConnectionID()) {
  Connections()[mConnectionID] = this;
}

// A cursor borrows its parent's log file as a bare pointer, so only a non-cursor closes and
// deletes it, and cursors must be gone before their parent. The data log is deleted in both cases
// because NewCursorLog gives the cursor a separate object.
CZFKdb::~CZFKdb() {
  Connections().erase(mConnectionID);
  if (!mIsCursor && mLogFile) mLogFile->Close();
  if (!mIsCursor) delete mLogFile;
  delete mDataLog;
}

CZFKdb* CZFKdb::FindConnection(int32 fConnectionID) {
  auto found = Connections().find(fConnectionID);
  return found == Connections().end() ? nullptr : found->second;
}

int16 CZFKdb::IsValid() { return 1; }
int32 CZFKdb::GetCmdBufferLength() { return mCmdBuffer.GetLength(); }
CZFKdb* CZFKdb::doCreateCursor() {
  mIsCursor = 1;
  return nullptr;
}
int16 CZFKdb::doCommit() { return 0; }
int16 CZFKdb::doRollback() { return 0; }
// Overrides have to clear the buffer as well: SetCmdBuffer appends, so text left behind would be
// run again in front of the next statement.
int16 CZFKdb::doDBExecCmdBuffer() {
  mCmdBuffer.Clear();
  mRowsFetched = 0;
  return 0;
}
int16 CZFKdb::doDBNextRow() { return errDBNotOffered; }
int16 CZFKdb::doDBGetColDataLength() { return errDBNotOffered; }
int16 CZFKdb::doDBGetColAsChar(char*, int32*) { return errDBNotOffered; }
int16 CZFKdb::doDBGetColAsString(CString&) { return errDBNotOffered; }
int16 CZFKdb::doDBGetColAsLong(int32*) { return errDBNotOffered; }
int16 CZFKdb::doDBGetColAsBinary(COS_Handle&) { return errDBNotOffered; }
int16 CZFKdb::doDBGetAllTables(CString&) { return errDBNotOffered; }
int16 CZFKdb::doDBGetAllColsFromTable(CString&, CString&) { return errDBNotOffered; }
int16 CZFKdb::doDBGetColName(int32, CString&) { return errDBNotOffered; }
int16 CZFKdb::doDBGetColDisplaySize(int16*) { return errDBNotOffered; }
int16 CZFKdb::doDBLoginWithDlog(CString&) { return errNotImplemented; }
int16 CZFKdb::doDBLogin(CString&, CString&, CString& fOptions) { return ReadConnectOptions(fOptions); }
int16 CZFKdb::doDBLogout(CString*) { return errDBNotOffered; }
int16 CZFKdb::doDBConnectionName(CString& fOut) {
  fOut.Clear();
  return errDBNotOffered;
}
int16 CZFKdb::doDBListDataSources(CString&, int32, CString&) { return errDBNotOffered; }
int16 CZFKdb::doDBExecWithBlobData(CString&, const void*, int32) { return errDBNotOffered; }
int16 CZFKdb::ExecWithBlobf(const char*, const char*, ...) {
  ZFK_LOG_ENTRY(kLogSrcDatabase, "CZFKdb::ExecWithBlobf");
  ZFK_LOG_LEAVE(kLogSrcDatabase, "CZFKdb::ExecWithBlobf");
  return errNotImplemented;
}
int16 CZFKdb::Reserved24() { return errNotImplemented; }
int16 CZFKdb::Reserved25() { return errNotImplemented; }
int16 CZFKdb::Reserved26() { return errNotImplemented; }
int16 CZFKdb::Reserved27() { return errNotImplemented; }
int16 CZFKdb::doDBExecWithParams(CString&, const void* const*, const int16*, int32) {
  return errDBNotOffered;
}

int16 CZFKdb::EscapeString(CString& fText) {
  // The SQL dialect's own escape: a quote inside a quoted literal is written twice.
  fText.ReplaceAll(0, "'", "''", 0);
  return 1;
}

void CZFKdb::GetTypeNameText(CString& fOut) { fOut.Assign("VARCHAR(255)"); }
void CZFKdb::GetTypeNameInteger(CString& fOut) { fOut.Assign("INTEGER"); }
void CZFKdb::GetTypeNameFloat(CString& fOut) { fOut.Assign("FLOAT"); }
void CZFKdb::GetTypeNameDate(CString& fOut) { fOut.Assign("DATE"); }

// Code 0 is no error and changes nothing, so callers may pass a result on unchecked. For other
// codes the text goes to each outlet whose flag is set and is added to mErrorText, which gathers
// messages until ExecCmdBuffer clears it. The answer is 0 in either case and says nothing about
// fCode.
int16 CZFKdb::ReportError(int16 fCode, CString& fText) {
  if (!fCode) return 0;
  if (mFlags & kDBFlagWarnToMain)
    ZFK_ReportWarningToMain(__FILE__, __LINE__, fCode, fCode, "%s", fText.Get());
  if (mFlags & kDBFlagAlert) ZFK_Alert(130, 0, 0, "%s", fText.Get());
  if (mFlags & kDBFlagLogFile) LogPrintf("%sErrorMsg:%s Error:%ld%s", "\r\n", fText.Get(), (long)fCode, "\r\n");
  if (mFlags & kDBFlagPrintfError) LogPrintf("%sErrorMsg:%s Error:%ld%s", "\r\n", fText.Get(), (long)fCode, "\r\n");
  mErrorText.Append(fText.Get());
  mErrorText.Append("\n");
  return 0;
}

// Text is appended, so a statement can be put together by several calls before ExecCmdBuffer. One
// of the three UTF-8 flags is enough to mark the buffer as UTF-8.
void CZFKdb::SetCmdBuffer(const char* fText) {
  bool utf8 = (mFlags & (kDBFlagUTF8Texts | kDBFlagUTF8Cmd1 | kDBFlagUTF8Cmd2)) != 0;
  mCmdBuffer.SetEncoding(utf8 ? kEncodingUTF8 : kEncodingSystem);
  mCmdBuffer.Append(fText ? fText : "");
}

int16 CZFKdb::ExecCmdBuffer() {
  // The command must be logged before it runs, because doDBExecCmdBuffer empties the buffer.
  if (mDataLog) mDataLog->LogCommand(mCmdBuffer.Get());
  bool printing = (mFlags & (kDBFlagPrintfCmd | kDBFlagPrintfResult)) != 0;
  if (printing) LogPrintf("%s", "\r\n\r\n\r\n");
  if (mFlags & kDBFlagPrintfCmd) LogPrintf("%s", mCmdBuffer.Get());
  mErrorText.Clear();
  int16 err = doDBExecCmdBuffer();
  // The column count is known only once the statement has run; the SQL data log needs it to tell
  // the last value of a row.
  if (mDataLog) mDataLog->SetColumnCount(mColumnCount);
  if (mFlags & kDBFlagPrintfResult) LogPrintf("\tError:%ld", (long)err);
  if (printing) LogPrintf("%s", "\r\n");
  return err;
}

int16 CZFKdb::ExecSql(CString& fSql) {
  SetCmdBuffer(fSql.Get());
  return ExecCmdBuffer();
}

int16 CZFKdb::NextRow() {
  int16 err = doDBNextRow();
  if (!err) {
    ++mRowsFetched;
    if (mDataLog) mDataLog->LogRow();
  }
  return err;
}

int16 CZFKdb::GetColAsBinary(COS_Handle& fOut) {
  int16 err = doDBGetColAsBinary(fOut);
  if (!err && mDataLog) mDataLog->LogBinary(fOut);
  return err;
}

// With fQuote set, O'Neil becomes 'O''Neil', and a null text becomes the empty literal ''. The
// quotes also depend on the answer of EscapeString, which a dialect can override.
void CZFKdb::AppendEscaped(CString& fOut, const char* fText, int16 fQuote) {
  CString text(fText ? fText : "");
  int16 quote = EscapeString(text);
  if (fQuote && quote) fOut.Append("'");
  fOut.Append(text.Get());
  if (fQuote && quote) fOut.Append("'");
}

// Arguments are taken strictly in the order of the placeholders, so each call must match its
// format in number and type. For example ID=%ld AND Name=%q with 7 and it's gives ID=7 AND
// Name='it''s'.
int16 CZFKdb::FormatSqlV(CString& fOut, const char* fFormat, va_list fArgs) {
  fOut.Clear();
  for (const char* at = fFormat ? fFormat : ""; *at; ++at) {
    if (*at != '%') {
      fOut.AppendBytes(at, 1);
      continue;
    }
    char letter = *++at;
    if (!letter) break;
    if (letter == 's' || letter == 'q') {
      AppendEscaped(fOut, va_arg(fArgs, const char*), letter == 'q');
    } else if (letter == 'l') {
      // One conversion specification: "%l", then flags and widths, then its letter.
      const char* start = at - 1;
      while (at[1] && !IsInt32Conversion(at[1]) && !IsFloatConversion(at[1]) && at[1] != 's' &&
             at[1] != 'c' && at[1] != 'p')
        ++at;
      if (!at[1]) break;
      ++at;
      std::string spec(start, at + 1);
      char piece[512];
      // An integer is read from the argument list as int32 and only then widened to long for the C
      // library, so callers pass int32 values, not long.
      if (IsFloatConversion(*at)) snprintf(piece, sizeof piece, spec.c_str(), va_arg(fArgs, double));
      else snprintf(piece, sizeof piece, spec.c_str(), static_cast<long>(va_arg(fArgs, int32)));
      fOut.Append(piece);
    } else {
      fOut.AppendBytes(&letter, 1);  // "%%" and any other letter stand for themselves
    }
  }
  return 0;
}

void CZFKdb::FormatSql(CString& fOut, const char* fFormat, va_list fArgs) { FormatSqlV(fOut, fFormat, fArgs); }

int16 CZFKdb::ExecSqlf(const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString sql;
  FormatSqlV(sql, fFormat, args);
  va_end(args);
  return ExecSql(sql);
}

// Runs the statement and fetches the first row. A result without rows therefore comes back as the
// error of NextRow, and the calling helper leaves its output untouched.
int16 CZFKdb::QueryFirstColumn(const char* fFormat, va_list fArgs) {
  CString sql;
  FormatSqlV(sql, fFormat, fArgs);
  int16 err = ExecSql(sql);
  return err ? err : NextRow();
}

int16 CZFKdb::QueryLongf(int32* fOut, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 err = QueryFirstColumn(fFormat, args);
  va_end(args);
  if (!err) err = doDBGetColAsLong(fOut);
  if (!err && mDataLog) mDataLog->LogLong(*fOut);
  return err;
}

int16 CZFKdb::QueryStringf(CString& fOut, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 err = QueryFirstColumn(fFormat, args);
  va_end(args);
  if (!err) err = doDBGetColAsString(fOut);
  if (!err && mDataLog) mDataLog->LogString(fOut.Get());
  return err;
}

int16 CZFKdb::QueryBinaryf(COS_Handle& fOut, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  int16 err = QueryFirstColumn(fFormat, args);
  va_end(args);
  return err ? err : GetColAsBinary(fOut);
}

// The text goes through the C formatter, not FormatSqlV, so %s is pasted as it is and %q is not
// available; escaping is up to the caller. Text that would be cut is not executed.
int16 CZFKdb::ExecWithBlobDataf(const void* fData, int32 fLength, const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString sql;
  int16 err = ZFK_DBFormatC(sql, fFormat, args);
  va_end(args);
  return err ? err : doDBExecWithBlobData(sql, fData, fLength);
}

void CZFKdb::LogPrintf(const char* fFormat, ...) {
  if (!mLogFile) return;
  va_list args;
  va_start(args, fFormat);
  CString text;
  ZFK_DBFormatC(text, fFormat, args);
  va_end(args);
  mLogFile->SetFPos(mLogFile->GetEOF());
  mLogFile->WriteString(text);
  mLogFile->Flush();
}

int16 CZFKdb::OpenLogFile(const char* fPath) {
  if (mLogFile) return 0;  // an open log file is kept
  std::string folder(fPath ? fPath : "");
  folder.erase(std::min(folder.size(), folder.find_last_of("\\/:")));
  if (!ZFK_CanWriteFolder(folder.c_str())) return errDBCannotWriteLog;
  CFile* file = new (std::nothrow) CFile(fPath);
  if (ZFK_CheckNewObject(file, __FILE__, __LINE__)) return errNewFailed;
  int16 err = file->Create("ttxt", "TEXT");
  if (!err) err = file->Open(3);
  if (!err) err = file->SetEOF(0);
  if (err) {
    delete file;
    return err;
  }
  time_t now = time(nullptr);
  CString stamp(ctime(&now));
  stamp.Trim("\r\n");
  file->Printf(" %s\r\n", stamp.Get());
  file->Flush();
  // The member and the flag are set only after each step has succeeded, so a failed opening leaves
  // the connection without a log file.
  mLogFile = file;
  mFlags |= kDBFlagLogFile;
  return 0;
}

// Takes ownership of fLog and deletes it when a log is already attached. A null argument stands
// for a failed allocation, which lets callers pass the result of new directly.
int16 CZFKdb::AttachDataLog(CZFKdb_DataLog* fLog) {
  if (!fLog) return ZFK_SetLastError(errNewFailed);
  if (mDataLog) {
    delete fLog;
    return errAlreadyAttached;
  }
  mDataLog = fLog;
  return 0;
}

int16 CZFKdb::AttachDebugDataFile(const char* fPath) {
  // Tested before the log is built, since destroying an unused one would still write its empty
  // tree to fPath.
  if (mDataLog) return errAlreadyAttached;
  CZFK_DebugDataArray* log = new (std::nothrow) CZFK_DebugDataArray(fPath, nullptr);
  if (log && !log->IsSound()) {
    delete log;
    log = nullptr;
  }
  int16 err = AttachDataLog(log);
  if (!err) mFlags |= kDBFlagDataArrayLog;
  return err;
}

int16 CZFKdb::AttachSqlDataLog(CZFKdb* fTarget) {
  if (!fTarget) return 0;  // names no open connection: the log stays off
  // The test must precede the constructor, which drops and recreates the two log tables on the
  // target.
  if (mDataLog) return errAlreadyAttached;
  int16 err = AttachDataLog(new (std::nothrow) CZFK_SqlDebugLogDB(fTarget, true));
  if (!err) mFlags |= kDBFlagSqlDataLog;
  return err;
}

int16 CZFKdb::ReadOptionFlags(CString& fOptions) {
  struct FlagKey {
    const char* mKey;
    uint32 mFlag;
  };
  static const FlagKey kNonEmptyKeys[] = {{"UseDebugger", kDBFlagUseDebugger},
                                          {"PrintfCmd", kDBFlagPrintfCmd},
                                          {"PrintfResult", kDBFlagPrintfResult},
                                          {"PrintfError", kDBFlagPrintfError}};
  CString value;
  int16 err = 0;
  ZFK_IniGetValue("ZFK-Setup", "Error", "", value, fOptions);
  if (value.Equals("Alert")) mFlags |= kDBFlagAlert;
  ZFK_IniGetValue("ZFK-Setup", "LogFile", "", value, fOptions);
  if (value.GetLength()) err = OpenLogFile(value.Get());
  ZFK_IniGetValue("ZFK-Setup", "DebugDataArrayFile", "", value, fOptions);
  if (value.GetLength()) err = AttachDebugDataFile(value.Get());
  ZFK_IniGetValue("ZFK-Setup", "DebugDataDB", "", value, fOptions);
  if (value.GetLength()) err = AttachSqlDataLog(FindConnection(value.ToLong()));
  // A non-empty value of whatever content switches these on: PrintfCmd=0 sets the flag just as
  // PrintfCmd=1 does.
  for (const FlagKey& key : kNonEmptyKeys) {
    ZFK_IniGetValue("ZFK-Setup", key.mKey, "", value, fOptions);
    if (value.GetLength()) mFlags |= key.mFlag;
  }
  ZFK_IniGetValue("ODBC-Setup", "DatabaseType", "", value, fOptions);
  if (value.Equals("SybaseServer")) mFlags |= kDBFlagSybaseServer;
  ZFK_IniGetValue("ODBC-Setup", "DatabaseType", "Sybase", value, fOptions);
  if (value.Equals("MSSQL_6")) mFlags |= kDBFlagMSSQL6;
  // Auto is the default, so options without a Commit entry set the auto-commit flag.
  ZFK_IniGetValue("ZFK-Setup", "Commit", "Auto", value, fOptions);
  if (value.Equals("Auto")) mFlags |= kDBFlagAutoCommit;
  return err;
}

int16 CZFKdb::ReadConnectOptions(CString& fOptions) {
  if (!fOptions.GetLength()) {
    mConnectOptions.Clear();
    return 0;
  }
  int16 err = ReadOptionFlags(fOptions);
  mConnectOptions = fOptions;
  mConnectOptions.SetEncoding(fOptions.GetEncoding());
  return err;
}

// Setting mIsCursor keeps the destructor from closing the shared log file. Pending command text is
// copied as well, so text set on the parent but not yet run stands in front of the cursor's first
// statement.
void CZFKdb::CopyFromParent(CZFKdb& fParent) {
  mCmdBuffer = fParent.mCmdBuffer;
  mLogFile = fParent.mLogFile;
  mCurColumn = fParent.mCurColumn;
  mCurRow = fParent.mCurRow;
  mColumnCount = fParent.mColumnCount;
  mRowsFetched = fParent.mRowsFetched;
  mFlags = fParent.mFlags;
  mConnectOptions = fParent.mConnectOptions;
  mIsCursor = 1;
  if (fParent.mDataLog) mDataLog = fParent.mDataLog->NewCursorLog();
}
