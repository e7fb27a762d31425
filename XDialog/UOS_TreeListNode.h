#pragma once
// The records of the tree list: a row record per row (made, owned and freed by its list) with
// its cell texts, the cell values it keeps while out of the view, and the shared image entries of
// image cells (owned by the list's image registry). The record holds the texts, in view or not:
// the list window asks for them when it needs one, so it keeps no block per cell and per text
// (about 3 KiB a row of eight texts under Wine). Cells and row data are pointer-sized: image cells
// hold entry pointers and controllers keep pointers as row data. A row holds a cell per column its
// list had when the row was made (a column added later grows it when set), not the column limit:
// that kept a megabyte of zeros per thousand rows.
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "UZFKTypes.h"
#include "UString.h"
#include "UWString.h"
#include "UB_Array.h"
#include "UB_PackedTexts.h"
#include "UB_SlotPool.h"

enum { kTreeListMaxColumns = 128, kTreeListMaxIcons = 60 };
// The longest cell text read from the view, in characters (bytes for 8-bit texts).
enum { kMaxCellChars = 4096 };

// Row kinds.
enum { kRowLeaf = 0, kRowOpenNode = 1, kRowClosedNode = 2 };

// Cell kinds of a column.
enum {
  kCellText = 0, kCellCheck = 1, kCellPopup = 2, kCellEditText = 3, kCellImage = 4, kCellImageText = 5,
  kCellTree = 6, kCellTreeEdit = 7, kCellTreeImage = 8
};

// A cell value of a row that left the view.
struct COS_TreeListSavedCell {
  intptr_t value = 0;
};

// The texts of a row's cells, by column.
typedef CB_PackedTexts<uchar16> COS_TreeListTexts;

// From the slot pool with its cells: a list of ten thousand rows gives their memory back with
// its dialog.
class COS_TreeListNode : public CB_SlotPooled<COS_TreeListNode> {
public:
  COS_TreeListNode() : mKind(kRowLeaf), mRowData(0), mParent(nullptr), mSortSequence(0), mViewIndex(-1) {}
  COS_TreeListNode(const COS_TreeListNode&) = delete;
  COS_TreeListNode& operator=(const COS_TreeListNode&) = delete;

  // A cell never set is 0. The list checks the column against its limit.
  intptr_t Cell(int32 fColumn) const {
    return static_cast<size_t>(fColumn) < mCells.size() ? mCells[static_cast<size_t>(fColumn)] : 0;
  }
  void SetCell(int32 fColumn, intptr_t fValue) {
    if (static_cast<size_t>(fColumn) >= mCells.size()) mCells.resize(static_cast<size_t>(fColumn) + 1, 0);
    mCells[static_cast<size_t>(fColumn)] = fValue;
  }

  int32 mKind;
  std::vector<intptr_t, CB_SlotAllocator<intptr_t>> mCells;
  intptr_t mRowData;
  COS_TreeListNode* mParent;
  CB_Array<COS_TreeListNode*> mHiddenChildren;   // only while the children are out of the view
  COS_TreeListTexts mTexts;
  std::vector<COS_TreeListSavedCell> mSavedCells;   // only while out of the view
  int32 mSortSequence;
  int32 mViewIndex;   // -1 out of the view; else where the list last saw it, checked before use
};

// An image shown by image cells; cells sharing it see the same data value.
struct COS_TreeListImage {
  int32 mID = -1;        // bitmap resource id, or -1
  intptr_t mData = -1;   // -1 when none; the cell value of image cells
  CString mText;         // the file the bitmap came from, or empty
  HBITMAP mBitmap = nullptr;
};
