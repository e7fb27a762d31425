// The main dialog's picture list: its rows, cells, icons and the candidates' checks.
#include "UPixtrovarDlogList.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>

#include "IOS_Application.h"
#include "UDlogControl.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_HostCalls.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UTickBudget.h"
#include "UZFKGlobal.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"

namespace {

using D = CPixtrovarDlog;
using K = CPictureCandidate;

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

CPictureArray* CPixtrovarDlogList::RecordOf(COS_TreeListNode* fRow) {
  COS_TreeListNode* parent = ParentOf(fRow);
  return parent && mList ? reinterpret_cast<CPictureArray*>(mList->GetRowData(parent)) : nullptr;
}

CPictureCandidate* CPixtrovarDlogList::CandidateOf(COS_TreeListNode* fRow) {
  return fRow && fRow->mParent && mList ? reinterpret_cast<CPictureCandidate*>(mList->GetRowData(fRow)) : nullptr;
}

COS_TreeListNode* CPixtrovarDlogList::ParentOf(COS_TreeListNode* fRow) {
  return fRow && fRow->mParent ? fRow->mParent : fRow;
}

COS_TreeListNode* CPixtrovarDlogList::RowOfCandidate(CPictureCandidate* fCandidate) {
  int32 id = fCandidate ? fCandidate->Get(K::kRowID) : 0;
  return id > 0 && id <= static_cast<int32>(mCandidateRows.size()) ? mCandidateRows[id - 1] : nullptr;
}

int16 CPixtrovarDlogList::HasRows() { return mList && mList->GetRowCount() > 0; }

std::vector<COS_TreeListNode*> CPixtrovarDlogList::ChildrenOf(COS_TreeListNode* fParent, int32 fFlags) {
  std::vector<COS_TreeListNode*> children;
  mList->BeginRows(fParent, fFlags);
  while (COS_TreeListNode* child = mList->NextRow()) children.push_back(child);
  return children;
}

// Check cells of rows inside a closed node live in the rows' saved cells.
intptr_t CPixtrovarDlogList::CheckOf(COS_TreeListNode* fRow) {
  if (!fRow || !mList) return 0;
  if (mList->ViewIndexOf(fRow) >= 0) return mList->GetCellValue(fRow, D::kColCheck);
  return fRow->mSavedCells.size() > D::kColCheck ? fRow->mSavedCells[D::kColCheck].value : 0;
}

void CPixtrovarDlogList::SetCheck(COS_TreeListNode* fRow, intptr_t fValue) {
  if (!fRow || !mList) return;
  if (mList->ViewIndexOf(fRow) >= 0) mList->SetCellValue(fValue, fRow, D::kColCheck);
  else if (fRow->mSavedCells.size() > D::kColCheck) fRow->mSavedCells[D::kColCheck].value = fValue;
}

void CPixtrovarDlogList::SetText(COS_TreeListNode* fRow, int32 fColumn, CWString fText) {
  mList->SetCellTextW(fText, fRow, fColumn, 0);
}

void CPixtrovarDlogList::SetDimensions(COS_TreeListNode* fRow, CWString fHeight, CWString fWidth) {
  if (!IsNonZeroNumber(fHeight) || !IsNonZeroNumber(fWidth)) return;
  CWString text(fHeight);
  text.Append(L" \u00D7 ");
  text.Append(fWidth);
  SetText(fRow, D::kColDimensions, text);
}

// A cell set with redrawing on repaints that row alone, if it is in sight: cheap enough for the
// disk search, where a repaint of the whole list would take longer than a tick. It still costs a
// call into the window server (0.13 ms) for a row out of sight, so the search writes only the
// rows in sight (see KeepFound and FollowRowsInSight).
void CPixtrovarDlogList::ShowCandidateCount(CPictureArray* fRecord) {
  COS_TreeListNode* row = static_cast<COS_TreeListNode*>(fRecord->mRow);
  if (!row || !mList) return;
  CWString count;
  count.Format(L"%ld", static_cast<long>(fRecord->CandidateCount()));
  SetText(row, D::kColCount, count);
}

void CPixtrovarDlogList::RowsInSight(int32& fFirst, int32& fEnd) {
  HWND list = mList ? mList->GetWindow() : nullptr;
  fFirst = list ? static_cast<int32>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)) : 0;
  fEnd = list ? fFirst + static_cast<int32>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1 : 0;
}

