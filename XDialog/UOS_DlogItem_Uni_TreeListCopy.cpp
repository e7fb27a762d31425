// Tree-list operations on whole subtrees: deep copies of rows, dropping dragged rows, and
// sorting while every row stays directly below its parent.
#include "UOS_DlogItem_Uni_TreeList.h"
#include <algorithm>
#include <new>
#include "UOS_Dlog.h"
#include "UStringTools.h"

// Returns -1 for a null row or when memory runs out, otherwise 0, so nonzero means failure. The
// exception ends here, which lets CopyRow free its half-built subtree instead of being unwound
// past it. After a failure the target may already hold the new texts.
int16 COS_DlogItem_Uni_TreeList::CopySavedCells(COS_TreeListNode* fTarget, COS_TreeListNode* fSource) {
  if (!fTarget || !fSource) return -1;
  try {
    fTarget->mTexts = fSource->mTexts;
    fTarget->mSavedCells = fSource->mSavedCells;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

// Builds the copy depth first: the children are copied by recursion and attached before the row's
// own fields are filled. Only mHiddenChildren is read, so children that are currently shown are
// not part of the copy. The result is in no view and in no parent's child list yet; the caller has
// to insert it. Null means nothing was kept.
COS_TreeListNode* COS_DlogItem_Uni_TreeList::CopyRow(COS_TreeListNode* fRow) {
  if (!fRow) return nullptr;
  COS_TreeListNode* copy = NewRowRecord();
  if (!copy) return nullptr;
  std::vector<COS_TreeListNode*> freed;
  for (int32 i = 0; i < fRow->mHiddenChildren.GetCount(); ++i) {
    COS_TreeListNode* child = CopyRow(fRow->mHiddenChildren[i]);
    if (!child || !copy->mHiddenChildren.Add(child)) {
      // A child that could not be added is not reachable from copy, so it needs its own call; the
      // children added earlier go with copy.
      if (child) FreeSubtree(child, freed);
      FreeSubtree(copy, freed);
      return nullptr;
    }
    child->mParent = copy;
  }
  copy->mKind = fRow->mKind;
  copy->mCells = fRow->mCells;
  // For the top row this is the original's parent, although that parent doesn't list the copy. For
  // nested rows the calling level replaces it with the copied parent.
  copy->mParent = fRow->mParent;
  copy->mRowData = fRow->mRowData;
  if (CopySavedCells(copy, fRow)) {
    FreeSubtree(copy, freed);
    return nullptr;
  }
  return copy;
}

// Image cells hold a pointer to an image entry of the list they came from. For a copy that moves
// to another list, each such pointer is exchanged for this list's entry with the same id, text and
// data, so the row doesn't depend on the source list's entries. Hidden children are treated the
// same way.
void COS_DlogItem_Uni_TreeList::AdoptImages(COS_DlogItem_Uni_TreeList* fSource, COS_TreeListNode* fRow) {
  for (int32 c = 0; c < mColumnCount; ++c) {
    int32 kind = fSource->GetColumnKind(c);
    if (kind != kCellImage && kind != kCellImageText && kind != kCellTreeImage) continue;
    if (COS_TreeListImage* theirs = CellImage(fRow, c)) {
      COS_TreeListImage* ours = FindOrAddImage(theirs->mID, theirs->mText.Get(), theirs->mData);
      fRow->SetCell(c, reinterpret_cast<intptr_t>(ours));
    }
  }
  for (int32 i = 0; i < fRow->mHiddenChildren.GetCount(); ++i) AdoptImages(fSource, fRow->mHiddenChildren[i]);
}

// Drops rows that have an ancestor among the dragged rows, since they travel with that ancestor.
// Dragging A, its child A1 and B leaves A and B, in the same order. The search needs the full
// list, so it runs on a snapshot while fRows is refilled.
void COS_DlogItem_Uni_TreeList::PruneDraggedRows(CB_Array<COS_TreeListNode*>& fRows) {
  std::vector<COS_TreeListNode*> all(fRows.Data(), fRows.Data() + fRows.GetCount());
  fRows.RemoveAll();
  for (COS_TreeListNode* row : all) {
    bool inside = false;
    for (COS_TreeListNode* p = row->mParent; p && !inside; p = p->mParent)
      inside = std::find(all.begin(), all.end(), p) != all.end();
    if (!inside) fRows.Add(row);
  }
}

// The walk starts at the drop row itself, so a drop directly on a dragged row counts as inside. A
// null drop row gives 0.
int16 COS_DlogItem_Uni_TreeList::IsInsideDraggedRows(CB_Array<COS_TreeListNode*>& fRows, COS_TreeListNode* fDropRow) {
  for (COS_TreeListNode* p = fDropRow; p; p = p->mParent)
    for (int32 i = 0; i < fRows.GetCount(); ++i)
      if (fRows[i] == p) return 1;
  return 0;
}

// A move is done as a copy followed by deleting the original, so both cases share one path, within
// one list and between two. Rows are handled one at a time; if a copy fails the loop stops and the
// rows dropped so far stay.
void COS_DlogItem_Uni_TreeList::DropRows(COS_DlogItem_Uni_TreeList* fSource, CB_Array<COS_TreeListNode*>& fRows,
                                         COS_TreeListNode* fDropRow, int16 fCopy) {
  if (!fSource || fRows.GetCount() == 0) return;
  if (fSource == this && fDropRow && IsRowSelected(fDropRow)) return;
  PruneDraggedRows(fRows);
  if (IsInsideDraggedRows(fRows, fDropRow)) return;
  // The old selection goes first, so that the copies selected in the loop are what remains
  // selected.
  DeselectAll();
  // Without a dialog the answer is 0: fCopy stays as passed, and the rows become children of a
  // node row or of the top level.
  int32 answer = mDlog ? mDlog->WAPListQuery(kQueryDropped, fSource, this, fRows[0], fDropRow, 0, nullptr, nullptr) : 0;
  if (answer & kDropCancel) return;
  if (answer & kDropMove) fCopy = 0;
  bool asChild = !(answer & kDropAsSiblings) && (!fDropRow || IsNodeRow(fDropRow));
  // With D as drop row and X, Y dragged, X goes after D's subtree and Y after X's, giving D, X, Y.
  // Were the anchor to stay on D, the order would come out reversed.
  COS_TreeListNode* anchor = fDropRow;   // sibling copies follow each other in dragged order
  for (int32 i = 0; i < fRows.GetCount(); ++i) {
    COS_TreeListNode* row = fRows[i];
    bool closed = fSource->IsOpenNode(row) != 0;
    // CopyRow sees hidden children only, so an open row is collapsed before it is copied and the
    // copy is expanded again at the end.
    if (closed) fSource->CollapseRow(row);
    COS_TreeListNode* copy = fSource->CopyRow(row);
    if (!copy) break;
    if (fSource != this) AdoptImages(fSource, copy);
    if (asChild) {
      InsertRowNotify(fDropRow, copy, kTreeRowLast);
    } else if (anchor) {
      COS_TreeListNode* parent = anchor->mParent;
      PutIntoView(parent, IndexAfterSubtree(ViewIndexOf(anchor)), copy, 1);
    } else {
      PutIntoView(nullptr, 0, copy, 1);
    }
    anchor = copy;
    if (!fCopy) fSource->DeleteRow(row);
    else if (closed) fSource->ExpandChildren(row);
    if (closed) ExpandChildren(copy);
    AddRowToSelection(copy);
  }
  PostSelectionNotice(nullptr);
}

// Sorting

void COS_DlogItem_Uni_TreeList::SortSiblings(std::vector<COS_TreeListNode*>& fRows, int32 fColumn, int16 fDirection) {
  // A stable merge sort: the controller's answer 1 means row a sorts before row b for
  // direction 0; direction 1 puts the greater first and keeps equal rows in reversed order.
  if (fDirection == 1) std::reverse(fRows.begin(), fRows.end());
  int32 id = DlogListID();
  COS_Dlog* dlog = mDlog;
  // Rows the controller doesn't rank keep their incoming order, which for direction 1 was reversed
  // beforehand. With x1 and x2 equal and y greater, x1, y, x2 becomes y, x2, x1.
  std::stable_sort(fRows.begin(), fRows.end(), [=](COS_TreeListNode* fA, COS_TreeListNode* fB) {
    if (!dlog) return false;
    return fDirection == 1 ? dlog->WAPCompareRows(id, fB, fA, fColumn) == 1
                           : dlog->WAPCompareRows(id, fA, fB, fColumn) == 1;
  });
  for (COS_TreeListNode* row : fRows) {
    if (row->mKind != kRowOpenNode) continue;
    std::vector<COS_TreeListNode*> children;
    ShownChildren(row, children);
    SortSiblings(children, fColumn, fDirection);
  }
  // The ranks count from 0 within one set of siblings, so they mean something only between rows
  // with the same parent.
  for (size_t i = 0; i < fRows.size(); ++i) fRows[i]->mSortSequence = static_cast<int32>(i);
}

// The column and direction are remembered even when fStart isn't in view and nothing is sorted. A
// null fStart sorts from the top level.
void COS_DlogItem_Uni_TreeList::SortByColumn(COS_TreeListNode* fStart, int32 fColumn, int16 fDirection) {
  mSortColumn = fColumn;
  mSortDirection = fDirection;
  if (fStart && ViewIndexOf(fStart) < 0) return;
  // Every shown row first gets its present position as rank, so siblings outside the sorted branch
  // keep their order.
  for (int32 i = 0; i < GetRowCount(); ++i) mShown[i]->mSortSequence = i;
  std::vector<COS_TreeListNode*> rows;
  Collect(fStart, kCollectShownOnly, rows);
  SortSiblings(rows, fColumn, fDirection);
  std::vector<COS_TreeListNode*> order;
  ViewSort(order);
  mShown.swap(order);
  mIndexValidTo = 0;
}

// Lifts the deeper row to the other's depth, then both until they share a parent, and compares the
// ranks there. If A has rank 0 and B rank 1, A's child against B is decided as A against B, giving
// -1. This keeps a subtree together below its parent.
int32 COS_DlogItem_Uni_TreeList::CompareRows(COS_TreeListNode* fRowA, COS_TreeListNode* fRowB) {
  if (fRowA == fRowB) {
    ZFK_Alert(130, 0, 0, "%s", "Sort Problem");
    return 0;
  }
  COS_TreeListNode* a = fRowA;
  COS_TreeListNode* b = fRowB;
  int32 depthA = GetRowDepth(a), depthB = GetRowDepth(b);
  while (depthA > depthB) { a = a->mParent; --depthA; }
  while (depthB > depthA) { b = b->mParent; --depthB; }
  if (a == b) return GetRowDepth(fRowA) < GetRowDepth(fRowB) ? -1 : 1;   // the ancestor first
  while (a->mParent != b->mParent) {
    a = a->mParent;
    b = b->mParent;
  }
  if (a->mSortSequence == b->mSortSequence) return 0;
  return a->mSortSequence < b->mSortSequence ? -1 : 1;
}
