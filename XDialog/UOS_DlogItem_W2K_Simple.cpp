/*
 * Implements the plain dialog items on Windows controls: push button, check box, edit field,
 * static text, group box, picture and progress bar. Create makes the control and subclasses it
 * where the item must answer messages itself; LoadInitialValue then fills it from the dialog's
 * resource. Check boxes and edit fields also exchange their value with a keyed tree through their
 * load and store methods. In subclassed items WindowMessage answers 1, with the result in fResult,
 * for a message it has dealt with and 0 for the rest. Buttons and pictures own the images they are
 * given and free them on replacement or destruction.
 */
#include "UOS_DlogItem_W2K_Simple.h"
#include <commctrl.h>
#include <cstdlib>
#include <vector>
#include "UOS_Dlog.h"
#include "UOS_DlogRes.h"
#include "UOS_Dlog_W2K.h"
#include "UOS_ZFKMain.h"
#include "UOS_Picture.h"
#include "UOS_HelpTools.h"
#include "UOS_Scoped.h"
#include "UB_LLArray.h"
#include "UWString.h"
#include "UWinAppMain.h"

namespace {

// The text of a window as UTF-16, whole.
std::vector<wchar_t> WindowTextW(HWND fWindow) {
  int n = GetWindowTextLengthW(fWindow);
  // The extra zeroed element keeps the text terminated even when the window is empty or the read
  // fails.
  std::vector<wchar_t> text(static_cast<size_t>(n) + 1, L'\0');
  if (n > 0) GetWindowTextW(fWindow, text.data(), n + 1);
  return text;
}

// The item's description text (property 21) in the current language.
void DescriptionText(COS_DlogItem_Uni* fItem, CString& fText) {
  // Cleared first, so an item without dialog or resource gives an empty text and not what the
  // caller's string held before.
  fText.Clear();
  COS_Dlog* dlog = fItem->GetDlog();
  if (COS_DlogRes* res = dlog ? dlog->GetDlogRes() : nullptr) res->GetItemText(fItem->GetItemID(), fText, 1);
}

}  // namespace

// Push button

COS_DlogItem_W2K_Btn::COS_DlogItem_W2K_Btn(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_Btn(fDlog, fItemID), mBitmap(nullptr), mMask(nullptr), mGreyed(nullptr),
      mBitmapWidth(0), mBitmapHeight(0), mPressed(0), mFocused(0), mDisabled(0), mIsDefault(0),
      mMenuShowing(0), mMenu(nullptr) {}

COS_DlogItem_W2K_Btn::~COS_DlogItem_W2K_Btn() {
  FreeBitmaps();
  if (mMenu) DestroyMenu(mMenu);
}

// The handles are set to null because this runs both on each change of picture and in the
// destructor, which would otherwise delete them again.
void COS_DlogItem_W2K_Btn::FreeBitmaps() {
  for (HBITMAP* b : {&mBitmap, &mMask, &mGreyed}) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
  }
  mBitmapWidth = mBitmapHeight = 0;
}

int16 COS_DlogItem_W2K_Btn::Create(const char* fText, int32, int32 fFlags2, int32 fTop, int32 fLeft,
                                   int32 fWidth, int32 fHeight) {
  DWORD style = WS_TABSTOP;
  // BS_OWNERDRAW and BS_DEFPUSHBUTTON are values of one type field, not independent bits, so an
  // owner-drawn button cannot carry the default style. mIsDefault holds that state for it instead.
  if (fFlags2 & kBtnOwnerDraw) style |= BS_OWNERDRAW;
  else if (fFlags2 & kBtnDefault) style |= BS_DEFPUSHBUTTON;
  int16 err = CreateControl(0, "BUTTON", fText, style, fTop, fLeft, fWidth, fHeight);
  if (err) return err;
  if (fFlags2 & kBtnDefault) {
    if (fFlags2 & kBtnOwnerDraw) mIsDefault = 1;
    SetDefault();
  }
  if (fFlags2 & kBtnOwnerDraw) Subclass();
  LoadHelpText(mTooltipText);
  if (!mTooltipText.IsNil()) AddTooltip(mTooltipText.Get());
  // The menu starts empty, and ShowMenu opens nothing until it has entries.
  if (fFlags2 & kBtnMenu) mMenu = CreatePopupMenu();
  return 0;
}

