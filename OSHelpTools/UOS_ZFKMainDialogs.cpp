// The application object's ties to the dialog engine: showing the start-up errors, dialogs in
// host panels, and closing every dialog at shutdown.
#include <vector>

#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_ZFKMain.h"
#include "UWinAppMain.h"

int16 COS_ZFKMain::ShowStartupErrors() {
  if (CountErrors(kZFKErrorKindError) + CountErrors(kZFKErrorKindWarning) == 0) return 0;
  mDlogMgr.OpenDlog(66, kZFKX_ErrorListDlogID, nullptr);
  return 1;
}

COS_DlogOwner* COS_ZFKMain::OpenDialogInWindow(HWND fParent, int32 fResID, int32 fOpenFlags, int32) {
  COS_Dlog* dlog = mDlogMgr.OpenDlog(fOpenFlags | 0x1000, fResID, (void*)fParent, nullptr);
  // A dialog that has ended (a modal one) leaves nothing in the window to own.
  return dlog && dlog != ZFK_DlogEnded() ? static_cast<COS_DlogOwner*>(dlog) : nullptr;
}

void COS_ZFKMain::Shutdown() {
  IOS_Application* host = GetHostApplication(0);
  if (host && host->GetHostKind() != kHostKindStandalone) CWinAppMain::UnhookMessages();
  if (!ZFK_GetMainApp()) return;
  // The manager's list changes while dialogs close: walk a copy of it.
  std::vector<COS_Dlog*> open;
  for (CB_LLItem* item = mDlogMgr.GetFirst(); item; item = item->GetNext()) open.push_back(static_cast<COS_Dlog*>(item));
  for (COS_Dlog* dlog : open) dlog->Close();
  Exit(0);
  delete this;
  ZFK_SetMainApp(nullptr);
}
