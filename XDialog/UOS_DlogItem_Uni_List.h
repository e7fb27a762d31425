#pragma once
// The report list (item type 6): a flat multi-column list of text rows, each with a 32-bit
// row value the controller owns. The platform class implements the virtual operations; the
// convenience operations here hold the shared logic. A negative row given to a convenience
// operation means the first selected row (remembered as the current row); nothing happens
// when none is selected.
#include "UOS_DlogItem_Uni.h"
#include "UString.h"
#include "UWString.h"

enum { kListMultiSelect = 0x1, kListSortHeaders = 0x2 };
enum { kListAfterLast = -3, kListFirst = -2 };

class COS_DlogItem_Uni_List : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_List(COS_Dlog* fDlog, int32 fItemID);

  virtual void DeleteRow(int32 fRow) = 0;                                             // 1
  virtual int32 GetColumnCount() = 0;                                                 // 2
  virtual int32 GetRowCount() = 0;                                                    // 3
  virtual int16 SetCellTextW(CWString& fText, int32 fColumn, int32 fRow) = 0;         // 4
  virtual int16 SetCellText(const char* fText, int32 fColumn, int32 fRow) = 0;        // 5
  virtual void GetCellText(CString& fText, int32 fColumn, int32 fRow) = 0;            // 6
  virtual int16 GetCellTextW(CWString& fText, int32 fColumn, int32 fRow) = 0;         // 7
  virtual int32 FirstSelectedRow() = 0;                                               // 8
  virtual int32 NextSelectedRow() = 0;                                                // 9
  virtual void SelectOnlyRow(int32 fRow, int16 fFlag) = 0;                            // 10
  virtual void SetRowSelected(int32 fRow, int16 fFlag) = 0;                           // 11
  virtual void EnsureRowVisible(int32 fRow) = 0;                                      // 12
  virtual void SetRedraw(int16 fFlag) = 0;                                            // 13
  virtual int32 InsertColumn(int32 fIndex, const char* fTitle, int32 fWidth, int32 fFlags) = 0; // 14
  virtual void SetRowData(int32 fRow, int32 fValue) = 0;                              // 15
  virtual int32 GetRowData(int32 fRow) = 0;                                           // 16
  virtual int32 DeleteRowRaw(int32 fRow) = 0;                                         // 17
  virtual int32 InsertRow(int32 fPosition) = 0;                                       // 18
  virtual int32 GetColumnWidth(int32 fColumn) = 0;                                    // 19
  virtual void SetColumnWidth(int32 fColumn, int32 fPixels) = 0;                      // 20

  void RememberValue() override { mListChanged = 0; }
  int16 ValueChanged() override { return mListChanged; }

  int32 AddRowFormatted(const char* fFormat, ...);
  int32 AddRowFormattedW(const char* fFormat, ...);
  void SetRowTexts(CString& fCells, int32 fRow);
  void SetRowTextsW(CWString& fCells, int32 fRow);
  void GetRowTexts(CString& fCells, int32 fRow);
  void SetCellTextAt(const char* fText, int32 fColumn, int32 fRow);
  void SetCellTextAtW(CWString& fText, int32 fColumn, int32 fRow);
  void GetCellTextAt(CString& fText, int32 fColumn, int32 fRow);
  void GetCellTextAtW(CWString& fText, int32 fColumn, int32 fRow);
  int16 SetRowDataAt(int32 fValue, int32 fRow);
  int32 FindRowByText(const char* fText, int32 fColumn);
  int32 FindRowByTextW(CWString& fText, int32 fColumn);
  void SelectRow(int32 fRow);
  void BeginRows();
  int16 NextRowIndex(int32& fIndex);
  void SwapRows(int32 fRowA, int32 fRowB);
  void DeleteAllRows();
  void SortByText(int32 fColumn, int16 fAscending);
  void DeleteRowAt(int32 fRow);
  virtual void SetBackgroundColour(COLORREF fColour) = 0;

  // A header click: sorts by the column, then turns the direction round.
  void HeaderClicked(int32 fColumn);
  int32 GetStretchColumn() const { return mStretchColumn; }

protected:
  // Resolves a negative row to the first selected one; -1 when there is none.
  int32 ResolveRow(int32 fRow);
  void MarkChanged();
  // Splits a cell-table row into at most the list's columns (a text without cells goes whole
  // into column 0).
  void PutCells(CString& fCells, int32 fRow, int16 fWide);
  // A new last row (row data 0) holding the cells; the row, or the insertion's error.
  int32 AddRowCells(CString& fCells, int16 fWide);

  int16 mListChanged;
  int32 mCurrentRow;
  int32 mIterCursor;
  int32 mIterCount;
  int32 mSelLeft;
  int32 mSelLast;
  int32 mStretchColumn;
  int16 mSortDirection;
};
