/*
 * Keeps mShown, a mirror of the view's rows, in step with the view and turns calls that name a row
 * record into calls that name a view index. Rows enter through AddRow, InsertRow, PutIntoView and
 * ViewInsertAt. They leave through ViewRemoveRange, after which RemoveShownRange frees the records
 * or CloseNode parks them for ExpandChildren to bring back. The two iterations and the popup
 * resolve state hold bare record pointers, so freeing records must also strike them there.
 */
#include "UOS_DlogItem_Uni_TreeList.h"
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <unordered_set>
#include "UOS_Dlog.h"
#include "UZFKTrace.h"

COS_DlogItem_Uni_TreeList::COS_DlogItem_Uni_TreeList(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mRemoving(0), mIndexValidTo(0), mColumnCount(0), mStretchColumn(-1),
      mAnySortable(0), mStyle(0), mOleDrag(0), mRedrawNesting(0), mIterCursor(0), mSelCursor(0),
      mSortColumn(0), mSortDirection(0), mResolveRow(nullptr), mResolveColumn(-1), mResolveValue(0) {
  std::fill(mColumnKinds, mColumnKinds + kTreeListMaxColumns, kCellText);
  std::fill(mSortable, mSortable + kTreeListMaxColumns, uint8(0));
}

// The derived part is already destroyed here: virtual calls reach this class's versions, so
// FreeImages uses the DeleteBitmap below, and FreeAllRows must keep away from the pure virtual
// View operations.
COS_DlogItem_Uni_TreeList::~COS_DlogItem_Uni_TreeList() {
  FreeAllRows();
  FreeImages();
}

// Hidden rows hang below a shown ancestor, so walking mShown reaches them too. The lists and the
// resolve row are cleared because they point to the same records; a second call finds mShown empty
// and frees nothing.
void COS_DlogItem_Uni_TreeList::FreeAllRows() {
  std::vector<COS_TreeListNode*> freed;
  for (COS_TreeListNode* row : mShown) FreeSubtree(row, freed);   // hidden children are never shown too
  mShown.clear();
  mIndexValidTo = 0;
  mIter.clear();
  mSelIter.clear();
  mIterCursor = mSelCursor = 0;
  mResolveRow = nullptr;
}

// Columns

int32 COS_DlogItem_Uni_TreeList::AddColumn(const char*, int32 fKind, int32, int32) {
  if (mColumnCount >= kTreeListMaxColumns) {
    ZFK_TraceErrCode(29016, __FILE__, __LINE__);   // every record holds 128 cells: no room for more
    return -1;
  }
  mColumnKinds[mColumnCount] = fKind;
  // The old count is the new column's index: the first column gets 0.
  return mColumnCount++;
}

void COS_DlogItem_Uni_TreeList::SetColumnProperties(int32 fColumn, int32 fKind, int32 fFlags) {
  if (fColumn < 0 || fColumn >= mColumnCount) return;
  mColumnKinds[fColumn] = fKind;
  // Bit 1 makes this the stretch column, replacing an earlier one; bit 2 makes it sortable. A
  // value of 3 does both.
  if (fFlags & 1) mStretchColumn = fColumn;
  mSortable[fColumn] = (fFlags & 2) ? 1 : 0;
  if (fFlags & 2) mAnySortable = 1;
}

int32 COS_DlogItem_Uni_TreeList::GetColumnKind(int32 fColumn) const {
  return fColumn >= 0 && fColumn < mColumnCount ? mColumnKinds[fColumn] : -1;
}

int16 COS_DlogItem_Uni_TreeList::IsColumnSortable(int32 fColumn) const {
  return fColumn >= 0 && fColumn < mColumnCount ? mSortable[fColumn] : 0;
}

int32 COS_DlogItem_Uni_TreeList::GetColumnCount() { return mColumnCount; }
int32 COS_DlogItem_Uni_TreeList::GetRowCount() { return static_cast<int32>(mShown.size()); }

// The view mirror. View indexes are renumbered lazily from the first changed row on, as far
// as a lookup needs: filling, opening and closing in view order stay linear.

int32 COS_DlogItem_Uni_TreeList::ViewIndexOf(COS_TreeListNode* fRow) {
  if (!fRow || fRow->mViewIndex < 0) return -1;   // records out of the view carry -1
  int32 hint = fRow->mViewIndex;
  // A stored index counts only below mIndexValidTo; past that it may be stale, as insertions and
  // removals do not renumber the rows behind them.
  if (hint >= 0 && hint < mIndexValidTo && mShown[hint] == fRow) return hint;
  int32 count = GetRowCount();
  // Renumbers only as far as the wanted row. With 100 rows and mIndexValidTo 5, a lookup of the
  // row at 7 numbers rows 5, 6 and 7 and leaves mIndexValidTo at 8.
  for (int32 i = mIndexValidTo; i < count; ++i) {
    mShown[i]->mViewIndex = i;
    mIndexValidTo = i + 1;
    if (mShown[i] == fRow) return i;
  }
  return -1;
}

COS_TreeListNode* COS_DlogItem_Uni_TreeList::RowAt(int32 fIndex) {
  return fIndex >= 0 && fIndex < GetRowCount() ? mShown[fIndex] : nullptr;
}

void COS_DlogItem_Uni_TreeList::ViewInsertAt(int32 fIndex, COS_TreeListNode* fRow) {
  // A nonzero answer means the view refused the row; mShown then stays as it was, so both keep the
  // same rows.
  if (ViewInsert(fIndex, fRow)) return;
  mShown.insert(mShown.begin() + fIndex, fRow);
  // Any value but -1 marks the row as being in the view. Lowering mIndexValidTo to this index
  // makes the next lookup renumber from here; an append at the end costs one step.
  fRow->mViewIndex = fIndex;
  mIndexValidTo = std::min(mIndexValidTo, fIndex);
}

void COS_DlogItem_Uni_TreeList::ViewRemoveRange(int32 fFirst, int32 fEnd) {
  if (fFirst >= fEnd) return;
  ForgetRows(fFirst, fEnd - fFirst);
  // Raised while the view drops rows, so that selection notices arising from the removal can be
  // told from the user's own.
  mRemoving++;
  bool whole = fFirst == 0 && fEnd == GetRowCount();  // in one message, not one per row
  // Goes from the last row to the first: removing row i shifts only the rows behind it, so the
  // smaller indexes still to come stay right.
  for (int32 i = fEnd - 1; i >= fFirst; --i) {
    mShown[i]->mViewIndex = -1;
    if (!whole) ViewRemove(i);
  }
  if (whole) ViewRemove(-1);
  mRemoving--;
  mShown.erase(mShown.begin() + fFirst, mShown.begin() + fEnd);
  mIndexValidTo = std::min(mIndexValidTo, fFirst);
}

// Relies on tree order: a row's shown descendants follow it directly and are deeper. With depths
// 1, 2, 3, 2, 1 the call for index 0 gives 4. The index must be a valid view row.
int32 COS_DlogItem_Uni_TreeList::IndexAfterSubtree(int32 fIndex) {
  int32 depth = GetRowDepth(mShown[fIndex]);
  int32 count = GetRowCount();
  int32 i = fIndex + 1;
  while (i < count && GetRowDepth(mShown[i]) > depth) ++i;
  return i;
}

// Cells

int16 COS_DlogItem_Uni_TreeList::SetCellRaw(COS_TreeListNode* fRow, int32 fColumn, intptr_t fValue) {
  int32 index = ViewIndexOf(fRow);
  if (index < 0 || fColumn < 0 || fColumn >= kTreeListMaxColumns) return -1;
  fRow->SetCell(fColumn, fValue);
  ViewRepaint(index);
  return 0;
}

COS_TreeListImage* COS_DlogItem_Uni_TreeList::FindOrAddImage(int32 fID, const char* fText, intptr_t fData) {
  const char* text = fText ? fText : "";
  for (COS_TreeListImage* image : mImages) {
    // The first entry that matches by data, by id or by text is reused as it is, and its bitmap is
    // not loaded again. An fData or fID of -1 and an empty text match nothing.
    if ((fData != -1 && image->mData == fData) || (fID != -1 && image->mID == fID) ||
        (*text && std::strcmp(image->mText.Get(), text) == 0))
      return image;
  }
  COS_TreeListImage* image = new (std::nothrow) COS_TreeListImage;
  if (!image) return nullptr;
  image->mID = fID;
  image->mData = fData;
  image->mText.Assign(text);
  image->mBitmap = LoadBitmap(fID, text);
  mImages.push_back(image);
  return image;
}

int16 COS_DlogItem_Uni_TreeList::SetCellImage(COS_TreeListNode* fRow, int32 fColumn, int32 fID, const char* fText,
                                             intptr_t fData) {
  if (ViewIndexOf(fRow) < 0) return -1;
  COS_TreeListImage* image = FindOrAddImage(fID, fText, fData);
  return image ? SetCellRaw(fRow, fColumn, reinterpret_cast<intptr_t>(image)) : int16(errMemory);
}

// Reads the cell as a pointer without looking at the column kind, so it may be used only for image
// columns; elsewhere the cell holds a plain value.
COS_TreeListImage* COS_DlogItem_Uni_TreeList::CellImage(COS_TreeListNode* fRow, int32 fColumn) {
  if (!fRow || fColumn < 0 || fColumn >= kTreeListMaxColumns) return nullptr;
  return reinterpret_cast<COS_TreeListImage*>(fRow->Cell(fColumn));
}

void COS_DlogItem_Uni_TreeList::DeleteBitmap(HBITMAP fBitmap) {
  if (fBitmap) DeleteObject(fBitmap);
}

void COS_DlogItem_Uni_TreeList::FreeImages() {
  for (COS_TreeListImage* image : mImages) {
    DeleteBitmap(image->mBitmap);
    delete image;
  }
  mImages.clear();
}

// Cell texts

int16 COS_DlogItem_Uni_TreeList::SetCellTextW(CWString& fText, COS_TreeListNode* fRow, int32 fColumn, int32) {
  int32 index = ViewIndexOf(fRow);
  // The text goes into the row's record; the view shows it when the repaint below makes it read
  // the record again.
  if (index < 0 || fColumn < 0 || fColumn >= mColumnCount || !fRow->mTexts.Set(fColumn, fText.Get())) return -1;
  ViewRepaint(index);
  return 0;
}

int16 COS_DlogItem_Uni_TreeList::SetCellText(const char* fText, COS_TreeListNode* fRow, int32 fColumn, int32 fReserved) {
  CWString wide(fText ? fText : "");
  return SetCellTextW(wide, fRow, fColumn, fReserved);
}

int16 COS_DlogItem_Uni_TreeList::GetCellTextW(CWString& fText, COS_TreeListNode* fRow, int32 fColumn) {
  fText.Assign(L"");
  if (ViewIndexOf(fRow) < 0 || fColumn < 0 || fColumn >= mColumnCount) return -1;
  const uchar16* text = fRow->mTexts.Get(fColumn);
  fText.Assign(text, static_cast<int32>(std::min<size_t>(std::wcslen(text), kMaxCellChars)));
  return 0;
}

int16 COS_DlogItem_Uni_TreeList::GetCellText(CString& fText, COS_TreeListNode* fRow, int32 fColumn) {
  fText.Clear();
  CWString wide;
  int16 err = GetCellTextW(wide, fRow, fColumn);
  if (err) return err;
  fText.Assign(wide.GetAnsi());
  // Needed in spite of the cut in GetCellTextW: in a multi-byte code page one wide character can
  // become two bytes, so the ANSI text can be longer than the wide one.
  if (fText.GetLength() > kMaxCellChars) fText.CutRight(fText.GetLength() - kMaxCellChars);
  return 0;
}

int16 COS_DlogItem_Uni_TreeList::SetCellValue(intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn) {
  int32 index = ViewIndexOf(fRow);
  if (index < 0 || fColumn < 0 || fColumn >= mColumnCount) return -1;
  int32 kind = mColumnKinds[fColumn];
  if (kind == kCellImage || kind == kCellImageText) {
    // In image columns the value belongs to the image entry, not to the cell: it changes for all
    // cells that share the entry, and the cell's pointer stays. A cell without an image answers
    // -1.
    COS_TreeListImage* image = CellImage(fRow, fColumn);
    if (!image) return -1;
    image->mData = fValue;
    return 0;
  }
  fRow->SetCell(fColumn, fValue);
  if (kind == kCellPopup && mDlog) {
    // The resolve fields must be set before the dialog is asked, since its answers come back
    // through AddPopupEntry during the call. With the value 3 and the entries 1 "A" and 3 "B", the
    // cell's text becomes "B". Without a match the old text stays.
    mResolveRow = fRow;
    mResolveColumn = fColumn;
    mResolveValue = fValue;
    mDlog->WAPFillCellPopup(DlogListID(), fValue, fRow, fColumn);
    mResolveRow = nullptr;
  }
  ViewRepaint(index);
  return 0;
}

// Unlike SetCellValue this needs no view index, so it also works for the records of hidden rows.
intptr_t COS_DlogItem_Uni_TreeList::GetCellValue(COS_TreeListNode* fRow, int32 fColumn) {
  if (!fRow || fColumn < 0 || fColumn >= mColumnCount) return 0;
  int32 kind = mColumnKinds[fColumn];
  if (kind == kCellImage || kind == kCellImageText) {
    COS_TreeListImage* image = CellImage(fRow, fColumn);
    return image ? image->mData : 0;
  }
  return fRow->Cell(fColumn);
}

void COS_DlogItem_Uni_TreeList::AddPopupEntry(CString& fText, intptr_t fValue) {
  // Outside a resolve the entry is meant for the open drop-down editor. During one, only the entry
  // whose value equals the cell's is used, and only for its text.
  if (!mResolveRow) {
    AddEditorEntry(fText, fValue);
    return;
  }
  if (fValue == mResolveValue) SetCellText(fText.Get(), mResolveRow, mResolveColumn, 0);
}

void COS_DlogItem_Uni_TreeList::AddEditorEntry(CString&, intptr_t) {}

// Rows

COS_TreeListNode* COS_DlogItem_Uni_TreeList::NewRowRecord() { return new (std::nothrow) COS_TreeListNode; }

COS_TreeListNode* COS_DlogItem_Uni_TreeList::AddRow(COS_TreeListNode* fParent, int32 fPosition, int16 fNode,
                                                    COS_TreeListNode* fRow) {
  // A record passed in keeps its own cells and kind; fNode shapes only a new one. A new node
  // starts closed, and its first child opens it.
  COS_TreeListNode* row = fRow;
  if (!row) {
    row = NewRowRecord();
    if (!row) return nullptr;
    row->mCells.assign(static_cast<size_t>(mColumnCount), 0);
    row->mKind = fNode == 1 ? kRowClosedNode : kRowLeaf;
  }
  row->mParent = fParent;
  return InsertRow(fParent, fPosition, fNode, row);
}

int32 COS_DlogItem_Uni_TreeList::InsertIndex(COS_TreeListNode* fParent, int32 fPosition) {
  // Under a parent, first means the view row right after it. The parent must be shown, since the
  // index is computed from its own.
  if (fPosition == kTreeRowFirst) return fParent ? ViewIndexOf(fParent) + 1 : 0;
  if (fPosition < 0) return fParent ? IndexAfterSubtree(ViewIndexOf(fParent)) : GetRowCount();
  // After the subtree of the n-th shown child; past the last one: first under a parent, last
  // at the top level.
  std::vector<COS_TreeListNode*> children;
  if (fParent) ShownChildren(fParent, children);
  else Collect(nullptr, 0, children);
  // With the top-level rows A and B, where A shows one child, position 0 gives index 2: behind A's
  // child and before B.
  if (fPosition < static_cast<int32>(children.size())) return IndexAfterSubtree(ViewIndexOf(children[fPosition]));
  return fParent ? ViewIndexOf(fParent) + 1 : GetRowCount();
}

COS_TreeListNode* COS_DlogItem_Uni_TreeList::InsertRow(COS_TreeListNode* fParent, int32 fPosition, int16,
                                                       COS_TreeListNode* fRow) {
  // A row already in the view is returned untouched; inserting it again would list one record
  // twice in mShown.
  if (!fRow || ViewIndexOf(fRow) >= 0) return fRow;
  fRow->mParent = fParent;
  if (fParent && !IsRowShown(fParent)) {
    // Inside a closed subtree: the row waits with its parent's other hidden children.
    if (fParent->mKind == kRowLeaf) fParent->mKind = kRowOpenNode;
    // fPosition plays no part here; the row comes into view when the closed ancestor is opened.
    fParent->mHiddenChildren.Add(fRow);
    return fRow;
  }
  if (fParent && fParent->mKind == kRowClosedNode) ExpandChildren(fParent);   // its children first
  // The index is computed after the expansion above, which may have put rows between the parent
  // and the place sought.
  PutIntoView(fParent, InsertIndex(fParent, fPosition), fRow, 0);
  return fRow;
}

void COS_DlogItem_Uni_TreeList::PutIntoView(COS_TreeListNode* fParent, int32 fIndex, COS_TreeListNode* fRow,
                                            int16 fNotify) {
  fRow->mParent = fParent;
  if (fParent) fParent->mKind = kRowOpenNode;
  ViewInsertAt(fIndex, fRow);
  // With a parent the index is at least 1, so this is a valid row; for a first child it is the
  // parent itself.
  if (fParent) ViewRepaint(fIndex - 1);
  // Must follow the insertion: SetCellValue refuses rows that have no view index.
  RestoreCells(fRow);
  if (fNotify && mDlog) mDlog->WAPListRowAdded(DlogListID(), fRow->mRowData, fRow);
}

void COS_DlogItem_Uni_TreeList::InsertRowNotify(COS_TreeListNode* fParent, COS_TreeListNode* fRow, int32 fPosition) {
  AddRow(fParent, fPosition, fRow && fRow->mKind != kRowLeaf ? 1 : 0, fRow);
  // InsertRow puts the row in without a notice, so the dialog is told here.
  if (mDlog && fRow) mDlog->WAPListRowAdded(DlogListID(), fRow->mRowData, fRow);
}

// Frees the hidden children first, then the row. Shown children are not in the array and must be
// passed in by the caller. The pointers collected in fFreed are dead and serve only for
// comparison.
void COS_DlogItem_Uni_TreeList::FreeSubtree(COS_TreeListNode* fRow, std::vector<COS_TreeListNode*>& fFreed) {
  for (int32 i = 0; i < fRow->mHiddenChildren.GetCount(); ++i) FreeSubtree(fRow->mHiddenChildren[i], fFreed);
  fFreed.push_back(fRow);
  delete fRow;
}

void COS_DlogItem_Uni_TreeList::ForgetRecords(const std::vector<COS_TreeListNode*>& fFreed) {
  if (fFreed.empty()) return;
  std::unordered_set<COS_TreeListNode*> freed(fFreed.begin(), fFreed.end());
  if (freed.count(mResolveRow)) mResolveRow = nullptr;
  // Drops the freed rows from an iteration, keeping the cursor on the same next row.
  auto drop = [&freed](std::vector<COS_TreeListNode*>& fList, size_t& fCursor) {
    // For the list A B C D with the cursor at 2, so C is next: freeing A leaves B C D and cursor
    // 1, still C. Freeing C leaves A B D and cursor 2, so D comes next.
    size_t kept = 0, cursor = fCursor;
    for (size_t i = 0; i < fList.size(); ++i) {
      if (freed.count(fList[i])) {
        if (i < fCursor) --cursor;
        continue;
      }
      fList[kept++] = fList[i];
    }
    fList.resize(kept);
    fCursor = cursor;
  };
  drop(mIter, mIterCursor);
  drop(mSelIter, mSelCursor);
}

void COS_DlogItem_Uni_TreeList::ForgetRows(int32, int32) {}

void COS_DlogItem_Uni_TreeList::DeleteRow(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index < 0) return;
  RemoveShownRange(index, IndexAfterSubtree(index));
}

