/*
 * Declares two dialog items that drive standard Windows controls, a list with columns and a
 * drop-down popup, behind the interfaces of their Uni base classes. Callers can hold the base type
 * and reach these overrides through virtual calls. A list is addressed by row and column and a
 * popup by entry index; both accept text in a narrow and a wide form and can attach one int32 to a
 * row or entry. Neither class declares data members, so what an item remembers sits in its base or
 * in the control itself.
 */
#pragma once
// The report list on "SysListView32" and the popup on "ComboBox".
#include <windows.h>
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_Uni_Popup.h"

class COS_DlogItem_W2K_List : public COS_DlogItem_Uni_List {
public:
  COS_DlogItem_W2K_List(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_List(fDlog, fItemID) {}
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void LoadContents() override;
  void SetRect(RECT fRect, int16 fRepaint) override;

  void DeleteRow(int32 fRow) override;
  int32 GetColumnCount() override;
  int32 GetRowCount() override;
  int16 SetCellTextW(CWString& fText, int32 fColumn, int32 fRow) override;
  int16 SetCellText(const char* fText, int32 fColumn, int32 fRow) override;
  void GetCellText(CString& fText, int32 fColumn, int32 fRow) override;
  int16 GetCellTextW(CWString& fText, int32 fColumn, int32 fRow) override;
  int32 FirstSelectedRow() override;
  // Takes no row argument, so the walk goes on from state that earlier calls left; begin it with
  // FirstSelectedRow.
  int32 NextSelectedRow() override;
  void SelectOnlyRow(int32 fRow, int16 fFlag) override;
  void SetRowSelected(int32 fRow, int16 fFlag) override;
  void EnsureRowVisible(int32 fRow) override;
  void SetRedraw(int16 fFlag) override;
  int32 InsertColumn(int32 fIndex, const char* fTitle, int32 fWidth, int32 fFlags) override;
  // The value is an int32, so in a 64-bit process a pointer does not fit; an index or an ID does.
  void SetRowData(int32 fRow, int32 fValue) override;
  int32 GetRowData(int32 fRow) override;
  int32 DeleteRowRaw(int32 fRow) override;
  int32 InsertRow(int32 fPosition) override;
  int32 GetColumnWidth(int32 fColumn) override;
  void SetColumnWidth(int32 fColumn, int32 fPixels) override;
  void SetBackgroundColour(COLORREF fColour) override;
};

class COS_DlogItem_W2K_Popup : public COS_DlogItem_Uni_Popup {
public:
  COS_DlogItem_W2K_Popup(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Popup(fDlog, fItemID) {}
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void LoadContents() override;

  int16 Select(int32 fIndex) override;
  int32 GetSelection() override;
  int16 DeleteEntry(int32 fIndex) override;
  int32 GetEntryCount() override;
  int32 AppendEntryW(CWString& fText) override;
  int32 AppendEntry(const char* fText) override;
  int16 SetEntryTextW(int32 fIndex, CWString& fText) override;
  int16 SetEntryText(int32 fIndex, const char* fText) override;
  int16 ReadEntryTextW(int32 fIndex, CWString& fText) override;
  int16 ReadEntryText(int32 fIndex, CString& fText) override;
  int16 SetEntryData(int32 fIndex, int32 fValue) override;
  int32 ReadEntryData(int32 fIndex) override;
  int16 AdjustDropWidth() override;
};
