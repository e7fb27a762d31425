/*
 * Wraps two Windows controls as dialog items: a report list view and a drop-down combo box. Their
 * methods translate rows, columns and entries into window messages, and the controls themselves
 * hold the contents. The list adds a little state of its own, the stretch column and the position
 * of a walk over the selected rows. LoadContents fills either control from the dialog resource and
 * needs the window that Create made. Text travels as wide characters; the narrow variants convert
 * and call the wide ones.
 */
#include "UOS_DlogItem_W2K_List.h"
#include <commctrl.h>
#include <cstdlib>
#include <vector>
#include "UOS_Dlog.h"
#include "UOS_DlogRes.h"
#include "UB_LLArray.h"
#include "UOS_DlogColumns.h"

namespace {
// The buffer size told to the list view, which includes the closing zero, so a cell is read up to
// 4095 characters.
const int32 kMaxCellText = 4096;
}

// Report list

int16 COS_DlogItem_W2K_List::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                    int32 fHeight) {
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
  // The list view allows multiple selection by default, and headers act as buttons by default;
  // both flags therefore work by leaving a style out.
  if (!(fFlags2 & kListMultiSelect)) style |= LVS_SINGLESEL;
  if (!(fFlags2 & kListSortHeaders)) style |= LVS_NOSORTHEADER;
  int16 err = CreateControlW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, fTop, fLeft, fWidth, fHeight);
  if (err) return err;
  // With a mask of 0 the whole extended style is replaced, not just the two bits named.
  SendMessageW(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  return 0;
}

// The column widths are worked out from the client width, so the window needs its final size by
// now. Room for the scroll bar is taken off before the columns are inserted, because InsertColumn
// uses the widths as they stand.
void COS_DlogItem_W2K_List::LoadContents() {
  RECT client;
  GetClientRect(client);
  std::vector<COS_ColumnEntry> columns;
  OS_ReadColumnEntries(mDlog ? mDlog->GetDlogRes() : nullptr, mItemID, client.right - client.left, columns);
  OS_LeaveRoomForScrollBar(GetWindow(), columns);
  for (size_t i = 0; i < columns.size(); ++i) {
    int32 index = InsertColumn(static_cast<int32>(i), columns[i].title.Get(), columns[i].width, columns[i].flags);
    // Bit 1 marks the column that absorbs width changes; if several have it, the last one counts.
    if (columns[i].flags & 1) mStretchColumn = index;
  }
}

// The whole change in width goes to the stretch column and the others keep theirs: growing from
// 400 to 460 makes it 60 wider. The old rectangle must be read before the base class moves the
// window, or the change would always be 0.
void COS_DlogItem_W2K_List::SetRect(RECT fRect, int16 fRepaint) {
  if (mStretchColumn >= 0) {
    RECT now;
    GetRect(now);
    int32 change = (fRect.right - fRect.left) - (now.right - now.left);
    SetColumnWidth(mStretchColumn, GetColumnWidth(mStretchColumn) + change);
  }
  COS_DlogItem_Uni::SetRect(fRect, fRepaint);
}

void COS_DlogItem_W2K_List::DeleteRow(int32 fRow) { SendMessageW(LVM_DELETEITEM, fRow, 0); }

// The list view has no message for this, so its header window is asked; without a header the count
// is 0.
int32 COS_DlogItem_W2K_List::GetColumnCount() {
  HWND header = reinterpret_cast<HWND>(SendMessageW(LVM_GETHEADER, 0, 0));
  return header ? static_cast<int32>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int32 COS_DlogItem_W2K_List::GetRowCount() { return static_cast<int32>(SendMessageW(LVM_GETITEMCOUNT, 0, 0)); }

// Column 0 is the row's own label and higher numbers are subitems. The row must exist already,
// since this message doesn't insert one; a failure gives -1.
int16 COS_DlogItem_W2K_List::SetCellTextW(CWString& fText, int32 fColumn, int32 fRow) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.iSubItem = fColumn;
  item.pszText = const_cast<wchar_t*>(fText.Get());
  return SendMessageW(LVM_SETITEMTEXTW, fRow, reinterpret_cast<LPARAM>(&item)) ? 0 : -1;
}