// The shown rows from fFirst to before fEnd leave the view, and they and their subtrees are freed.
void COS_DlogItem_Uni_TreeList::RemoveShownRange(int32 fFirst, int32 fEnd) {
  // Copied first because ViewRemoveRange erases the range from mShown. The records are freed only
  // afterwards, as the removal still writes their view index.
  std::vector<COS_TreeListNode*> rows(mShown.begin() + fFirst, mShown.begin() + fEnd);
  ViewRemoveRange(fFirst, fEnd);
  std::vector<COS_TreeListNode*> freed;
  for (COS_TreeListNode* row : rows) FreeSubtree(row, freed);
  ForgetRecords(freed);
}

void COS_DlogItem_Uni_TreeList::RemoveAllRows() {
  SetRedraw(0);
  // Deselects while the rows are still there and mRemoving is not yet raised.
  DeselectAll();
  RemoveAllRowsForDestroy();
  SetRedraw(1);
}

void COS_DlogItem_Uni_TreeList::RemoveAllRowsForDestroy() {
  // Painting stays off on return; RemoveAllRows switches it on again.
  SetRedraw(0);
  mIter.clear();
  mIterCursor = 0;
  RemoveShownRange(0, GetRowCount());
}

void COS_DlogItem_Uni_TreeList::RemoveLastRows(int32 fCount) {
  int32 count = GetRowCount();
  // With 10 rows, a count of 3 removes rows 7 to 9, 50 removes all and a negative count none. A
  // tail of the view never splits a removed row from its shown descendants, as they follow it.
  RemoveShownRange(std::max<int32>(0, count - std::max<int32>(0, fCount)), count);
}

