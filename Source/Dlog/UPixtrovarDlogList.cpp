// The main dialog's picture list, its item events and the settings-set controls.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>

#include "IOS_Application.h"
#include "UExistsWait.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_DlogMgr.h"
#include "UOS_HostCalls.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UTickBudget.h"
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

bool IsLayoutHost() {
  IOS_Application* host = ZFK_GetHostApplication();
  return host && host->GetHostKind() == kHostKindLayoutApp;
}

CWString FileName(CWString fPath, int16 fBackslash) {
  CWString name;
  if (!ZFK_GetFileNameW(fPath, &name, fBackslash)) name.Assign(fPath);
  return name;
}

bool IsNonZeroNumber(CWString& fText) { return fText.GetLength() > 0 && std::wcstod(fText.Get(), nullptr) != 0; }

// Whole texts by UTF-16 code units; a text that is the start of the other is the lesser.
int16 TextLess(CWString& fA, CWString& fB) {
  const uchar16* a = fA.Get() ? fA.Get() : L"";
  const uchar16* b = fB.Get() ? fB.Get() : L"";
  for (; *a && *a == *b; ++a, ++b) {}
  return *a < *b ? 1 : 0;
}

}  // namespace

// ---- rows ----

CPictureArray* CPixtrovarDlog::RecordOf(COS_TreeListNode* fRow) {
  COS_TreeListNode* parent = ParentOf(fRow);
  return parent && mList ? reinterpret_cast<CPictureArray*>(mList->GetRowData(parent)) : nullptr;
}

CB_LLArray* CPixtrovarDlog::CandidateOf(COS_TreeListNode* fRow) {
  return fRow && fRow->mParent && mList ? reinterpret_cast<CB_LLArray*>(mList->GetRowData(fRow)) : nullptr;
}

COS_TreeListNode* CPixtrovarDlog::ParentOf(COS_TreeListNode* fRow) {
  return fRow && fRow->mParent ? fRow->mParent : fRow;
}

COS_TreeListNode* CPixtrovarDlog::RowOfCandidate(CB_LLArray* fCandidate) {
  int32 id = fCandidate ? fCandidate->GetValue<int32>(CPictureArray::kCandRowID, 0) : 0;
  return id > 0 && id <= static_cast<int32>(mCandidateRows.size()) ? mCandidateRows[id - 1] : nullptr;
}

int16 CPixtrovarDlog::ListHasRows() { return mList && mList->GetRowCount() > 0; }

// Check cells of rows inside a closed node live in the rows' saved cells.
intptr_t CPixtrovarDlog::CheckOf(COS_TreeListNode* fRow) {
  if (!fRow || !mList) return 0;
  if (mList->ViewIndexOf(fRow) >= 0) return mList->GetCellValue(fRow, kColCheck);
  return fRow->mSavedCells.size() > kColCheck ? fRow->mSavedCells[kColCheck].value : 0;
}

void CPixtrovarDlog::SetCheck(COS_TreeListNode* fRow, intptr_t fValue) {
  if (!fRow || !mList) return;
  if (mList->ViewIndexOf(fRow) >= 0) mList->SetCellValue(fValue, fRow, kColCheck);
  else if (fRow->mSavedCells.size() > kColCheck) fRow->mSavedCells[kColCheck].value = fValue;
}

void CPixtrovarDlog::SetText(COS_TreeListNode* fRow, int32 fColumn, CWString fText) {
  mList->SetCellTextW(fText, fRow, fColumn, 0);
}

void CPixtrovarDlog::SetDimensions(COS_TreeListNode* fRow, CWString fHeight, CWString fWidth) {
  if (!IsNonZeroNumber(fHeight) || !IsNonZeroNumber(fWidth)) return;
  CWString text(fHeight);
  text.Append(L" \u00D7 ");
  text.Append(fWidth);
  SetText(fRow, kColDimensions, text);
}

// A cell set with redrawing on repaints that row alone, if it is in sight: cheap enough for the
// disk search, where a repaint of the whole list would take longer than a tick. It still costs a
// call into the window server (0.13 ms) for a row out of sight, so the search writes only the
// rows in sight (see StepDiskSearch).
void CPixtrovarDlog::ShowCandidateCount(CPictureArray* fRecord) {
  COS_TreeListNode* row = static_cast<COS_TreeListNode*>(fRecord->mRow);
  if (!row || !mList) return;
  CWString count;
  count.Format(L"%ld", static_cast<long>(fRecord->CandidateCount()));
  SetText(row, kColCount, count);
}

