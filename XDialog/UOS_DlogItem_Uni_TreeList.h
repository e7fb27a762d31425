#pragma once
// The tree list (item type 15): a multi-column list whose rows form a tree. This class holds
// the platform-independent model: row records, the hidden subtrees of closed nodes, the image
// registry, column properties, the row iteration, copying, dropping and sorting. The platform
// class supplies the view (the shown rows, in tree order) through the protected View
// operations; the cells' texts stay in the row records, where the view reads them.
//
// The central rule: the view holds exactly the shown rows, every row followed by its shown
// descendants. Closing a node saves its shown descendants' cell values in their records and parks
// the records in their parents' hidden-children arrays; opening puts them back unchanged.
// A row is named by its record. The list owns every record and image entry; row data belongs
// to the controller and is never freed here.
#include <vector>
#include "UOS_DlogItem_Uni.h"
#include "UOS_TreeListNode.h"

// Style flags set by the controller.
enum { kTreeListShadeNodes = 0x1, kTreeListPlainNodes = 0x2 };
// Insertion positions.
enum { kTreeRowFirst = -2, kTreeRowLast = -4 };
// Collection modes of the row iteration.
enum { kCollectSelected = 1, kCollectShownOnly = 2, kCollectSubtree = 8 };
// WAPListQuery kinds and answer bits.
enum {
  kQueryDropped = 0, kQueryToggled = 1, kQueryChecked = 2, kQueryMayDrag = 3, kQueryDragCancelled = 6
};
enum { kDropCancel = 0x1, kDropAsSiblings = 0x2, kDropMove = 0x8 };

// What a controller answers when asked whether a drag may start (WAPListQuery kind 3).
struct COS_TreeListDragText {
  int32 mFiles = 0;   // 1: the text is a file path (the drag offers CF_HDROP)
  CString mText;
};