int16 COS_DlogItem_W2K_List::SetCellText(const char* fText, int32 fColumn, int32 fRow) {
  CWString wide(fText ? fText : "");
  return SetCellTextW(wide, fColumn, fRow);
}

void COS_DlogItem_W2K_List::GetCellText(CString& fText, int32 fColumn, int32 fRow) {
  CWString wide;
  GetCellTextW(wide, fColumn, fRow);
  fText.Assign(wide.GetAnsi());
}

// Returns 0 in every case. The buffer starts zeroed, so a row or column that doesn't exist reads
// as empty text.
int16 COS_DlogItem_W2K_List::GetCellTextW(CWString& fText, int32 fColumn, int32 fRow) {
  std::vector<wchar_t> buffer(kMaxCellText + 1, L'\0');
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.iSubItem = fColumn;
  item.pszText = buffer.data();
  item.cchTextMax = kMaxCellText;
  SendMessageW(LVM_GETITEMTEXTW, fRow, reinterpret_cast<LPARAM>(&item));
  fText.Assign(buffer.data());
  return 0;
}

// Starts a walk that NextSelectedRow continues until it returns -1. The position is kept in the
// item, so two walks over the same list can't be nested.
int32 COS_DlogItem_W2K_List::FirstSelectedRow() {
  mSelLeft = static_cast<int32>(SendMessageW(LVM_GETSELECTEDCOUNT, 0, 0));
  mSelLast = -1;
  return NextSelectedRow();
}

// The search begins after mSelLast, and -1 makes it begin at the top. The count taken at the start
// limits the walk, so rows selected meanwhile don't lengthen it.
int32 COS_DlogItem_W2K_List::NextSelectedRow() {
  if (mSelLeft <= 0) return -1;
  int32 row = static_cast<int32>(SendMessageW(LVM_GETNEXTITEM, static_cast<WPARAM>(mSelLast), LVNI_SELECTED));
  if (row < 0) return -1;
  mSelLeft--;
  mSelLast = row;
  return row;
}

void COS_DlogItem_W2K_List::SetRowSelected(int32 fRow, int16 fFlag) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  // The mask limits the change to the selected bit; focus and other states stay as they are.
  item.stateMask = LVIS_SELECTED;
  item.state = fFlag ? LVIS_SELECTED : 0;
  SendMessageW(LVM_SETITEMSTATE, static_cast<WPARAM>(fRow), reinterpret_cast<LPARAM>(&item));
}

// Clearing comes first, as it would also take the selection from fRow. With fFlag 0 nothing is
// left selected.
void COS_DlogItem_W2K_List::SelectOnlyRow(int32 fRow, int16 fFlag) {
  SetRowSelected(-1, 0);   // -1: every row
  SetRowSelected(fRow, fFlag);
}

// FALSE asks for the entire row, so a partly visible row is scrolled in as well.
void COS_DlogItem_W2K_List::EnsureRowVisible(int32 fRow) { SendMessageW(LVM_ENSUREVISIBLE, fRow, FALSE); }

void COS_DlogItem_W2K_List::SetRedraw(int16 fFlag) {
  SendMessageW(WM_SETREDRAW, fFlag ? TRUE : FALSE, 0);
  // Changes made while drawing was off have not been painted, so the list is redrawn when it comes
  // back on.
  if (fFlag) Redraw();
}

int32 COS_DlogItem_W2K_List::InsertColumn(int32 fIndex, const char* fTitle, int32 fWidth, int32) {
  CWString title(fTitle ? fTitle : "");
  LVCOLUMNW column;
  ZeroMemory(&column, sizeof column);
  // A width of -1 leaves the width out of the mask, so cx is ignored and the control picks its
  // default.
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM | (fWidth != -1 ? LVCF_WIDTH : 0);
  column.fmt = LVCFMT_LEFT;
  column.pszText = const_cast<wchar_t*>(title.Get());
  column.cx = fWidth;
  column.iSubItem = fIndex;
  return static_cast<int32>(SendMessageW(LVM_INSERTCOLUMNW, fIndex, reinterpret_cast<LPARAM>(&column)));
}