void CPixtrovarDlog::RowsInSight(int32& fFirst, int32& fEnd) {
  HWND list = mList ? mList->GetWindow() : nullptr;
  fFirst = list ? static_cast<int32>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)) : 0;
  fEnd = list ? fFirst + static_cast<int32>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1 : 0;
}

void CPixtrovarDlog::ShowCountsInSight(int32 fFirst, int32 fEnd) {
  for (int32 i = fFirst; mList && i < fEnd; ++i) {
    COS_TreeListNode* row = mList->RowAt(i);
    if (row && !row->mParent)
      if (CPictureArray* record = RecordOf(row)) ShowCandidateCount(record);
  }
  mSightFirst = fFirst;
  mSightEnd = fEnd;
}

// One row stands for every frame of the picture: a count of relinked frames above the count of
// rows must not look like a fault.
CWString CPixtrovarDlog::PictureName(CPictureArray* fRecord) {
  CWString name = FileName(fRecord->mPicPath, IsLayoutHost() ? 1 : 0);
  if (fRecord->mFrames < 2) return name;
  CString frames;
  frames.Format(mFramesFormat.Get(), static_cast<long>(fRecord->mFrames));
  name.Append(L" ");
  name.Append(CWString(frames));
  return name;
}

void CPixtrovarDlog::FillParentCells(COS_TreeListNode* fRow, CPictureArray* fRecord) {
  SetText(fRow, kColName, PictureName(fRecord));
  SetText(fRow, kColCount, CWString(L"0"));
  SetDimensions(fRow, fRecord->mHeight, fRecord->mWidth);
  SetText(fRow, kColFormat, CWString(fRecord->mFormat));
  if (fRecord->mModel.GetLength() > 1) SetText(fRow, kColModel, CWString(fRecord->mModel));
  if (fRecord->mDPI > 0) {
    CWString dpi;
    dpi.Format(L"%ld", static_cast<long>(fRecord->mDPI));
    SetText(fRow, kColDPI, dpi);
  }
  if (fRecord->mPreviewPath.GetLength() > 0) mList->SetCellImage(fRow, kColPreview, -1, fRecord->mPreviewPath.Get(), -1);
  SetText(fRow, kColStatus, fRecord->mFileExist ? mPresentText : mMissingText);
  SetCheck(fRow, 0);
}

void CPixtrovarDlog::FillChildCells(COS_TreeListNode* fRow, CB_LLArray* fCandidate) {
  SetText(fRow, kColName, FileName(CWString(fCandidate->GetCWStringText(CPictureArray::kCandPath)), 0));
  SetText(fRow, kColCount, CWString(L"1"));
  CWString height, width;
  fCandidate->GetCWString(CPictureArray::kCandHeight, height);
  fCandidate->GetCWString(CPictureArray::kCandWidth, width);
  SetDimensions(fRow, height, width);
  SetText(fRow, kColFormat, CWString(fCandidate->GetCStringText(CPictureArray::kCandFormat)));
  CString model(fCandidate->GetCStringText(CPictureArray::kCandModel));
  if (model.GetLength() > 1) SetText(fRow, kColModel, CWString(model));
  int32 dpi = fCandidate->GetValue<int32>(CPictureArray::kCandDPI, 0);
  if (dpi != 0) {
    CWString text;
    text.Format(L"%ld", static_cast<long>(dpi));
    SetText(fRow, kColDPI, text);
  }
  const char* preview = fCandidate->GetCStringText(CPictureArray::kCandPreview);
  if (preview && *preview) mList->SetCellImage(fRow, kColPreview, -1, preview, -1);
}

void CPixtrovarDlog::AddBoxRow(CPictureArray* fRecord) {
  if (!mList || !fRecord) return;
  COS_TreeListNode* row = mList->AddRow(nullptr, kTreeRowLast, 1, nullptr);
  fRecord->mRow = row;
  if (!row) return;
  FillParentCells(row, fRecord);
  mList->SetRowData(row, reinterpret_cast<intptr_t>(fRecord));
}

