/*
 * Supplies what dialog items of different kinds have in common: finding, placing and creating the
 * control, hooking its window procedure, tooltips and drop registration. The control is reached
 * through a stored handle or looked up by item ID in the dialog window. Once Subclass has run,
 * messages pass through ItemWndProc, which offers them to WindowMessage and hands what is not
 * taken to the previous procedure. The kind-specific slots have neutral defaults, so a kind
 * overrides just what it needs.
 */
#include "UOS_DlogItem_Uni.h"
#include <commctrl.h>
#include "UOS_Dlog.h"
#include "UOS_DlogRes.h"
#include "UOS_Dlog_W2K.h"
#include "UWinAppMain.h"
#include "UString.h"

COS_DlogItem_Uni::COS_DlogItem_Uni(COS_Dlog* fDlog, int32 fItemID)
    : CB_LLItem(), mHwnd(nullptr), mPrevWndProc(nullptr), mDlog(fDlog), mItemID(fItemID), mType(1),
      mFlags2(0), mFlags(0), mTooltip(0) {}

COS_DlogItem_Uni::~COS_DlogItem_Uni() {
  if (mTooltip) {
    TOOLINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;   // the 64-bit size: a 32-bit size is refused there
    // The tooltip control knows a tool by window and ID together, so this pair must match the one
    // AddTooltip registered.
    info.hwnd = GetWindow();
    info.uId = 0;
    ::SendMessageA(CWinAppMain::CreateToolTipWindow(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
  // mPrevWndProc is null when the control was never hooked or has already been unhooked on
  // WM_DESTROY; IsWindow covers a handle whose window is gone.
  if (mPrevWndProc && mHwnd && IsWindow(mHwnd)) {
    // The procedure goes back before the user data is cleared. In the other order a message in
    // between would find ItemWndProc without an item and be answered 0 instead of reaching the
    // control.
    SetWindowLongPtrW(mHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mPrevWndProc));
    SetWindowLongPtrW(mHwnd, GWLP_USERDATA, 0);
  }
  mDropTarget.Revoke();
  Unlink();
}

HWND COS_DlogItem_Uni::GetDlogWindow() { return mDlog ? mDlog->GetHwnd() : nullptr; }

HWND COS_DlogItem_Uni::GetWindow() {
  if (mHwnd) return mHwnd;
  HWND dlog = GetDlogWindow();
  // Looked up on each call until Subclass or a kind stores mHwnd. An item whose control could not
  // be made has ID -1 and gets null.
  return dlog && mItemID >= 0 ? GetDlgItem(dlog, mItemID) : nullptr;
}

LRESULT COS_DlogItem_Uni::SendMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  return ::SendMessageA(GetWindow(), fMessage, fWParam, fLParam);
}

LRESULT COS_DlogItem_Uni::SendMessageW(UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  return ::SendMessageW(GetWindow(), fMessage, fWParam, fLParam);
}

LRESULT COS_DlogItem_Uni::SendDlgItemMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  return ::SendDlgItemMessageA(GetDlogWindow(), mItemID, fMessage, fWParam, fLParam);
}

void COS_DlogItem_Uni::GetClientRect(RECT& fRect) {
  // Emptied first so that a failed call leaves a zero rectangle and not the caller's old values.
  SetRectEmpty(&fRect);
  ::GetClientRect(GetWindow(), &fRect);
}

void COS_DlogItem_Uni::SetDlogChanged() {
  if (mDlog) mDlog->SetChanged(1);
}

int16 COS_DlogItem_Uni::IsSmallFont() {
  return mDlog && (mDlog->GetOpenFlags() & kDlogSmallFont) ? 1 : 0;
}

// Common implementations

void COS_DlogItem_Uni::Enable(int16 fEnable) { EnableWindow(GetWindow(), fEnable ? TRUE : FALSE); }
void COS_DlogItem_Uni::Show(int16 fShow) { ::ShowWindow(GetWindow(), fShow ? SW_SHOW : SW_HIDE); }
int16 COS_DlogItem_Uni::IsVisible() { return IsWindowVisible(GetWindow()) ? 1 : 0; }

