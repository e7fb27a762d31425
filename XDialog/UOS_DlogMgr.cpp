/*
 * Opens, finds, addresses and closes dialogs through one linked list of controllers. An open call
 * turns its variable arguments into a parameter object, has CreateDlog pick the controller class
 * for the resource id and then calls the controller's Open. Closing one dialog may delete others,
 * and a modeless one may be gone before its open call returns, so pointers kept across such calls
 * are looked up in the list before they are used.
 */
#include "UOS_DlogMgr.h"
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_ErrorListWap.h"
#include "UZFKX_StdUmbenennenWap.h"
#include "UZFKX_StdSelectWap.h"
#include "UZFKX_StdPreferences_Tab.h"
#include "UZFKXAdminRightsWarnWap.h"
#include "UZFKX_StdUeberWap.h"
#include "UZFKX_StdUeberVersion_Tab.h"
#include "UZFKXDBLoginWap.h"
#include "UB_SlotPool.h"
#include "UOS_ZFKMain.h"
#include "UZFKTrace.h"
#include <vector>

namespace {
const int32 kMaxParams = 30;
}

COS_Dlog* ZFK_DlogEnded() {
  static char ended;   // an address no controller can have
  return reinterpret_cast<COS_Dlog*>(&ended);
}

COS_DlogMgr* ZFK_GetDlogMgr() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  return main ? &main->GetDlogMgr() : nullptr;
}

COS_DlogMgr::COS_DlogMgr() : mActivationCounter(0) {}

COS_DlogMgr::~COS_DlogMgr() {
  // Close every dialog still open, first to last (closing a dialog may take its pages along);
  // whatever stays linked is deleted with the list.
  std::vector<COS_Dlog*> open;
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext()) open.push_back(static_cast<COS_Dlog*>(it));
  // A pointer may be stale by its turn; the search compares addresses only, and Close is called
  // just for a dialog that is still linked.
  for (COS_Dlog* d : open) {
    bool linked = false;
    for (CB_LLItem* it = GetFirst(); it && !linked; it = it->GetNext()) linked = (it == d);
    if (linked) d->Close();
  }
}

COS_Dlog_Paras* COS_DlogMgr::MakeParams(va_list fArgs) {
  COS_Dlog_Paras* params = new (std::nothrow) COS_Dlog_Paras();
  if (!params) return nullptr;
  va_list args;
  va_copy(args, fArgs);
  for (int32 n = 0;; ++n) {
    // Each argument is read as a pointer, so a number must be passed by its address, as Alert does
    // with &kind, and a null in the middle ends the list early.
    void* p = va_arg(args, void*);
    if (!p) break;
    // n pointers have been taken so far: 30 and a closing null pass without a report, while a 31st
    // pointer is reported and dropped and the first 30 are kept.
    if (n == kMaxParams) {
      ZFK_ReportError(__FILE__, __LINE__, "PARAMETER COUNT OUT IF RANGE");
      break;
    }
    params->AddParam(p);
  }
  va_end(args);
  return params;
}