void CPixtrovarDlogList::NoteRowsInSight() {
  mFoundBare = 0;
  RowsInSight(mSightFirst, mSightEnd);
}

void CPixtrovarDlogList::FollowRowsInSight() {
  int32 first = 0, end = 0;
  RowsInSight(first, end);
  if (first != mSightFirst || end != mSightEnd) ShowCountsInSight(first, end);
}

void CPixtrovarDlogList::KeepFound(CPictureArray* fRecord, CPictureCandidate* fCandidate) {
  mFoundRows.emplace_back(fRecord, fCandidate);
  mFoundSorted = 0;
  int32 row = mList && fRecord->mRow ? mList->ViewIndexOf(static_cast<COS_TreeListNode*>(fRecord->mRow)) : -1;
  if (row >= mSightFirst && row < mSightEnd) ShowCandidateCount(fRecord);
  mCandidateRowsPresent = 1;
}

void CPixtrovarDlogList::ShowCountsInSight(int32 fFirst, int32 fEnd) {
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
CWString CPixtrovarDlogList::PictureName(CPictureArray* fRecord) {
  CWString name = FileName(fRecord->Text(CPictureArray::kPicPath), IsLayoutHost() ? 1 : 0);
  if (fRecord->mFrames < 2) return name;
  CString frames;
  frames.Format(mFramesFormat.Get(), static_cast<long>(fRecord->mFrames));
  name.Append(L" ");
  name.Append(CWString(frames));
  return name;
}

void CPixtrovarDlogList::FillParentCells(COS_TreeListNode* fRow, CPictureArray* fRecord) {
  SetText(fRow, D::kColName, PictureName(fRecord));
  SetText(fRow, D::kColCount, CWString(L"0"));
  SetDimensions(fRow, fRecord->Text(CPictureArray::kHeight), fRecord->Text(CPictureArray::kWidth));
  SetText(fRow, D::kColFormat, CWString(fRecord->Text(CPictureArray::kFormat)));
  CString model(fRecord->Text(CPictureArray::kModel));
  if (model.GetLength() > 1) SetText(fRow, D::kColModel, CWString(model));
  if (fRecord->mDPI > 0) {
    CWString dpi;
    dpi.Format(L"%ld", static_cast<long>(fRecord->mDPI));
    SetText(fRow, D::kColDPI, dpi);
  }
  if (*fRecord->Text(CPictureArray::kPreviewPath))
    mList->SetCellImage(fRow, D::kColPreview, -1, fRecord->Text(CPictureArray::kPreviewPath), -1);
  SetText(fRow, D::kColStatus, fRecord->mFileExist ? mPresentText : mMissingText);
  SetCheck(fRow, 0);
}

// Not held: a row's status follows its relink at once, and a cell set costs a small part of what
// the relink took.
void CPixtrovarDlogList::ShowRelinkResult(CPictureArray* fRecord, int16 fRelinked) {
  if (!fRecord) return;
  COS_TreeListNode* row = static_cast<COS_TreeListNode*>(fRecord->mRow);
  if (fRelinked) fRecord->mFileExist = 1;
  else fRecord->mRelinkFailed = 1;
  if (!row || !mList) return;
  SetText(row, D::kColStatus, fRecord->mRelinkFailed ? mRelinkFailedText : mPresentText);
}

void CPixtrovarDlogList::FillChildCells(COS_TreeListNode* fRow, CPictureCandidate* fCandidate) {
  SetText(fRow, D::kColName, FileName(CWString(fCandidate->Text(K::kPath)), 0));
  SetText(fRow, D::kColCount, CWString(L"1"));
  CWString height(fCandidate->Text(K::kHeight)), width(fCandidate->Text(K::kWidth));
  SetDimensions(fRow, height, width);
  SetText(fRow, D::kColFormat, CWString(fCandidate->Text(K::kFormat)));
  CString model(fCandidate->Text(K::kModel));
  if (model.GetLength() > 1) SetText(fRow, D::kColModel, CWString(model));
  int32 dpi = fCandidate->Get(K::kDPI);
  if (dpi != 0) {
    CWString text;
    text.Format(L"%ld", static_cast<long>(dpi));
    SetText(fRow, D::kColDPI, text);
  }
  const char* preview = fCandidate->Text(K::kPreview);
  if (*preview) mList->SetCellImage(fRow, D::kColPreview, -1, preview, -1);
}

void CPixtrovarDlogList::Restart() {
  if (mList) mList->RemoveAllRows();
  mCandidateRows.clear();
  mCandidateRowsPresent = 0;
  mPresentText = CWString(CPixtrovarMain::kStrings, kMsgPresent);
  mMissingText = CWString(CPixtrovarMain::kStrings, kMsgMissing);
  mRelinkFailedText = CWString(CPixtrovarMain::kStrings, kMsgRelinkFailed);
  ZFK_GetListString(mFramesFormat, CPixtrovarMain::kStrings, kMsgFramesOfPicture);
}

void CPixtrovarDlogList::AddBoxRow(CPictureArray* fRecord) {
  if (!mList || !fRecord) return;
  COS_TreeListNode* row = mList->AddRow(nullptr, kTreeRowLast, 1, nullptr);
  fRecord->mRow = row;
  if (!row) return;
  FillParentCells(row, fRecord);
  mList->SetRowData(row, reinterpret_cast<intptr_t>(fRecord));
}

void CPixtrovarDlogList::AddCandidateRow(COS_TreeListNode* fParent, CPictureCandidate* fCandidate) {
  CPictureArray* record = RecordOf(fParent);
  if (!mList || !record || !fCandidate) return;
  COS_TreeListNode* row = mList->AddRow(fParent, kTreeRowLast, 0, nullptr);
  if (!row) return;
  mCandidateRows.push_back(row);
  fCandidate->Set(K::kRowID, static_cast<int32>(mCandidateRows.size()));
  FillChildCells(row, fCandidate);
  SetCheck(row, record->mCurUsedPic == fCandidate ? 1 : 0);
  mList->SetRowData(row, reinterpret_cast<intptr_t>(fCandidate));
  ShowCandidateCount(record);
}

// The preview is asked for by the cell's own file name (a preview cell of another row must not
// match by its data).
const char* CPixtrovarDlogList::PreviewOfRow(COS_TreeListNode* fRow) {
  CompleteRow(fRow);
  CPictureArray* record = RecordOf(fRow);
  return record ? record->PreviewFile(CandidateOf(fRow)) : "";
}

int16 CPixtrovarDlogList::RowDue(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  CPictureCandidate* candidate = CandidateOf(fRow);
  return record && (record->PreviewDue(candidate) || (candidate && candidate->Get(K::kInfoPending)));
}

void CPixtrovarDlogList::CompleteRow(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  CPictureCandidate* candidate = CandidateOf(fRow);
  if (!record || !mList || !RowDue(fRow)) return;
  if (candidate && candidate->Get(K::kInfoPending)) {
    candidate->Set(K::kInfoPending, 0);
    ZFKErr err = record->LoadHDPictureInformation(candidate);
    if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "LoadHDPictureInformation", err);
    FillChildCells(fRow, candidate);
  }
  const char* file = record->PreviewFile(candidate);
  if (*file) mList->SetCellImage(fRow, D::kColPreview, -1, file, -1);
}