void CPixtrovarDlog::AddCandidateRow(COS_TreeListNode* fParent, CB_LLArray* fCandidate) {
  CPictureArray* record = RecordOf(fParent);
  if (!mList || !record || !fCandidate) return;
  COS_TreeListNode* row = mList->AddRow(fParent, kTreeRowLast, 0, nullptr);
  if (!row) return;
  mCandidateRows.push_back(row);
  fCandidate->SetInt32(CPictureArray::kCandRowID, static_cast<int32>(mCandidateRows.size()));
  FillChildCells(row, fCandidate);
  SetCheck(row, record->mCurUsedPic == fCandidate ? 1 : 0);
  mList->SetRowData(row, reinterpret_cast<intptr_t>(fCandidate));
  ShowCandidateCount(record);
}

// The preview is asked for by the cell's own file name (a preview cell of another row must not
// match by its data).
const char* CPixtrovarDlog::PreviewOfRow(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  const char* file = record ? record->PreviewFile(CandidateOf(fRow)) : "";
  if (*file && mList) mList->SetCellImage(fRow, kColPreview, -1, file, -1);
  return file;
}

// The list repaints its visible part whenever its redrawing is turned on (50 to 200 ms with
// 2,000 to 20,000 rows here), so the steps that fill it hold redrawing off across their ticks and
// the list is repainted once per kRepaintMs (more often, the repaints took a third of the time of
// a 10^4-picture job), and once more after a tick that no longer touched it. Turning the
// redrawing on alone takes 10 to 90 ms with 10^4 rows, so both get a tick of their own rather
// than coming on top of a tick's steps.
void CPixtrovarDlog::HoldListRedraw() {
  mListTouched = 1;
  if (mListHeld || !mList) return;
  mList->EnableRedraw(0);
  mListHeld = 1;
  mListHeldAt = GetTickCount();
}

void CPixtrovarDlog::ReleaseListRedraw() {
  if (!mListHeld) return;
  mListHeld = 0;
  mList->EnableRedraw(1);
}

int16 CPixtrovarDlog::ReleaseListIfDue() {
  if (!mListHeld || (mListTouched && GetTickCount() - mListHeldAt < static_cast<DWORD>(kRepaintMs))) return 0;
  ReleaseListRedraw();
  return 1;
}

// No row is put in meanwhile, so the lookups only ever number the list further: linear in all.
void CPixtrovarDlog::SortFoundByRow() {
  std::vector<std::pair<int32, size_t>> order;
  order.reserve(mFoundRows.size());
  for (size_t i = 0; i < mFoundRows.size(); ++i) {
    auto* row = static_cast<COS_TreeListNode*>(mFoundRows[i].first->mRow);
    order.emplace_back(row && mList ? mList->ViewIndexOf(row) : -1, i);
  }
  std::sort(order.begin(), order.end());  // by row, then in the order found
  std::vector<std::pair<CPictureArray*, CB_LLArray*>> sorted;
  sorted.reserve(order.size());
  for (const auto& o : order) sorted.push_back(mFoundRows[o.second]);
  mFoundRows.swap(sorted);
  mFoundSorted = 1;
}

// The disk search keeps what it found, and each tick here reads the files' information and adds
// their rows, a file's information read only while the last one's time still fits into the tick.
// The files go in the list's order: a row put in renumbers the rows after it as far as the next
// lookup, so rows in walk order would make each insertion a walk through the list.
void CPixtrovarDlog::ListFoundCandidates() {
  if (mFoundRows.empty()) return;
  if (!mFoundSorted) SortFoundByRow();
  HoldListRedraw();
  size_t done = 0;
  for (CTickBudget budget(1); done < mFoundRows.size() && budget.More((int32)done, mFoundStepMs); ++done) {
    CTickBudget step(0);
    CPictureArray* record = mFoundRows[done].first;
    CB_LLArray* candidate = mFoundRows[done].second;
    ZFKErr err = record->LoadHDPictureInformation(candidate);
    if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "LoadHDPictureInformation", err);
    if (record->mRow) AddCandidateRow(static_cast<COS_TreeListNode*>(record->mRow), candidate);
    mFoundStepMs = step.ElapsedMs();
  }
  mFoundRows.erase(mFoundRows.begin(), mFoundRows.begin() + static_cast<std::ptrdiff_t>(done));
}

