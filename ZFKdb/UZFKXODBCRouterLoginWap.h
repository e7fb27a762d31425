#pragma once
// The database router's login dialog (30007). It edits a connect-options text (parameter 0)
// and writes the result text (parameter 1): empty when the login was accepted, "false" for
// every other ending (close button or close box). The values entered are remembered in child
// -4 of the module preference tree; the password only in the form the platform's
// data-protection service gives for the current Windows user. Both parameters belong to the
// caller. The GetDSN button asks the router for its data sources.
#include "UOS_Dlog.h"

class CString;

enum {
  kZFKXODBCRouterLoginDlogID = 30007,
  kZFKXDBLoginStringsID = 30007  // its string table: the data-source choice's title
};

// Items of the remembered logins (child -4 of the preference tree).
enum : int32 {
  kDBLoginUser = -3,
  kDBLoginPassword = -2,  // protected with the data-protection service, never readable text
  kDBLoginAlias = -1,
  kDBLoginSource = 0,
  kDBLoginServer = 1,
  kDBLoginPort = 2
};

class CZFKXODBCRouterLoginWap : public COS_Dlog {
public:
  CZFKXODBCRouterLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override;
  void WAPTimer(int32 fTimerID) override;

  int16 StoreLogin();
  void ChooseDataSource();
  int16 ListDataSources(CString& fOut);

private:
  CString* mOptions;  // the caller's
  CString* mResult;   // the caller's
  int16 mBusy;
  int16 mTimerID;
  int16 mItemsOK;
};

// The data-protection form of a password and back (current Windows user); false on failure.
bool ZFK_ProtectText(const char* fText, CString& fOut);
bool ZFK_UnprotectText(const char* fProtected, CString& fOut);