void COS_DlogItem_W2K_Btn::SetTitle(const char* fTitle) { SetWindowTextA(GetWindow(), fTitle ? fTitle : ""); }

void COS_DlogItem_W2K_Btn::SetDefault() {
  if (COS_Dlog_W2K* window = mDlog ? mDlog->GetWindowObject() : nullptr) window->SetDefaultButton(mItemID);
}

// Takes ownership of the bitmap. The old one is deleted before the new one is stored, so the
// handle already held must not be passed in. Null only drops the images and asks for no redraw.
void COS_DlogItem_W2K_Btn::SetBitmap(HBITMAP fBitmap) {
  FreeBitmaps();
  if (!fBitmap) return;
  mBitmap = fBitmap;
  int32 w = 0, h = 0;
  OS_GetBitmapSize(mBitmap, &w, &h);
  mBitmapWidth = w;
  mBitmapHeight = h;
  mMask = OS_MakeMaskBitmap(mBitmap, w, h, RGB(255, 255, 255));
  mGreyed = OS_MakeGreyedBitmap(mBitmap, w, h, mMask);
  Redraw();
}

void COS_DlogItem_W2K_Btn::SetPicture(int32 fResID) {
  SetBitmap(static_cast<HBITMAP>(LoadImageA(CWinAppMain::GetInstance(), MAKEINTRESOURCEA(fResID), IMAGE_BITMAP, 0, 0, 0)));
}

int16 COS_DlogItem_W2K_Btn::LoadInitialValue() {
  CString text;
  DescriptionText(this, text);
  SetTitle(text.Get());
  // Only Draw uses the bitmap, so other buttons do not load one. An empty name keeps the present
  // picture, while a load that gives null clears it through SetBitmap.
  if ((mFlags2 & kBtnOwnerDraw) && mDlog && mDlog->GetDlogRes()) {
    CB_LLArray* props = mDlog->GetDlogRes()->GetItemList(mItemID);
    const char* name = props ? props->GetCStringText(kItemPropExtra) : "";
    COS_ZFKMain* main = ZFK_GetMainApp();
    if (main && name && *name) {
      SetBitmap(static_cast<HBITMAP>(main->LoadResourceByName(name, "BITMAP")));
    }
  }
  return 0;
}

void COS_DlogItem_W2K_Btn::ShowMenu() {
  HWND button = GetWindow();
  // Happens before the menu test, so an owner-drawn button without a menu also takes the focus
  // when the mouse is released on it.
  SetFocus(button);
  if (!mMenu || GetMenuItemCount(mMenu) <= 0) return;
  RECT r;
  GetWindowRect(button, &r);
  mMenuShowing = 1;
  // The menu opens at the lower left corner of the button. The chosen command comes back as the
  // return value instead of a WM_COMMAND; 0 means nothing was chosen, so no entry can use 0 as its
  // ID.
  int command = TrackPopupMenuEx(mMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, r.left, r.bottom,
                                 GetDlogWindow(), nullptr);
  mMenuShowing = 0;
  if (command && mDlog) mDlog->DlogMenuCommand(mItemID, command);
}