void CPixtrovarDlog::ClearCandidateRows() {
  if (!mList) return;
  mList->EnableRedraw(0);
  BeginRemovingCandidateRows();
  CTickBudget whole(INT32_MAX);
  RemoveCandidateRows(whole);
  mList->EnableRedraw(1);
}

void CPixtrovarDlog::BeginRemovingCandidateRows() {
  if (!mList) return;
  mList->DeselectAll();
  mFoundRows.clear();  // found by a search just stopped and not listed yet
  mRemoveAt = mList->GetRowCount();
}

// A candidate's row in a closed node is not in the view: only its candidate forgets it.
void CPixtrovarDlog::RemoveCandidateRow(COS_TreeListNode* fRow) {
  if (CB_LLArray* candidate = CandidateOf(fRow)) candidate->SetInt32(CPictureArray::kCandRowID, 0);
  mList->DeleteRow(fRow);
}

// From the last row up, so a row taken out moves only rows whose candidates are gone already
// (from the top, 10^4 candidates took a third of a second), and the rows above the cursor keep
// their places from tick to tick. A node opened or closed meanwhile can move rows past the
// cursor: the walk starts again at the end while a candidate row is left.
int16 CPixtrovarDlog::RemoveCandidateRows(CTickBudget& fBudget) {
  if (!mList) return 1;
  for (int32 done = 0; fBudget.More(done); ++done) {
    mRemoveAt = std::min(mRemoveAt, mList->GetRowCount());
    if (mRemoveAt == 0) {
      if (!HasCandidateRowInView()) break;
      mRemoveAt = mList->GetRowCount();
    }
    COS_TreeListNode* row = mList->RowAt(--mRemoveAt);
    if (row->mParent) {
      RemoveCandidateRow(row);
      continue;
    }
    SetText(row, kColCount, CWString(L"0"));
    SetCheck(row, 0);
    mList->SetCellRaw(row, kColIcon, 0);
    mList->BeginRows(row, 0);
    while (COS_TreeListNode* hidden = mList->NextRow()) RemoveCandidateRow(hidden);
  }
  if (mRemoveAt > 0 || HasCandidateRowInView()) return 0;
  mCandidateRows.clear();
  mCandidateRowsPresent = 0;
  return 1;
}

int16 CPixtrovarDlog::HasCandidateRowInView() {
  for (int32 i = 0, count = mList->GetRowCount(); i < count; ++i)
    if (mList->RowAt(i)->mParent) return 1;
  return 0;
}

int16 CPixtrovarDlog::HasCheckOrChoice(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  return (record && record->mCurUsedPic) || CheckOf(fRow) ? 1 : 0;
}

void CPixtrovarDlog::UpdateBoxIcon(COS_TreeListNode* fRow) {
  if (!fRow || fRow->mParent || !mList) return;
  mList->SetCellImage(fRow, kColIcon, HasCheckOrChoice(fRow) ? kBmpFound : kBmpMissing, "", -1);
}

void CPixtrovarDlog::CheckCandidateRow(COS_TreeListNode* fParent, COS_TreeListNode* fCandidateRow) {
  if (!fParent || !mList) return;
  SetCheck(fParent, 0);
  std::vector<COS_TreeListNode*> children;
  mList->BeginRows(fParent, 0);
  while (COS_TreeListNode* child = mList->NextRow()) children.push_back(child);
  for (COS_TreeListNode* child : children) SetCheck(child, child == fCandidateRow ? 1 : 0);
  UpdateBoxIcon(fParent);
}

// Goes on from the scanner's record cursor for a tick's time.
int16 CPixtrovarDlog::MarkSelectedCandidates() {
  CPictureArray* record = nullptr;
  int32 done = 0;
  HoldListRedraw();
  for (CTickBudget budget(1); budget.More(done); ++done) {
    if (!mPicScan.SelectNextCandidate(record)) return 1;
    if (record && record->mRow) CheckCandidateRow(static_cast<COS_TreeListNode*>(record->mRow), RowOfCandidate(record->mCurUsedPic));
  }
  return 0;
}