int16 COS_DlogItem_Uni_TreeList::SetRowData(COS_TreeListNode* fRow, intptr_t fValue) {
  if (!fRow) return -1;
  fRow->mRowData = fValue;
  return 0;
}

intptr_t COS_DlogItem_Uni_TreeList::GetRowData(COS_TreeListNode* fRow) { return fRow ? fRow->mRowData : 0; }

COS_TreeListNode* COS_DlogItem_Uni_TreeList::GetParentRow(COS_TreeListNode* fRow) { return fRow ? fRow->mParent : nullptr; }

// Null stands for the top level, which can take children and so counts as a node.
int16 COS_DlogItem_Uni_TreeList::IsNodeRow(COS_TreeListNode* fRow) { return !fRow || fRow->mKind != kRowLeaf ? 1 : 0; }

int16 COS_DlogItem_Uni_TreeList::IsOpenNode(COS_TreeListNode* fRow) { return fRow && fRow->mKind == kRowOpenNode ? 1 : 0; }

int16 COS_DlogItem_Uni_TreeList::IsRowShown(COS_TreeListNode* fRow) {
  if (!fRow) return 0;
  // Judged from the ancestors alone, not by a lookup in mShown. The kind is not enough: an open
  // node inside a closed one stays marked open while its children are parked in its hidden array.
  for (COS_TreeListNode* p = fRow->mParent; p; p = p->mParent)
    if (p->mKind == kRowClosedNode || p->mHiddenChildren.GetCount() > 0) return 0;
  return 1;
}