// One row at least each call: a preview that once took longer than a tick would else keep every
// later tick from making one, and the tick's step from running.
int16 CPixtrovarDlogList::CompleteRows(int32& fAt, int32 fEnd) {
  int32 done = 0;
  fEnd = std::min(fEnd, mList ? mList->GetRowCount() : 0);
  for (CTickBudget budget(1); fAt < fEnd && budget.More(done, mCompleteMs); ++fAt) {
    COS_TreeListNode* row = mList->RowAt(fAt);
    if (!row || !RowDue(row)) continue;
    CTickBudget step(0);
    CompleteRow(row);
    mCompleteMs = step.ElapsedMs();
    ++done;
  }
  return done > 0 || fAt < fEnd ? 1 : 0;
}

int16 CPixtrovarDlogList::CompleteRowsInSight() {
  int32 first = 0, end = 0;
  RowsInSight(first, end);
  return CompleteRows(first, end);
}

// Rows that came or went meanwhile are found by going round once more from the top.
int16 CPixtrovarDlogList::CompleteNextRows() {
  int32 count = mList ? mList->GetRowCount() : 0;
  if (mCompleteAt >= count) mCompleteAt = 0;
  int32 from = mCompleteAt;
  if (CompleteRows(mCompleteAt, count)) return 1;
  if (from == 0) return 0;  // every row is done
  mCompleteAt = 0;
  return CompleteRows(mCompleteAt, from);
}

