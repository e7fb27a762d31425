/*
 * Shows a tree list in a Win32 report list view: each view item carries its row record as the item
 * parameter, and texts are fetched from the record when asked for. A click in a cell is not acted
 * on at once; Clicked stores row, column and action, and a timer lets RunClickAction toggle a
 * check box or run an editor, whose result comes back through EditEnded. The controller may remove
 * rows while it is being called, so ForgetRows clears the stored row pointers and the methods look
 * a row up again before going on.
 */
#include "UOS_DlogItem_W2K_TreeList.h"
#include <algorithm>
#include <vector>
#include "UOS_Dlog.h"
#include "UOS_Dlog_W2K.h"
#include "UOS_DlogColumns.h"
#include "UOS_DlogItem_W2K_TreeListEdit.h"
#include "UOS_FileSystem.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "IUNI_PicConvert.h"
#include "UAppMain.h"
#include "UWinAppMain.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"

namespace {

// Starting values of mRowColours; SetBackgroundColour replaces both.
const COLORREF kRowColourOdd = RGB(254, 254, 251);
const COLORREF kRowColourEven = RGB(250, 248, 244);
const UINT kClickDelay = 200;
// Both delays are in milliseconds. They leave time for a second click to arrive, since
// DoubleClicked cancels the action that is still waiting; text editing waits longer than check
// boxes and popups.
const UINT kEditDelay = 500;

}  // namespace