// A toggled check box in idle: one checked candidate per picture at most, and the record's
// choice follows the checks.
void CPixtrovarDlog::SelectCandidateRow(COS_TreeListNode* fRow) {
  COS_TreeListNode* parent = ParentOf(fRow);
  CPictureArray* record = RecordOf(fRow);
  if (!parent || !record) return;
  if (fRow != parent) SetCheck(parent, 0);
  std::vector<COS_TreeListNode*> children;
  mList->BeginRows(parent, 0);
  while (COS_TreeListNode* child = mList->NextRow()) children.push_back(child);
  for (COS_TreeListNode* child : children)
    if (child != fRow) SetCheck(child, 0);
  record->mCurUsedPic = (fRow != parent && CheckOf(fRow)) ? CandidateOf(fRow) : nullptr;
  UpdateBoxIcon(parent);
}

void CPixtrovarDlog::RecheckChildren(COS_TreeListNode* fNode) {
  CPictureArray* record = RecordOf(fNode);
  if (!record) return;
  std::vector<COS_TreeListNode*> children;
  mList->BeginRows(fNode, kCollectShownOnly);
  while (COS_TreeListNode* child = mList->NextRow()) children.push_back(child);
  for (COS_TreeListNode* child : children) SetCheck(child, CandidateOf(child) == record->mCurUsedPic ? 1 : 0);
}

void CPixtrovarDlog::SelectAndShowRow(COS_TreeListNode* fRow) {
  if (!fRow || !mList) return;
  mList->DeselectAll();
  mList->SelectRow(fRow);
  mList->EnsureRowVisible(fRow);
  mControl.UpdatePreviewAndInfo();
}

void CPixtrovarDlog::SelectFirstRow() {
  if (!mList) return;
  mList->BeginRows(nullptr, 0);
  SelectAndShowRow(mList->NextRow());
}

// A record of the front document carries -1: its frame is selected where the host stands.
void CPixtrovarDlog::GoToBox(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  if (!record) return;
  if (record->mDocuId != -1) {
    IOS_Document* docs = static_cast<IOS_Document*>(ZFK_NewObject(kHostObjDocument, 0));
    int16 err = docs ? docs->SetCurrentDoc(record->mDocuId) : static_cast<int16>(errPointerNULL);
    if (docs) docs->Release();
    if (err) return;
  }
  IOS_LayoutHelpers* layout = static_cast<IOS_LayoutHelpers*>(ZFK_NewObject(kHostObjLayoutHelpers, 0));
  if (!layout) return;
  int16 err = layout->SelectItem(record->mBoxId);
  if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "SelectItem", err);
  layout->Release();
}

// ---- list hooks ----

int32 CPixtrovarDlog::WAPListQuery(int32 fKind, COS_DlogItem_Uni*, COS_DlogItem_Uni*, COS_TreeListNode* fRow,
                                   COS_TreeListNode*, int32, void* fP1, void*) {
  switch (fKind) {
    case kQueryToggled:
      if (fRow && mList && mList->IsOpenNode(fRow)) RecheckChildren(fRow);
      return 0;
    case kQueryChecked:
      if (mControl.GetState() != CDlogControl::kIdle) {
        if (fP1) *static_cast<intptr_t*>(fP1) = !*static_cast<intptr_t*>(fP1);
        return 1;
      }
      SelectCandidateRow(fRow);
      return 0;
    case kQueryMayDrag:
      if (fP1) *static_cast<int32*>(fP1) = 0;
      return 0;
    default: return 0;
  }
}

int32 CPixtrovarDlog::WAPListSelect(int32, COS_TreeListNode* fRow, int32, int32 fDoubleClick, int32) {
  mControl.UpdatePreviewAndInfo();
  if (!fDoubleClick || !fRow) return 0;
  if (Settings().mAllOpenDocu && OS_GetOpenDocumentCount() != 1) {
    ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgNoGotoMultipleDocs);
    return 0;
  }
  GoToBox(fRow);
  return 0;
}

void CPixtrovarDlog::WAPCellState(int32 fListID, COS_TreeListNode*, int32 fColumn, int32* fFlags) {
  if (fListID == kPicTreeList && fColumn == kColCheck && fFlags && mControl.GetState() <= CDlogControl::kFinishSearch)
    fFlags[1] = 0;
}