void COS_DlogItem_Uni::GetRect(RECT& fRect) {
  SetRectEmpty(&fRect);
  GetWindowRect(GetWindow(), &fRect);
  // Maps both corners from screen to dialog client coordinates, the system MoveWindow expects for
  // a child, so the result can go straight into SetRect.
  MapWindowPoints(nullptr, GetDlogWindow(), reinterpret_cast<POINT*>(&fRect), 2);
}

void COS_DlogItem_Uni::GetRectDlgUnits(RECT& fRect) {
  GetRect(fRect);
  // Mapping 1000 units at once yields the scale with little rounding loss. If 1000 units are 1500
  // pixels wide, a left edge at 150 pixels becomes 150 * 1000 / 1500 = 100 units.
  RECT units = {0, 0, 1000, 1000};
  MapDialogRect(GetDlogWindow(), &units);
  // Without a usable scale the rectangle stays in pixels, and the divisions below cannot hit zero.
  if (units.right <= 0 || units.bottom <= 0) return;
  fRect.left = fRect.left * 1000 / units.right;
  fRect.right = fRect.right * 1000 / units.right;
  fRect.top = fRect.top * 1000 / units.bottom;
  fRect.bottom = fRect.bottom * 1000 / units.bottom;
}

void COS_DlogItem_Uni::MoveBy(COS_ItemPoint fBy, int16 fRepaint) {
  RECT r;
  GetRect(r);
  OffsetRect(&r, fBy.h, fBy.v);
  SetRect(r, fRepaint);
}

void COS_DlogItem_Uni::SetRect(RECT fRect, int16 fRepaint) {
  MoveWindow(GetWindow(), fRect.left, fRect.top, fRect.right - fRect.left, fRect.bottom - fRect.top,
             fRepaint ? TRUE : FALSE);
}

void COS_DlogItem_Uni::Redraw() { InvalidateRect(GetWindow(), nullptr, TRUE); }

void COS_DlogItem_Uni::FollowResize(int32 fWidthDelta, int32 fHeightDelta, int32 fWidth, int32 fHeight) {
  COS_DlogRes* res = mDlog ? mDlog->GetDlogRes() : nullptr;
  int32 layout = 0;
  if (res) res->GetDlogLong(kDlogPropLayout, layout);
  RECT r;
  // Bit 2 of the layout selects scaling of the whole dialog. It starts from the designed rectangle
  // each time, so rounding does not add up over many resizes; the other branch moves the current
  // rectangle by the latest change.
  if (res && (layout & 4)) {
    int32 top = 0, left = 0, bottom = 0, right = 0, dw = 0, dh = 0;
    res->GetItemLong(mItemID, kItemKeyTop, top);
    res->GetItemLong(mItemID, kItemKeyLeft, left);
    res->GetItemLong(mItemID, kItemKeyBottom, bottom);
    res->GetItemLong(mItemID, kItemKeyRight, right);
    res->GetDlogLong(kDlogPropWidth, dw);
    res->GetDlogLong(kDlogPropHeight, dh);
    // With a designed width of 200 and a new one of 300 the factor is 1.5, and an item from 10 to
    // 50 lands at 15 to 75. A missing design size gives 1.0 instead of a division by zero.
    double sx = dw ? static_cast<double>(fWidth) / dw : 1.0;
    double sy = dh ? static_cast<double>(fHeight) / dh : 1.0;
    r.left = static_cast<LONG>(left * sx);
    r.right = static_cast<LONG>(right * sx);
    r.top = static_cast<LONG>(top * sy);
    r.bottom = static_cast<LONG>(bottom * sy);
  } else {
    GetRect(r);
    // Each flag makes its own edge follow the growth. When the dialog gets 20 wider, an item from
    // 10 to 50 stretches to 10 to 70 with the right flag alone, and moves to 30 to 70 with both.
    if (mFlags & kItemAnchorRight) r.right += fWidthDelta;
    if (mFlags & kItemAnchorLeft) r.left += fWidthDelta;
    if (mFlags & kItemAnchorBottom) r.bottom += fHeightDelta;
    if (mFlags & kItemAnchorTop) r.top += fHeightDelta;
  }
  SetRect(r, 1);
}

