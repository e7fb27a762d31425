/*
 * Ties three controls to two branches of the preference tree. The constructor fetches the
 * branches, WAPFillItems loads the controls from them, and WAPUpdateEnabling stores the controls
 * back. Loading and storing use the same keys, so a changed key must be changed in both.
 */
#include "UZFKX_StdPreferences_Tab.h"
#include "UOS_ZFKMain.h"
#include "UZFKX_StdWapTools.h"

namespace {
enum { kCyclePopup = 1, kNotifyCheck = 2, kDebugCheck = 3 };
const int32 kCycleNever = 1;
}  // namespace

CZFKX_StdPreferences_Tab::CZFKX_StdPreferences_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams,
                                                   COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mUpdate(nullptr), mDebug(nullptr), mItemsOK(0) {
  if (COS_ZFKMain* main = ZFK_GetMainApp()) {
    mUpdate = main->GetPrefChild(kPrefUpdateChild);
    mDebug = main->GetPrefChild(kPrefDebugChild);
  }
}

void CZFKX_StdPreferences_Tab::WAPInitialize() {
  mItemsOK = ZFK_WapHasItems(this, {kCyclePopup, kNotifyCheck, kDebugCheck}) ? 1 : 0;
}

void CZFKX_StdPreferences_Tab::WAPFillItems() {
  if (!mItemsOK) return;
  FindItem(kCyclePopup)->LoadValue(mUpdate, kPrefUpdateCycle, kCycleNever);
  FindItem(kNotifyCheck)->LoadValue(mUpdate, kPrefUpdateNotify, 1);
  FindItem(kDebugCheck)->LoadValue(mDebug, kPrefDebugLog, 0);
}

void CZFKX_StdPreferences_Tab::WAPUpdateEnabling() {
  // Both branches stay null without a main application; one missing branch holds back all three
  // stores, not just its own.
  if (!mItemsOK || !mUpdate || !mDebug) return;
  FindItem(kCyclePopup)->StoreValue(mUpdate, kPrefUpdateCycle);
  FindItem(kNotifyCheck)->StoreValue(mUpdate, kPrefUpdateNotify);
  FindItem(kDebugCheck)->StoreValue(mDebug, kPrefDebugLog);
}