// A top-level row has depth 1, null has 0.
int32 COS_DlogItem_Uni_TreeList::GetRowDepth(COS_TreeListNode* fRow) {
  int32 depth = 0;
  for (COS_TreeListNode* p = fRow; p; p = p->mParent) ++depth;
  return depth;
}

int32 COS_DlogItem_Uni_TreeList::GetSiblingIndex(COS_TreeListNode* fRow) {
  if (ViewIndexOf(fRow) < 0) return -1;
  std::vector<COS_TreeListNode*> siblings;
  Collect(fRow->mParent, kCollectShownOnly, siblings);
  // Replaces the list's one iteration, so a caller in the middle of a NextRow loop loses its
  // place.
  mIter = siblings;
  mIterCursor = 0;
  auto it = std::find(siblings.begin(), siblings.end(), fRow);
  return it == siblings.end() ? -1 : static_cast<int32>(it - siblings.begin());
}

int16 COS_DlogItem_Uni_TreeList::EnsureRowVisible(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index < 0) return -1;
  ViewEnsureVisible(index);
  return 0;
}

void COS_DlogItem_Uni_TreeList::UpdateRow(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index >= 0) ViewRepaint(index);
}

void COS_DlogItem_Uni_TreeList::EnableRedraw(int16 fFlag) {
  // The count goes below zero while painting is off. Two nested pairs run 0, -1, -2, -1, 0, and
  // only the first and the last step reach SetRedraw, so calls must come in pairs.
  mRedrawNesting += fFlag ? 1 : -1;
  if (fFlag == 0 && mRedrawNesting == -1) SetRedraw(0);
  if (fFlag != 0 && mRedrawNesting == 0) SetRedraw(1);
}