// Defaults of the kind-specific slots

void COS_DlogItem_Uni::Unnamed10() {}
void COS_DlogItem_Uni::RememberValue() {}
// A kind that does not override this and RememberValue does not count in the dialog's
// AnyItemChanged.
int16 COS_DlogItem_Uni::ValueChanged() { return 0; }
int16 COS_DlogItem_Uni::Create(const char*, int32, int32, int32, int32, int32, int32) { return errNotImplemented; }
void COS_DlogItem_Uni::ItemMessage(int32, int32, COS_Dlog_Paras*) {}
void COS_DlogItem_Uni::LoadContents() {}
void COS_DlogItem_Uni::Destroy() {}
int16 COS_DlogItem_Uni::LoadInitialValue() { return 0; }
void COS_DlogItem_Uni::Unnamed18() {}
int16 COS_DlogItem_Uni::ItemHit(int32, int32*) { return 0; }
int32 COS_DlogItem_Uni::CloseQuestion() { return 1; }
int16 COS_DlogItem_Uni::LoadValue(CB_LLArray*, int32, int32) { return 0; }
int16 COS_DlogItem_Uni::LoadText(CB_LLArray*, int32, const char*) { return 0; }
int16 COS_DlogItem_Uni::LoadTextUTF8(CB_LLArray*, int32, const char*) { return 0; }
int16 COS_DlogItem_Uni::StoreValue(CB_LLArray*, int32) { return 0; }
int16 COS_DlogItem_Uni::StoreTextUTF8(CB_LLArray*, int32) { return 0; }
int16 COS_DlogItem_Uni::StoreLong(CB_LLArray*, int32) { return 0; }
int32 COS_DlogItem_Uni::NaturalHeight() { return -1; }
LRESULT COS_DlogItem_Uni::ParentMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
// 0 means not handled, and ItemWndProc then passes the message on to the control's previous
// procedure.
int32 COS_DlogItem_Uni::WindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return 0; }
void COS_DlogItem_Uni::DragOver(int32, int32) {}
void COS_DlogItem_Uni::DragLeave() {}
void COS_DlogItem_Uni::BeforeDrop() {}

// Window creation shared by every Win32 kind

int16 COS_DlogItem_Uni::FinishCreate(HWND fWindow) {
  if (!fWindow) {
    // With this ID GetWindow answers null, and FindItem no longer finds the item under its
    // designed ID.
    mItemID = -1;
    return errItemNotMade;
  }
  // Registration takes the control's window, so it has to wait until creation has succeeded.
  if (mFlags & kItemDropTarget) RegisterDropTarget();
  return 0;
}

int16 COS_DlogItem_Uni::CreateControl(DWORD fExStyle, const char* fClass, const char* fText, DWORD fStyle,
                                      int32 fTop, int32 fLeft, int32 fWidth, int32 fHeight) {
  // Hidden and disabled go into the creation style, so such a control does not show up or accept
  // input even briefly.
  DWORD style = fStyle | WS_CHILD | ((mFlags & kItemHidden) ? 0 : WS_VISIBLE) | ((mFlags & kItemDisabled) ? WS_DISABLED : 0);
  // For a child window the menu argument carries the control ID, which is what GetWindow later
  // looks up with GetDlgItem. Note that top comes before left in the parameters here but after it
  // in the Windows call.
  HWND w = CreateWindowExA(fExStyle, fClass, fText ? fText : "", style, fLeft, fTop, fWidth, fHeight,
                           GetDlogWindow(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(mItemID)),
                           CWinAppMain::GetInstance(), nullptr);
  return FinishCreate(w);
}

