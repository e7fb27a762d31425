#pragma once
// The database router's login dialog (30007), the one the router client opens before a login.
// Besides the shared login fields it asks the router for its data sources (GetDSN) and offers
// them in the selection dialog. Login and GetDSN run on the next tick of a one-second dialog
// timer, so the busy line and the disabled fields show before the router is asked.
#include "UZFKXDBLoginWap.h"

class CZFKXODBCRouterLoginWap : public CZFKXDBLoginWap {
public:
  CZFKXODBCRouterLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  void WAPTimer(int32 fTimerID) override;

  // Asks the router for its data sources and lets the user pick one into the system DSN field.
  void ChooseDataSource();
  // The router's data sources (UTF-8 cell row) through a connection of its own to the router
  // named by the server and port fields; 0 or the router client's error.
  int16 ListDataSources(CString& fOut);

private:
  int16 mActionBusy;    // a button's action waits for its tick or runs
  int16 mTimerID;
};
