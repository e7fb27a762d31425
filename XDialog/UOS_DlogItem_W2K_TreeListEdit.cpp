/*
 * Edits one list cell in place by running a nested message loop over a temporary child control.
 * Run makes the control, RunLoop pumps messages, and WindowMessage turns keys, focus loss and
 * destruction into Commit or Finish. Either way mDone gets set, which ends the loop and also makes
 * only the first ending count. Run finally deletes the object, so it must come from new and must
 * not be touched afterwards.
 */
#include "UOS_DlogItem_W2K_TreeListEdit.h"
#include <commctrl.h>
#include <vector>
#include "UOS_Dlog.h"
#include "UWinAppMain.h"

namespace {
const int32 kMaxEditChars = 4095;
}

COS_TreeListEditor::COS_TreeListEditor(COS_Dlog* fDlog, int32 fControlID, int32 fRow, int32 fColumn)
    : COS_DlogItem_Uni(fDlog, fControlID), mList(nullptr), mRow(fRow), mColumn(fColumn), mDone(0) {}

void COS_TreeListEditor::Cancel() {
  if (mDone) return;
  Finish();
  // The loop tests mDone only after GetMessageW returns. With a null window the message goes to
  // the calling thread's queue, so Cancel has to run on the loop's own thread.
  PostMessageW(nullptr, WM_NULL, 0, 0);   // wakes the loop
}

void COS_TreeListEditor::Finish() {
  mDone = 1;
  gCellEditorIdle = 1;
}

void COS_TreeListEditor::RunLoop(HWND fList) {
  ::SendMessageW(mHwnd, WM_SETFONT, ::SendMessageW(fList, WM_GETFONT, 0, 0), FALSE);
  SetFocus(mHwnd);
  Subclass();
  mDone = 0;
  gCellEditorIdle = 0;
  MSG msg;
  bool quit = false;
  while (!mDone) {
    // Waits for the next message of any window; the control's reach WindowMessage through
    // its window procedure.
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      break;
    }
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // After a quit or a failed GetMessageW the edit is still open. mDone must be set before
  // DestroyWindow, or the focus loss this causes could commit the text.
  if (!mDone) Finish();
  // This loop has swallowed WM_QUIT, so it is posted again with the same exit code for the loop
  // outside.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  if (IsWindow(mHwnd)) {
    if (GetFocus() == mHwnd && IsWindow(fList)) SetFocus(fList);
    ::DestroyWindow(mHwnd);
  }
}

void COS_TreeListEditor::Notify(const void* fText, int32 fLength) {
  if (!IsWindow(mList)) return;
  NMLVDISPINFOA info;
  ZeroMemory(&info, sizeof info);
  info.hdr.hwndFrom = mList;
  // The id is the editor's, not the list's: 6001 means that fText is wide, 6000 that it is ANSI.
  // The list's own id travels in WPARAM.
  info.hdr.idFrom = static_cast<UINT_PTR>(mItemID);
  info.hdr.code = LVN_ENDLABELEDITA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = mRow;
  info.item.iSubItem = mColumn;
  info.item.pszText = const_cast<char*>(static_cast<const char*>(fText));
  info.item.cchTextMax = fLength;
  ::SendMessageW(GetParent(mList), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(mList)), reinterpret_cast<LPARAM>(&info));
}

// Text editor

COS_DlogItem_W2K_TreeListEdit::COS_DlogItem_W2K_TreeListEdit(COS_Dlog* fDlog, int32 fRow, int32 fColumn)
    : COS_TreeListEditor(fDlog, 6001, fRow, fColumn), mChanged(nullptr) {}

int16 COS_DlogItem_W2K_TreeListEdit::Run(HWND fList, const RECT& fCell, const uchar16* fText, int16* fChanged) {
  mChanged = fChanged;
  mList = fList;
  mHwnd = CreateWindowExW(0, L"EDIT", fText ? fText : L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                          fCell.left, fCell.top, fCell.right - fCell.left, fCell.bottom - fCell.top, fList,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(mItemID)), CWinAppMain::GetInstance(), nullptr);
  if (!mHwnd) {
    delete this;
    return 0;
  }
  ::SendMessageW(mHwnd, EM_SETSEL, 0, -1);
  RunLoop(fList);
  delete this;
  return 1;
}