COS_Dlog* COS_DlogMgr::CreateDlog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) {
  COS_Dlog* dlog = nullptr;
  // The application object is asked first, so it can put its own class in place of a standard
  // dialog; the switch runs only when it answers null.
  if (COS_ZFKMain* main = ZFK_GetMainApp()) dlog = main->NewDialog(fFather, fOpenFlags, fResID, fParams);
  if (!dlog) {
    switch (fResID) {
      case kZFKX_ErrorListDlogID:
        dlog = new (std::nothrow) CZFKX_ErrorListWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_StdMsgDlogID:
        dlog = new (std::nothrow) CZFKX_StdMsgWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AskTextDlogID:
        dlog = new (std::nothrow) CZFKX_StdUmbenennenWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_SelectDlogID:
        dlog = new (std::nothrow) CZFKX_StdSelectWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_PreferencesTabID:
        dlog = new (std::nothrow) CZFKX_StdPreferences_Tab(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AdminWarnDlogID:
        dlog = new (std::nothrow) CZFKXAdminRightsWarnWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AboutDlogID:
        dlog = new (std::nothrow) CZFKX_StdUeberWap(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AboutVersionPageID:
        dlog = new (std::nothrow) CZFKX_StdUeberVersion_Tab(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AboutVideoPageID:
        dlog = new (std::nothrow) CZFKX_StdUeberVideoLogo_Tab(fResID, fOpenFlags, fParams, fFather);
        break;
      case kZFKX_AboutPicturePageID:
        dlog = new (std::nothrow) CZFKX_StdUeberPicLogo_Tab(fResID, fOpenFlags, fParams, fFather);
        break;
      default:
        // An id not listed above is offered to the login dialog factory; if that answers null too,
        // id 123 is traced as "Dlog 123 nicht vorhanden."
        dlog = ZFKdb_NewLoginDlog(fResID, fOpenFlags, fParams, fFather);
        break;
    }
  }
  if (!dlog) {
    CString text;
    text.Format("Dlog %ld nicht vorhanden.", static_cast<long>(fResID));
    ZFK_TraceInfo(text.Get(), __FILE__, __LINE__);
    return nullptr;
  }
  return dlog;
}

COS_Dlog* COS_DlogMgr::OpenDlogV(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, va_list fArgs,
                                 COS_DlogItem_Uni* fParentItem) {
  COS_Dlog_Paras* params = MakeParams(fArgs);
  COS_Dlog* dlog = CreateDlog(fFather, fOpenFlags, fResID, params);
  // Without a controller the parameters still belong to this function. Past this point it no
  // longer deletes them, even when construction or Open has failed.
  if (!dlog) {
    delete params;
    return nullptr;
  }
  if (dlog->mConstructFailed) {
    ZFK_SetLastError(errConstructFailed);
    delete dlog;
    return nullptr;
  }
  int16 err = dlog->Open(fResID, fOpenFlags, fParentItem);
  if (err) {
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    ZFK_SetLastError(err);
    delete dlog;
    return nullptr;
  }
  // A modal dialog has ended and is gone, and with it what it made by the ten thousand (the
  // tool's records and candidates): the slot pool gives their memory back to the system. A
  // modeless one may have closed itself while it was made (it is then no longer in the list,
  // which every controller leaves when deleted).
  if (fOpenFlags & kDlogModal) {
    CB_SlotPool::Trim();
    return ZFK_DlogEnded();
  }
  return Contains(dlog) ? dlog : ZFK_DlogEnded();
}

// Compares addresses without reading through fDlog, so it may be asked about a controller that has
// been deleted.
bool COS_DlogMgr::Contains(COS_Dlog* fDlog) {
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext())
    if (it == fDlog) return true;
  return false;
}

COS_Dlog* COS_DlogMgr::OpenDlog(int32 fOpenFlags, int32 fResID, ...) {
  va_list args;
  va_start(args, fResID);
  COS_Dlog* dlog = OpenDlogV(nullptr, fOpenFlags, fResID, args, nullptr);
  va_end(args);
  return dlog;
}

COS_Dlog* COS_DlogMgr::OpenChildDlog(COS_DlogItem_Uni* fParentItem, int32 fOpenFlags, int32 fResID, ...) {
  va_list args;
  va_start(args, fResID);
  COS_Dlog* dlog = OpenDlogV(fParentItem ? fParentItem->GetDlog() : nullptr, fOpenFlags, fResID, args, fParentItem);
  va_end(args);
  return dlog;
}

COS_Dlog* COS_DlogMgr::FindDlogByWindow(HWND fWindow) {
  for (CB_LLItem* it = GetLast(); it; it = it->GetPrev()) {
    COS_Dlog* d = static_cast<COS_Dlog*>(it);
    if (d->GetHwnd() == fWindow) return d;
  }
  return nullptr;
}

COS_Dlog* COS_DlogMgr::FindFirstDlogByWindow(HWND fWindow) {
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext()) {
    COS_Dlog* d = static_cast<COS_Dlog*>(it);
    if (d->GetHwnd() == fWindow) return d;
  }
  return nullptr;
}

COS_Dlog* COS_DlogMgr::FindDlogByResID(int32 fResID) {
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext()) {
    COS_Dlog* d = static_cast<COS_Dlog*>(it);
    if (d->GetResID() == fResID) return d;
  }
  return nullptr;
}

