#pragma once
// The administrator-rights warning, standard dialog 30011: tells the user the software needs
// administrator rights; "Continue" writes 1, "Cancel" 0 through the caller's int16 answer
// (parameter 0); the close box leaves the caller's value. The rights themselves are read from
// the process token.
#include "UOS_Dlog.h"

class CZFKXAdminRightsWarnWap : public COS_Dlog {
public:
  CZFKXAdminRightsWarnWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override { MessageBeep(0xFFFFFFFF); }
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }

private:
  int16* mAnswer;
};

// 1 when the process token belongs to the administrators group (or is elevated), else 0.
int16 ZFK_HasAdminRights();
// Test seam: replaces the token query (null restores it); answers the one it replaced.
typedef int16 (*ZFK_AdminRightsQuery)();
ZFK_AdminRightsQuery ZFK_SetAdminRightsQuery(ZFK_AdminRightsQuery fQuery);
// 1 when the process has the rights or the user chose to continue without them (warning 30011
// shown modally), 0 when the user cancelled or closed the warning.
int16 ZFK_CheckAdminRights();
