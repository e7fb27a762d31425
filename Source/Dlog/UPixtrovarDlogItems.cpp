// The main dialog's item events: the picture list's hooks, the buttons and the settings-set
// controls.
#include <string>

#include "UExistsWait.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_DlogMgr.h"
#include "UOS_HostCalls.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UZFKGlobal.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_StdUmbenennenWap.h"

namespace {

enum { kCaptionNew = 1, kCaptionDuplicate = 2 };
const int32 kInfoMessage = kMsgOK | kMsgInformation;  // 258
const int32 kQuestion = kMsgYesNo | kMsgError;         // 144
const int32 kModalFromResource = kDlogModal | kDlogFromResource;

}  // namespace

// ---- list hooks ----

int32 CPixtrovarDlog::WAPListQuery(int32 fKind, COS_DlogItem_Uni*, COS_DlogItem_Uni*, COS_TreeListNode* fRow,
                                   COS_TreeListNode*, int32, void* fP1, void*) {
  switch (fKind) {
    // Opening a node sets its child rows' checks again from the record's current choice and
    // completes their previews, so the record and not the cell decides which candidate counts.
    case kQueryToggled:
      mPicList.NodeToggled(fRow);
      return 0;
    case kQueryChecked:
      // Outside idle the new check value is inverted back through fP1, so a record's choice cannot
      // change while a step is using it. In idle, SelectCandidateRow reads the row's check cell
      // itself, so the value is not passed on.
      if (mControl.GetState() != CDlogControl::kIdle) {
        if (fP1) *static_cast<intptr_t*>(fP1) = !*static_cast<intptr_t*>(fP1);
        return 1;
      }
      mPicList.SelectCandidateRow(fRow);
      return 0;
    case kQueryMayDrag:
      if (fP1) *static_cast<int32*>(fP1) = 0;
      return 0;
    default: return 0;
  }
}

int32 CPixtrovarDlog::WAPListSelect(int32, COS_TreeListNode* fRow, int32, int32 fDoubleClick, int32) {
  // The preview follows each selection, so this comes before the test that ends a single click.
  mControl.UpdatePreviewAndInfo();
  if (!fDoubleClick || !fRow) return 0;
  // With all open documents in use, a double click goes to the frame only if exactly one is open;
  // with none or three, the message appears instead.
  if (Settings().mAllOpenDocu && OS_GetOpenDocumentCount() != 1) {
    ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgNoGotoMultipleDocs);
    return 0;
  }
  mPicList.GoToBox(fRow);
  return 0;
}

void CPixtrovarDlog::WAPCellState(int32 fListID, COS_TreeListNode*, int32 fColumn, int32* fFlags) {
  if (fListID == kPicTreeList && fColumn == kColCheck && fFlags && !CDlogControl::ChecksShown(mControl.GetState()))
    fFlags[1] = 0;
}

int16 CPixtrovarDlog::WAPCompareRows(int32 fListID, COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) {
  if (fListID != kPicTreeList) return 0;
  // The result is 1 only if row A sorts before row B; equal rows give 0 both ways. With picture
  // information off, the format, model and DPI columns give 0 for every pair.
  return mPicList.CompareRows(fA, fB, fColumn, Settings().mShowPictureInformation != 0);
}

// Dropped files become candidates of the selected row's picture, the last one its choice.
void CPixtrovarDlog::WAPDragFileOW(int32, CWString& fNames) {
  std::wstring names(fNames.Get() ? fNames.Get() : L"");
  size_t start = 0;
  // Names are separated by carriage returns. For "a\r\rb" the pieces are "a", an empty one that is
  // skipped, and "b"; the last end is the length 4, so start becomes 5 and the loop ends.
  while (start < names.size()) {
    size_t end = names.find(L'\r', start);
    if (end == std::wstring::npos) end = names.size();
    CWString name(names.substr(start, end - start).c_str());
    start = end + 1;
    if (name.GetLength() == 0) continue;
    // A folder, or a file not confirmed within the timeout, ends the whole drop; files added
    // before it stay candidates.
    if (ZFK_FolderExistsTimeout(name, kExistsTimeoutMs, nullptr) == 1 ||
        ZFK_FileExistsTimeout(name, kExistsTimeoutMs, nullptr) != 1) {
      ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "WAPDragFileOW", errFailed);
      return;
    }
    // A zero means there is no list or no selected picture, which holds for the remaining names
    // too. A file that merely yields no candidate returns 1 and the loop goes on.
    if (!mPicList.AddDroppedFile(name)) return;
  }
}

// ---- item events ----

void CPixtrovarDlog::WAPItemHit(int32 fItemID, int32) {
  if (!mItemsOK) return;
  switch (fItemID) {
    // Both answers only set the state; the relinking itself is done by the timer's steps.
    case kAssignYesBtn: mControl.SetState(CDlogControl::kSwapConfirmed); break;
    case kAssignNoBtn: mControl.SetState(CDlogControl::kSwap); break;
    case kReassignPicturesBtn: ReassignPictures(); break;
    case kSearchBtn: StartStop(); break;
    case kPrefPopup: SelectSetFromPopup(); break;
    case kEditCfgBtn: OpenSettings(); break;
    case kDelCfgBtn: DeleteSet(); break;
    case kAddCfgBtn: NewOrCopySet(0); break;
    case kCopyCfgBtn: NewOrCopySet(1); break;
    default: break;
  }
}