void COS_DlogItem_W2K_List::SetRowData(int32 fRow, int32 fValue) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.mask = LVIF_PARAM;
  item.iItem = fRow;
  item.lParam = fValue;
  SendMessageW(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The structure is zeroed first, so a failed read gives 0, the same as a row whose value is 0.
int32 COS_DlogItem_W2K_List::GetRowData(int32 fRow) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.mask = LVIF_PARAM;
  item.iItem = fRow;
  SendMessageW(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return static_cast<int32>(item.lParam);
}

// Passes the control's answer on, nonzero for success, where DeleteRow discards it.
int32 COS_DlogItem_W2K_List::DeleteRowRaw(int32 fRow) { return static_cast<int32>(SendMessageW(LVM_DELETEITEM, fRow, 0)); }

int32 COS_DlogItem_W2K_List::InsertRow(int32 fPosition) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<wchar_t*>(L"");
  // With 5 rows kListAfterLast becomes index 5, one past the last. The result is the index the row
  // really got, or -1.
  item.iItem = fPosition == kListAfterLast ? GetRowCount() : fPosition == kListFirst ? 0 : fPosition;
  return static_cast<int32>(SendMessageW(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int32 COS_DlogItem_W2K_List::GetColumnWidth(int32 fColumn) {
  return static_cast<int32>(SendMessageW(LVM_GETCOLUMNWIDTH, fColumn, 0));
}

void COS_DlogItem_W2K_List::SetColumnWidth(int32 fColumn, int32 fPixels) {
  SendMessageW(LVM_SETCOLUMNWIDTH, fColumn, fPixels);
}

// The text background is a separate colour; without the second message the cells' text would stand
// on the old one.
void COS_DlogItem_W2K_List::SetBackgroundColour(COLORREF fColour) {
  SendMessageW(LVM_SETBKCOLOR, 0, fColour);
  SendMessageW(LVM_SETTEXTBKCOLOR, 0, fColour);
}

// Popup on the combo box

int16 COS_DlogItem_W2K_Popup::Create(const char*, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                     int32 fHeight) {
  // A wide control: entries (settings-set names among them) keep every character.
  return CreateControlW(0, L"ComboBox", L"",
                       WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT,
                       fTop, fLeft, fWidth, fHeight + 100);
}

// Appends the entries in resource order, then selects one. An item without a property list is left
// untouched, with no selection made.
void COS_DlogItem_W2K_Popup::LoadContents() {
  COS_DlogRes* res = mDlog ? mDlog->GetDlogRes() : nullptr;
  CB_LLArray* props = res ? res->GetItemList(mItemID) : nullptr;
  if (!props) return;
  if (CB_LLArray* entries = props->GetCB_LLArray(kItemPropEntries)) {
    for (CB_LLItem* it = entries->GetFirst(); it; it = it->GetNext()) {
      CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
      // The list can hold other kinds of items; only arrays with the entry id are cast and read as
      // entries.
      if (item->GetID() != kItemPropEntries || item->GetType() != kLLType_Array) continue;
      CB_LLArray* entry = static_cast<CB_LLArray*>(item->GetValue()->GetData());
      CString text;
      res->GetText(text, entry, kItemPropEntryText, 1);
      int32 index = AppendEntry(text.Get());
      // The value is stored under the index the control returned, and only if the text was really
      // added.
      if (index >= 0) SetEntryData(index, static_cast<int32>(std::atol(entry->GetCStringText(kItemPropEntryValue))));
    }
  }
  // The index to select comes from the extra property when that is an int32, otherwise it is 0,
  // the first entry.
  int32 first = props->FindItemOfType(kItemPropExtra, kLLType_int32) ? props->GetValue<int32>(kItemPropExtra, 0) : 0;
  Select(first);
}

// -1 clears the selection; an index out of range does the same in the control. The result is 0
// either way.
int16 COS_DlogItem_W2K_Popup::Select(int32 fIndex) {
  SendMessage(CB_SETCURSEL, static_cast<WPARAM>(fIndex), 0);
  return 0;
}

int32 COS_DlogItem_W2K_Popup::GetSelection() {
  LRESULT r = SendMessage(CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? -1 : static_cast<int32>(r);
}

int16 COS_DlogItem_W2K_Popup::DeleteEntry(int32 fIndex) {
  SendMessage(CB_DELETESTRING, static_cast<WPARAM>(fIndex), 0);
  // The widest entry may have been the deleted one, so the drop width is measured again.
  AdjustDropWidth();
  return 0;
}

int32 COS_DlogItem_W2K_Popup::GetEntryCount() {
  LRESULT r = SendMessage(CB_GETCOUNT, 0, 0);
  return r == CB_ERR ? 0 : static_cast<int32>(r);
}

// The entries are kept wide; a narrow text is in the system code page.
int32 COS_DlogItem_W2K_Popup::AppendEntryW(CWString& fText) {
  LRESULT r = SendMessageW(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fText.Get() ? fText.Get() : L""));
  AdjustDropWidth();
  // CB_ERR is -1 and CB_ERRSPACE is -2; callers see -1 for both.
  return r < 0 ? -1 : static_cast<int32>(r);
}

int32 COS_DlogItem_W2K_Popup::AppendEntry(const char* fText) {
  CWString text(fText ? fText : "");
  return AppendEntryW(text);
}

// A combo box can't change an entry's text, so the entry is deleted and inserted again at the same
// index. Its data value would be lost with the old entry and is carried over by hand. The entry
// ends up selected, whichever one was before.
int16 COS_DlogItem_W2K_Popup::SetEntryTextW(int32 fIndex, CWString& fText) {
  int32 value = ReadEntryData(fIndex);
  SendMessageW(CB_DELETESTRING, static_cast<WPARAM>(fIndex), 0);
  SendMessageW(CB_INSERTSTRING, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(fText.Get() ? fText.Get() : L""));
  SetEntryData(fIndex, value);
  Select(fIndex);
  AdjustDropWidth();
  return 0;
}

int16 COS_DlogItem_W2K_Popup::SetEntryText(int32 fIndex, const char* fText) {
  CWString text(fText ? fText : "");
  return SetEntryTextW(fIndex, text);
}

// For an empty entry or a bad index fText isn't touched, so it keeps what the caller had in it.
// The result is 0 in all cases.
int16 COS_DlogItem_W2K_Popup::ReadEntryTextW(int32 fIndex, CWString& fText) {
  LRESULT length = SendMessageW(CB_GETLBTEXTLEN, static_cast<WPARAM>(fIndex), 0);
  if (length == CB_ERR || length <= 0) return 0;
  // The length excludes the closing zero that CB_GETLBTEXT also writes, hence one more.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(CB_GETLBTEXT, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(buffer.data()));
  fText.Assign(buffer.data());
  return 0;
}

int16 COS_DlogItem_W2K_Popup::ReadEntryText(int32 fIndex, CString& fText) {
  CWString text;
  ReadEntryTextW(fIndex, text);
  if (!text.IsNil()) fText.Assign(text.GetAnsi());
  return 0;
}

int16 COS_DlogItem_W2K_Popup::SetEntryData(int32 fIndex, int32 fValue) {
  SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(fIndex), static_cast<LPARAM>(fValue));
  return 0;
}

// An index that doesn't exist gives 0, which can't be told from a stored 0.
int32 COS_DlogItem_W2K_Popup::ReadEntryData(int32 fIndex) {
  LRESULT r = SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(fIndex), 0);
  return r == CB_ERR ? 0 : static_cast<int32>(r);
}

// Makes the dropped list wide enough for its longest entry. It measures all entries anew, so each
// append, delete or text change costs time in proportion to the number of entries.
int16 COS_DlogItem_W2K_Popup::AdjustDropWidth() {
  HWND combo = GetWindow();
  if (!combo) return 0;
  HDC dc = GetDC(combo);
  // A fresh device context has the system font, so the combo box's own font is selected or the
  // measured widths would be wrong. The old one goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(combo, WM_GETFONT, 0, 0)));
  int32 widest = 0;
  int32 n = GetEntryCount();
  for (int32 i = 0; i < n; ++i) {
    CWString text;
    ReadEntryTextW(i, text);
    SIZE size = {0, 0};
    if (!text.IsNil()) GetTextExtentPoint32W(dc, text.Get(), static_cast<int>(text.GetLength()), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  // A widest text of 200, a scroll bar of 17 and edges of 2 need 200 + 17 + 4 + 5 = 226. A combo
  // box 150 wide gets 226; one 300 wide gets 0, which lets the list follow the box's own width.
  int32 needed = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 5;
  RECT r;
  GetWindowRect(combo, &r);
  SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(needed > (r.right - r.left) ? needed : 0), 0);
  return 0;
}
