#pragma once
// The selection dialog, standard dialog 30004: picks one text from a list or takes a new one
// typed into the edit field. Parameters (pointers, owned by the caller): 0 address of the
// int32 flags (0x2: the texts are UTF-8), 1 the CString value, a cell table whose row 1 cell
// 1 is the current value and whose row 2 holds the entries, one a cell; 2 address of the
// int32 index of the confirm caption in string table 30002; 3 the title (empty: the caption).
// On return row 1 cell 1 holds the chosen text; the value is empty after "Close", and the
// window's close box leaves it as handed in.
#include "UOS_Dlog.h"

class CZFKX_StdSelectWap : public COS_Dlog {
public:
  CZFKX_StdSelectWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  // The confirm button's state once the filling's own changes no longer count as the user's.
  void WAPStart() override { DlogRefresh(); }
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override { return 0; }

  void FillList();
  void TakeValue();

private:
  int16 IsUTF8() const { return (mFlags & 0x2) ? 1 : 0; }
  // The text of column 0 of the selected row (UTF-8 with flag 0x2); empty without selection.
  void SelectedText(CString& fText);
  void StoreValue(CString& fText);

  const char* mTitle2;
  int32 mCaption;
  CString* mValue;
  int32 mFlags;
  int32 mCurrentRow;
  int16 mItemsOK;
};