int32 COS_DlogItem_W2K_TreeListEdit::WindowMessage(HWND, UINT fMessage, WPARAM fWParam, LPARAM, LRESULT*) {
  if (fMessage == WM_KEYDOWN && fWParam == VK_RETURN) {
    // Must come before Commit, which sets mDone. Only Return reports a change here; a commit
    // through focus loss leaves *mChanged as it was.
    if (!mDone && mChanged) *mChanged = 1;
    Commit();
  } else if (fMessage == WM_KILLFOCUS) {
    Commit();
  } else if ((fMessage == WM_KEYDOWN && fWParam == VK_ESCAPE) || fMessage == WM_DESTROY) {
    if (!mDone) Finish();
  }
  return 0;   // the control handles it too
}

void COS_DlogItem_W2K_TreeListEdit::Commit() {
  if (mDone) return;
  // Ends the edit before the text is sent, so a focus change during the notification finds mDone
  // set and does not commit a second time.
  Finish();
  std::vector<wchar_t> text(kMaxEditChars + 1, L'\0');
  int n = GetWindowTextW(mHwnd, text.data(), kMaxEditChars + 1);
  Notify(text.data(), n);
}

// Drop-down editor

COS_DlogItem_W2K_TreeListCombo::COS_DlogItem_W2K_TreeListCombo(COS_Dlog* fDlog, int32 fRow, int32 fColumn)
    : COS_TreeListEditor(fDlog, 6000, fRow, fColumn), mChosen(-1) {}

int16 COS_DlogItem_W2K_TreeListCombo::Run(HWND fList, const RECT& fCell, intptr_t fValue, COS_TreeListNode* fRow,
                                          int32 fColumn) {
  mList = fList;
  // For a drop-down list the window height includes the opened list: a cell 20 pixels high gives
  // 180.
  mHwnd = CreateWindowExA(0, "ComboBox", "",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_NOINTEGRALHEIGHT | CBS_HASSTRINGS |
                              CBS_DROPDOWNLIST,
                          fCell.left, fCell.top, fCell.right - fCell.left, fCell.bottom - fCell.top + 160, fList,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(mItemID)), CWinAppMain::GetInstance(), nullptr);
  if (!mHwnd) {
    delete this;
    return 0;
  }
  ::SendMessageW(mHwnd, WM_SETFONT, ::SendMessageW(fList, WM_GETFONT, 0, 0), FALSE);
  SetFocus(mHwnd);
  if (mDlog) mDlog->WAPFillCellPopup(GetDlgCtrlID(fList), fValue, fRow, fColumn);
  int32 count = static_cast<int32>(::SendMessageA(mHwnd, CB_GETCOUNT, 0, 0));
  // Runs on after a match, so with the values 5, 7, 7 and fValue 7 index 2 ends up selected. No
  // match leaves the selection alone.
  for (int32 i = 0; i < count; ++i)
    if (static_cast<intptr_t>(::SendMessageA(mHwnd, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == fValue)
      ::SendMessageA(mHwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ::SendMessageA(mHwnd, CB_SHOWDROPDOWN, TRUE, 0);
  RunLoop(fList);
  delete this;
  return 1;
}

void COS_DlogItem_W2K_TreeListCombo::AddEntry(const char* fText, intptr_t fValue) {
  LRESULT index = ::SendMessageA(mHwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fText ? fText : ""));
  if (index >= 0) ::SendMessageA(mHwnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(fValue));
}

// Only Return commits. Losing the focus drops the choice here, whereas the text editor commits on
// it.
int32 COS_DlogItem_W2K_TreeListCombo::WindowMessage(HWND, UINT fMessage, WPARAM fWParam, LPARAM, LRESULT*) {
  if (fMessage == WM_KEYDOWN && fWParam == VK_RETURN) Commit();
  else if ((fMessage == WM_KEYDOWN && fWParam == VK_ESCAPE) || fMessage == WM_KILLFOCUS || fMessage == WM_DESTROY) {
    if (!mDone) Finish();
  }
  return 0;
}

void COS_DlogItem_W2K_TreeListCombo::Commit() {
  if (mDone) return;
  Finish();
  char text[kMaxEditChars + 1] = {0};
  GetWindowTextA(mHwnd, text, kMaxEditChars + 1);
  LRESULT selected = ::SendMessageA(mHwnd, CB_GETCURSEL, 0, 0);
  // Set before Notify, so the receiver can ask GetChosen while it handles the notification; the
  // object is deleted soon after. Without a selection the value is -1.
  mChosen = selected == CB_ERR ? -1 : static_cast<intptr_t>(::SendMessageA(mHwnd, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  Notify(text, static_cast<int32>(strlen(text)));
}