// Opening and closing

// The texts stay in the record; the values are saved as controllers read them.
void COS_DlogItem_Uni_TreeList::SaveCells(COS_TreeListNode* fRow) {
  fRow->mSavedCells.resize(static_cast<size_t>(mColumnCount));
  // For an image column this saves the entry's data; the pointer to the entry stays in the
  // record's own cell.
  for (int32 c = 0; c < mColumnCount; ++c) fRow->mSavedCells[c].value = GetCellValue(fRow, c);
}

void COS_DlogItem_Uni_TreeList::RestoreCells(COS_TreeListNode* fRow) {
  // A new record has nothing saved, and columns added since the save have no saved value; both are
  // left alone. Popup cells ask the dialog for their text again.
  int32 count = std::min(static_cast<int32>(fRow->mSavedCells.size()), mColumnCount);
  for (int32 c = 0; c < count; ++c) SetCellValue(fRow->mSavedCells[c].value, fRow, c);
}

void COS_DlogItem_Uni_TreeList::CloseNode(COS_TreeListNode* fNode) {
  int32 index = ViewIndexOf(fNode);
  if (index < 0 || fNode->mKind != kRowOpenNode) return;
  int32 end = IndexAfterSubtree(index);
  // Copied before the removal below erases these rows from mShown.
  std::vector<COS_TreeListNode*> rows(mShown.begin() + index + 1, mShown.begin() + end);
  for (COS_TreeListNode* row : rows) SaveCells(row);
  ViewRemoveRange(index + 1, end);
  // Each row goes to its own parent, in view order. Closing A over B, B's child C, and D gives A
  // the hidden children B and D, and B the hidden child C. B stays marked open, so opening A later
  // shows C again.
  for (COS_TreeListNode* row : rows) row->mParent->mHiddenChildren.Add(row);
  fNode->mKind = kRowClosedNode;
}

