/*
 * Edits the search folders and the file name matching options. Changes go into the main object's
 * settings at once, with no separate apply step. For folders the visible list is the working copy:
 * adding, moving and removing change its rows first, and the whole list is then written back to
 * the settings in row order. Check boxes and text fields are stored singly as they are hit.
 * Whether a value differs from the one first filled in is asked of the items themselves, and that
 * answer tells the settings dialog what has become stale.
 */
#include "USearchCfgTab.h"

#include <string>
#include <vector>

#include "UCfgItems.h"
#include "UExistsWait.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_HelpTools.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdWapTools.h"

namespace {


// A copy of one list row, which outlives the row itself while MoveSelected empties and refills the
// list.
struct FolderRow {
  std::wstring mPath;
  int32 mValid;
};

}  // namespace

// Points into the main object, which keeps ownership. The result is null while there is no main
// object, so callers test it before use.
CPrefSettings* CfgSettings() {
  CPixtrovarMain* main = GetPixtrovarMain();
  return main ? &main->PREFSET : nullptr;
}

CSearchCfgTab::CSearchCfgTab(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather) {}

COS_DlogItem_Uni_TreeList* CSearchCfgTab::List() {
  return static_cast<COS_DlogItem_Uni_TreeList*>(FindTreeListItem(kList));
}

void CSearchCfgTab::WAPInitialize() {
  ZFK_WapHasItems(this, {kList, kUp, kDown, kRemovePath, kAddPath, kIgnoreSuffix, kFirstDotIsSuffixBegin,
                         kCaseSensitive_Chk, kWildcardSearchChk, kWildcardMatchCnt, kWildcardEdit,
                         kWildcardMatchCntText, kWildcardEditText, kWildcardGrp});
  ZFK_WapSetBitmap(this, kUp, kUpBitmap);
  ZFK_WapSetBitmap(this, kDown, kDownBitmap);
  ZFK_WapSetBitmap(this, kRemovePath, kRemoveBitmap);
  ZFK_WapSetBitmap(this, kAddPath, kAddBitmap);
}

// The engine remembers every item's value after this hook: the reference of the change tests.
void CSearchCfgTab::WAPFillItems() {
  if (COS_DlogItem_Uni_TreeList* list = List()) list->SetStyle(kTreeListPlainNodes);
  UpdateDialog();
}

void CSearchCfgTab::UpdateDialog() {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CSearchCfgTab::UpdateDialog");
  CPrefSettings* set = CfgSettings();
  COS_DlogItem_Uni_TreeList* list = List();
  if (set) {
    CfgSetChecked(this, kCaseSensitive_Chk, set->mCaseSensitive);
    CfgSetChecked(this, kIgnoreSuffix, set->mIgnoreSuffix);
    CfgSetChecked(this, kFirstDotIsSuffixBegin, (int16)set->mFirstDotIsSuffixBegin);
    CfgSetChecked(this, kWildcardSearchChk, (int16)set->mWildcardSearchChk);
    CfgSetTextW(this, kWildcardEdit, set->mWildcardEdit);
    CString count;
    // A count of 0 leaves the field empty instead of showing a zero, matching WAPItemHit, which
    // stores 0 for an entry that is not positive.
    if (set->mWildcardMatchCnt > 0) count.Format("%ld", (long)set->mWildcardMatchCnt);
    CfgSetText(this, kWildcardMatchCnt, count.Get());
  }
  if (list && set) {
    // Emptied first, since AddRow appends and a second call would otherwise list each folder
    // twice.
    list->RemoveAllRows();
    CWString path;
    int32 valid = 0;
    set->RewindPaths();
    while (set->NextPath(path, valid)) AddRow(path.Get(), valid);
  }
  if (set)
    ZFK_Log(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "CSearchCfgTab::UpdateDialog",
            "PREFSET->mCaseSensitive [%ld] PREFSET->mIgnoreSuffix [%ld] PREFSET->mFirstDotIsSuffixBegin [%ld] "
            "&PREFSET->mWildcardEdit [%s] PREFSET->mWildcardMatchCnt [%ld] PREFSET->mWildcardSearchChk [%ld]",
            (long)set->mCaseSensitive, (long)set->mIgnoreSuffix, (long)set->mFirstDotIsSuffixBegin,
            set->mWildcardEdit.GetUTF8(), (long)set->mWildcardMatchCnt, (long)set->mWildcardSearchChk);
  ZFK_LOG_LEAVE(kLogSrcUser1, "CSearchCfgTab::UpdateDialog");
}

