/*
 * Decides whether start-up may go on when the process lacks administrator rights. The rights check
 * runs through a replaceable function pointer, by default the token query. Only when it answers 0
 * is the modal warning opened, and the user's choice comes back through the address of a local
 * int16 passed as dialog parameter 0.
 */
#include "UZFKXAdminRightsWarnWap.h"
#include "UOS_DlogMgr.h"
#include "UZFKX_StdWapTools.h"

namespace {

enum { kContinueBtn = 2, kCancelBtn = 3, kLockPic = 4 };

int16 TokenSaysAdmin() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                  elevation.TokenIsElevated;
  CloseHandle(token);
  if (elevated) return 1;
  // A token that is not elevated can still carry an enabled administrators group, so membership is
  // the second test; with a null token CheckTokenMembership looks at the caller's own.
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  BOOL member = FALSE;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
    FreeSid(admins);
  }
  return member ? 1 : 0;
}

ZFK_AdminRightsQuery gQuery = TokenSaysAdmin;

}  // namespace

int16 ZFK_HasAdminRights() { return gQuery(); }

ZFK_AdminRightsQuery ZFK_SetAdminRightsQuery(ZFK_AdminRightsQuery fQuery) {
  ZFK_AdminRightsQuery previous = gQuery;
  gQuery = fQuery ? fQuery : TokenSaysAdmin;
  return previous;
}

int16 ZFK_CheckAdminRights() {
  if (ZFK_HasAdminRights()) return 1;
  // Preset to 0 because the close box writes nothing: closing the warning, or having no dialog
  // manager, counts as a refusal.
  int16 answer = 0;
  if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) mgr->OpenDlog(kDlogModal | kDlogFromResource, kZFKX_AdminWarnDlogID, &answer, nullptr);
  return answer;
}

CZFKXAdminRightsWarnWap::CZFKXAdminRightsWarnWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                                 COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mAnswer(fParams ? static_cast<int16*>(fParams->Param(0)) : nullptr) {}

void CZFKXAdminRightsWarnWap::WAPInitialize() {
  if (ZFK_WapHasItems(this, {kContinueBtn, kCancelBtn, kLockPic})) ZFK_WapSetBitmap(this, kLockPic, 30004);
}

void CZFKXAdminRightsWarnWap::WAPItemHit(int32 fItemID, int32) {
  if (fItemID != kContinueBtn && fItemID != kCancelBtn) return;
  if (mAnswer) *mAnswer = (fItemID == kContinueBtn) ? 1 : 0;
  Close();
}