// Click action 9 means nothing to do; 1 toggles a check box, 2 opens a popup, 3 edits a text cell
// and 7 edits the text of a tree cell.
COS_DlogItem_W2K_TreeList::COS_DlogItem_W2K_TreeList(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_TreeList(fDlog, fItemID), mIconCount(0), mClickRow(nullptr),
      mClickColumn(-1), mClickAction(9), mLastClicked(nullptr), mEditEndTick(0), mDropRow(nullptr),
      mScrollDirection(0), mDragImage(nullptr), mTarget(nullptr), mSavedCursor(nullptr), mCopyCursor(0),
      mPaintingDragImage(0), mDragImageRow(0), mNoticeRow(nullptr), mNoticePending(0), mEditor(nullptr),
      mEditRow(nullptr), mAlive(nullptr) {
  std::fill(mIcons, mIcons + kTreeListMaxIcons, static_cast<HBITMAP>(nullptr));
  mRowColours[0] = kRowColourOdd;
  mRowColours[1] = kRowColourEven;
  OS_RegisterTreeList(this, true);
}

COS_DlogItem_W2K_TreeList::~COS_DlogItem_W2K_TreeList() {
  OS_RegisterTreeList(this, false);
  // mAlive points at a local variable of a RunEditor call still on the stack. Setting it to false
  // tells that call to touch no member once its loop returns.
  if (mAlive) *mAlive = false;
  if (mEditor) mEditor->Cancel();
  if (mDragImage) ImageList_Destroy(mDragImage);
  // The list owns the bitmaps given to AddIcon and frees them here.
  for (int32 i = 0; i < mIconCount; ++i) DeleteObject(mIcons[i]);
}

// Creation

int16 COS_DlogItem_W2K_TreeList::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                        int32 fHeight) {
  std::vector<COS_ColumnEntry> columns;
  // Read here only for the flags, hence width 0: there is no window to measure yet. LoadContents
  // reads the entries again with the real client width.
  OS_ReadColumnEntries(mDlog ? mDlog->GetDlogRes() : nullptr, mItemID, 0, columns);
  bool sortable = false;   // the header takes clicks only when some column sorts
  for (const COS_ColumnEntry& column : columns) sortable = sortable || (column.flags & 2);
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
  // Bit 0 of fFlags2 allows several rows to be selected at once.
  if (!(fFlags2 & 1)) style |= LVS_SINGLESEL;
  if (!sortable) style |= LVS_NOSORTHEADER;
  int16 err = CreateControlW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, fTop, fLeft, fWidth, fHeight);
  if (err) return err;
  HIMAGELIST rowHeight = ImageList_Create(1, 16, ILC_COLOR, 1, 1);   // every row at least 16 pixels high
  // The list view takes its row height from the small image list. Without LVS_SHAREIMAGELISTS in
  // the style it also owns this image list and destroys it with itself.
  SendMessageW(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight));
  SendMessageW(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  Subclass();
  // The order matters: on a fresh list the open expander gets icon index 0 and the closed one
  // index 1.
  for (int32 id : {kBitmapExpanderOpen, kBitmapExpanderClosed})
    AddIcon(static_cast<HBITMAP>(LoadImageW(CWinAppMain::GetInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
  return 0;
}

void COS_DlogItem_W2K_TreeList::LoadContents() {
  RECT client;
  GetClientRect(client);
  std::vector<COS_ColumnEntry> columns;
  OS_ReadColumnEntries(mDlog ? mDlog->GetDlogRes() : nullptr, mItemID, client.right - client.left, columns);
  // The widths are adjusted before the columns are added, because AddColumn passes them straight
  // to the control.
  OS_LeaveRoomForScrollBar(GetWindow(), columns);
  for (COS_ColumnEntry& column : columns) {
    int32 index = AddColumn(column.title.Get(), column.kind, column.width, column.flags);
    if (index >= 0) SetColumnProperties(index, column.kind, column.flags);
  }
}

// The click timer, the editor and the scrolling are stopped before the rows go, as they work with
// row pointers.
void COS_DlogItem_W2K_TreeList::Destroy() {
  CancelClick();
  if (mEditor) mEditor->Cancel();
  StopScrolling();
  RemoveAllRowsForDestroy();
  FreeImages();
}

// Returns the icon's index, or -1 when refused, in which case the bitmap is not taken over. A null
// bitmap still uses up an index.
int32 COS_DlogItem_W2K_TreeList::AddIcon(HBITMAP fBitmap) {
  if (mIconCount >= kTreeListMaxIcons) {
    ZFK_TraceErrCode(29016, __FILE__, __LINE__);   // the table is full: refused, not overwritten
    return -1;
  }
  mIcons[mIconCount] = fBitmap;
  return mIconCount++;
}

void COS_DlogItem_W2K_TreeList::SetRect(RECT fRect, int16 fRepaint) {
  int32 stretch = GetStretchColumn();
  if (stretch >= 0) {
    // The old width must be read before the base class moves the window. The stretch column takes
    // the whole difference: going from 400 to 460 pixels turns a column of 120 into 180, while
    // shrinking stops at kMinColumnWidth.
    RECT now;
    GetRect(now);
    int32 change = (fRect.right - fRect.left) - (now.right - now.left);
    SetColumnWidth(stretch, std::max<int32>(kMinColumnWidth, GetColumnWidth(stretch) + change));
  }
  COS_DlogItem_Uni::SetRect(fRect, fRepaint);
}

void COS_DlogItem_W2K_TreeList::SetBackgroundColour(COLORREF fColour) {
  // With both entries equal, the rows no longer alternate in colour.
  mRowColours[0] = mRowColours[1] = fColour;
  SendMessageW(LVM_SETBKCOLOR, 0, fColour);
  SendMessageW(LVM_SETTEXTBKCOLOR, 0, fColour);
}

// Columns and bitmaps

int32 COS_DlogItem_W2K_TreeList::AddColumn(const char* fTitle, int32 fKind, int32 fWidth, int32 fFlags) {
  int32 index = COS_DlogItem_Uni_TreeList::AddColumn(fTitle, fKind, fWidth, fFlags);
  // The base class assigns the index. If it refuses, the control is left alone, so column numbers
  // stay the same in both.
  if (index < 0) return index;
  CWString title(fTitle ? fTitle : "");
  LVCOLUMNW column;
  ZeroMemory(&column, sizeof column);
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT;
  column.pszText = title.Get();
  column.cx = fWidth;
  column.iSubItem = index;
  SendMessageW(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  return index;
}

int16 COS_DlogItem_W2K_TreeList::SetColumnTitle(CWString& fTitle, int32 fColumn) {
  if (fColumn < 0 || fColumn >= GetColumnCount()) return -1;
  LVCOLUMNW column;
  ZeroMemory(&column, sizeof column);
  column.mask = LVCF_TEXT;
  column.pszText = fTitle.Get();
  // The message answers TRUE for success, which is turned into 0 here and -1 for failure.
  return SendMessageW(LVM_SETCOLUMNW, static_cast<WPARAM>(fColumn), reinterpret_cast<LPARAM>(&column)) ? 0 : -1;
}

int32 COS_DlogItem_W2K_TreeList::GetColumnWidth(int32 fColumn) {
  return static_cast<int32>(SendMessageW(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(fColumn), 0));
}

void COS_DlogItem_W2K_TreeList::SetColumnWidth(int32 fColumn, int32 fPixels) {
  SendMessageW(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(fColumn), fPixels);
}

HBITMAP COS_DlogItem_W2K_TreeList::LoadBitmap(int32 fID, const char* fPath) {
  // A resource ID wins over the path; -1 means that the path is to be used.
  if (fID != -1)
    return static_cast<HBITMAP>(LoadImageW(CWinAppMain::GetInstance(), MAKEINTRESOURCEW(fID), IMAGE_BITMAP, 0, 0, 0));
  if (!fPath || !*fPath) return nullptr;
  // This succeeds for bitmap files; a file in another format gives null and goes on to the
  // converter.
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, OS_WideText(fPath).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap) return bitmap;
  // Any other picture: a small preview through the picture converter, in a temporary file
  // that goes as soon as its bitmap is loaded.
  static long sCounter = 0;
  CString temp, source(fPath);
  CString name;
  // The counter gives each preview made in this run its own file name.
  name.Format(":TEMP:TreeListTmp%ld.bmp", sCounter++);
  COS_ZFKMain* main = ZFK_GetMainApp();
  IUNI_PicConvert* converter = main ? static_cast<IUNI_PicConvert*>(main->NewObject(kObjPicConvert, 0)) : nullptr;
  // Without a converter or a resolved path there is nothing to load, but a converter already
  // created must still be released.
  if (!converter || ZFK_ResolvePath(name.Get(), temp)) {
    if (converter) converter->Release();
    ZFK_Log(kLogError, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_DlogItem_W2K_TreeList::LoadBitmap", fPath);
    return nullptr;
  }
  converter->SetPreviewSize(20);
  int16 err = converter->ResizeFileToBitmap(&source, &temp, kPicDataPreview);
  converter->Release();
  std::wstring file = OS_WideText(temp.Get());
  // After a conversion error bitmap is still null from the first attempt, so the file is deleted
  // and the failure logged all the same.
  if (!err) bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  DeleteFileW(file.c_str());
  if (!bitmap) ZFK_Log(kLogError, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_DlogItem_W2K_TreeList::LoadBitmap", fPath);
  return bitmap;
}

void COS_DlogItem_W2K_TreeList::SetRedraw(int16 fFlag) {
  SendMessageW(WM_SETREDRAW, fFlag ? TRUE : FALSE, 0);
  // Nothing was painted while drawing was off, so the whole list is repainted once when it comes
  // back on.
  if (fFlag) Redraw();
}

// The view

// The item's texts are asked for (LPSTR_TEXTCALLBACK, and no subitem at all): the records hold them.
int16 COS_DlogItem_W2K_TreeList::ViewInsert(int32 fIndex, COS_TreeListNode* fRow) {
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = fIndex;
  item.pszText = LPSTR_TEXTCALLBACKW;
  // The record pointer is what AnswerText, CompareViewRows and ViewSort get back from the control,
  // so a record must outlive its view item.
  item.lParam = reinterpret_cast<LPARAM>(fRow);
  // Any position other than the one asked for counts as failure, because view index and row order
  // have to match.
  return SendMessageW(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) == fIndex ? 0 : -1;
}

void COS_DlogItem_W2K_TreeList::ViewRemove(int32 fIndex) {
  // A negative index empties the whole view.
  if (fIndex < 0) SendMessageW(LVM_DELETEALLITEMS, 0, 0);
  else SendMessageW(LVM_DELETEITEM, static_cast<WPARAM>(fIndex), 0);
}

// Whoever reads a text from the window (LVM_GETITEMTEXT, the list itself for each cell it paints)
// gets the record's, wide or narrow as the dialog takes its notifications, written straight into
// the reader's buffer as far as it fits.
void COS_DlogItem_W2K_TreeList::AnswerText(NMHDR* fHeader) {
  // The wide and narrow structures differ only in the type of pszText, so the other fields can be
  // read through either one.
  NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(fHeader);
  COS_TreeListNode* row = reinterpret_cast<COS_TreeListNode*>(info->item.lParam);
  if (!(info->item.mask & LVIF_TEXT) || !row || !info->item.pszText || info->item.cchTextMax <= 0) return;
  const uchar16* text = row->mTexts.Get(info->item.iSubItem);
  if (fHeader->code == LVN_GETDISPINFOW) {
    // Cuts the text to the buffer and always ends it with a zero.
    lstrcpynW(info->item.pszText, text, info->item.cchTextMax);
    return;
  }
  char* narrow = reinterpret_cast<NMLVDISPINFOA*>(fHeader)->item.pszText;
  // The conversion returns 0 when the buffer is too small and then writes no ending zero. With
  // room for 10 bytes, byte 9 is set to zero to close the cut text.
  if (!WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, info->item.cchTextMax, nullptr, nullptr))
    narrow[info->item.cchTextMax - 1] = 0;
}

void COS_DlogItem_W2K_TreeList::ViewRepaint(int32 fIndex) {
  // A row that is not in the view has a negative index and needs no repaint.
  if (fIndex >= 0) SendMessageW(LVM_REDRAWITEMS, static_cast<WPARAM>(fIndex), fIndex);
}

// Every row deselected is every selected row deselected: this Wine's list sets the state of each
// item in turn when any is selected (1.0 s for 18,000 rows at a load of 5, one of them selected).
void COS_DlogItem_W2K_TreeList::ViewSelect(int32 fIndex, int16 fOn, int16 fFocus) {
  if (fIndex < 0 && !fOn) {
    int32 left = static_cast<int32>(SendMessageW(LVM_GETSELECTEDCOUNT, 0, 0));
    // Counting down ends the search at the last selected row instead of scanning the rest. With
    // rows 2, 5 and 9 selected, at runs from -1 over 2 and 5 to 9, and left falls from 3 to 0.
    for (int32 at = -1; left > 0 && (at = ViewNextSelected(at)) >= 0; --left) ViewSelect(at, 0, fFocus);
    return;
  }
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  // Only the bits in the mask change, so the focus stays where it is unless fFocus is set. Index
  // -1 with fOn set selects every row, as the control applies it to all items.
  item.stateMask = LVIS_SELECTED | (fFocus ? LVIS_FOCUSED : 0);
  item.state = fOn ? item.stateMask : 0;
  SendMessageW(LVM_SETITEMSTATE, static_cast<WPARAM>(fIndex), reinterpret_cast<LPARAM>(&item));
}

int16 COS_DlogItem_W2K_TreeList::ViewIsSelected(int32 fIndex) {
  return SendMessageW(LVM_GETITEMSTATE, static_cast<WPARAM>(fIndex), LVIS_SELECTED) & LVIS_SELECTED ? 1 : 0;
}

int32 COS_DlogItem_W2K_TreeList::ViewNextSelected(int32 fAfter) {
  return static_cast<int32>(SendMessageW(LVM_GETNEXTITEM, static_cast<WPARAM>(fAfter), LVNI_SELECTED));
}

void COS_DlogItem_W2K_TreeList::ViewEnsureVisible(int32 fIndex) {
  SendMessageW(LVM_ENSUREVISIBLE, static_cast<WPARAM>(fIndex), FALSE);
}

namespace {
// The control passes the item parameters of the two rows, which are their records, so the base
// class can compare them without knowing view indexes.
int CALLBACK CompareViewRows(LPARAM fA, LPARAM fB, LPARAM fList) {
  return reinterpret_cast<COS_DlogItem_Uni_TreeList*>(fList)->CompareRows(reinterpret_cast<COS_TreeListNode*>(fA),
                                                                          reinterpret_cast<COS_TreeListNode*>(fB));
}
}  // namespace

void COS_DlogItem_W2K_TreeList::ViewSort(std::vector<COS_TreeListNode*>& fOrder) {
  // The cast to the base class comes first because CompareViewRows turns the number back into
  // exactly that type.
  SendMessageW(LVM_SORTITEMS, reinterpret_cast<WPARAM>(static_cast<COS_DlogItem_Uni_TreeList*>(this)),
               reinterpret_cast<LPARAM>(&CompareViewRows));
  // The order is read back from the control, so entry i of fOrder is the row at view index i, even
  // among rows that compare equal.
  int32 count = static_cast<int32>(SendMessageW(LVM_GETITEMCOUNT, 0, 0));
  fOrder.resize(static_cast<size_t>(count));
  LVITEMW item;
  ZeroMemory(&item, sizeof item);
  item.mask = LVIF_PARAM;
  for (int32 i = 0; i < count; ++i) {
    item.iItem = i;
    SendMessageW(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    fOrder[i] = reinterpret_cast<COS_TreeListNode*>(item.lParam);
  }
}

void COS_DlogItem_W2K_TreeList::AddEditorEntry(CString& fText, intptr_t fValue) {
  // The ID check makes the cast valid; with no editor or a text editor the entry is dropped.
  if (mEditor && mEditor->GetItemID() == kEditorComboID)
    static_cast<COS_DlogItem_W2K_TreeListCombo*>(mEditor)->AddEntry(fText.Get(), fValue);
}

// Has to run while RowAt still finds the rows, that is before they are taken out.
void COS_DlogItem_W2K_TreeList::ForgetRows(int32 fFirst, int32 fCount) {
  for (int32 i = fFirst; i < fFirst + fCount; ++i) {
    COS_TreeListNode* row = RowAt(i);
    if (row == mClickRow) CancelClick();
    if (row == mLastClicked) mLastClicked = nullptr;
    // mNoticePending stays set, so a posted notice is still delivered, but with a null row.
    if (row == mNoticeRow) mNoticeRow = nullptr;
    if (row == mDropRow) mDropRow = nullptr;
    if (row == mEditRow) {
      // Cleared before Cancel, because EditEnded returns at once without an edit row and so cannot
      // write to a row that is going.
      mEditRow = nullptr;
      if (mEditor) mEditor->Cancel();
    }
  }
  if (mDragImage && fCount > 0) EndInListDrag(0);   // the dragged rows may be among them
}

// Notifications from the dialog window

LRESULT COS_DlogItem_W2K_TreeList::ParentMessage(HWND, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  if (fMessage != WM_NOTIFY) return 0;
  NMHDR* header = reinterpret_cast<NMHDR*>(fLParam);
  if (header->code == NM_CUSTOMDRAW) return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(fLParam));
  return HandleNotify(fWParam, header);
}

LRESULT COS_DlogItem_W2K_TreeList::HandleNotify(WPARAM, NMHDR* fHeader) {
  switch (fHeader->code) {
    case NM_CLICK: Clicked(reinterpret_cast<NMITEMACTIVATE*>(fHeader)); break;
    case NM_DBLCLK: DoubleClicked(reinterpret_cast<NMITEMACTIVATE*>(fHeader)); break;
    case LVN_ITEMCHANGED: {
      NMLISTVIEW* change = reinterpret_cast<NMLISTVIEW*>(fHeader);
      // The notice follows the focus, not the selection: only the row that newly gains the focus
      // counts, so one move gives one notice. Removals and drags move the focus as a side effect
      // and are left out.
      bool focused = (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_FOCUSED) &&
                     !(change->uOldState & LVIS_FOCUSED);
      if (focused && !mRemoving && !mDragImage) PostSelectionNotice(RowAt(change->iItem));
      break;
    }
    case LVN_BEGINDRAG: BeginDrag(reinterpret_cast<NMLISTVIEW*>(fHeader)); break;
    case LVN_COLUMNCLICK: {
      int32 column = reinterpret_cast<NMLISTVIEW*>(fHeader)->iSubItem;
      if (!IsColumnSortable(column)) break;
      // Every click flips the current direction, 0 to 1 and anything else to 0, whichever column
      // was clicked.
      SortByColumn(nullptr, column, GetSortDirection() ? 0 : 1);
      break;
    }
    case LVN_ENDLABELEDITA: EditEnded(reinterpret_cast<NMLVDISPINFOA*>(fHeader)); break;
    case LVN_GETDISPINFOW:
    case LVN_GETDISPINFOA: AnswerText(fHeader); break;
    case LVN_DELETEALLITEMS: return TRUE;  // no notice per row: nothing here waits for one
    default: break;
  }
  return 0;
}

// Posted instead of called, so the control finishes its change first. If the focus moves several
// times before the message is handled, only the last row is reported: the first message clears the
// flag and the others find nothing pending.
void COS_DlogItem_W2K_TreeList::PostSelectionNotice(COS_TreeListNode* fRow) {
  mNoticeRow = fRow;
  mNoticePending = 1;
  PostMessageW(GetWindow(), kMsgSelectionNotice, 0, 0);
}

void COS_DlogItem_W2K_TreeList::DeliverSelectionNotice() {
  if (!mNoticePending || !mDlog) return;
  // Cleared before the controller is called, so that a focus change made during the call can set
  // up a new notice.
  mNoticePending = 0;
  mDlog->WAPListSelect(mItemID, mNoticeRow, -1, 0, 0);
  mDlog->DlogRefresh();
}

// Messages of the list window

int32 COS_DlogItem_W2K_TreeList::WindowMessage(HWND, UINT fMessage, WPARAM fWParam, LPARAM fLParam, LRESULT* fResult) {
  switch (fMessage) {
    case WM_GETDLGCODE:
      if (fLParam && reinterpret_cast<MSG*>(fLParam)->message == WM_KEYDOWN &&
          reinterpret_cast<MSG*>(fLParam)->wParam == VK_ESCAPE) {
        *fResult = DLGC_WANTMESSAGE;   // Escape belongs to the list, never to the dialog
        return 1;
      }
      return 0;
    case WM_KEYDOWN:
      KeyDown(fWParam);
      // Arrow keys return 0 and still reach the control after KeyDown has acted on them.
      return fWParam == VK_ESCAPE ? 1 : 0;
    case WM_KEYUP:
      if (mCopyCursor && fWParam == VK_CONTROL) {
        // Letting go of Ctrl brings back the cursor that KeyDown saved.
        SetCursor(mSavedCursor);
        mCopyCursor = 0;
      }
      return 0;
    // Claims that the background is already erased; filling it before each paint would flicker.
    case WM_ERASEBKGND:
      *fResult = 1;
      return 1;
    case WM_COMMAND:
      if (LOWORD(fWParam) == kEditorComboID && mEditor) {
        HWND combo = reinterpret_cast<HWND>(fLParam);
        // A choice in the popup is turned into the Return key and a cancel into Escape. Posting
        // lets the combo box finish its own notification before it handles the key.
        if (HIWORD(fWParam) == CBN_SELCHANGE) PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
        if (HIWORD(fWParam) == CBN_SELENDCANCEL) PostMessageW(combo, WM_KEYDOWN, VK_ESCAPE, 0);
      }
      return 0;
    case WM_TIMER:
      // Other timers return 0, because the list view runs timers of its own.
      if (fWParam == kScrollTimer) AutoScroll();
      else if (fWParam == kClickTimer) RunClickAction();
      else return 0;
      return 1;
    case WM_KILLFOCUS:
      // After the focus has left, the next click counts as a first click and does not start a text
      // edit.
      mLastClicked = nullptr;
      return 0;
    case WM_MOUSEMOVE:
      if (mDragImage) {
        // Positions left of or above the window are negative: a low word of 0xFFFB must be read as
        // -5, not 65531.
        POINT p = {static_cast<int16>(LOWORD(fLParam)), static_cast<int16>(HIWORD(fLParam))};
        DragMove(p);
      }
      return 0;
    case WM_LBUTTONUP:
      if (mDragImage) EndInListDrag(1);
      return 0;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(fLParam);
      // The header is a child of the list, so its notifications arrive here and not in the dialog
      // window.
      if (header->code != NM_CUSTOMDRAW || header->hwndFrom != ListHeader()) return 0;
      *fResult = HeaderCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(fLParam));
      return 1;
    }
    case kMsgIsTreeList:
      *fResult = reinterpret_cast<LRESULT>(this);
      // Lets a sender that has only a window handle get the object behind it.
      return 1;
    case kMsgSelectionNotice:
      DeliverSelectionNotice();
      return 1;
    default:
      return 0;
  }
}

void COS_DlogItem_W2K_TreeList::KeyDown(WPARAM fKey) {
  if (fKey == VK_ESCAPE) {
    if (mDragImage) EndInListDrag(0);
    return;
  }
  // Holding Ctrl repeats the key message. Without the mCopyCursor test the second one would save
  // the copy cursor as the cursor to go back to.
  if (mDragImage && (GetKeyState(VK_CONTROL) & 0x8000) && !mCopyCursor) {
    HCURSOR copy = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100));
    if (!copy) copy = LoadCursorA(nullptr, IDC_UPARROW);   // the program has none of its own
    mSavedCursor = SetCursor(copy);
    mCopyCursor = 1;
    return;
  }
  // Left closes the focused node (or goes to its parent), Right opens it.
  if (fKey != VK_LEFT && fKey != VK_RIGHT) return;
  COS_TreeListNode* row = RowAt(static_cast<int32>(SendMessageW(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
  if (!row) return;
  if (fKey == VK_RIGHT && row->mKind == kRowClosedNode) ToggleNode(row);
  else if (fKey == VK_LEFT && row->mKind == kRowOpenNode) ToggleNode(row);
  else if (fKey == VK_LEFT && row->mParent) SelectRow(row->mParent);
}

// Clicks

void COS_DlogItem_W2K_TreeList::CancelClick() {
  mClickAction = 9;
  mClickRow = nullptr;
  // The window is checked because Destroy also calls this.
  if (HWND w = GetWindow()) KillTimer(w, kClickTimer);
}

int16 COS_DlogItem_W2K_TreeList::CellShown(COS_TreeListNode* fRow, int32 fColumn) {
  // Both flags start at 1, so a cell counts as shown unless the controller clears the second one.
  int32 flags[2] = {1, 1};
  if (mDlog) mDlog->WAPCellState(mItemID, fRow, fColumn, flags);
  return flags[1] ? 1 : 0;
}

void COS_DlogItem_W2K_TreeList::Clicked(NMITEMACTIVATE* fClick) {
  CancelClick();
  if (mDragImage) EndInListDrag(1);
  LVHITTESTINFO hit;
  ZeroMemory(&hit, sizeof hit);
  hit.pt = fClick->ptAction;
  SendMessageW(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  COS_TreeListNode* row = RowAt(hit.iItem);
  if (!row || hit.iSubItem < 0) {
    mLastClicked = nullptr;
    if (mDlog) {
      // A click outside the rows is reported as a selection of no row, with column -1.
      mDlog->WAPListSelect(mItemID, nullptr, -1, 0, 0);
      mDlog->DlogRefresh();
    }
    return;
  }
  int32 column = hit.iSubItem;
  if (!CellShown(row, column)) return;
  RECT cell;
  CellRect(hit.iItem, column, cell);
  int32 action = 9;
  UINT delay = kClickDelay;
  // Text is edited only on a second click in the same row, so the first click can simply select
  // it. The column is not compared.
  bool again = row == mLastClicked;
  switch (GetColumnKind(column)) {
    case kCellCheck: {
      RECT box;
      CheckBoxRect(cell, box);
      if (PtInRect(&box, hit.pt)) action = 1;
      break;
    }
    case kCellPopup: {
      RECT button;
      DropButtonRect(cell, button);
      if (PtInRect(&button, hit.pt)) action = 2;
      break;
    }
    case kCellEditText:
      if (again) {
        action = 3;
        delay = kEditDelay;
      }
      break;
    case kCellTree:
    case kCellTreeEdit:
    case kCellTreeImage: {
      RECT expander;
      int32 textLeft = 0;
      TreeCellParts(cell, row, column, expander, textLeft);
      // Enlarges the expander by 3 pixels on each side so that it is easier to hit: 4 to 13
      // becomes 1 to 16.
      InflateRect(&expander, 3, 3);
      if (row->mKind != kRowLeaf && PtInRect(&expander, hit.pt)) {
        // Nodes open and close at once, without the timer; action stays 9, so nothing more
        // follows.
        ToggleNode(row);
        if (mDlog) mDlog->WAPListQuery(kQueryToggled, this, nullptr, row, nullptr, 0, nullptr, nullptr);
      } else if (GetColumnKind(column) == kCellTreeEdit && again && hit.pt.x >= textLeft) {
        action = 7;
        delay = kEditDelay;
      }
      break;
    }
    default: break;
  }
  // With this style a node row gets no check box, popup or edit action.
  if ((GetStyle() & kTreeListPlainNodes) && IsNodeRow(row)) action = 9;
  mClickRow = row;
  mClickColumn = column;
  mClickAction = action;
  mLastClicked = row;
  // The timer is started for action 9 too; RunClickAction then just clears the stored click.
  SetTimer(GetWindow(), kClickTimer, delay, nullptr);
}

void COS_DlogItem_W2K_TreeList::DoubleClicked(NMITEMACTIVATE* fClick) {
  // Drops what the first of the two clicks had scheduled, so a double click neither toggles a
  // check box nor opens an editor.
  CancelClick();
  LVHITTESTINFO hit;
  ZeroMemory(&hit, sizeof hit);
  hit.pt = fClick->ptAction;
  SendMessageW(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (!mDlog) return;
  mDlog->WAPListSelect(mItemID, RowAt(hit.iItem), hit.iSubItem, 1, 0);
  mDlog->DlogRefresh();
}

void COS_DlogItem_W2K_TreeList::ToggleCheck(COS_TreeListNode* fRow, int32 fColumn) {
  intptr_t old = GetCellValue(fRow, fColumn);
  // Anything other than 0 counts as checked and becomes 0.
  intptr_t value = old == 0 ? 1 : 0;
  SetCellRaw(fRow, fColumn, value);
  int32 column = fColumn;
  // The new value is already stored when the controller is asked, so it sees the row as it will
  // be. An answer of 1 refuses the change and the old value is put back.
  int32 answer = mDlog ? mDlog->WAPListQuery(kQueryChecked, this, nullptr, fRow, nullptr, 0, &value, &column) : 0;
  if (ViewIndexOf(fRow) < 0) return;   // the controller took the row away
  if (answer == 1) {
    SetCellRaw(fRow, fColumn, old);
    return;
  }
  UpdateRow(fRow);
  if (mDlog) mDlog->DlogNotify(kDlogChangeValue, 0, 0);
}

void COS_DlogItem_W2K_TreeList::RunClickAction() {
  // A window timer keeps firing until it is killed, and the action must run once.
  KillTimer(GetWindow(), kClickTimer);
  COS_TreeListNode* row = mClickRow;
  int32 column = mClickColumn, action = mClickAction;
  // The click is copied and cleared before it runs, since an editor handles messages in its own
  // loop and a new click can be stored meanwhile.
  mClickRow = nullptr;
  mClickAction = 9;
  // The row may have left the view since the click, for instance when its parent was closed.
  if (!row || ViewIndexOf(row) < 0) return;
  if (action == 1) ToggleCheck(row, column);
  else if (action == 2 || action == 3 || action == 7) RunEditor(row, column, action);
}

void COS_DlogItem_W2K_TreeList::RunEditor(COS_TreeListNode* fRow, int32 fColumn, int32 fAction) {
  // The running editor's loop can deliver another click action; only one editor may be open at a
  // time.
  if (mEditor) return;
  int32 index = ViewIndexOf(fRow);
  RECT cell;
  CellRect(index, fColumn, cell);
  HWND list = GetWindow();
  // Kept in a local variable because this object and its members may be gone when the editor
  // returns.
  COS_Dlog* dlog = mDlog;
  bool alive = true;
  // The destructor clears the flag through this pointer, which is valid only while this call is
  // running.
  mAlive = &alive;
  mEditRow = fRow;
  COS_DlogCall call(mDlog);   // the editor's loop runs outside the dialog procedure
  int16 changed = 0;
  if (fAction == 2) {
    cell.top -= 2;
    cell.right += 2;
    auto* combo = new COS_DlogItem_W2K_TreeListCombo(mDlog, index, fColumn);
    mEditor = combo;
    combo->Run(list, cell, GetCellValue(fRow, fColumn), fRow, fColumn);
    // A popup counts as changed however it ends; the text editor reports its result through the
    // pointer it is given.
    changed = 1;
  } else {
    if (fAction == 7) {
      RECT expander;
      // TreeCellParts moves this to where the text begins, so the editor leaves indent and
      // expander uncovered.
      int32 textLeft = cell.left;
      TreeCellParts(cell, fRow, fColumn, expander, textLeft);
      cell.left = textLeft;
    }
    CWString text;
    GetCellTextW(text, fRow, fColumn);
    auto* edit = new COS_DlogItem_W2K_TreeListEdit(mDlog, index, fColumn);
    mEditor = edit;
    edit->Run(list, cell, text.Get(), &changed);
  }
  // The editor object is gone; the list and its dialog may be too.
  if (alive) {
    mAlive = nullptr;
    mEditor = nullptr;
    mEditRow = nullptr;
    mEditEndTick = GetTickCount64();
  }
  if (call.End()) return;   // closed meanwhile: its items, this list among them, went with it
  // The local copy of the dialog is used only after End has reported that it is still open.
  if (alive && changed && dlog) dlog->DlogNotify(kDlogChangeValue, 0, 0);
}

// Receives an editor's result while RunEditor is still waiting, and stores it if the controller
// answers 1. The row at the reported index must still be the edit row, since rows may have moved
// since the editor opened.
void COS_DlogItem_W2K_TreeList::EditEnded(NMLVDISPINFOA* fInfo) {
  COS_TreeListNode* row = mEditRow;
  if (!row || !mDlog || RowAt(fInfo->item.iItem) != row) return;
  int32 column = fInfo->item.iSubItem;
  if (fInfo->hdr.idFrom == kEditorTextID) {
    // The text editor passes wide characters through the narrow structure, hence the cast; the
    // popup's text further down is narrow.
    CWString text(reinterpret_cast<const uchar16*>(fInfo->item.pszText));
    // The controller may have removed the row while answering, so it is looked up before the text
    // is written.
    if (mDlog->WAPCellTextEdited(mItemID, GetCellValue(row, column), row, column, text) == 1 && ViewIndexOf(row) >= 0)
      SetCellTextW(text, row, column, 0);
    return;
  }
  if (!mEditor || mEditor->GetItemID() != kEditorComboID) return;
  intptr_t chosen = static_cast<COS_DlogItem_W2K_TreeListCombo*>(mEditor)->GetChosen();
  intptr_t old = GetCellValue(row, column);
  // Choosing the entry that is already set ends here, without asking the controller.
  if (chosen == old) return;
  // The choice is passed by address, so the controller can replace it, and the value stored below
  // is the one it leaves there.
  if (mDlog->WAPCellPopupChosen(mItemID, old, row, column, &chosen) != 1 || ViewIndexOf(row) < 0) return;
  SetCellValue(chosen, row, column);
  SetCellText(fInfo->item.pszText, row, column, 0);
}