int16 CPixtrovarDlog::WAPCompareRows(int32 fListID, COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) {
  if (fListID != kPicTreeList || !fA || !fB || !mList) return 0;
  bool info = Settings().mShowPictureInformation != 0;
  bool parents = !fA->mParent && !fB->mParent, children = fA->mParent && fB->mParent;
  auto textLess = [&] {
    CWString a, b;
    mList->GetCellTextW(a, fA, fColumn);
    mList->GetCellTextW(b, fB, fColumn);
    return TextLess(a, b);
  };
  switch (fColumn) {
    case kColName: return textLess();
    case kColFormat:
    case kColModel: return info ? textLess() : 0;
    case kColDPI:
      if (!info) return 0;
      if (parents) return RecordOf(fA)->mDPI < RecordOf(fB)->mDPI;
      if (children)
        return CandidateOf(fA)->GetValue<int32>(CPictureArray::kCandDPI, 0) <
               CandidateOf(fB)->GetValue<int32>(CPictureArray::kCandDPI, 0);
      return 0;
    case kColStatus: return parents && RecordOf(fA)->mFileExist && !RecordOf(fB)->mFileExist;
    case kColIcon: return parents && !HasCheckOrChoice(fA) && HasCheckOrChoice(fB);
    default: return 0;
  }
}

// Dropped files become candidates of the selected row's picture, the last one its choice.
void CPixtrovarDlog::WAPDragFileOW(int32, CWString& fNames) {
  std::wstring names(fNames.Get() ? fNames.Get() : L"");
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find(L'\r', start);
    if (end == std::wstring::npos) end = names.size();
    CWString name(names.substr(start, end - start).c_str());
    start = end + 1;
    if (name.GetLength() == 0) continue;
    if (ZFK_FolderExistsTimeout(name, kExistsTimeoutMs, nullptr) == 1 ||
        ZFK_FileExistsTimeout(name, kExistsTimeoutMs, nullptr) != 1) {
      ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "WAPDragFileOW", errFailed);
      return;
    }
    if (!mList) return;
    mList->BeginSelectedRows();
    COS_TreeListNode* parent = ParentOf(mList->NextSelectedRow());
    CPictureArray* record = RecordOf(parent);
    if (!record) return;
    if (CB_LLArray* candidate = record->AddDroppedPicture(name.Get())) {
      AddCandidateRow(parent, candidate);
      CheckCandidateRow(parent, RowOfCandidate(candidate));
    }
  }
}

// ---- item events ----

void CPixtrovarDlog::WAPItemHit(int32 fItemID, int32) {
  if (!mItemsOK) return;
  switch (fItemID) {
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
  popup->DeleteAllEntries();
  CWString name;
  for (Settings().BeginSetNames(); Settings().NextSetName(name);) popup->AppendEntryW(name);
}

void CPixtrovarDlog::ShowSetInPopup(int32 fIndex) {
  if (auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup))) popup->Select(fIndex);
  mShownSet = fIndex;
}

void CPixtrovarDlog::SelectSetFromPopup() {
  auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(FindItem(kPrefPopup));
  int32 chosen = popup ? popup->GetSelection() : -1;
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
  if (index < 0) return;
  s.mSetName.Assign(name);
  if (!fCopy) s.ResetToDefaults();
  if (s.SaveToSet(index) != errNoErr) ZFK_Alert(kMsgWarning | kMsgOK, CPixtrovarMain::kStrings, kMsgSetNotSaved);
  s.SelectSetOrManual(index);
  FillSetPopup();
  ShowSetInPopup(index);
  if (!fCopy) ApplyChangedSettings(1);
}

void CPixtrovarDlog::DeleteSet() {
  if (ZFK_Alert(kQuestion, CPixtrovarMain::kStrings, kMsgReallyDelete) != kMsgResYes) return;
  CPrefSettings& s = Settings();
  int32 current = s.mCurSet;
  if (current == 0) return;  // the manual set stays
  s.DeleteSet(current);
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
  if (fKind == 1) {
    mRescanPending = 1;
    mControl.SetState(CDlogControl::kCountFolders);
  } else if (fKind == 2) {
    ClearCandidateRows();
    mControl.SetState(CDlogControl::kCountFolders);
    mRescanPending = 0;
  }
}