void COS_DlogItem_Uni_TreeList::ExpandChildren(COS_TreeListNode* fNode) {
  // A closed node without children just changes its kind; there are no rows to bring in.
  if (!fNode || fNode->mHiddenChildren.GetCount() == 0) {
    if (fNode && fNode->mKind == kRowClosedNode) fNode->mKind = kRowOpenNode;
    return;
  }
  std::vector<COS_TreeListNode*> children(fNode->mHiddenChildren.Data(),
                                          fNode->mHiddenChildren.Data() + fNode->mHiddenChildren.GetCount());
  // The array is emptied and the kind set before any child goes in. Otherwise InsertRow would find
  // the node still closed and expand it again, and IsRowShown would take deeper rows for hidden.
  fNode->mHiddenChildren.RemoveAll();
  fNode->mKind = kRowOpenNode;
  for (COS_TreeListNode* child : children) {
    AddRow(fNode, kTreeRowLast, child->mKind != kRowLeaf ? 1 : 0, child);
    if (mDlog) mDlog->WAPListRowAdded(DlogListID(), child->mRowData, child);
    // A child that was open when its ancestor closed opens again, after its own notice, so the
    // dialog hears of parents before their children.
    if (child->mKind == kRowOpenNode) ExpandChildren(child);
  }
}