int32 COS_DlogItem_W2K_Btn::WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                                          LRESULT* fResult) {
  // Stands before the owner-draw test, so relaying to the tooltip does not depend on how the
  // button is painted.
  if (mTooltip && (fMessage == WM_MOUSEMOVE || fMessage == WM_LBUTTONDOWN || fMessage == WM_LBUTTONUP))
    RelayTooltip(fWindow, fMessage, fWParam, fLParam);
  if (!(mFlags2 & kBtnOwnerDraw)) return 0;
  switch (fMessage) {
    // The dialog manager uses this answer to find the default button. The control's own answer is
    // kept and the default state is added from mIsDefault, since the owner-drawn style cannot
    // express it.
    case WM_GETDLGCODE:
      *fResult = CallWindowProcW(mPrevWndProc, fWindow, fMessage, fWParam, fLParam) |
                 (mIsDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return 1;
    case BM_SETSTYLE: {
      mIsDefault = ((fWParam & 0xF) == BS_DEFPUSHBUTTON) ? 1 : 0;
      // The dialog manager changes button styles as the default moves, which would end owner
      // drawing. Clearing 0x4 and setting 0xB makes the low four bits exactly BS_OWNERDRAW: a
      // request for BS_DEFPUSHBUTTON (1) becomes 0xB, and only mIsDefault records the wish.
      WPARAM style = (fWParam & ~static_cast<WPARAM>(0x14)) | 0xB;
      *fResult = CallWindowProcW(mPrevWndProc, fWindow, fMessage, style, fLParam);
      return 1;
    }
    case WM_LBUTTONUP:
      *fResult = CallWindowProcW(mPrevWndProc, fWindow, fMessage, fWParam, fLParam);
      // The control has handled the release by now, so its press and mouse capture are over before
      // the menu starts its own message loop.
      ShowMenu();
      return 1;
    // Passed on as a plain press, so the second of two quick clicks pushes the button just as the
    // first did.
    case WM_LBUTTONDBLCLK:
      *fResult = CallWindowProcW(mPrevWndProc, fWindow, WM_LBUTTONDOWN, fWParam, fLParam);
      return 1;
    default:
      return 0;
  }
}

LRESULT COS_DlogItem_W2K_Btn::ParentMessage(HWND, UINT fMessage, WPARAM, LPARAM fLParam) {
  if (fMessage != WM_DRAWITEM) return 0;
  Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(fLParam));
  return 1;
}