void CSearchCfgTab::AddRow(const uchar16* fPath, int32 fValid) {
  COS_DlogItem_Uni_TreeList* list = List();
  COS_TreeListNode* row = list ? list->AddRow(nullptr, kTreeRowLast, 0, nullptr) : nullptr;
  if (!row) return;
  CWString path(fPath);
  list->SetCellTextW(path, row, 0, 0);
  // The last argument keeps the valid flag as the cell's value, next to the icon that shows it.
  // WritePathListToSet and MoveSelected read the flag back from column 1, so icon and value have
  // to be set together.
  list->SetCellImage(row, 1, fValid ? kValidIcon : kInvalidIcon, nullptr, fValid ? 1 : 0);
}

// Replaces the stored folders with the list's rows, in their order. The list must therefore be
// completely filled when this is called: a half-built list would drop the remaining folders from
// the settings. The settings are marked modified even if the rows are the same as before.
void CSearchCfgTab::WritePathListToSet() {
  CPrefSettings* set = CfgSettings();
  COS_DlogItem_Uni_TreeList* list = List();
  if (!set || !list) return;
  set->ClearPaths();
  for (int32 i = 0; i < list->GetRowCount(); ++i) {
    COS_TreeListNode* row = list->RowAt(i);
    CWString path;
    list->GetCellTextW(path, row, 0);
    ZFK_LogCWString(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "&fPath", &path);
    set->AddPath(path.Get(), (int32)list->GetCellValue(row, 1));
  }
  set->SetModified(1);
}

int16 CSearchCfgTab::ContainsPath(CWString& fPath) {
  COS_DlogItem_Uni_TreeList* list = List();
  for (int32 i = 0; list && i < list->GetRowCount(); ++i) {
    CWString path;
    list->GetCellTextW(path, list->RowAt(i), 0);
    if (ZFK_WStrCompare(path.Get(), fPath.Get(), 0) == 0) return 1;
  }
  return 0;
}

// Takes one path from the folder browser or from a drop, turns it into a folder, and adds and
// stores it if the list lacks it. For example, dropping two pictures from C:\Pics adds that folder
// once: the second picture leads to the same folder and ContainsPath turns it away. An empty path
// skips the disk tests and adds nothing.
void CSearchCfgTab::AddPathArrayW(CWString& fPath) {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CSearchCfgTab::AddPathArrayW");
  ZFK_LogCWString(kLogValueLine, kLogSrcUser1, __FILE__, __LINE__, "&fFiles", &fPath);
  CWString path(fPath);
  int32 valid = 1;
  if (path.GetLength() > 0 && ZFK_FolderExistsTimeout(path, kExistsTimeoutMs, nullptr) != 1) {
    // A file stands for the folder it lies in; anything else stays as the user gave it, marked
    // invalid, so a missing or slow folder is never widened to its parent.
    if (ZFK_FileExistsTimeout(path, kExistsTimeoutMs, nullptr) == 1) {
      CWString folder;
      ZFK_GetFolderPathW(path, &folder);
      path.Assign(folder.Get());
    } else {
      valid = 0;
    }
  }
  int32 length = path.GetLength();
  if (length > 0 && path.Get()[length - 1] == L'\\') path.Assign(CWString(path).Get(), length - 1);
  if (path.GetLength() > 0 && !ContainsPath(path)) {
    AddRow(path.Get(), valid);
    WritePathListToSet();
  }
  ZFK_LOG_LEAVE(kLogSrcUser1, "CSearchCfgTab::AddPathArrayW");
}