// The list repaints its visible part whenever its redrawing is turned on (50 to 200 ms with
// 2,000 to 20,000 rows here), so the steps that fill it hold redrawing off across their ticks and
// the list is repainted once per kRepaintMs (more often, the repaints took a third of the time of
// a 10^4-picture job), and once more after a tick that no longer touched it. Turning the
// redrawing on alone takes 10 to 90 ms with 10^4 rows, so both get a tick of their own rather
// than coming on top of a tick's steps.
void CPixtrovarDlogList::HoldRedraw() {
  mListTouched = 1;
  if (mListHeld || !mList) return;
  mList->EnableRedraw(0);
  mListHeld = 1;
  mListHeldAt = GetTickCount();
}

// Turning the redrawing on invalidates the whole list, and its one paint took 100 to 180 ms at a
// load of 20 (the dialog answered nothing meanwhile): the list is repainted in bands instead, a
// tick's time each tick (RepaintBandsIfDue).
void CPixtrovarDlogList::ReleaseRedraw() {
  if (!mListHeld) return;
  mListHeld = 0;
  mList->EnableRedraw(1);
  if (HWND window = mList->GetWindow()) {
    ValidateRect(window, nullptr);
    mRepaintFrom = 0;
  }
}

void CPixtrovarDlogList::PaintWhole() {
  ReleaseRedraw();
  mRepaintFrom = -1;
  if (HWND window = mList ? mList->GetWindow() : nullptr) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int16 CPixtrovarDlogList::RepaintBandsIfDue() {
  HWND window = mList && mRepaintFrom >= 0 ? mList->GetWindow() : nullptr;
  RECT client = {};
  if (!window || mListHeld || !GetClientRect(window, &client)) {
    mRepaintFrom = -1;
    return 0;
  }
  CTickBudget budget(1);
  for (int32 done = 0; mRepaintFrom < client.bottom && budget.More(done, mRepaintBandMs); ++done) {
    CTickBudget band(0);
    RECT strip = {client.left, mRepaintFrom, client.right, std::min<LONG>(client.bottom, mRepaintFrom + kRepaintBandPx)};
    InvalidateRect(window, &strip, TRUE);
    UpdateWindow(window);
    mRepaintFrom = strip.bottom;
    mRepaintBandMs = band.ElapsedMs();
  }
  if (mRepaintFrom >= client.bottom) mRepaintFrom = -1;
  return 1;
}

void CPixtrovarDlogList::RepaintChecks() {
  HWND window = mList && !mListHeld ? mList->GetWindow() : nullptr;
  RECT client = {}, cell = {LVIR_BOUNDS, D::kColCheck, 0, 0};
  if (!window || !GetClientRect(window, &client)) return;
  WPARAM top = static_cast<WPARAM>(SendMessageW(window, LVM_GETTOPINDEX, 0, 0));
  if (!SendMessageW(window, LVM_GETSUBITEMRECT, top, reinterpret_cast<LPARAM>(&cell))) return;  // no row shown
  RECT strip = {cell.left, client.top, cell.right, client.bottom};
  InvalidateRect(window, &strip, TRUE);
}

int16 CPixtrovarDlogList::ReleaseRedrawIfDue() {
  if (!mListHeld || (mListTouched && GetTickCount() - mListHeldAt < static_cast<DWORD>(kRepaintMs))) return 0;
  ReleaseRedraw();
  return 1;
}

// No row is put in meanwhile, so the lookups only ever number the list further: linear in all.
void CPixtrovarDlogList::SortFoundByRow() {
  std::vector<std::pair<int32, size_t>> order;
  order.reserve(mFoundRows.size());
  for (size_t i = 0; i < mFoundRows.size(); ++i) {
    auto* row = static_cast<COS_TreeListNode*>(mFoundRows[i].first->mRow);
    order.emplace_back(row && mList ? mList->ViewIndexOf(row) : -1, i);
  }
  std::sort(order.begin(), order.end());  // by row, then in the order found
  std::vector<std::pair<CPictureArray*, CPictureCandidate*>> sorted;
  sorted.reserve(order.size());
  for (const auto& o : order) sorted.push_back(mFoundRows[o.second]);
  mFoundRows.swap(sorted);
  mFoundSorted = 1;
}

// The disk search keeps what it found, and each tick here reads the files' information and adds
// their rows, a file's information read only while the last one's time still fits into the tick.
// The files go in the list's order: a row put in renumbers the rows after it as far as the next
// lookup, so rows in walk order would make each insertion a walk through the list.
void CPixtrovarDlogList::ListFoundCandidates() {
  if (mFoundRows.empty()) return;
  if (!mFoundSorted) SortFoundByRow();
  HoldRedraw();
  size_t done = 0;
  for (CTickBudget budget(1); done < mFoundRows.size() && budget.More((int32)done, mFoundStepMs); ++done) {
    CTickBudget step(0);
    CPictureArray* record = mFoundRows[done].first;
    CPictureCandidate* candidate = mFoundRows[done].second;
    if (mFoundBare) {
      candidate->Set(K::kInfoPending, 1);
    } else {
      ZFKErr err = record->LoadHDPictureInformation(candidate);
      if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "LoadHDPictureInformation", err);
    }
    if (record->mRow) AddCandidateRow(static_cast<COS_TreeListNode*>(record->mRow), candidate);
    mFoundStepMs = step.ElapsedMs();
  }
  mFoundRows.erase(mFoundRows.begin(), mFoundRows.begin() + static_cast<std::ptrdiff_t>(done));
}

