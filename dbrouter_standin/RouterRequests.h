#pragma once
// The stand-in router's answer to one request tree, on one SQLite database. Calls are
// serialised by the caller (one lock for all connections).
#include <string>

#include "UZFKTypes.h"

class CB_LLArray;
struct sqlite3;

class CRouterRequests {
public:
  // fRequireLogin: every command but login and the data-source list needs a session (TCP);
  // the file exchange has no login step.
  CRouterRequests(sqlite3* fDB, const std::string& fPassword, bool fRequireLogin)
      : mDB(fDB), mPassword(fPassword), mRequireLogin(fRequireLogin) {}

  // A new reply tree the caller owns (never null unless memory is short).
  CB_LLArray* Answer(CB_LLArray& fRequest, int32& fSession);

private:
  void Execute(CB_LLArray& fRequest, CB_LLArray& fReply);
  void ListTables(CB_LLArray& fReply);
  void ListColumns(CB_LLArray& fRequest, CB_LLArray& fReply);
  void EndTransaction(const char* fSql, CB_LLArray& fReply);
  void SetError(CB_LLArray& fReply, int32 fCode, const char* fText);

  sqlite3* mDB;
  std::string mPassword;
  bool mRequireLogin;
  int32 mNextSession = 17;
};
