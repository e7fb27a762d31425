#pragma once
// The error list, dialog 30000: the errors and warnings collected during start-up, one row
// each, and a button that copies them to the clipboard as a cell table.
#include "UOS_Dlog.h"

class CZFKX_ErrorListWap : public COS_Dlog {
public:
  CZFKX_ErrorListWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPStart() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;


private:
  CString mCopyText;
};