void COS_DlogItem_Uni_TreeList::CollapseRow(COS_TreeListNode* fRow) {
  if (fRow && fRow->mKind == kRowOpenNode) ToggleNode(fRow);
}

void COS_DlogItem_Uni_TreeList::ToggleNode(COS_TreeListNode* fRow) {
  if (!fRow || fRow->mKind == kRowLeaf || ViewIndexOf(fRow) < 0) return;
  EnableRedraw(0);
  if (fRow->mKind == kRowOpenNode) CloseNode(fRow);
  else ExpandChildren(fRow);
  EnableRedraw(1);
  // Comes after painting is allowed again, so that the row's changed node state is drawn.
  UpdateRow(fRow);
}

// Iteration

void COS_DlogItem_Uni_TreeList::ShownChildren(COS_TreeListNode* fNode, std::vector<COS_TreeListNode*>& fOut) {
  int32 index = ViewIndexOf(fNode);
  if (index < 0) return;
  int32 end = IndexAfterSubtree(index);
  // The range holds the whole shown subtree; the parent test keeps only direct children.
  for (int32 i = index + 1; i < end; ++i)
    if (mShown[i]->mParent == fNode) fOut.push_back(mShown[i]);
}

void COS_DlogItem_Uni_TreeList::Collect(COS_TreeListNode* fStart, int32 fMode, std::vector<COS_TreeListNode*>& fOut) {
  std::vector<COS_TreeListNode*> children;
  if (!fStart) {
    for (COS_TreeListNode* row : mShown)
      if (!row->mParent) children.push_back(row);
  } else if (fStart->mKind == kRowOpenNode && ViewIndexOf(fStart) >= 0) {
    ShownChildren(fStart, children);
  } else {
    // Reached by closed nodes, leaves and nodes that are themselves hidden: their children, if
    // they have some, are in the hidden array.
    for (int32 i = 0; i < fStart->mHiddenChildren.GetCount(); ++i) {
      COS_TreeListNode* child = fStart->mHiddenChildren[i];
      if (!(fMode & kCollectShownOnly) || IsRowShown(child)) children.push_back(child);
    }
  }
  for (COS_TreeListNode* child : children) {
    fOut.push_back(child);
    // Goes down right after adding the child, so the result is in tree order. The modes are bits
    // here: 10 asks for shown rows with their subtrees.
    if (fMode & kCollectSubtree) Collect(child, fMode, fOut);
  }
}