class COS_DlogItem_Uni_TreeList : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_TreeList(COS_Dlog* fDlog, int32 fItemID);
  ~COS_DlogItem_Uni_TreeList() override;

  // Columns. AddColumn refuses a column past the 128th with -1.
  virtual int32 AddColumn(const char* fTitle, int32 fKind, int32 fWidth, int32 fFlags);        // 1
  virtual int16 SetColumnTitle(CWString& fTitle, int32 fColumn) = 0;                          // 2
  // Cells: -1 and no change when the row is not shown or the column does not exist.
  virtual int16 SetCellRaw(COS_TreeListNode* fRow, int32 fColumn, intptr_t fValue);           // 3
  virtual int16 SetCellImage(COS_TreeListNode* fRow, int32 fColumn, int32 fID, const char* fText,
                             intptr_t fData);                                                 // 4
  virtual int16 SetCellTextW(CWString& fText, COS_TreeListNode* fRow, int32 fColumn, int32 fReserved); // 5
  virtual int16 SetCellText(const char* fText, COS_TreeListNode* fRow, int32 fColumn, int32 fReserved); // 6
  // The destination is emptied first and holds at most 4096 characters.
  virtual int16 GetCellTextW(CWString& fText, COS_TreeListNode* fRow, int32 fColumn);        // 7
  virtual int16 GetCellText(CString& fText, COS_TreeListNode* fRow, int32 fColumn);          // 8
  virtual int16 SetCellValue(intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn);        // 9
  virtual intptr_t GetCellValue(COS_TreeListNode* fRow, int32 fColumn);                      // 10
  virtual HBITMAP LoadBitmap(int32 fID, const char* fPath) = 0;                               // 11
  virtual void DeleteBitmap(HBITMAP fBitmap);                                                 // 12
  // Rows.
  virtual COS_TreeListNode* InsertRow(COS_TreeListNode* fParent, int32 fPosition, int16 fNode,
                                      COS_TreeListNode* fRow);                                // 13
  virtual COS_TreeListNode* AddRow(COS_TreeListNode* fParent, int32 fPosition, int16 fNode,
                                   COS_TreeListNode* fRow);                                   // 14
  virtual void DeleteRow(COS_TreeListNode* fRow);                                             // 15
  virtual int16 SetRowData(COS_TreeListNode* fRow, intptr_t fValue);                         // 16
  virtual intptr_t GetRowData(COS_TreeListNode* fRow);                                        // 17
  virtual int32 GetColumnCount();                                                             // 18
  virtual int32 GetRowCount();                                                                // 19
  // Selection.
  virtual void BeginSelectedRows();                                                           // 20
  virtual COS_TreeListNode* NextSelectedRow();                                                // 21
  virtual int16 SelectRow(COS_TreeListNode* fRow);                                            // 22
  virtual void AddRowToSelection(COS_TreeListNode* fRow);                                     // 23
  virtual void DeselectRow(COS_TreeListNode* fRow);                                           // 24
  virtual void DeselectAll();                                                                 // 25
  virtual int16 IsRowSelected(COS_TreeListNode* fRow);                                        // 26
  // The open drop-down editor's entries, or a popup cell's text while it is resolved.
  virtual void AddPopupEntry(CString& fText, intptr_t fValue);                               // 27
  virtual void UpdateRow(COS_TreeListNode* fRow);                                             // 28
  virtual int32 CountSelectedRows();                                                          // 29
  // Iteration (one per list): collecting replaces it.
  virtual void CollectRows(COS_TreeListNode* fStart, int32 fMode);                            // 30
  virtual void BeginRows(COS_TreeListNode* fStart, int32 fMode);                              // 31
  virtual COS_TreeListNode* NextRow();                                                        // 32
  virtual COS_TreeListNode* NewRowRecord();                                                   // 33
  virtual COS_TreeListNode* GetParentRow(COS_TreeListNode* fRow);                             // 34
  virtual void ExpandChildren(COS_TreeListNode* fNode);                                       // 35
  virtual void CollapseRow(COS_TreeListNode* fRow);                                           // 36
  virtual int32 GetSiblingIndex(COS_TreeListNode* fRow);                                      // 37
  virtual void SetRedraw(int16 fFlag) = 0;                                                    // 38
  virtual void EnableRedraw(int16 fFlag);                                                     // 39
  virtual int32 GetRowDepth(COS_TreeListNode* fRow);                                          // 40
  // The cells' texts and saved values of one record onto another.
  virtual int16 CopySavedCells(COS_TreeListNode* fTarget, COS_TreeListNode* fSource);        // 41
  virtual int16 IsOpenNode(COS_TreeListNode* fRow);                                           // 42
  virtual int16 EnsureRowVisible(COS_TreeListNode* fRow);                                     // 43
  virtual void SetOleDrag(int16 fFlag) { mOleDrag = fFlag; }                                  // 44
  int16 GetOleDrag() const { return mOleDrag; }
  virtual void SortByColumn(COS_TreeListNode* fStart, int32 fColumn, int16 fDirection);       // 45

  int16 IsNodeRow(COS_TreeListNode* fRow);
  int16 IsRowShown(COS_TreeListNode* fRow);
  void RemoveAllRows();
  // The last fCount rows of the view leave it and are freed with their subtrees: a long list
  // emptied in steps, each a few hundred rows, so its owner answers between them.
  void RemoveLastRows(int32 fCount);
  // Every row freed while the window goes: no row is deselected first (the view would tell
  // each row's change of state, 40 ms with 10^4 rows) and nothing is repainted.
  void RemoveAllRowsForDestroy();
  void InsertRowNotify(COS_TreeListNode* fParent, COS_TreeListNode* fRow, int32 fPosition);
  // Opens a closed node, closes an open one (painting suspended meanwhile).
  void ToggleNode(COS_TreeListNode* fRow);

  // A deep copy of the row with its hidden subtree and saved cells; null when memory runs out.
  COS_TreeListNode* CopyRow(COS_TreeListNode* fRow);
  // Puts rows dragged from fSource (the same or another tree list) under or next to the drop
  // row; called on the target list.
  void DropRows(COS_DlogItem_Uni_TreeList* fSource, CB_Array<COS_TreeListNode*>& fRows,
                COS_TreeListNode* fDropRow, int16 fCopy);
  void PruneDraggedRows(CB_Array<COS_TreeListNode*>& fRows);
  int16 IsInsideDraggedRows(CB_Array<COS_TreeListNode*>& fRows, COS_TreeListNode* fDropRow);
  // The view order while sorting: by the sequence numbers along both rows' ancestor paths.
  int32 CompareRows(COS_TreeListNode* fRowA, COS_TreeListNode* fRowB);

  // The view row of a shown row, -1 for any other; the row at a view index, null outside.
  int32 ViewIndexOf(COS_TreeListNode* fRow);
  COS_TreeListNode* RowAt(int32 fIndex);

  int32 GetColumnKind(int32 fColumn) const;
  int32 GetStyle() const { return mStyle; }
  void SetStyle(int32 fStyle) { mStyle = fStyle; }
  int16 IsColumnSortable(int32 fColumn) const;
  int16 AnySortable() const { return mAnySortable; }
  int32 GetStretchColumn() const { return mStretchColumn; }
  int32 GetSortColumn() const { return mSortColumn; }
  int16 GetSortDirection() const { return mSortDirection; }
  int32 ImageCount() const { return static_cast<int32>(mImages.size()); }
  // The image entry an image cell refers to (null when none).
  COS_TreeListImage* CellImage(COS_TreeListNode* fRow, int32 fColumn);

