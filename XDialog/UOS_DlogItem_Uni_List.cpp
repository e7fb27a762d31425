/*
 * Implements the report list's shared row, cell, search and sort logic on top of the virtual
 * operations a platform class supplies. Operations with an optional row first pass it through
 * ResolveRow; those that write then mark list and dialog as changed before calling the platform.
 * Texts holding several cells are spread over the columns by PutCells. Sorting exchanges row
 * contents through the same marking writers, so a sort that moves anything counts as a change.
 */
#include "UOS_DlogItem_Uni_List.h"
#include <cstdarg>
#include <cstring>
#include "UOS_Dlog.h"
#include "UZFKFormat.h"

// With mIterCount 0, NextRowIndex answers 0 until BeginRows has run.
COS_DlogItem_Uni_List::COS_DlogItem_Uni_List(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mListChanged(0), mCurrentRow(-1), mIterCursor(-1), mIterCount(0),
      mSelLeft(0), mSelLast(-1), mStretchColumn(-1), mSortDirection(1) {}

// The list keeps a flag and no copy of its contents, so undoing an edit by hand still leaves
// ValueChanged at 1 until RememberValue clears it.
void COS_DlogItem_Uni_List::MarkChanged() {
  SetDlogChanged();
  mListChanged = 1;
}

// A row of 0 or more comes back unchecked against the row count. mCurrentRow moves only when a
// selected row was found.
int32 COS_DlogItem_Uni_List::ResolveRow(int32 fRow) {
  if (fRow >= 0) return fRow;
  int32 row = FirstSelectedRow();
  if (row >= 0) mCurrentRow = row;
  return row;
}

void COS_DlogItem_Uni_List::PutCells(CString& fCells, int32 fRow, int16 fWide) {
  int32 columns = GetColumnCount();
  int32 cells = fCells.CountColumns(1);
  if (cells <= 1) {
    // a text without cells goes whole into column 0
    CString whole(fCells);
    if (fWide) {
      CWString wide;
      wide->AssignUTF8(whole.Get());
      SetCellTextW(wide, 0, fRow);
    } else {
      SetCellText(whole.Get(), 0, fRow);
    }
    return;
  }
  // Cell numbers are 1-based, list columns 0-based. Three cells in a two-column list fill columns
  // 0 and 1 and the third is dropped; with fewer cells than columns, the remaining columns keep
  // their text.
  for (int32 c = 0; c < cells && c < columns; ++c) {
    CString cell;
    fCells.GetCellAsCString(cell, c + 1, 1, 1);
    if (fWide) {
      CWString wide;
      wide->AssignUTF8(cell.Get());
      SetCellTextW(wide, c, fRow);
    } else {
      SetCellText(cell.Get(), c, fRow);
    }
  }
}

int32 COS_DlogItem_Uni_List::AddRowCells(CString& fCells, int16 fWide) {
  int32 row = InsertRow(kListAfterLast);
  // Leaving before MarkChanged keeps a failed insertion from counting as a change.
  if (row < 0) return row;
  SetRowData(row, 0);
  MarkChanged();
  PutCells(fCells, row, fWide);
  return row;
}

int32 COS_DlogItem_Uni_List::AddRowFormatted(const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString cells;
  ZFK_FormatV(cells, fFormat, args);
  va_end(args);
  return AddRowCells(cells, 0);
}

int32 COS_DlogItem_Uni_List::AddRowFormattedW(const char* fFormat, ...) {
  va_list args;
  va_start(args, fFormat);
  CString cells;
  ZFK_FormatV(cells, fFormat, args);   // UTF-8 text
  va_end(args);
  return AddRowCells(cells, 1);
}

void COS_DlogItem_Uni_List::SetRowTexts(CString& fCells, int32 fRow) {
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  MarkChanged();
  PutCells(fCells, row, 0);
}

void COS_DlogItem_Uni_List::SetRowTextsW(CWString& fCells, int32 fRow) {
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  MarkChanged();
  CString utf8(fCells.GetUTF8());
  PutCells(utf8, row, 1);
}

void COS_DlogItem_Uni_List::GetRowTexts(CString& fCells, int32 fRow) {
  // Cleared before the row is resolved, so the caller gets an empty text when no row is selected.
  fCells.Clear();
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  for (int32 c = 0; c < GetColumnCount(); ++c) {
    CString cell;
    GetCellText(cell, c, row);
    fCells.SetCell(cell.Get(), c + 1, 1, 1);
  }
}

void COS_DlogItem_Uni_List::SetCellTextAt(const char* fText, int32 fColumn, int32 fRow) {
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  MarkChanged();
  SetCellText(fText, fColumn, row);
}

void COS_DlogItem_Uni_List::SetCellTextAtW(CWString& fText, int32 fColumn, int32 fRow) {
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  MarkChanged();
  SetCellTextW(fText, fColumn, row);
}

void COS_DlogItem_Uni_List::GetCellTextAt(CString& fText, int32 fColumn, int32 fRow) {
  fText.Clear();
  int32 row = ResolveRow(fRow);
  if (row >= 0) GetCellText(fText, fColumn, row);
}

void COS_DlogItem_Uni_List::GetCellTextAtW(CWString& fText, int32 fColumn, int32 fRow) {
  fText->Clear();
  int32 row = ResolveRow(fRow);
  if (row >= 0) GetCellTextW(fText, fColumn, row);
}

int16 COS_DlogItem_Uni_List::SetRowDataAt(int32 fValue, int32 fRow) {
  int32 row = ResolveRow(fRow);
  // Unlike the text setters, this reports a missing selection and checks the upper end: with 3
  // rows, row 3 is refused.
  if (row < 0 || row >= GetRowCount()) return errBadArgument;
  MarkChanged();
  SetRowData(row, fValue);
  return 0;
}

// Finds the first row whose cell matches byte for byte, case included; a null text matches an
// empty cell. Test for -1 before handing the result on, because a negative row elsewhere means the
// selected one.
int32 COS_DlogItem_Uni_List::FindRowByText(const char* fText, int32 fColumn) {
  int32 rows = GetRowCount();
  for (int32 r = 0; r < rows; ++r) {
    CString cell;
    GetCellText(cell, fColumn, r);
    if (std::strcmp(cell.Get(), fText ? fText : "") == 0) return r;
  }
  return -1;
}

int32 COS_DlogItem_Uni_List::FindRowByTextW(CWString& fText, int32 fColumn) {
  CString wanted(fText.GetUTF8());
  int32 rows = GetRowCount();
  for (int32 r = 0; r < rows; ++r) {
    CWString cell;
    GetCellTextW(cell, fColumn, r);
    if (std::strcmp(cell.GetUTF8(), wanted.Get()) == 0) return r;
  }
  return -1;
}

void COS_DlogItem_Uni_List::SelectRow(int32 fRow) {
  SetRowSelected(fRow, 1);
  EnsureRowVisible(fRow);
}

// The count is frozen here, so rows added during the walk are not visited. The cursor lives in the
// item, so two walks cannot be nested.
void COS_DlogItem_Uni_List::BeginRows() {
  mIterCursor = -1;
  mIterCount = GetRowCount();
}

int16 COS_DlogItem_Uni_List::NextRowIndex(int32& fIndex) {
  if (mIterCursor + 1 >= mIterCount) return 0;
  fIndex = ++mIterCursor;
  return 1;
}

void COS_DlogItem_Uni_List::SwapRows(int32 fRowA, int32 fRowB) {
  int32 columns = GetColumnCount();
  for (int32 c = 0; c < columns; ++c) {
    // Both cells are read before either is written, otherwise one text would be lost. Texts and
    // row data change places; selection is not touched here.
    CWString a, b;
    GetCellTextW(a, c, fRowA);
    GetCellTextW(b, c, fRowB);
    SetCellTextAtW(b, c, fRowA);
    SetCellTextAtW(a, c, fRowB);
  }
  int32 dataA = GetRowData(fRowA);
  SetRowDataAt(GetRowData(fRowB), fRowA);
  SetRowDataAt(dataA, fRowB);
}

void COS_DlogItem_Uni_List::DeleteAllRows() {
  SetRedraw(0);
  while (GetRowCount() > 0) DeleteRowAt(0);
  SetRedraw(1);
}

// Bubble sort that ends after a pass without a swap. Ascending, b c a becomes b a c, then a b c,
// and a third pass confirms it. Digits compare as text, so "10" comes before "9".
void COS_DlogItem_Uni_List::SortByText(int32 fColumn, int16 fAscending) {
  int32 rows = GetRowCount();
  if (rows < 2) return;
  SetRedraw(0);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32 i = 0; i + 1 < rows; ++i) {
      CString a, b;
      GetCellText(a, fColumn, i);
      GetCellText(b, fColumn, i + 1);
      int cmp = std::strcmp(a.Get(), b.Get());   // unsigned byte order
      // The comparisons are strict: equal rows keep their order, and swapping them would keep the
      // outer loop running forever.
      if ((fAscending && cmp > 0) || (!fAscending && cmp < 0)) {
        SwapRows(i, i + 1);
        swapped = true;
      }
    }
  }
  SetRedraw(1);
}

void COS_DlogItem_Uni_List::DeleteRowAt(int32 fRow) {
  int32 row = ResolveRow(fRow);
  if (row < 0) return;
  MarkChanged();
  DeleteRow(row);
}

void COS_DlogItem_Uni_List::HeaderClicked(int32 fColumn) {
  SortByText(fColumn, mSortDirection);
  // One direction serves all columns, so the click after an ascending sort sorts descending even
  // on another column.
  mSortDirection = mSortDirection ? 0 : 1;
}