void COS_DlogItem_Uni_TreeList::CollectRows(COS_TreeListNode* fStart, int32 fMode) {
  // This mode is compared as a whole value, not as a bit, and ignores fStart. Rows are appended to
  // mIter; BeginRows is what empties it first.
  if (fMode == kCollectSelected) {
    for (int32 i = ViewNextSelected(-1); i >= 0; i = ViewNextSelected(i)) mIter.push_back(mShown[i]);
    return;
  }
  Collect(fStart, fMode, mIter);
}

void COS_DlogItem_Uni_TreeList::BeginRows(COS_TreeListNode* fStart, int32 fMode) {
  mIter.clear();
  CollectRows(fStart, fMode);
  mIterCursor = 0;
}

COS_TreeListNode* COS_DlogItem_Uni_TreeList::NextRow() {
  // The list is a snapshot, and ForgetRecords strikes freed rows from it, so a loop may delete
  // rows as it goes. At the end the answer stays null.
  return mIterCursor < mIter.size() ? mIter[mIterCursor++] : nullptr;
}

// Selection

void COS_DlogItem_Uni_TreeList::BeginSelectedRows() {
  // The selection has a list and cursor of its own, so this loop can run inside a NextRow loop
  // without disturbing it.
  mSelIter.clear();
  for (int32 i = ViewNextSelected(-1); i >= 0; i = ViewNextSelected(i)) mSelIter.push_back(mShown[i]);
  mSelCursor = 0;
}

COS_TreeListNode* COS_DlogItem_Uni_TreeList::NextSelectedRow() {
  return mSelCursor < mSelIter.size() ? mSelIter[mSelCursor++] : nullptr;
}

int32 COS_DlogItem_Uni_TreeList::CountSelectedRows() {
  // Counts by filling the row iteration, so it ends a NextRow loop in progress.
  BeginRows(nullptr, kCollectSelected);
  return static_cast<int32>(mIter.size());
}

int16 COS_DlogItem_Uni_TreeList::SelectRow(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index < 0) return -1;
  // Index -1 clears the whole selection first, leaving this row as the only selected one;
  // AddRowToSelection keeps the others.
  ViewSelect(-1, 0, 0);
  ViewSelect(index, 1, 1);
  ViewEnsureVisible(index);
  return 0;
}

void COS_DlogItem_Uni_TreeList::AddRowToSelection(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index >= 0) ViewSelect(index, 1, 0);
}

void COS_DlogItem_Uni_TreeList::DeselectRow(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  if (index >= 0) ViewSelect(index, 0, 0);
}

void COS_DlogItem_Uni_TreeList::DeselectAll() { ViewSelect(-1, 0, 0); }

int16 COS_DlogItem_Uni_TreeList::IsRowSelected(COS_TreeListNode* fRow) {
  int32 index = ViewIndexOf(fRow);
  return index >= 0 ? ViewIsSelected(index) : int16(0);
}