void COS_DlogItem_W2K_Btn::Draw(const DRAWITEMSTRUCT* fItem) {
  HDC dc = fItem->hDC;
  RECT r = fItem->rcItem;
  // The states are taken afresh from each draw request; drawing does not rely on what was stored
  // before.
  mPressed = (fItem->itemState & ODS_SELECTED) ? 1 : 0;
  mFocused = (fItem->itemState & ODS_FOCUS) ? 1 : 0;
  mDisabled = (fItem->itemState & ODS_DISABLED) ? 1 : 0;
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));

  if (mBitmap) {
    CMemoryDC mem(dc);
    // Centres the bitmap: in an area 100 wide, a bitmap 32 wide starts (100 - 32) / 2 = 34 pixels
    // from the left.
    int32 x = r.left + ((r.right - r.left) - mBitmapWidth) / 2;
    int32 y = r.top + ((r.bottom - r.top) - mBitmapHeight) / 2;
    CSelectObject selected(mem.Get(), mMask ? mMask : mBitmap);
    // SRCAND keeps the background where the mask is white and blackens it where the mask is black;
    // SRCPAINT below then adds the picture's colours. Without a mask the picture is copied as a
    // full rectangle.
    if (mMask) BitBlt(dc, x, y, mBitmapWidth, mBitmapHeight, mem.Get(), 0, 0, SRCAND);
    SelectObject(mem.Get(), (mDisabled && mGreyed) ? mGreyed : mBitmap);
    BitBlt(dc, x, y, mBitmapWidth, mBitmapHeight, mem.Get(), 0, 0, mMask ? SRCPAINT : SRCCOPY);
  }

  // LineTo leaves out its end point, so the coordinates passed below reach one pixel beyond the
  // last one drawn.
  auto line = [dc](int x1, int y1, int x2, int y2, COLORREF c) {
    CGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, c));
    CSelectObject selected(dc, pen.Get());
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  auto frame = [dc](RECT fr, COLORREF c) {
    CGdiObject<HBRUSH> brush(CreateSolidBrush(c));
    FrameRect(dc, &fr, brush.Get());
  };
  if (mPressed) {
    frame(r, RGB(0, 0, 0));
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    frame(inner, GetSysColor(COLOR_BTNSHADOW));
  } else {
    RECT e = r;
    // The black default frame takes the outermost pixel, so the raised edge moves inwards by one
    // to stay visible.
    if (mIsDefault) {
      frame(e, RGB(0, 0, 0));
      InflateRect(&e, -1, -1);
    }
    line(e.left, e.bottom - 1, e.left, e.top, GetSysColor(COLOR_BTNHIGHLIGHT));
    line(e.left, e.top, e.right - 1, e.top, GetSysColor(COLOR_BTNHIGHLIGHT));
    line(e.left + 1, e.bottom - 2, e.left + 1, e.top + 1, GetSysColor(COLOR_3DLIGHT));
    line(e.left + 1, e.top + 1, e.right - 2, e.top + 1, GetSysColor(COLOR_3DLIGHT));
    line(e.left, e.bottom - 1, e.right - 1, e.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
    line(e.right - 1, e.bottom - 1, e.right - 1, e.top - 1, GetSysColor(COLOR_3DDKSHADOW));
    line(e.left + 1, e.bottom - 2, e.right - 2, e.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
    line(e.right - 2, e.bottom - 2, e.right - 2, e.top, GetSysColor(COLOR_BTNSHADOW));
  }
  if (mFlags2 & kBtnMenu) {
    COLORREF c = mDisabled ? RGB(160, 160, 160) : RGB(0, 0, 0);
    // Draws a triangle pointing down, one row per step. Row 0 runs from right - 12 up to right -
    // 3, which is 9 pixels; the rows shrink by 2 each, and row 4 is the single pixel at right - 8.
    for (int i = 0; i < 5; ++i) line(r.right + i - 12, r.bottom + i - 8, r.right - i - 3, r.bottom + i - 8, c);
  }
  if (mFocused) {
    RECT f = {r.left + 2, r.top + 2, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &f);
  }
}

// Check box

COS_DlogItem_W2K_Check::COS_DlogItem_W2K_Check(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_Check(fDlog, fItemID), mRemembered(0) {}

int16 COS_DlogItem_W2K_Check::Create(const char* fText, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                     int32 fHeight) {
  return CreateControl(0, "button", fText, WS_TABSTOP | BS_AUTOCHECKBOX, fTop, fLeft, fWidth, fHeight);
}

void COS_DlogItem_W2K_Check::SetTitle(const char* fTitle) { SetWindowTextA(GetWindow(), fTitle ? fTitle : ""); }
int16 COS_DlogItem_W2K_Check::GetChecked() { return SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }
void COS_DlogItem_W2K_Check::SetChecked(int16 fChecked) { SendMessage(BM_SETCHECK, fChecked ? BST_CHECKED : BST_UNCHECKED, 0); }

int16 COS_DlogItem_W2K_Check::LoadInitialValue() {
  CString text;
  DescriptionText(this, text);
  SetTitle(text.Get());
  SetDlogChanged();
  CB_LLArray* props = (mDlog && mDlog->GetDlogRes()) ? mDlog->GetDlogRes()->GetItemList(mItemID) : nullptr;
  // The type is checked before the value is read, so an absent entry or one of another type counts
  // as 0. Only positive values set the check mark here, whereas LoadValue sets it for any value
  // other than 0.
  int32 state = (props && props->FindItemOfType(kItemPropValue, kLLType_int32)) ? props->GetValue<int32>(kItemPropValue, 0) : 0;
  SetChecked(state > 0 ? 1 : 0);
  return 0;
}

int16 COS_DlogItem_W2K_Check::LoadValue(CB_LLArray* fTree, int32 fKey, int32 fDefault) {
  SetDlogChanged();
  // The default applies when there is no tree, no entry under the key or an entry of another type.
  int32 v = (fTree && fTree->FindItemOfType(fKey, kLLType_int32)) ? fTree->GetValue<int32>(fKey, fDefault) : fDefault;
  SetChecked(v ? 1 : 0);
  return 0;
}

int16 COS_DlogItem_W2K_Check::StoreValue(CB_LLArray* fTree, int32 fKey) {
  if (!fTree) return errPointerNULL;
  return StoreChecked([&] { return fTree->SetInt32(fKey, GetChecked()); });
}

// Edit field

COS_DlogItem_W2K_Edit::COS_DlogItem_W2K_Edit(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Edit(fDlog, fItemID) {}

int16 COS_DlogItem_W2K_Edit::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                    int32 fHeight) {
  DWORD style = WS_TABSTOP;
  // A multi-line field scrolls vertically as text is added, and a single-line field scrolls
  // sideways instead of stopping at its right edge.
  style |= (fFlags2 & kEditMultiLine) ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
  if (fFlags2 & kEditWantReturn) style |= ES_WANTRETURN;
  if (fFlags2 & kEditReadOnly) style |= ES_READONLY;
  if (fFlags2 & kEditPassword) style |= ES_PASSWORD;
  if (fFlags2 & kEditVScroll) style |= WS_VSCROLL;
  if (fFlags2 & kEditHScroll) style |= WS_HSCROLL;
  int16 err = CreateControlW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, fTop, fLeft, fWidth, fHeight);
  if (err) return err;
  if (fFlags2 & kEditPassword) SendMessageW(EM_SETPASSWORDCHAR, L'*', 0);
  return 0;
}

void COS_DlogItem_W2K_Edit::GetTextW(CWString& fText) {
  std::vector<wchar_t> text = WindowTextW(GetWindow());
  fText.Assign(text.data());
}

// Goes through the wide text and then the narrow code page, so characters that page lacks are not
// preserved; GetTextUTF8 is the way to keep them.
void COS_DlogItem_W2K_Edit::GetText(CString& fText) {
  CWString wide;
  GetTextW(wide);
  fText.Assign(wide.GetAnsi());
}

void COS_DlogItem_W2K_Edit::GetTextUTF8(CString& fText) {
  CWString wide;
  GetTextW(wide);
  fText.Assign(wide.GetUTF8());
  // Marks the bytes as UTF-8, since the narrow string itself does not show which encoding it
  // holds.
  fText.SetEncoding(kEncodingUTF8);
}

void COS_DlogItem_W2K_Edit::SetWide(const wchar_t* fText) {
  // Held at "not initialised" so the change notice this causes is no user change.
  int16 initDone = mDlog ? mDlog->IsInitDone() : 0;
  if (mDlog) mDlog->SetInitDone(0);
  SetWindowTextW(GetWindow(), fText ? fText : L"");
  // Puts back the earlier state rather than 1, so setting a text while the dialog is still being
  // filled does not end that phase early.
  if (mDlog) mDlog->SetInitDone(initDone);
}

void COS_DlogItem_W2K_Edit::SetText(const char* fText) {
  CWString wide(fText ? fText : "");
  SetWide(wide.Get());
}

void COS_DlogItem_W2K_Edit::SetTextW(CWString& fText) { SetWide(fText.Get()); }

void COS_DlogItem_W2K_Edit::SetTextUTF8(CString& fText) {
  CWString wide;
  wide->AssignUTF8(fText.Get());
  SetWide(wide.Get());
}

// Either pointer may be null when the caller needs only one end. Equal values mean a caret without
// selected text.
void COS_DlogItem_W2K_Edit::GetSel(int32* fStart, int32* fEnd) {
  DWORD s = 0, e = 0;
  SendMessageW(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  if (fStart) *fStart = static_cast<int32>(s);
  if (fEnd) *fEnd = static_cast<int32>(e);
}

// By the rules of EM_SETSEL, 0 and -1 select the whole text, and a start of -1 removes the
// selection.
void COS_DlogItem_W2K_Edit::SetSel(int32 fStart, int32 fEnd) { SendMessageW(EM_SETSEL, fStart, fEnd); }

void COS_DlogItem_W2K_Edit::RememberValue() { GetText(mRemembered); }

int16 COS_DlogItem_W2K_Edit::ValueChanged() {
  CString now;
  GetText(now);
  // Compares with the text of the latest RememberValue, so typing something and then restoring it
  // counts as unchanged.
  return now.Equals(mRemembered.Get()) ? 0 : 1;
}

int16 COS_DlogItem_W2K_Edit::ItemHit(int32, int32*) {
  int32 s = 0, e = 0;
  GetSel(&s, &e);
  // Keeps the selection in members at each hit. A position that turned negative in the conversion
  // to int32 is stored as 0.
  mSelStart = s < 0 ? 0 : s;
  mSelEnd = e < 0 ? 0 : e;
  return 0;
}

int16 COS_DlogItem_W2K_Edit::LoadInitialValue() {
  CString text;
  DescriptionText(this, text);
  SetText(text.Get());
  return 0;
}

int16 COS_DlogItem_W2K_Edit::LoadText(CB_LLArray* fTree, int32 fKey, const char* fDefault) {
  CString text;
  // The default replaces the text when there is no tree or the entry cannot be read as text; a
  // null default gives an empty field.
  if (!fTree || !fTree->GetAsText(fKey, text)) text.Assign(fDefault ? fDefault : "");
  SetText(text.Get());
  return 0;
}

int16 COS_DlogItem_W2K_Edit::LoadTextUTF8(CB_LLArray* fTree, int32 fKey, const char* fDefault) {
  CString text;
  if (!fTree || !fTree->GetAsText(fKey, text)) text.Assign(fDefault ? fDefault : "");
  SetTextUTF8(text);
  return 0;
}

int16 COS_DlogItem_W2K_Edit::StoreValue(CB_LLArray* fTree, int32 fKey) {
  if (!fTree) return errPointerNULL;
  // The write is passed as a function, so StoreChecked can decide around it; the field is read
  // inside that function, not before.
  return StoreChecked([&] {
    CString text;
    GetText(text);
    return fTree->SetCString(fKey, text);
  });
}

int16 COS_DlogItem_W2K_Edit::StoreTextUTF8(CB_LLArray* fTree, int32 fKey) {
  if (!fTree) return errPointerNULL;
  return StoreChecked([&] {
    CString text;
    GetTextUTF8(text);
    return fTree->SetCString(fKey, text);
  });
}

int32 COS_DlogItem_W2K_Edit::GetLong() {
  char buffer[257] = {0};
  GetWindowTextA(GetWindow(), buffer, sizeof buffer);
  // Reads leading digits only: "12 px" gives 12, and an empty or non-numeric field gives 0. No
  // more than 256 characters of the field are looked at.
  return static_cast<int32>(std::atol(buffer));
}

int16 COS_DlogItem_W2K_Edit::StoreLong(CB_LLArray* fTree, int32 fKey) {
  if (!fTree) return errPointerNULL;
  return StoreChecked([&] { return fTree->SetInt32(fKey, GetLong()); });
}

// Static text

int16 COS_DlogItem_W2K_Text::Create(const char* fText, int32, int32 fFlags2, int32 fTop, int32 fLeft,
                                    int32 fWidth, int32 fHeight) {
  DWORD style = 0;
  if (fFlags2 & kTextCentred) style |= SS_CENTER;
  if (fFlags2 & kTextRight) style |= SS_RIGHT;
  if (fFlags2 & kTextBorder) style |= WS_BORDER;
  // SS_LEFTNOWORDWRAP is a whole type value and not a bit: joined with SS_CENTER it would be 0xC |
  // 1 = 0xD, which is SS_OWNERDRAW. It is therefore set only without alignment or wrap flags; with
  // kTextWrap alone the type stays 0, SS_LEFT, which wraps.
  if (!(fFlags2 & (kTextCentred | kTextRight | kTextWrap))) style |= SS_LEFTNOWORDWRAP;
  return CreateControl(0, "STATIC", fText, style, fTop, fLeft, fWidth, fHeight);
}

void COS_DlogItem_W2K_Text::SetText(const char* fText) { SetWindowTextA(GetWindow(), fText ? fText : ""); }
void COS_DlogItem_W2K_Text::SetTextW(CWString& fText) { SetWindowTextW(GetWindow(), fText.Get()); }

int16 COS_DlogItem_W2K_Text::LoadInitialValue() {
  CString text;
  DescriptionText(this, text);
  SetText(text.Get());
  return 0;
}

// Group box

int16 COS_DlogItem_W2K_Group::Create(const char* fText, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                     int32 fHeight) {
  int16 err = CreateControl(WS_EX_TRANSPARENT, "BUTTON", fText, WS_CLIPSIBLINGS | BS_GROUPBOX, fTop, fLeft,
                            fWidth, fHeight);
  if (!err) Subclass();
  return err;
}

int32 COS_DlogItem_W2K_Group::WindowMessage(HWND, UINT fMessage, WPARAM, LPARAM, LRESULT* fResult) {
  // Claims the background as erased without painting it, so the box does not wipe out the controls
  // that lie inside its frame.
  if (fMessage != WM_ERASEBKGND) return 0;
  *fResult = 1;
  return 1;
}

void COS_DlogItem_W2K_Group::SetTitle(const char* fTitle) { SetWindowTextA(GetWindow(), fTitle ? fTitle : ""); }

int16 COS_DlogItem_W2K_Group::LoadInitialValue() {
  CString text;
  DescriptionText(this, text);
  SetTitle(text.Get());
  return 0;
}

// Picture

COS_DlogItem_W2K_Picture::COS_DlogItem_W2K_Picture(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_Picture(fDlog, fItemID), mPicture(nullptr) {}

COS_DlogItem_W2K_Picture::~COS_DlogItem_W2K_Picture() { delete mPicture; }

int16 COS_DlogItem_W2K_Picture::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                       int32 fHeight) {
  int16 err = CreateControl((fFlags2 & kPictureSunken) ? WS_EX_CLIENTEDGE : 0, CWinAppMain::GetWindowClassName(), "", 0,
                            fTop, fLeft, fWidth, fHeight);
  if (err) return err;
  Subclass();
  TakePicture(new (std::nothrow) COS_Picture(""));   // no bitmap: a plain area
  return 0;
}

// Takes ownership and deletes the picture held before, so the present one must not be passed in.
// Null is accepted and leaves the item without a picture.
void COS_DlogItem_W2K_Picture::TakePicture(COS_Picture* fPicture) {
  delete mPicture;
  mPicture = fPicture;
  SetDlogChanged();
  Redraw();
}

void COS_DlogItem_W2K_Picture::SetPictureID(int32 fResID) {
  COS_Picture* picture = new (std::nothrow) COS_Picture(fResID);
  if (picture && picture->mConstructFailed) {
    // A picture without bitmap is still shown, as a plain area.
    delete picture;
    picture = new (std::nothrow) COS_Picture("");
  }
  TakePicture(picture);
}

void COS_DlogItem_W2K_Picture::SetPictureFile(const char* fPath) {
  TakePicture(new (std::nothrow) COS_Picture(fPath ? fPath : ""));
}

int16 COS_DlogItem_W2K_Picture::LoadInitialValue() {
  CString name;
  DescriptionText(this, name);
  COS_ZFKMain* main = ZFK_GetMainApp();
  if (main && !name.IsNil()) {
    // The loaded bitmap belongs to this scope and is released at its end; the picture works on the
    // DIB made from it. If loading fails, the present picture stays.
    CGdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(main->LoadResourceByName(name.Get(), "BITMAP")));
    if (bitmap.Get()) {
      COS_Picture* picture = new (std::nothrow) COS_Picture("");  // holds a copy of the bitmap
      if (picture) picture->SetData(OS_DIBFromBitmap(bitmap.Get(), BI_RGB, 0, nullptr), 1);
      TakePicture(picture);
    }
  }
  return 0;
}

void COS_DlogItem_W2K_Picture::Paint(HWND fWindow, HDC fPrintDC) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint belong to WM_PAINT only. A context that comes with WM_PRINTCLIENT
  // belongs to the sender and is used as it is.
  HDC dc = fPrintDC ? fPrintDC : BeginPaint(fWindow, &ps);
  RECT client;
  ::GetClientRect(fWindow, &client);
  // Drawn off screen and copied in one step, so the picture never flickers.
  {
    // The order of these three matters: locals are destroyed in reverse, so the bitmap is
    // deselected first, then the memory context goes, then the bitmap. The block ends before
    // EndPaint, while dc is still valid.
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    CMemoryDC mem(dc);
    CSelectObject selected(mem.Get(), bitmap.Get());
    FillRect(mem.Get(), &client, GetSysColorBrush(COLOR_WINDOW));
    if (mPicture) mPicture->Draw(mem.Get(), &client, (mFlags2 & kPictureStretch) ? 0 : 1);
    BitBlt(dc, 0, 0, client.right, client.bottom, mem.Get(), 0, 0, SRCCOPY);
  }
  if (!fPrintDC) EndPaint(fWindow, &ps);
}