void CPixtrovarDlogList::ClearCandidateRows() {
  if (!mList) return;
  mList->EnableRedraw(0);
  BeginRemovingCandidateRows();
  CTickBudget whole(INT32_MAX);
  RemoveCandidateRows(whole);
  mList->EnableRedraw(1);
}

void CPixtrovarDlogList::BeginRemovingCandidateRows() {
  if (!mList) return;
  mList->DeselectAll();
  mFoundRows.clear();  // found by a search just stopped and not listed yet
  mRemoveAt = mList->GetRowCount();
}

// A candidate's row in a closed node is not in the view: only its candidate forgets it.
void CPixtrovarDlogList::RemoveCandidateRow(COS_TreeListNode* fRow) {
  if (CPictureCandidate* candidate = CandidateOf(fRow)) candidate->Set(K::kRowID, 0);
  mList->DeleteRow(fRow);
}

// From the last row up, so a row taken out moves only rows whose candidates are gone already
// (from the top, 10^4 candidates took a third of a second), and the rows above the cursor keep
// their places from tick to tick. A node opened or closed meanwhile can move rows past the
// cursor: the walk starts again at the end while a candidate row is left.
int16 CPixtrovarDlogList::RemoveCandidateRows(CTickBudget& fBudget) {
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
    SetText(row, D::kColCount, CWString(L"0"));
    SetCheck(row, 0);
    mList->SetCellRaw(row, D::kColIcon, 0);
    mList->BeginRows(row, 0);
    while (COS_TreeListNode* hidden = mList->NextRow()) RemoveCandidateRow(hidden);
  }
  if (mRemoveAt > 0 || HasCandidateRowInView()) return 0;
  mCandidateRows.clear();
  mCandidateRowsPresent = 0;
  return 1;
}

int16 CPixtrovarDlogList::RemoveRowsForClose(CTickBudget& fBudget) {
  if (!mList) return 1;
  mFoundRows.clear();
  HoldRedraw();
  for (int32 done = 0; mList->GetRowCount() > 0 && fBudget.More(done); ++done) mList->RemoveLastRows(kCloseSlice);
  if (mList->GetRowCount() > 0) return 0;
  mCandidateRows.clear();
  mCandidateRowsPresent = 0;
  return 1;
}

int16 CPixtrovarDlogList::HasCandidateRowInView() {
  for (int32 i = 0, count = mList->GetRowCount(); i < count; ++i)
    if (mList->RowAt(i)->mParent) return 1;
  return 0;
}

int16 CPixtrovarDlogList::HasCheckOrChoice(COS_TreeListNode* fRow) {
  CPictureArray* record = RecordOf(fRow);
  return (record && record->mCurUsedPic) || CheckOf(fRow) ? 1 : 0;
}

void CPixtrovarDlogList::UpdateBoxIcon(COS_TreeListNode* fRow) {
  if (!fRow || fRow->mParent || !mList) return;
  mList->SetCellImage(fRow, D::kColIcon, HasCheckOrChoice(fRow) ? D::kBmpFound : D::kBmpMissing, "", -1);
}

void CPixtrovarDlogList::CheckCandidateRow(COS_TreeListNode* fParent, COS_TreeListNode* fCandidateRow) {
  if (!fParent || !mList) return;
  SetCheck(fParent, 0);
  for (COS_TreeListNode* child : ChildrenOf(fParent, 0)) SetCheck(child, child == fCandidateRow ? 1 : 0);
  UpdateBoxIcon(fParent);
}

