/*
 * Adds delayed actions to the shared login dialog. Pressing Login or GetDSN only marks the dialog
 * busy and starts a timer; the tick does the work, clears the mark and, after a stored login,
 * closes the dialog. mActionBusy links the steps: it blocks a second press and drives which items
 * are enabled. The data source query uses a temporary client built from the server and port
 * fields, so it leaves the caller's options alone.
 */
#include "UZFKXODBCRouterLoginWap.h"

#include <cstdint>
#include <initializer_list>

#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UZFKLog.h"
#include "UZFKdb_RouterClient.h"

namespace {

enum {
  kUserField = 2, kPasswordField = 4, kDSNField = 6, kServerField = 8, kPortField = 10, kLogoPic = 11,
  kCloseBtn = 12, kLoginBtn = 13, kGetDSNBtn = 14, kWaitCtrl = 15
};
const int32 kActionDelayMs = 1000;
const int32 kSelectUTF8 = 0x2;
const int32 kSelectConfirmOk = 5;     // "Übernehmen" / "Ok"
const int32 kSelectDSNTitle = 13;     // kXZFK_Std_SelectDSN

// Only the data source row has the UTF-8 flag, in line with ChooseDataSource, which reads and sets
// that field as UTF-8.
const DBLoginField kRouterFields[] = {
    {kUserField, kDBLoginUser, "Login", "User", 0},          {kPasswordField, kDBLoginPassword, "Login", "Pass", 0},
    {kDSNField, kDBLoginSource, "ODBC-Setup", "SystemDSN", 1}, {kServerField, kDBLoginServer, "Login", "TCPIP", 0},
    {kPortField, kDBLoginPort, "Login", "Port", 0}};
const DBLoginLayout kRouterLayout = {kCloseBtn, kLoginBtn, kLogoPic, 30000, kRouterFields, 5, 0, 1};

}  // namespace

CZFKXODBCRouterLoginWap::CZFKXODBCRouterLoginWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                                 COS_Dlog* fFather)
    : CZFKXDBLoginWap(fResID, fOpenFlags, fParams, fFather, kRouterLayout), mActionBusy(0), mTimerID(0) {}

void CZFKXODBCRouterLoginWap::WAPFillItems() {
  CZFKXDBLoginWap::WAPFillItems();
  mActionBusy = 0;
}

// Everything but the two delayed buttons goes straight to the base class, so the close button
// cancels without waiting for a tick.
void CZFKXODBCRouterLoginWap::WAPItemHit(int32 fItemID, int32 fValue) {
  if (fItemID != kLoginBtn && fItemID != kGetDSNBtn) {
    CZFKXDBLoginWap::WAPItemHit(fItemID, fValue);
    return;
  }
  if (mActionBusy || !ItemsOK()) return;
  mActionBusy = 1;
  // The item id travels as the timer's argument and comes back in WAPTimer as fTimerID: 13 for
  // Login, 14 for GetDSN. mTimerID is a different number, needed to stop the timer.
  mTimerID = StartTimer(kActionDelayMs, fItemID);
}

void CZFKXODBCRouterLoginWap::WAPTimer(int32 fTimerID) {
  // Stopped before the action, so no further tick can start it again while the selection dialog is
  // open.
  StopTimer(mTimerID);
  if (!mActionBusy) return;
  // Stays -1 unless a login was tried, so choosing a data source never closes the dialog. A failed
  // store leaves it open too, with the buttons usable again.
  int16 stored = -1;
  if (fTimerID == kGetDSNBtn) ChooseDataSource();
  else if (fTimerID == kLoginBtn) stored = StoreLogin();
  mActionBusy = 0;
  if (stored == 0) Close();
}

void CZFKXODBCRouterLoginWap::WAPUpdateEnabling() {
  if (!ItemsOK()) return;
  CString server, port;
  Field(kServerField)->GetText(server);
  Field(kPortField)->GetText(port);
  int16 idle = mActionBusy ? 0 : 1;
  // GetDSN needs both server and port, the only entries ListDataSources sends. With an empty port
  // it is disabled while Login stays enabled.
  FindItem(kGetDSNBtn)->Enable(idle && server.GetLength() && port.GetLength() ? 1 : 0);
  // The base class does not check for this item at start-up, hence the null test.
  if (COS_DlogItem_Uni* wait = FindItem(kWaitCtrl)) wait->Show(mActionBusy);
  for (int32 id : {kUserField, kPasswordField, kDSNField, kServerField, kPortField, kCloseBtn, kLoginBtn})
    FindItem(id)->Enable(idle);
}

int16 CZFKXODBCRouterLoginWap::ListDataSources(CString& fOut) {
  CZFKdb_RouterClient* client = new (std::nothrow) CZFKdb_RouterClient(0);
  if (!client) return errPointerNULL;
  CString server, port, options;
  Field(kServerField)->GetText(server);
  Field(kPortField)->GetText(port);
  ZFK_IniSetValue("Login", "TCPIP", server.Get(), options);
  ZFK_IniSetValue("Login", "Port", port.Get(), options);
  // The encoding is set before the call so that the names the router returns are taken as UTF-8.
  fOut.SetEncoding(kEncodingUTF8);
  int16 err = client->doDBListDataSources(fOut, 3, options);
  ZFK_LogInt32(kLogValueLine, kLogSrcDatabase, __FILE__, __LINE__, "ODBCdb iErr", err);
  delete client;
  return err;
}

void CZFKXODBCRouterLoginWap::ChooseDataSource() {
  CString list;
  ListDataSources(list);   // a router that cannot be reached gives an empty list (reported there)
  CString dsn, selection;
  Field(kDSNField)->GetTextUTF8(dsn);
  // The current source becomes the first row and the router's list follows: with "Sales" in the
  // field the text starts "Sales\r". The same cell is read back below as the choice.
  selection.SetCellAsCString(dsn, 1, 1);
  selection.AppendBytes("\r", 1);
  selection.AppendBytes(list.Get(), list.GetLength());
  CString title;
  COS_StrRes strings;
  if (strings.LoadFromResource(kXZFK_Std_DBStringsID) == 0) strings.GetString(kSelectDSNTitle, title, 1);
  int32 flags = kSelectUTF8;
  COS_DlogMgr* manager = ZFK_GetDlogMgr();
  // The number is passed in a pointer-sized argument; going through intptr_t widens it to that
  // size first.
  void* confirm = reinterpret_cast<void*>(static_cast<intptr_t>(kSelectConfirmOk));
  if (!manager || !manager->OpenDlog(kDlogModal | kDlogFromResource, kZFKXStdSelectDlogID, &flags, &selection,
                                     confirm, title.Get(), nullptr))
    return;   // no selection dialog: the field stays as it was
  CString chosen;
  selection.GetCellAsCString(chosen, 1, 1, 1);
  Field(kDSNField)->SetTextUTF8(chosen);
}
