/*
 * Lets the user pick an entry or type a new one, using a single cell table for input and output.
 * FillList reads the current value and the entries from it, and the confirm button writes the
 * typed text or else the selected row back into the first cell. mCurrentRow remembers the row that
 * matched at the start, which decides whether confirming would change anything. With flag 0x2
 * texts pass through wide strings on their way to and from the list.
 */
#include "UZFKX_StdSelectWap.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UZFKX_StdUmbenennenWap.h"
#include "UZFKX_StdWapTools.h"
#include "UWString.h"

namespace {
enum { kList = 1, kNewEdit = 2, kCloseBtn = 3, kOkBtn = 4, kLogoPic = 5 };
}  // namespace

CZFKX_StdSelectWap::CZFKX_StdSelectWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mTitle2(""), mCaption(0), mValue(nullptr), mFlags(0),
      mCurrentRow(-1), mItemsOK(0) {
  if (!fParams) return;
  if (const char* title = static_cast<const char*>(fParams->Param(3))) mTitle2 = title;
  // The caption index comes by address: a parameter list ends at its first null entry.
  if (int32* caption = static_cast<int32*>(fParams->Param(2))) mCaption = *caption;
  mValue = static_cast<CString*>(fParams->Param(1));
  if (int32* flags = static_cast<int32*>(fParams->Param(0))) mFlags = *flags;
}

void CZFKX_StdSelectWap::WAPInitialize() {
  mItemsOK = ZFK_WapHasItems(this, {kList, kNewEdit, kCloseBtn, kOkBtn, kLogoPic}) ? 1 : 0;
  if (mItemsOK) ZFK_WapSetBitmap(this, kLogoPic, 30008);
}

void CZFKX_StdSelectWap::WAPFillItems() {
  if (!mItemsOK) return;
  CString caption;
  ZFK_WapString(caption, kZFKX_StdCaptionsID, mCaption);
  if (!caption.IsNil()) ZFK_WapItem<COS_DlogItem_Uni_Btn>(this, kOkBtn)->SetTitle(caption.Get());
  // The confirm caption doubles as the window title when the caller gave none.
  if (*mTitle2) SetTitle(mTitle2);
  else SetTitle(caption.Get());
  FillList();
}

void CZFKX_StdSelectWap::FillList() {
  auto* list = ZFK_WapItem<COS_DlogItem_Uni_List>(this, kList);
  auto* edit = ZFK_WapItem<COS_DlogItem_Uni_Edit>(this, kNewEdit);
  CString current, entries;
  if (mValue) {
    mValue->GetCellAsCString(current, 1, 1, 1);
    // The entries are copied out as a table of their own, so the loop below addresses them as row
    // 1.
    if (mValue->CountRows() >= 2) mValue->GetRow(entries, 2);
  }
  mCurrentRow = -1;
  int32 count = entries.IsNil() ? 0 : entries.CountColumns(1);
  for (int32 cell = 1; cell <= count; ++cell) {
    CString text;
    entries.GetCellAsCString(text, cell, 1, 1);
    // Empty cells get no row, so cell and row numbers can part: the cells A, empty, B become rows
    // 0 and 1. This is why mCurrentRow takes the row InsertRow gave.
    if (text.IsNil()) continue;
    int32 row = list->InsertRow(list->GetRowCount());
    if (row < 0) continue;
    if (IsUTF8()) {
      CWString wide;
      wide->AssignUTF8(text.Get());
      list->SetCellTextW(wide, 0, row);
    } else {
      list->SetCellText(text.Get(), 0, row);
    }
    // Compares byte for byte, so case matters; among equal entries the first is selected.
    if (mCurrentRow < 0 && strcmp(text.Get(), current.Get()) == 0) mCurrentRow = row;
  }
  // A current value found in the list leaves the edit field empty, because TakeValue prefers typed
  // text and would otherwise ignore a newly selected row.
  if (mCurrentRow >= 0) {
    list->SelectOnlyRow(mCurrentRow, 1);
    edit->SetText("");
  } else if (IsUTF8()) {
    edit->SetTextUTF8(current);
  } else {
    edit->SetText(current.Get());
  }
}

void CZFKX_StdSelectWap::SelectedText(CString& fText) {
  fText.Clear();
  auto* list = ZFK_WapItem<COS_DlogItem_Uni_List>(this, kList);
  int32 row = list->FirstSelectedRow();
  if (row < 0) return;
  if (!IsUTF8()) {
    list->GetCellText(fText, 0, row);
    return;
  }
  CWString wide;
  list->GetCellTextW(wide, 0, row);
  fText.Assign(wide.GetUTF8());
}

void CZFKX_StdSelectWap::StoreValue(CString& fText) {
  // Replaces only the first cell; the entries in row 2 stay in the caller's table.
  if (mValue) mValue->SetCell(fText.Get(), 1, 1, 1);
}

void CZFKX_StdSelectWap::TakeValue() {
  CString value;
  auto* edit = ZFK_WapItem<COS_DlogItem_Uni_Edit>(this, kNewEdit);
  if (IsUTF8()) edit->GetTextUTF8(value);
  else edit->GetText(value);
  // Typed text goes before the selection; with neither, an empty value is stored.
  if (value.IsNil()) SelectedText(value);
  StoreValue(value);
}

void CZFKX_StdSelectWap::WAPItemHit(int32 fItemID, int32 fValue) {
  if (!mItemsOK) return;
  if (fItemID == kList && fValue == 1) {
    CString value;
    SelectedText(value);
    StoreValue(value);
    Close();
  } else if (fItemID == kCloseBtn) {
    // Clears the whole table, entries included, not just the chosen value.
    if (mValue) mValue->Clear();
    Close();
  } else if (fItemID == kOkBtn) {
    TakeValue();
    Close();
  }
}

void CZFKX_StdSelectWap::WAPUpdateEnabling() {
  if (!mItemsOK) return;
  auto* list = ZFK_WapItem<COS_DlogItem_Uni_List>(this, kList);
  // Confirming stays disabled until a field is changed or the selection moves off the starting
  // row.
  bool untouched = !IsChanged() && list->FirstSelectedRow() == mCurrentRow;
  FindItem(kOkBtn)->Enable(untouched ? 0 : 1);
}
