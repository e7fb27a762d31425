#pragma once
// The rename dialog, standard dialog 30001: asks for one line of text under a label, with a
// confirm button whose caption comes from string table 30002 and a cancel button. ZFK_AskText
// opens it. Parameters (pointers, owned by the caller): 0 address of the int32 flags (0x2
// title and text are UTF-8, 0x400 the answer is read as UTF-8), 1 the CString text (in and
// out; empty after cancel), 2 address of the int32 caption index, 3 the title (empty: the
// caption), 4 the label (null or empty keeps "Name"), 5 optional address of the int16 result
// (0 from the start, 1 after confirm).
#include "UOS_Dlog.h"
#include "UStringTools.h"  // the flags

enum { kZFKX_StdCaptionsID = 30002 };   // string table XSTR 30002: button captions

class CZFKX_StdUmbenennenWap : public COS_Dlog {
public:
  CZFKX_StdUmbenennenWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }

private:
  int32 mFlags;
  const char* mAskTitle;
  int32 mCaption;
  CString* mText;
  const char* mLabel;
  int16* mResult;
  int16 mItemsOK;
};