// A selected row changes places with its neighbour above (or below); the last row moved ends
// up selected and in view.
void CSearchCfgTab::MoveSelected(bool fUp) {
  // Works on copies and rebuilds the list from them. With rows A, B, C and B selected, moving up
  // finds at index 0 that the next row is selected, writes B, A, and goes on at index 2 with C.
  // Moving down writes A first, then at index 1 C, B.
  COS_DlogItem_Uni_TreeList* list = List();
  if (!list) return;
  int32 count = list->GetRowCount();
  std::vector<FolderRow> rows;
  std::vector<bool> selected;
  for (int32 i = 0; i < count; ++i) {
    COS_TreeListNode* row = list->RowAt(i);
    CWString path;
    list->GetCellTextW(path, row, 0);
    rows.push_back({path.Get(), (int32)list->GetCellValue(row, 1)});
    selected.push_back(list->IsRowSelected(row) != 0);
  }
  std::vector<FolderRow> order;
  std::wstring moved;
  bool anyMoved = false;
  for (int32 i = 0; i < count;) {
    // Moving up looks one row ahead, because the pair has to be caught when its upper row is
    // reached. The last row has no neighbour below and is copied as it stands.
    bool swap = i + 1 < count && (fUp ? selected[i + 1] : selected[i]);
    if (!swap) {
      order.push_back(rows[i++]);
      continue;
    }
    order.push_back(rows[i + 1]);
    order.push_back(rows[i]);
    moved = fUp ? rows[i + 1].mPath : rows[i].mPath;
    anyMoved = true;
    // Both rows of the pair are placed now; stepping by one would write the second again.
    i += 2;
  }
  list->RemoveAllRows();
  for (const FolderRow& row : order) AddRow(row.mPath.c_str(), row.mValid);
  for (int32 i = 0; anyMoved && i < list->GetRowCount(); ++i) {
    CWString path;
    list->GetCellTextW(path, list->RowAt(i), 0);
    // The rebuilt rows are new nodes without the old selection, so the moved row is found again by
    // its path text.
    if (moved == path.Get()) {
      list->SelectRow(list->RowAt(i));
      list->EnsureRowVisible(list->RowAt(i));
      break;
    }
  }
}

void CSearchCfgTab::DeleteSelectedRows() {
  COS_DlogItem_Uni_TreeList* list = List();
  if (!list) return;
  // The selected rows are collected before the first is deleted, so that deleting does not disturb
  // the walk through the selection.
  std::vector<COS_TreeListNode*> doomed;
  list->BeginSelectedRows();
  while (COS_TreeListNode* row = list->NextSelectedRow()) doomed.push_back(row);
  for (COS_TreeListNode* row : doomed) list->DeleteRow(row);
}

void CSearchCfgTab::BrowseForFolder() {
  CWString folder;
  if (OS_BrowseForFolderRes(folder, CPixtrovarMain::kStrings, kMsgSelectFolder) == 1) AddPathArrayW(folder);
}

void CSearchCfgTab::WAPItemHit(int32 fItemID, int32) {
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  // Moving and removing change just the list, so the write back follows here. Adding does its own
  // in AddPathArrayW, and a cancelled browse thus leaves the settings unmodified.
  switch (fItemID) {
    case kUp: MoveSelectedUp(); WritePathListToSet(); break;
    case kDown: MoveSelectedDown(); WritePathListToSet(); break;
    case kRemovePath: DeleteSelectedRows(); WritePathListToSet(); break;
    case kAddPath: BrowseForFolder(); break;
    case kIgnoreSuffix: set->mIgnoreSuffix = CfgChecked(this, fItemID); set->SetModified(1); break;
    case kFirstDotIsSuffixBegin: set->mFirstDotIsSuffixBegin = CfgChecked(this, fItemID); set->SetModified(1); break;
    case kCaseSensitive_Chk: set->mCaseSensitive = CfgChecked(this, fItemID); set->SetModified(1); break;
    case kWildcardSearchChk: set->mWildcardSearchChk = CfgChecked(this, fItemID); set->SetModified(1); break;
    case kWildcardMatchCnt: {
      int32 count = CfgNumber(this, fItemID);
      // Entries that are not positive become 0, the value RefuseBadWildcardCount objects to while
      // wildcard search is on.
      set->mWildcardMatchCnt = count > 0 ? count : 0;
      // The text fields mark the settings modified when their content differs from the filled
      // value, whereas a hit on a check box marks them each time.
      if (CfgChanged(this, fItemID)) set->SetModified(1);
      break;
    }
    case kWildcardEdit:
      CfgTextW(this, fItemID, set->mWildcardEdit);
      if (CfgChanged(this, fItemID)) set->SetModified(1);
      break;
    default: break;
  }
}