void COS_DlogMgr::StampDlog(COS_Dlog* fDlog) {
  // Counts up before storing, so the first stamp is 1 and a higher one means activated later.
  if (fDlog) fDlog->SetActivation(++mActivationCounter);
}

COS_Dlog* COS_DlogMgr::GetFrontDlog() {
  COS_Dlog* front = nullptr;
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext()) {
    COS_Dlog* d = static_cast<COS_Dlog*>(it);
    if (!front || d->GetActivation() >= front->GetActivation()) front = d;
  }
  if (front) {
    // Several controllers can share a window. With stamp 5 on the older and 7 on the newer one of
    // the same window, the loop picks the newer and this step answers the older.
    if (COS_Dlog* oldest = FindFirstDlogByWindow(front->GetHwnd())) front = oldest;
  }
  return front;
}

int16 COS_DlogMgr::CloseDlog(COS_Dlog* fDlog, int32 fResult) {
  if (!fDlog) return 0;
  // Only the result 1 asks the dialog, and its answer replaces the result; other codes close
  // without asking.
  if (fResult == 1) fResult = fDlog->WAPCloseRequest();
  if (fResult == kCloseRefused) return errUserCancelled;
  // Has to come before Close, after which the controller may no longer exist.
  fDlog->WAPClosed(fResult);
  return fDlog->Close();
}

// The dialogs that close with all are taken first and each is closed once: a close may end
// others (a page ends its father's dialog), and one asked for while the dialog handles an event
// waits for the event's end, the dialog staying in the list until then.
int16 COS_DlogMgr::CloseAllDlogs(int32 fResult) {
  std::vector<COS_Dlog*> closing;
  for (CB_LLItem* it = GetFirst(); it; it = it->GetNext())
    if (static_cast<COS_Dlog*>(it)->CloseWithAll() == 1) closing.push_back(static_cast<COS_Dlog*>(it));
  // Stops at the first refusal: of A, B and C with B refusing, A has been closed and C is not
  // asked. Other errors of a close are passed over.
  for (COS_Dlog* d : closing)
    if (Contains(d) && CloseDlog(d, fResult) == errUserCancelled) return errUserCancelled;
  return 0;
}

int16 COS_DlogMgr::SendDlogParamsV(COS_Dlog* fDlog, int32 fCode, int32 fValue, va_list fArgs) {
  COS_Dlog* dlog = fDlog ? fDlog : GetFrontDlog();
  if (!dlog) return errPointerNULL;
  COS_Dlog_Paras* params = MakeParams(fArgs);
  // The parameters are deleted right after this call, so the receiver must not keep the pointer.
  dlog->ReceiveParams(fCode, fValue, params);
  delete params;
  return 0;
}

int16 COS_DlogMgr::SendDlogParams(COS_Dlog* fDlog, int32 fCode, int32 fValue, ...) {
  va_list args;
  va_start(args, fValue);
  int16 err = SendDlogParamsV(fDlog, fCode, fValue, args);
  va_end(args);
  if (err) ZFK_TraceErrCode(err, __FILE__, __LINE__);
  return err;
}

int32 COS_DlogMgr::Alert(int32 fKind, const char* fText, const char* fTitle) {
  int32 kind = fKind;
  // Stays 0 also when the dialog cannot be opened. The dialog may write to this local because a
  // modal open returns only after it has ended.
  int32 result = 0;
  // A null title or text becomes an empty string, since a null would end the parameter list before
  // &result.
  OpenDlog(kDlogModal | kDlogFromResource, kZFKX_StdMsgDlogID, &kind, fTitle ? fTitle : "",
           fText ? fText : "", &result, nullptr);
  return result;
}
