#pragma once
// The update-cycle tab, standard dialog 30008: a preferences page with the update-check
// cycle, the new-version notice and the debug-log switch. The values live in the module
// preference tree (children -7 and -5, made when missing) and are written back after every
// event, so they take effect at once.
#include "UOS_Dlog.h"

class CB_LLArray;

enum {
  kPrefUpdateChild = -7, kPrefUpdateCycle = -6, kPrefUpdateNotify = -5,
  kPrefDebugChild = -5, kPrefDebugLog = -4
};

class CZFKX_StdPreferences_Tab : public COS_Dlog {
public:
  CZFKX_StdPreferences_Tab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }

private:
  CB_LLArray* mUpdate;
  CB_LLArray* mDebug;
  int16 mItemsOK;
};