protected:
  // The view. Indexes are view rows; it reads the texts from the rows' records.
  virtual int16 ViewInsert(int32 fIndex, COS_TreeListNode* fRow) = 0;
  virtual void ViewRemove(int32 fIndex) = 0;                             // -1: every row
  virtual void ViewRepaint(int32 fIndex) = 0;
  virtual void ViewSelect(int32 fIndex, int16 fOn, int16 fFocus) = 0;   // -1: every row
  virtual int16 ViewIsSelected(int32 fIndex) = 0;
  virtual int32 ViewNextSelected(int32 fAfter) = 0;                      // -1: none left
  virtual void ViewEnsureVisible(int32 fIndex) = 0;
  // Reorders the view by CompareRows and returns the rows in their new order.
  virtual void ViewSort(std::vector<COS_TreeListNode*>& fOrder) = 0;
  // The drop-down editor is open: a new entry for it.
  virtual void AddEditorEntry(CString& fText, intptr_t fValue);
  // A row and its shown subtree are about to leave the view for good: whatever holds it lets go.
  virtual void ForgetRows(int32 fFirst, int32 fCount);
  // Notices that the controller hears about later, after the control's own change.
  virtual void PostSelectionNotice(COS_TreeListNode* fRow) = 0;

  int32 DlogListID() const { return mItemID; }
  // Columns as the description gives them (called by the platform class while loading).
  void SetColumnProperties(int32 fColumn, int32 fKind, int32 fFlags);
  void FreeImages();
  // Frees every row record (the window is gone: the view is not touched).
  void FreeAllRows();

  int16 mRemoving;      // rows are leaving the view: the control's selection notices are ignored

private:
  int32 IndexAfterSubtree(int32 fIndex);
  int32 InsertIndex(COS_TreeListNode* fParent, int32 fPosition);
  void ShownChildren(COS_TreeListNode* fNode, std::vector<COS_TreeListNode*>& fOut);
  void Collect(COS_TreeListNode* fStart, int32 fMode, std::vector<COS_TreeListNode*>& fOut);
  void CloseNode(COS_TreeListNode* fNode);
  void SaveCells(COS_TreeListNode* fRow);
  void RestoreCells(COS_TreeListNode* fRow);
  void FreeSubtree(COS_TreeListNode* fRow, std::vector<COS_TreeListNode*>& fFreed);
  void ForgetRecords(const std::vector<COS_TreeListNode*>& fFreed);
  void ViewRemoveRange(int32 fFirst, int32 fEnd);
  void RemoveShownRange(int32 fFirst, int32 fEnd);
  COS_TreeListImage* FindOrAddImage(int32 fID, const char* fText, intptr_t fData);
  // A copied row's image cells are registered again in this list (rows from another list).
  void AdoptImages(COS_DlogItem_Uni_TreeList* fSource, COS_TreeListNode* fRow);
  void SortSiblings(std::vector<COS_TreeListNode*>& fRows, int32 fColumn, int16 fDirection);
  void ViewInsertAt(int32 fIndex, COS_TreeListNode* fRow);
  // Puts the row into the view at the index under the parent (made an open node), restores
  // its saved cells and, with fNotify, tells the controller.
  void PutIntoView(COS_TreeListNode* fParent, int32 fIndex, COS_TreeListNode* fRow, int16 fNotify);

  std::vector<COS_TreeListNode*> mShown;   // the view's rows in view order
  int32 mIndexValidTo;                     // rows before it carry their right view index
  int32 mColumnKinds[kTreeListMaxColumns];
  uint8 mSortable[kTreeListMaxColumns];
  int32 mColumnCount;
  int32 mStretchColumn;
  int16 mAnySortable;
  int32 mStyle;
  int16 mOleDrag;
  int32 mRedrawNesting;
  std::vector<COS_TreeListNode*> mIter;
  size_t mIterCursor;
  std::vector<COS_TreeListNode*> mSelIter;
  size_t mSelCursor;
  int32 mSortColumn;
  int16 mSortDirection;
  std::vector<COS_TreeListImage*> mImages;
  // Resolve mode of a popup cell: the entry with this value gives the cell text.
  COS_TreeListNode* mResolveRow;
  int32 mResolveColumn;
  intptr_t mResolveValue;

};
