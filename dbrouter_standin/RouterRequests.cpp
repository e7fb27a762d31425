/*
 * Turns one request tree into one reply tree, working on a single SQLite connection. Answer takes
 * the command number from item 10 and the caller's session from item 11, checks the login, and
 * passes the reply to a private method that fills it. Item 20 of the reply carries the error code,
 * 0 for success, and item 21 its text; results go into items 22 and 200. An open transaction
 * belongs to the connection, not to a session, and the session counter has no lock of its own, so
 * two calls must not overlap.
 */
#include "RouterRequests.h"

#include <cstring>

#include "UB_LLArray.h"
#include "UOS_Handle.h"
#include "sqlite3.h"

namespace {

enum : int32 {
  kErrNotLoggedIn = 30001,
  kErrBadPassword = 28000,
  kErrUnknownCommand = 30002,
  kErrTwoStatements = 30003
};

bool OnlyBlanks(const char* fText) {
  // The end of the text is tested first because strchr would also find the terminating zero. A
  // null text counts as blank; "; \n" passes, while "; SELECT 1" stops at the S.
  while (fText && *fText) {
    if (!strchr(" \t\r\n;", *fText)) return false;
    ++fText;
  }
  return true;
}

// Binds the request's items 600 in order: texts as text, byte blocks as blobs.
int BindParameters(sqlite3_stmt* fStatement, CB_LLArray& fRequest) {
  int index = 0;
  for (CB_LLItem* at = fRequest.GetFirst(); at; at = at->GetNext()) {
    auto* item = static_cast<CB_LLArrayItem*>(at);
    if (item->GetID() != 600) continue;
    // SQLite numbers parameters from 1, and items with other IDs use up no number: items 600, 400,
    // 600 bind parameters 1 and 2.
    ++index;
    int rc;
    if (item->GetType() == kLLType_CString) {
      CString* text = static_cast<CString*>(item->GetValue()->GetData());
      rc = sqlite3_bind_text(fStatement, index, text->Get(), text->GetLength(), SQLITE_TRANSIENT);
    } else {
      COS_Handle* block = &static_cast<CStreamHandle*>(item->GetValue()->GetData())->GetHandle();
      static const char kEmpty = 0;
      // A null pointer would bind SQL NULL, so an empty block passes the address of a static byte
      // with length 0 and arrives as an empty blob.
      rc = sqlite3_bind_blob(fStatement, index, block && block->GetSize() ? block->GetData() : &kEmpty,
                             block ? block->GetSize() : 0, SQLITE_TRANSIENT);
    }
    // More items than the statement has parameters ends here with SQLITE_RANGE; parameters without
    // an item stay NULL.
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void AddColumnNames(sqlite3_stmt* fStatement, CB_LLArray& fRows) {
  CB_LLArray* names = fRows.AddCB_LLArray(100, 0);
  for (int c = 0; names && c < sqlite3_column_count(fStatement); ++c)
    names->AddCString(c + 1, sqlite3_column_name(fStatement, c));
}

void AddRow(sqlite3_stmt* fStatement, CB_LLArray& fRows, int32 fRow, CB_LLArray& fReply, bool& fBlobSent) {
  // fRow counts from 1, so the first row gets ID 400000 and the third 400002.
  CB_LLArray* row = fRows.AddCB_LLArray(400000 + fRow - 1, 0);
  for (int c = 0; row && c < sqlite3_column_count(fStatement); ++c) {
    // The bytes are fetched before their size, since the size belongs to the form last asked for.
    // NULL gives a null pointer and leaves the text empty.
    const char* bytes = static_cast<const char*>(sqlite3_column_blob(fStatement, c));
    int size = sqlite3_column_bytes(fStatement, c);
    CString* value = row->AddCStringItem(c + 1, "");
    if (value && bytes) value->AppendBytes(bytes, size);
    // Execute keeps this flag across the rows, so just the first blob of the whole result is also
    // sent as item 22.
    if (!fBlobSent && sqlite3_column_type(fStatement, c) == SQLITE_BLOB) {
      COS_DisposeHandle block;
      if (size == 0 || block.SetFromBytes(bytes, size)) fReply.AddStreamHandle(22, block);
      fBlobSent = true;
    }
  }
}

// Steps the statement and replies the first column of its rows as one text, each ended by a
// return (item 22), as the router's name lists are; the statement is finalized.
void ReplyNames(sqlite3_stmt* fStatement, CB_LLArray& fReply) {
  CString list;
  // A null statement skips the loop, and sqlite3_finalize accepts null, so the reply then holds an
  // empty list. Tables a and b give "a\rb\r".
  while (fStatement && sqlite3_step(fStatement) == SQLITE_ROW) {
    list.Append(reinterpret_cast<const char*>(sqlite3_column_text(fStatement, 0)));
    list.Append("\r");
  }
  sqlite3_finalize(fStatement);
  fReply.AddCString(22, list.Get());
}

}  // namespace

void CRouterRequests::SetError(CB_LLArray& fReply, int32 fCode, const char* fText) {
  // Answer has put item 20 in as 0 before any command runs, so the code is set here, not added a
  // second time.
  fReply.SetInt32(20, fCode);
  fReply.SetCStringText(21, fText ? fText : "");
}

CB_LLArray* CRouterRequests::Answer(CB_LLArray& fRequest, int32& fSession) {
  CB_LLArray* reply = new CB_LLArray();
  reply->AddInt32(20, 0);
  int32 command = fRequest.GetValue<int32>(10, 0);
  int32 session = fRequest.GetValue<int32>(11, 0);
  // fSession belongs to the connection and is 0 until its login. A connection that was given 17
  // and sends 18 is refused, even if 18 is in use elsewhere.
  if (mRequireLogin && command != 1 && command != 10 && (!fSession || session != fSession)) {
    SetError(*reply, kErrNotLoggedIn, "not logged in");
    return reply;
  }
  switch (command) {
    case 1:
      // With no password configured, any login is accepted.
      if (!mPassword.empty() && mPassword != fRequest.GetCStringText(201)) {
        SetError(*reply, kErrBadPassword, "login refused");
        break;
      }
      fSession = mNextSession++;
      reply->AddInt32(0, fSession);
      break;
    case 2: fSession = 0; break;
    case 5: EndTransaction("COMMIT", *reply); break;
    case 6: EndTransaction("ROLLBACK", *reply); break;
    case 7: Execute(fRequest, *reply); break;
    case 8: ListTables(*reply); break;
    case 9: ListColumns(fRequest, *reply); break;
    case 10: reply->AddCString(22, "StandinDSN\tOtherDSN"); break;
    default: SetError(*reply, kErrUnknownCommand, "unknown command"); break;
  }
  return reply;
}

void CRouterRequests::EndTransaction(const char* fSql, CB_LLArray& fReply) {
  // Nothing here issues a BEGIN itself; one arrives as ordinary SQL through Execute.
  if (sqlite3_get_autocommit(mDB)) return;  // nothing open: nothing to end
  if (sqlite3_exec(mDB, fSql, nullptr, nullptr, nullptr) != SQLITE_OK)
    SetError(fReply, sqlite3_errcode(mDB), sqlite3_errmsg(mDB));
}

void CRouterRequests::Execute(CB_LLArray& fRequest, CB_LLArray& fReply) {
  const char* sql = fRequest.GetCStringText(400);
  // The marker is no SQL, so its 8 characters are skipped before the text is compiled.
  if (strncmp(sql, "__BLOB__", 8) == 0) sql += 8;
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(mDB, sql, -1, &statement, &tail);
  // The compile call stops after the first statement and leaves tail behind it; anything there but
  // blanks and semicolons refuses the request before a step is run.
  if (rc == SQLITE_OK && !OnlyBlanks(tail)) {
    sqlite3_finalize(statement);
    SetError(fReply, kErrTwoStatements, "one statement per request");
    return;
  }
  if (rc == SQLITE_OK && statement) rc = BindParameters(statement, fRequest);
  // Empty SQL compiles without an error but yields no statement, hence the second test and the
  // separate code for it.
  if (rc != SQLITE_OK || !statement) {
    SetError(fReply, rc == SQLITE_OK ? kErrUnknownCommand : sqlite3_errcode(mDB), sqlite3_errmsg(mDB));
    sqlite3_finalize(statement);
    return;
  }
  CB_LLArray* rows = sqlite3_column_count(statement) ? fReply.AddCB_LLArray(200, 0) : nullptr;
  if (rows) AddColumnNames(statement, *rows);
  int32 count = 0;
  bool blobSent = false;
  // A statement without result columns does its work in this loop too: its first step normally
  // answers SQLITE_DONE.
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    if (rows) AddRow(statement, *rows, ++count, fReply, blobSent);
  if (rc != SQLITE_DONE) SetError(fReply, sqlite3_errcode(mDB), sqlite3_errmsg(mDB));
  if (rows) {
    rows->AddInt32(201, count);
    rows->AddInt32(202, count);
    rows->AddInt32(203, sqlite3_column_count(statement));
  }
  sqlite3_finalize(statement);
}

void CRouterRequests::ListTables(CB_LLArray& fReply) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(mDB, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement, nullptr);
  ReplyNames(statement, fReply);
}

void CRouterRequests::ListColumns(CB_LLArray& fRequest, CB_LLArray& fReply) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(mDB, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr);
  // The table name is bound as a value, so a name with blanks or quotes needs no escaping.
  sqlite3_bind_text(statement, 1, fRequest.GetCStringText(500), -1, SQLITE_TRANSIENT);
  ReplyNames(statement, fReply);
}
