/*
 * Reads and changes dialog items by id, so the pages that call it handle neither item pointers nor
 * casts. Each accessor looks the item up in the dialog first; those that need a certain kind go
 * through one checked cast, the others use calls that the common item class has. A null dialog, an
 * unknown id or an item of the wrong kind ends in a neutral result: nothing done, 0, an empty
 * text, or -1 for popups.
 */
#include "UCfgItems.h"

#include "IOS_Application.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_W2K_Simple.h"
#include "UZFKObject.h"
#include "UWString.h"

namespace {

// The item with that id when it is of that kind; null otherwise.
template <class T> T* ItemOfType(COS_Dlog* fDlog, int32 fItemID, int32 fType) {
  COS_DlogItem_Uni* item = fDlog ? fDlog->FindItem(fItemID) : nullptr;
  // static_cast checks nothing itself, so the type test must come first. Each caller pairs T with
  // fType by hand; a wrong pair would still compile.
  return (item && item->GetType() == fType) ? static_cast<T*>(item) : nullptr;
}

}  // namespace

int16 CfgChecked(COS_Dlog* fDlog, int32 fItemID) {
  auto* box = ItemOfType<COS_DlogItem_Uni_Check>(fDlog, fItemID, kItemCheck);
  return box ? box->GetChecked() : int16(0);
}

void CfgSetChecked(COS_Dlog* fDlog, int32 fItemID, int16 fOn) {
  if (auto* box = ItemOfType<COS_DlogItem_Uni_Check>(fDlog, fItemID, kItemCheck)) box->SetChecked(fOn ? 1 : 0);
}

void CfgEnable(COS_Dlog* fDlog, int32 fItemID, bool fOn) {
  if (COS_DlogItem_Uni* item = fDlog ? fDlog->FindItem(fItemID) : nullptr) item->Enable(fOn ? 1 : 0);
}

void CfgShow(COS_Dlog* fDlog, int32 fItemID, bool fOn) {
  if (COS_DlogItem_Uni* item = fDlog ? fDlog->FindItem(fItemID) : nullptr) item->Show(fOn ? 1 : 0);
}

int16 CfgChanged(COS_Dlog* fDlog, int32 fItemID) {
  COS_DlogItem_Uni* item = fDlog ? fDlog->FindItem(fItemID) : nullptr;
  return item && item->ValueChanged() ? int16(1) : int16(0);
}

void CfgTextW(COS_Dlog* fDlog, int32 fItemID, CWString& fText) {
  // Emptied first, so that a missing field gives an empty text and not the caller's old one.
  fText.Assign(L"");
  if (auto* edit = ItemOfType<COS_DlogItem_Uni_Edit>(fDlog, fItemID, kItemEdit)) edit->GetTextW(fText);
}

void CfgSetTextW(COS_Dlog* fDlog, int32 fItemID, CWString& fText) {
  if (auto* edit = ItemOfType<COS_DlogItem_Uni_Edit>(fDlog, fItemID, kItemEdit)) edit->SetTextW(fText);
}

void CfgSetText(COS_Dlog* fDlog, int32 fItemID, const char* fText) {
  if (auto* edit = ItemOfType<COS_DlogItem_Uni_Edit>(fDlog, fItemID, kItemEdit)) edit->SetText(fText);
}

int32 CfgNumber(COS_Dlog* fDlog, int32 fItemID) {
  auto* edit = ItemOfType<COS_DlogItem_W2K_Edit>(fDlog, fItemID, kItemEdit);
  return edit ? edit->GetLong() : 0;
}

int32 CfgPopupIndex(COS_Dlog* fDlog, int32 fItemID) {
  auto* popup = ItemOfType<COS_DlogItem_Uni_Popup>(fDlog, fItemID, kItemPopup);
  return popup ? popup->GetSelection() : -1;
}

// -1 stands for a missing popup and for no selection alike; an entry whose own data is -1 could
// not be told from them.
int32 CfgPopupData(COS_Dlog* fDlog, int32 fItemID) {
  auto* popup = ItemOfType<COS_DlogItem_Uni_Popup>(fDlog, fItemID, kItemPopup);
  int32 index = popup ? popup->GetSelection() : -1;
  return index >= 0 ? popup->ReadEntryData(index) : -1;
}

void CfgSelectIndex(COS_Dlog* fDlog, int32 fItemID, int32 fIndex) {
  if (auto* popup = ItemOfType<COS_DlogItem_Uni_Popup>(fDlog, fItemID, kItemPopup)) popup->Select(fIndex);
}

void CfgSelectData(COS_Dlog* fDlog, int32 fItemID, int32 fData) {
  auto* popup = ItemOfType<COS_DlogItem_Uni_Popup>(fDlog, fItemID, kItemPopup);
  if (!popup) return;
  // The first entry with the value wins: with data 5, 7, 7 and fData 7 the loop stops at found =
  // 1. Without a match -1 goes to Select.
  int32 found = -1;
  for (int32 i = 0; i < popup->GetEntryCount() && found < 0; ++i)
    if (popup->ReadEntryData(i) == fData) found = i;
  popup->Select(found);
}

int32 CfgHostKind() {
  IOS_Application* host = ZFK_GetHostApplication();
  return host ? host->GetHostKind() : 0;
}
