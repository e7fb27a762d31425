/*
 * Supplies the popup's default operations and the helpers built on them. The defaults mostly
 * report an error, and a platform class overrides them with real ones. The helpers look entries up
 * by their 32-bit value, and loading and storing use that value, not the index, so a stored choice
 * survives a reordering of the entries.
 */
#include "UOS_DlogItem_Uni_Popup.h"
#include "UB_LLArray.h"

namespace {
const char* kPopupHeader = "UOS_DlogItem_Uni_Popup";
}

COS_DlogItem_Uni_Popup::COS_DlogItem_Uni_Popup(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mRemembered(-1) {}

// Expands to two statements, so use it only as a whole braced body. __LINE__ takes the line of the
// use, which tells the operations apart in the report.
#define ZFK_POPUP_NOT_IMPLEMENTED                                         \
  ZFK_ReportError(kPopupHeader, __LINE__, "Not Implemted");               \
  return errNotImplemented

int16 COS_DlogItem_Uni_Popup::Select(int32) { ZFK_POPUP_NOT_IMPLEMENTED; }
int32 COS_DlogItem_Uni_Popup::GetSelection() { ZFK_POPUP_NOT_IMPLEMENTED; }
int16 COS_DlogItem_Uni_Popup::DeleteEntry(int32) { ZFK_POPUP_NOT_IMPLEMENTED; }
int32 COS_DlogItem_Uni_Popup::GetEntryCount() { ZFK_POPUP_NOT_IMPLEMENTED; }
int32 COS_DlogItem_Uni_Popup::AppendEntryW(CWString&) { ZFK_POPUP_NOT_IMPLEMENTED; }
int32 COS_DlogItem_Uni_Popup::AppendEntry(const char*) { ZFK_POPUP_NOT_IMPLEMENTED; }
int16 COS_DlogItem_Uni_Popup::SetEntryTextW(int32, CWString&) { ZFK_POPUP_NOT_IMPLEMENTED; }
int16 COS_DlogItem_Uni_Popup::SetEntryText(int32, const char*) { ZFK_POPUP_NOT_IMPLEMENTED; }
int16 COS_DlogItem_Uni_Popup::ReadEntryText(int32, CString&) { ZFK_POPUP_NOT_IMPLEMENTED; }
int16 COS_DlogItem_Uni_Popup::SetEntryData(int32, int32) { ZFK_POPUP_NOT_IMPLEMENTED; }
// Answers 0 without a report, since an error code here would read as an entry's value.
int32 COS_DlogItem_Uni_Popup::ReadEntryData(int32) { return 0; }
int16 COS_DlogItem_Uni_Popup::AdjustDropWidth() { ZFK_POPUP_NOT_IMPLEMENTED; }

int32 COS_DlogItem_Uni_Popup::AddEntry(const char* fText) {
  SetDlogChanged();
  return AppendEntry(fText);
}

void COS_DlogItem_Uni_Popup::GetEntryText(CString& fText, int32 fIndex) {
  fText.Clear();
  // A negative index becomes the current selection. The read's error code is dropped.
  ReadEntryText(fIndex < 0 ? GetSelection() : fIndex, fText);
}

void COS_DlogItem_Uni_Popup::GetEntryTextW(CWString& fText, int32 fIndex) {
  fText = CWString();
  ReadEntryTextW(fIndex < 0 ? GetSelection() : fIndex, fText);
}

int32 COS_DlogItem_Uni_Popup::GetEntryData(int32 fIndex) { return ReadEntryData(fIndex < 0 ? GetSelection() : fIndex); }

int32 COS_DlogItem_Uni_Popup::FindEntryByData(int32 fValue) {
  int32 n = GetEntryCount();
  // With duplicate values the lowest index wins.
  for (int32 i = 0; i < n; ++i)
    if (ReadEntryData(i) == fValue) return i;
  return -1;
}

int16 COS_DlogItem_Uni_Popup::SelectEntryByData(int32 fValue) {
  int32 index = FindEntryByData(fValue);
  // Without a match the current selection stays as it was.
  if (index < 0) return 0;
  Select(index);
  return 1;
}

int32 COS_DlogItem_Uni_Popup::SelectAndGetPrevious(int32 fIndex) {
  // Must be read before Select replaces it.
  int32 previous = GetSelection();
  Select(fIndex);
  return previous;
}

void COS_DlogItem_Uni_Popup::DeleteAllEntries() {
  // Marks the dialog even if the popup is already empty. The loop ends only if each DeleteEntry
  // lowers the count.
  SetDlogChanged();
  while (GetEntryCount() > 0) DeleteEntry(0);
}

// With entry values 10, 20 and 30, a stored 20 selects index 1. A value that no entry has leaves
// the selection alone, and the answer is still 0.
int16 COS_DlogItem_Uni_Popup::LoadValue(CB_LLArray* fTree, int32 fKey, int32 fDefault) {
  int32 value = fTree ? fTree->GetValue<int32>(fKey, fDefault) : fDefault;
  SelectEntryByData(value);
  return 0;
}

int16 COS_DlogItem_Uni_Popup::StoreValue(CB_LLArray* fTree, int32 fKey) {
  if (!fTree) return errPointerNULL;
  return StoreChecked([&] { return fTree->SetInt32(fKey, GetEntryData(-1)); });
}