void CSearchCfgTab::WAPUpdateEnabling() {
  CPrefSettings* set = CfgSettings();
  COS_DlogItem_Uni_TreeList* list = List();
  if (!set || !list) return;
  int32 rows = list->GetRowCount();
  bool any = list->CountSelectedRows() > 0;
  bool firstSelected = rows > 0 && list->IsRowSelected(list->RowAt(0));
  bool lastSelected = rows > 0 && list->IsRowSelected(list->RowAt(rows - 1));
  bool wildcard = set->mWildcardSearchChk != 0;
  CfgEnable(this, kAddPath, true);
  CfgEnable(this, kRemovePath, any);
  // A selection touching the top row cannot go up, and one touching the bottom row cannot go down.
  CfgEnable(this, kUp, any && !firstSelected);
  CfgEnable(this, kDown, any && !lastSelected);
  // The two suffix options exclude each other: whichever is on disables the other until it is
  // cleared. Wildcard search disables both, and case sensitivity too.
  CfgEnable(this, kFirstDotIsSuffixBegin, !set->mIgnoreSuffix && !wildcard);
  CfgEnable(this, kIgnoreSuffix, !wildcard && !set->mFirstDotIsSuffixBegin);
  CfgEnable(this, kCaseSensitive_Chk, !wildcard);
  CfgEnable(this, kWildcardMatchCnt, wildcard);
  CfgEnable(this, kWildcardEdit, wildcard);
}

void CSearchCfgTab::WAPDragFileOW(int32 fItemID, CWString& fNames) {
  ZFK_LOG_ENTRY(kLogSrcUser1, "CPrefWap::WAPDragFileOW");
  if (fItemID == kList) {
    std::wstring names(fNames.Get() ? fNames.Get() : L"");
    size_t start = 0;
    // Names are separated by carriage returns. For "A\rB" the passes start at 0 and 2, and the
    // next start, 4, lies beyond the length 3 and ends the loop. A trailing separator yields one
    // empty name, which AddPathArrayW ignores.
    while (start <= names.size()) {
      size_t end = names.find(L'\r', start);
      if (end == std::wstring::npos) end = names.size();
      CWString name(names.substr(start, end - start).c_str());
      AddPathArrayW(name);
      start = end + 1;
    }
  }
  ZFK_LOG_LEAVE(kLogSrcUser1, "CPrefWap::WAPDragFileOW");
}

// Covers the wildcard check box but not its two fields, so switching that search on or off makes
// the frame list stale.
int16 CSearchCfgTab::SearchOptionsChanged() {
  for (int32 id : {kIgnoreSuffix, kCaseSensitive_Chk, kFirstDotIsSuffixBegin, kWildcardSearchChk})
    if (CfgChanged(this, id)) return 1;
  return 0;
}

int16 CSearchCfgTab::WildcardChanged() {
  // With the search off, edits to the pattern or count have no say; switching it off is itself
  // reported by SearchOptionsChanged.
  if (!CfgChecked(this, kWildcardSearchChk)) return 0;
  return CfgChanged(this, kWildcardEdit) || CfgChanged(this, kWildcardMatchCnt) ? int16(1) : int16(0);
}