// ---- settings sets ----

void CPixtrovarDlog::FillSetPopup() {
  auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup));
  if (!popup) return;
  // An entry's position serves as the set's index, so the order of NextSetName must be kept.
  // Nothing is selected here: NewOrCopySet and DeleteSet call ShowSetInPopup afterwards.
  popup->DeleteAllEntries();
  CWString name;
  for (Settings().BeginSetNames(); Settings().NextSetName(name);) popup->AppendEntryW(name);
}

void CPixtrovarDlog::ShowSetInPopup(int32 fIndex) {
  if (auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup))) popup->Select(fIndex);
  // Noted so that SelectSetFromPopup takes a later hit on the same entry as no change.
  mShownSet = fIndex;
}

void CPixtrovarDlog::SelectSetFromPopup() {
  auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup));
  int32 chosen = popup ? popup->GetSelection() : -1;
  // Choosing the shown set again must not start a new frame scan.
  if (chosen < 0 || chosen == mShownSet) return;
  mShownSet = Settings().SelectSetOrManual(chosen);
  mPicScan.SetPrefSet(&Settings());
  ApplyChangedSettings(1);
}

void CPixtrovarDlog::NewOrCopySet(int16 fCopy) {
  CWString name;
  if (fCopy) {
    if (auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup))) popup->GetEntryTextW(name, -1);
    name.Append(L" Copy");
  }
  // Wide from the box to the preference file: a name in any script stays whole.
  if (!ZFK_AskTextWideF(&name, fCopy ? kCaptionDuplicate : kCaptionNew, CPixtrovarMain::kStrings, kMsgNewSet, 0, 0) ||
      name.GetLength() == 0)
    return;
  CPrefSettings& s = Settings();
  int32 index = s.AddSet(name.Get());
  // Leaving here keeps the current settings untouched, as they are changed only below.
  if (index < 0) return;
  s.mSetName.Assign(name);
  // A copy keeps the values now loaded and changes only the name; a new set starts from the
  // defaults.
  if (!fCopy) s.ResetToDefaults();
  if (s.SaveToSet(index) != errNoErr) ZFK_Alert(kMsgWarning | kMsgOK, CPixtrovarMain::kStrings, kMsgSetNotSaved);
  s.SelectSetOrManual(index);
  FillSetPopup();
  ShowSetInPopup(index);
  // A copy has the values already in use, so the frames and search results stay valid.
  if (!fCopy) ApplyChangedSettings(1);
}

void CPixtrovarDlog::DeleteSet() {
  if (ZFK_Alert(kQuestion, CPixtrovarMain::kStrings, kMsgReallyDelete) != kMsgResYes) return;
  CPrefSettings& s = Settings();
  int32 current = s.mCurSet;
  if (current == 0) return;  // the manual set stays
  s.DeleteSet(current);
  // The current index is at least 1 here, so the one before it exists: deleting set 3 shows set 2,
  // deleting set 1 shows the manual set 0.
  s.SelectSetOrManual(current - 1);
  FillSetPopup();
  ShowSetInPopup(current - 1);
  ApplyChangedSettings(1);
}

void CPixtrovarDlog::OpenSettings() {
  int32 result = 0;
  if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) mgr->OpenDlog(kModalFromResource, kSettingsDlog, &result, (void*)nullptr);
  if (!PreviewsOn()) ShowNoPreview();
  if (result == 0) return;
  // Kind 2 would keep the incomplete frames and clear mRescanPending, losing the owed scan; so a 2
  // becomes 1 here. This must read mAbort before the next line clears it.
  if (mAbort && mRescanPending) result = 1;  // a stopped frame scan is still owed
  mAbort = 0;
  ApplyChangedSettings(result);
}

// 1: the frames are stale (folders checked, frames scanned again); 2: only the search results
// (candidate rows removed, folders checked, frames kept); others: the scanner takes the values.
void CPixtrovarDlog::ApplyChangedSettings(int32 fKind) {
  if (PreviewsOn()) ShowNoPreview();
  mControl.WriteConfigPage();
  mPicScan.SetPrefSet(&Settings());
  mControl.UpdatePreviewAndInfo();
  // A kind such as 3 ends after the calls above, without a change of state.
  if (fKind == 1) {
    mRescanPending = 1;
    mControl.SetState(CDlogControl::kCountFolders);
  } else if (fKind == 2) {
    // This removes the rows in one go rather than over ticks, and also drops files found by a
    // search but not listed yet.
    mPicList.ClearCandidateRows();
    mControl.SetState(CDlogControl::kCountFolders);
    mRescanPending = 0;
  }
}