int32 COS_DlogItem_W2K_Picture::WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM, LRESULT* fResult) {
  switch (fMessage) {
    case WM_PAINT:
    case WM_PRINTCLIENT:   // also drawn into a given context (printing the dialog)
      // Without a picture the message is left to the window's usual handling, which also validates
      // the area; otherwise WM_PAINT would keep coming back.
      if (!mPicture) return 0;
      Paint(fWindow, fMessage == WM_PRINTCLIENT ? reinterpret_cast<HDC>(fWParam) : nullptr);
      *fResult = 0;
      return 1;
    // Paint covers the whole client area, so erasing beforehand would only add flicker.
    case WM_ERASEBKGND:
      *fResult = 1;
      return 1;
    case WM_LBUTTONUP:
      // The plain window class sends no click notice of its own, so the hit is reported to the
      // dialog here.
      if (mDlog) mDlog->ItemHit(mItemID, 0);
      *fResult = 0;
      return 1;
    default:
      return 0;
  }
}

// Progress bar

COS_DlogItem_W2K_ProgressBar::COS_DlogItem_W2K_ProgressBar(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_ProgressBar(fDlog, fItemID), mMaximum(0), mValue(0) {}

int16 COS_DlogItem_W2K_ProgressBar::Create(const char*, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                           int32 fHeight) {
  // Heights below 18 are raised to 18, so a description asking for 10 still gives a bar of 18.
  return CreateControl(WS_EX_CLIENTEDGE, PROGRESS_CLASSA, "", 0, fTop, fLeft, fWidth, fHeight < 18 ? 18 : fHeight);
}

int32 COS_DlogItem_W2K_ProgressBar::Scaled(int32 fValue) const {
  // Small ranges are passed on unscaled. This test also catches a maximum of 0, so the division
  // below is reached only with a divisor above 32767.
  if (mMaximum <= 32767) return fValue;
  // The product needs 64 bits: with a maximum of 100000, the value 100000 gives 3276700000, beyond
  // int32, before the division brings it to 32767. A value of 50000 gives 16383, the fraction
  // being cut off.
  return static_cast<int32>(static_cast<int64>(fValue) * 32767 / mMaximum);
}

void COS_DlogItem_W2K_ProgressBar::SetRange(int32 fMaximum, int32 fValue) {
  // Stored before Scaled is called, which divides by it; with the old maximum the position would
  // not fit the new range. The control's range ends at 32767 at most, matching the scaled
  // positions.
  mMaximum = fMaximum;
  mValue = fValue;
  SendMessage(PBM_SETRANGE32, 0, mMaximum > 32767 ? 32767 : mMaximum);
  SendMessage(PBM_SETPOS, static_cast<WPARAM>(Scaled(fValue)), 0);
}

// Takes the value in the caller's units, as given to SetRange; mValue keeps it unscaled and only
// the control sees the scaled position.
void COS_DlogItem_W2K_ProgressBar::SetValue(int32 fValue) {
  mValue = fValue;
  SendMessage(PBM_SETPOS, static_cast<WPARAM>(Scaled(fValue)), 0);
}