// Goes on from the scanner's record cursor for a tick's time.
int16 CPixtrovarDlogList::MarkSelectedCandidates(CPicScanner& fScan) {
  CPictureArray* record = nullptr;
  int32 done = 0;
  HoldRedraw();
  for (CTickBudget budget(1); budget.More(done); ++done) {
    if (!fScan.SelectNextCandidate(record)) return 1;
    if (record && record->mRow)
      CheckCandidateRow(static_cast<COS_TreeListNode*>(record->mRow), RowOfCandidate(record->mCurUsedPic));
  }
  return 0;
}

// A toggled check box in idle: one checked candidate per picture at most, and the record's
// choice follows the checks.
void CPixtrovarDlogList::SelectCandidateRow(COS_TreeListNode* fRow) {
  COS_TreeListNode* parent = ParentOf(fRow);
  CPictureArray* record = RecordOf(fRow);
  if (!parent || !record) return;
  if (fRow != parent) SetCheck(parent, 0);
  for (COS_TreeListNode* child : ChildrenOf(parent, 0))
    if (child != fRow) SetCheck(child, 0);
  record->mCurUsedPic = (fRow != parent && CheckOf(fRow)) ? CandidateOf(fRow) : nullptr;
  UpdateBoxIcon(parent);
}

void CPixtrovarDlogList::NodeToggled(COS_TreeListNode* fRow) {
  CPictureArray* record = fRow && mList && mList->IsOpenNode(fRow) ? RecordOf(fRow) : nullptr;
  if (!record) return;
  for (COS_TreeListNode* child : ChildrenOf(fRow, kCollectShownOnly)) {
    SetCheck(child, CandidateOf(child) == record->mCurUsedPic ? 1 : 0);
    CompleteRow(child);  // rows in a closed node were in no walk of the rows in view
  }
}

void CPixtrovarDlogList::SelectAndShowRow(COS_TreeListNode* fRow) {
  if (!fRow || !mList) return;
  mList->DeselectAll();
  mList->SelectRow(fRow);
  mList->EnsureRowVisible(fRow);
  mControl.UpdatePreviewAndInfo();
}

void CPixtrovarDlogList::SelectFirstRow() {
  if (!mList) return;
  mList->BeginRows(nullptr, 0);
  SelectAndShowRow(mList->NextRow());
}

// ---- for the dialog's list hooks ----

// A record of the front document carries -1: its frame is selected where the host stands.
void CPixtrovarDlogList::GoToBox(COS_TreeListNode* fRow) {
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

int16 CPixtrovarDlogList::AddDroppedFile(CWString& fPath) {
  if (!mList) return 0;
  mList->BeginSelectedRows();
  COS_TreeListNode* parent = ParentOf(mList->NextSelectedRow());
  CPictureArray* record = RecordOf(parent);
  if (!record) return 0;
  if (CPictureCandidate* candidate = record->AddDroppedPicture(fPath.Get())) {
    AddCandidateRow(parent, candidate);
    CheckCandidateRow(parent, RowOfCandidate(candidate));
    CompleteRow(RowOfCandidate(candidate));  // the user dropped it: its preview shows at once
  }
  return 1;
}

int16 CPixtrovarDlogList::CompareRows(COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn, int16 fInfo) {
  if (!fA || !fB || !mList) return 0;
  bool parents = !fA->mParent && !fB->mParent, children = fA->mParent && fB->mParent;
  auto textLess = [&] {
    CWString a, b;
    mList->GetCellTextW(a, fA, fColumn);
    mList->GetCellTextW(b, fB, fColumn);
    return TextLess(a, b);
  };
  switch (fColumn) {
    case D::kColName: return textLess();
    case D::kColFormat:
    case D::kColModel: return fInfo ? textLess() : 0;
    case D::kColDPI:
      if (!fInfo) return 0;
      if (parents) return RecordOf(fA)->mDPI < RecordOf(fB)->mDPI;
      if (children)
        return CandidateOf(fA)->Get(K::kDPI) < CandidateOf(fB)->Get(K::kDPI);
      return 0;
    case D::kColStatus: return parents && RecordOf(fA)->mFileExist && !RecordOf(fB)->mFileExist;
    case D::kColIcon: return parents && !HasCheckOrChoice(fA) && HasCheckOrChoice(fB);
    default: return 0;
  }
}