int16 COS_DlogItem_Uni::CreateControlW(DWORD fExStyle, const wchar_t* fClass, const wchar_t* fText, DWORD fStyle,
                                       int32 fTop, int32 fLeft, int32 fWidth, int32 fHeight) {
  // Same style rules as in CreateControl; this one keeps class and text in wide characters.
  DWORD style = fStyle | WS_CHILD | ((mFlags & kItemHidden) ? 0 : WS_VISIBLE) | ((mFlags & kItemDisabled) ? WS_DISABLED : 0);
  HWND w = CreateWindowExW(fExStyle, fClass, fText ? fText : L"", style, fLeft, fTop, fWidth, fHeight,
                           GetDlogWindow(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(mItemID)),
                           CWinAppMain::GetInstance(), nullptr);
  return FinishCreate(w);
}

// Subclassing, tooltips, drops

LRESULT CALLBACK COS_DlogItem_Uni::ItemWndProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  COS_DlogItem_Uni* item = reinterpret_cast<COS_DlogItem_Uni*>(GetWindowLongPtrW(fWindow, GWLP_USERDATA));
  if (!item) return 0;
  // Copied before WindowMessage runs, because the handler may unhook or delete the item; the final
  // call below then uses nothing of the item.
  WNDPROC previous = item->mPrevWndProc;
  // The last chance to unhook. The handler is told, but its answer is ignored, so the control's
  // own procedure gets the message in every case and can clean up.
  if (fMessage == WM_DESTROY) {
    LRESULT ignored = 0;
    item->WindowMessage(fWindow, fMessage, fWParam, fLParam, &ignored);
    LRESULT r = CallWindowProcW(previous, fWindow, fMessage, fWParam, fLParam);
    SetWindowLongPtrW(fWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    // Tells the destructor that there is nothing left to restore.
    item->mPrevWndProc = nullptr;
    return r;
  }
  LRESULT result = 0;
  if (item->WindowMessage(fWindow, fMessage, fWParam, fLParam, &result)) return result;
  return CallWindowProcW(previous, fWindow, fMessage, fWParam, fLParam);
}

void COS_DlogItem_Uni::Subclass() {
  // Hooking twice would store ItemWndProc as its own predecessor, and passing a message on would
  // then recurse without end.
  if (mPrevWndProc) return;
  if (!mHwnd) mHwnd = GetWindow();
  if (!mHwnd) return;
  // The user data must be in place before the procedure is switched, since ItemWndProc finds its
  // item there from the first message on.
  SetWindowLongPtrW(mHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  mPrevWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(mHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&COS_DlogItem_Uni::ItemWndProc)));
}

void COS_DlogItem_Uni::AddTooltip(const char* fText) {
  CWinAppMain::CreateToolTipWindow();
  // Hooked so that WindowMessage sees the control's mouse messages, which the tooltip window needs
  // to get through RelayTooltip.
  Subclass();
  TOOLINFOA info;
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;   // the 64-bit size: a 32-bit size is refused there
  info.hwnd = GetWindow();
  info.uId = 0;
  info.hinst = CWinAppMain::GetInstance();
  info.lpszText = const_cast<char*>(fText);
  GetClientRect(info.rect);
  ::SendMessageA(CWinAppMain::CreateToolTipWindow(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  mTooltip = 1;
}

void COS_DlogItem_Uni::RelayTooltip(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  MSG msg;
  ZeroMemory(&msg, sizeof msg);
  msg.hwnd = fWindow;
  msg.message = fMessage;
  msg.wParam = fWParam;
  msg.lParam = fLParam;
  // The cast to 16 signed bits keeps positions left of or above the window negative, as they occur
  // while the mouse is captured: 0xFFFB becomes -5 and not 65531.
  msg.pt.x = static_cast<int16>(LOWORD(fLParam));
  msg.pt.y = static_cast<int16>(HIWORD(fLParam));
  ::SendMessageA(CWinAppMain::CreateToolTipWindow(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void COS_DlogItem_Uni::LoadHelpText(CString& fText) {
  // Cleared first, so without a dialog or description the caller gets an empty text and not its
  // earlier content.
  fText.Clear();
  if (COS_DlogRes* res = mDlog ? mDlog->GetDlogRes() : nullptr) res->GetItemHelpText(mItemID, fText, 1);
}

void COS_DlogItem_Uni::RegisterDropTarget() { mDropTarget.Register(GetWindow(), this); }
