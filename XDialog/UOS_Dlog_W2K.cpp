/*
 * Implements the dialog window on top of Win32 dialogs. Open loads the description, picks style
 * and parent, builds a template in memory and creates the window; the first message binds the
 * window to its controller, and WM_INITDIALOG then makes the items, fills them, places the window
 * and shows it. Later messages run from DlogProc through HandleMessage to the controller or an
 * item, with WindowProc in front to answer tree lists directly. A dialog can be closed from inside
 * its own handlers, so nested calls are counted and the controller is deleted when the outermost
 * one ends.
 */
#include "UOS_Dlog_W2K.h"
#include "UWinAppMain.h"
#include <commctrl.h>
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_W2K_Simple.h"
#include "UOS_DlogItem_W2K_List.h"
#include "UOS_DlogItem_W2K_TreeList.h"
#include "UOS_DlogItem_W2K_Tab.h"
#include "UOS_DlogItem_W2K_Tree.h"
#include "UOS_DlogItem_W2K_Splitter.h"
#include "UOS_DlogItem_W2K_Media.h"
#include "UOS_DlogItem_W2K_Browser.h"
#include "UOS_ZFKMain.h"
#include "UOS_HelpTools.h"
#include "UOS_SystemError.h"
#include "IOS_Application.h"
#include "UB_LLArray.h"
#include "UString.h"
#include "UWString.h"
#include <algorithm>
#include "UZFKLog.h"

namespace {

// InitDialog posts this message to its own window, so the default button is set once the
// initialisation message has been dealt with.
const UINT kDefaultButtonMessage = WM_USER + 1000;  // 2024
const COLORREF kHostDark = RGB(143, 150, 164);
const COLORREF kHostLight = RGB(232, 235, 240);
const int32 kLocationRecords = -100;

// Window styles of the dialog windows.
const uint32 kFixedDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Differs from the fixed style in the frame: WS_THICKFRAME lets the user drag the borders, where
// the fixed style has DS_MODALFRAME.
const uint32 kSizingDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
// A page inside an item of its father: a child control with a border, no frame of its own.
const uint32 kPageStyleCleared = WS_POPUP | WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_THICKFRAME | DS_CONTROL | DS_MODALFRAME;
const uint32 kPageStyleSet = WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | DS_CONTROL;
const uint32 kMdiChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT;
const uint32 kPanelStyle = WS_CHILD | WS_VISIBLE | DS_SETFONT;
// What a description without caption (style bit kDlogStyleNoCaption) takes away.
const uint32 kNoCaptionCleared = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
const int32 kDlogStyleNoCaption = 0x20;

// One counter for the dialogs of the whole process, so ids drawn from it by different dialogs
// differ as well.
int32 gTimerCounter = 0;
// Read by FrameStyle while a dialog opens; changing it does not restyle windows that already
// exist.
bool gClipChildren = true;

// The rectangles of remembered dialog positions: preference child -1, sub-array -100.
CB_LLArray* WindowLocations() {
  // The result is null when there is no main application or it has no location store, so callers
  // test it before use.
  COS_ZFKMain* main = ZFK_GetMainApp();
  CB_LLArray* child = main ? main->GetWindowLocations() : nullptr;
  return child ? child->GetOrAddCB_LLArray(kLocationRecords) : nullptr;
}

}  // namespace

// The window handle stays null until DlogProc sees the first message of the new window. For
// mDefaultButton, -1 means that no default button was requested, and InitDialog then posts
// nothing.
COS_Dlog_W2K::COS_Dlog_W2K(int32 fResID, COS_Dlog* fDlog)
    : mHwnd(nullptr), mDlog(fDlog), mResID(fResID), mFont(nullptr), mDestroyed(0), mNesting(0),
      mMdiFrame(nullptr), mDefaultButton(-1), mDarkBrush(nullptr), mLightBrush(nullptr),
      mMinWidth(0), mMinHeight(0), mMaxWidth(0), mMaxHeight(0), mLastWidth(0), mLastHeight(0),
      mFrameWidth(0), mFrameHeight(0), mClosePending(0), mHostColours(0), mInResize(0), mInTick(0) {}

void COS_Dlog_W2K::SetClipChildren(bool fOn) { gClipChildren = fOn; }
bool COS_Dlog_W2K::ClipsChildren() { return gClipChildren; }

// The font and the two brushes are GDI objects owned by this object. OnColour lends the brushes to
// the system, which does not free them, so they have to live as long as the window object.
COS_Dlog_W2K::~COS_Dlog_W2K() {
  if (mFont) DeleteObject(mFont);
  if (mDarkBrush) DeleteObject(mDarkBrush);
  if (mLightBrush) DeleteObject(mLightBrush);
}

int32 COS_Dlog_W2K::OpenFlags() const { return mDlog ? mDlog->GetOpenFlags() : 0; }

// Returns true when the outermost call on a destroyed dialog ends, which tells COS_DlogCall::End
// to delete the controller. Example: a button handler (count 1) closes the dialog and WM_DESTROY
// arrives inside it (count 2). Leaving the inner call gives 1 and false; leaving the outer one
// gives 0 and true.
bool COS_Dlog_W2K::LeaveCall() {
  mNesting--;
  if (!mDestroyed || mNesting > 0) return false;
  // The value 1 marks the window as finished, so a late message finds no pointer to the deleted
  // controller. IsWindow is needed because the window may already be gone.
  if (mHwnd && IsWindow(mHwnd)) SetWindowLongPtrW(mHwnd, GWLP_USERDATA, 1);
  return true;
}

// Counts one call into the dialog for as long as the object is in use. A null dialog or one
// without a window object is accepted and leaves the count alone.
COS_DlogCall::COS_DlogCall(COS_Dlog* fDlog) : mDlog(fDlog), mWindow(fDlog ? fDlog->GetWindowObject() : nullptr) {
  if (mWindow) mWindow->EnterCall();
}

bool COS_DlogCall::End() {
  COS_Dlog_W2K* window = mWindow;
  // Cleared before leaving, so a second End on the same object returns false and cannot lower the
  // count twice.
  mWindow = nullptr;
  if (!window || !window->LeaveCall()) return false;
  // After this the controller must not be touched; true tells the caller so.
  delete mDlog;
  return true;
}

// The template: header words, the title of any length, the font; the buffer is sized to fit.
void COS_Dlog_W2K::BuildTemplate(uint32 fStyle, int32 fWidth, int32 fHeight, const char* fTitle,
                                 int16 fSmallFont) {
  mTemplate.clear();
  auto put = [this](uint16 w) { mTemplate.push_back(w); };
  // The template format wants 32-bit values as two words with the low word first.
  put(static_cast<uint16>(fStyle & 0xFFFF));
  put(static_cast<uint16>(fStyle >> 16));
  put(0); put(0);                 // extended style
  put(0);                         // item count: items are made as windows later
  put(0); put(0);                 // x, y
  // The template counts in dialog units while the description's numbers are used as pixels, so
  // this size is provisional. InitDialog sets the real one through Resize.
  put(static_cast<uint16>(fWidth));
  put(static_cast<uint16>(fHeight));
  put(0);                         // menu
  put(0);                         // class
  const char* title = fTitle ? fTitle : "";
  // The length -1 makes the count include the closing null, so the loop below writes the
  // terminator too. If the conversion fails, n is 0 and the one-element vector yields an empty
  // title.
  int n = MultiByteToWideChar(CP_ACP, 0, title, -1, nullptr, 0);
  std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, title, -1, wide.data(), n);
  for (wchar_t c : wide) put(static_cast<uint16>(c));
  // Point size and face name are read because the styles carry DS_SETFONT; with that bit missing,
  // these words would not belong in the template.
  put(fSmallFont ? 7 : 8);
  for (const wchar_t* f = fSmallFont ? L"Tahoma" : L"Microsoft Sans Serif"; *f; ++f) put(static_cast<uint16>(*f));
  put(0);
  // Example: 11 header words, the title "Log" with its null (4), the size (1) and "Tahoma" with
  // its null (7) make 23 words, so one more is added to reach 24.
  if (mTemplate.size() % 2) put(0);  // 4-byte alignment
}

HWND COS_Dlog_W2K::ParentOfDialog() {
  IOS_Application* host = ZFK_GetHostApplication();
  return host ? reinterpret_cast<HWND>(host->GetMainWindow()) : nullptr;
}

// The steps depend on each other. The description must be loaded before FrameStyle can read it,
// and FrameStyle sets the small-font flag and the minimum size that the template needs.
int16 COS_Dlog_W2K::Open(int32 fResID, int32 fOpenFlags, COS_DlogItem_Uni* fParentItem) {
  if (!mDlog) return errPointerNULL;
  // Flags are added to those the controller already has; opening does not clear earlier ones.
  mDlog->mOpenFlags |= fOpenFlags;
  int16 err = LoadDescription(fResID, fParentItem);
  if (err) return err;
  int16 noCaption = 0;
  uint32 style = FrameStyle(noCaption);
  HWND parent = ParentOfDialog();
  err = ChooseParent(fParentItem, style, parent);
  if (err) return err;
  // Applied after ChooseParent, because an MDI child or a host panel replaces the whole style
  // there and would bring back bits removed earlier.
  if (noCaption) style &= ~kNoCaptionCleared;
  CString title;
  mDlog->mDlogRes->GetDlogTitle(title, 1);
  BuildTemplate(style, mMinWidth, mMinHeight, title.Get(), (OpenFlags() & kDlogSmallFont) ? 1 : 0);
  return (OpenFlags() & kDlogModal) ? RunModal(parent) : CreateModeless(parent);
}

// The sources are tried in a fixed order: parameter tree, file, resource. The no-menu file flag
// gives way when the resource flag is also set. A page inside an item needs no source flag and is
// read from the resource; a dialog with neither is refused.
int16 COS_Dlog_W2K::LoadDescription(int32 fResID, COS_DlogItem_Uni* fParentItem) {
  int32 flags = OpenFlags();
  if (flags & (kDlogFromParamShowAll | kDlogFromParam)) {
    // Parameter 0 is cast without a type check, so the caller must have put a CB_LLArray pointer
    // there.
    CB_LLArray* tree = mDlog->mDlogParam ? static_cast<CB_LLArray*>(mDlog->mDlogParam->Param(0)) : nullptr;
    if (!tree) {
      ZFK_ReportError(__FILE__, __LINE__, "ARRAY ITEM (%ld) NOT EXIST", 0L);
      return errPointerNULL;
    }
    return mDlog->LoadDescriptionFromParams(tree);
  }
  if ((flags & kDlogFromFile) || ((flags & kDlogFromFileNoMenu) && !(flags & kDlogFromResource)))
    return mDlog->LoadDescriptionFromFile(fResID);
  if ((flags & kDlogFromResource) || fParentItem) return mDlog->LoadXDLGResource(fResID);
  return errNotImplemented;
}

// Besides computing the style, this fills the minimum and maximum client sizes used by
// BuildTemplate and OnMinMaxInfo, and may switch on the small font in the open flags.
uint32 COS_Dlog_W2K::FrameStyle(int16& fNoCaption) {
  COS_DlogRes* res = mDlog->mDlogRes;
  int32 small = 0, width = 0, height = 0, layout = 0, style = 0;
  res->GetDlogLong(kDlogPropSmallFont, small);
  if (small == 1) mDlog->mOpenFlags |= kDlogSmallFont;
  res->GetDlogLong(kDlogPropWidth, width);
  res->GetDlogLong(kDlogPropHeight, height);
  res->GetDlogLong(kDlogPropLayout, layout);
  res->GetDlogLong(kDlogPropStyle, style);
  int32 maxWidth = 0, maxHeight = 0;
  mDlog->GetSizeLimits(nullptr, nullptr, &maxWidth, &maxHeight);
  // A dialog is sizable if layout bit 1 is set or a maximum exceeds its designed size. With width
  // 400 and maximum 600 it gets the sizing frame; with maximum 0 that test fails and mMaxWidth
  // becomes 400, the width itself.
  bool sizing = (layout & 1) || maxWidth > width || maxHeight > height;
  mMinWidth = width;
  mMinHeight = height;
  mMaxWidth = std::max(maxWidth, width);
  mMaxHeight = std::max(maxHeight, height);
  fNoCaption = (style & kDlogStyleNoCaption) ? 1 : 0;
  uint32 frame = sizing ? kSizingDialogStyle : kFixedDialogStyle;
  return gClipChildren ? frame : frame & ~static_cast<uint32>(WS_CLIPCHILDREN);
}

// The three cases are tested one after another and are not exclusive: a later match overrides the
// parent and style chosen by an earlier one. With no match the host's main window and the given
// style stay.
int16 COS_Dlog_W2K::ChooseParent(COS_DlogItem_Uni* fParentItem, uint32& fStyle, HWND& fParent) {
  int32 flags = OpenFlags();
  if (fParentItem) {
    fParent = fParentItem->GetWindow();
    fStyle = (fStyle & ~kPageStyleCleared) | kPageStyleSet;
    // A page takes over its father's colours, so it does not stand out from the dialog around it.
    if (mDlog->mFather && mDlog->mFather->mWindow) mHostColours = mDlog->mFather->mWindow->mHostColours;
  }
  if (flags & kDlogMdiChild) {
    HWND client = FindWindowExW(ParentOfDialog(), nullptr, L"MDICLIENT", nullptr);
    // The frame starts off-screen and one pixel large, so it is not seen half built. Resize gives
    // it its size and the MoveTo in InitDialog brings it into view.
    mMdiFrame = client ? CreateMDIWindowA("MdiChild_Class", "MdiChild Window", WS_CLIPCHILDREN,
                                           -1000, -1000, 1, 1, client, CWinAppMain::GetInstance(), 0)
                       : nullptr;
    if (!mMdiFrame) return errPointerNULL;
    fParent = mMdiFrame;
    fStyle = kMdiChildStyle;
  }
  if (flags & kDlogHostPanel) {
    fParent = PanelWindow();
    if (!fParent) return errPointerNULL;
    fStyle = kPanelStyle;
  }
  return 0;
}

// The panel comes from the host, or from parameter 0 if the caller supplies the window. In the
// second case the pointer is used as a window handle unchecked, apart from the null test.
HWND COS_Dlog_W2K::PanelWindow() {
  IOS_Application* host = ZFK_GetHostApplication();
  if (!host) return nullptr;
  if (!(OpenFlags() & kDlogPanelWindowParam)) return reinterpret_cast<HWND>(host->CreatePanel(OpenFlags(), mDlog, 0));
  void* window = mDlog->mDlogParam ? mDlog->mDlogParam->Param(0) : nullptr;
  if (!window) ZFK_ReportError(__FILE__, __LINE__, "ARRAY ITEM (%ld) NOT EXIST", 0L);
  return static_cast<HWND>(window);
}

// Returns when the dialog has ended. The result is 0 or the system error of a failed creation; how
// the user closed the dialog is not passed back.
int16 COS_Dlog_W2K::RunModal(HWND fParent) {
  IOS_Application* host = ZFK_GetHostApplication();
  HWND foreground = OS_GetOwnForegroundWindow();
  // A hidden main window would make a poor owner, so the application's foreground window takes its
  // place.
  HWND owner = (fParent && IsWindowVisible(fParent)) ? fParent : foreground;
  if (host) host->SetModalState(1);
  // Every window above the owner that it owns, past the ones it does not: a drop-down list or a
  // tooltip (popups of no owner) lies between the owner and its dialogs, and a walk that stopped
  // there would leave the dialog under this one open to clicks.
  std::vector<HWND> disabled;
  for (HWND w = owner ? ::GetWindow(owner, GW_HWNDPREV) : nullptr; w; w = ::GetWindow(w, GW_HWNDPREV)) {
    // Windows that were disabled already are not recorded, so the loop after the dialog does not
    // enable something another part had switched off.
    if (::GetWindow(w, GW_OWNER) == owner && IsWindowEnabled(w)) {
      EnableWindow(w, FALSE);
      disabled.push_back(w);
    }
  }
  const DLGTEMPLATE* tmpl = reinterpret_cast<const DLGTEMPLATE*>(mTemplate.data());
  INT_PTR r = DialogBoxIndirectParamW(CWinAppMain::GetInstance(), tmpl, owner, DlogProc, 0);
  // The error is read at once, because the window calls below could overwrite it.
  ZFKErr sysErr = (r == -1) ? OS_LastSystemErr() : 0;
  // The dialog has ended: its controller and this window object are gone when it was made.
  for (HWND w : disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  if (host) host->SetModalState(0);
  if (foreground && IsWindow(foreground)) SetFocus(foreground);
  return sysErr;
}

// InitDialog runs inside the creation call, and the controller may close its dialog there. The
// call object holds off deletion until End, so this method can still tell what happened.
int16 COS_Dlog_W2K::CreateModeless(HWND fParent) {
  const DLGTEMPLATE* tmpl = reinterpret_cast<const DLGTEMPLATE*>(mTemplate.data());
  COS_DlogCall call(mDlog);
  HWND made = CreateDialogIndirectParamW(CWinAppMain::GetInstance(), tmpl, fParent, DlogProc, 0);
  // Saved before End, whose clean-up could change the last system error.
  ZFKErr sysErr = made ? 0 : OS_LastSystemErr();
  if (call.End()) return 0;   // the dialog closed itself while it was being made
  if (!made) return sysErr;
  // DlogProc binds a new window to the dialog that has none yet. If that picked a different
  // controller, mHwnd here does not match the window just made.
  if (made != mHwnd) {
    ZFK_ReportError(__FILE__, __LINE__, "CDLOG HOLDS WRONG HWND");
    return errWrongWindow;
  }
  // Fits the MDI frame around the finished dialog: the dialog's outer size plus the frame's own
  // borders.
  if (mMdiFrame) {
    int32 fw = 0, fh = 0;
    GetFrameSize(mMdiFrame, fw, fh);
    RECT r;
    GetWindowRect(mHwnd, &r);
    SetWindowPos(mMdiFrame, nullptr, 0, 0, r.right - r.left + fw, r.bottom - r.top + fh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

// A panel is closed by its host, which knows it by resource id. Otherwise the window is destroyed
// here, and WM_DESTROY leads to OnDestroy and the deferred deletion.
int16 COS_Dlog_W2K::Close() {
  IOS_Application* host = ZFK_GetHostApplication();
  if ((OpenFlags() & kDlogHostPanel) && host) {
    host->ClosePanel(mResID, 0);
    return 0;
  }
  HWND window = mHwnd, frame = mMdiFrame;  // this object may be gone after DestroyWindow
  if (!window) return errPointerNULL;
  // Ends the loop that RunModal is waiting in; destroying the window alone would not be the proper
  // end of a modal dialog.
  EndDialog(window, 0);
  if (!::DestroyWindow(window)) return OS_LastSystemErr();
  if (frame) ::DestroyWindow(frame);
  return 0;
}

int16 COS_Dlog_W2K::Show() {
  // The MDI frame is a separate window around the dialog, so both have to change visibility
  // together.
  if (mMdiFrame) ::ShowWindow(mMdiFrame, SW_SHOW);
  ::ShowWindow(mHwnd, SW_SHOW);
  return 0;
}

int16 COS_Dlog_W2K::Hide() {
  if (mMdiFrame) ::ShowWindow(mMdiFrame, SW_HIDE);
  ::ShowWindow(mHwnd, SW_HIDE);
  return 0;
}

// Marks the window and its children for repainting but does not paint yet. OnSize adds
// UpdateWindow where the result must appear immediately.
int16 COS_Dlog_W2K::Redraw() {
  ::RedrawWindow(mHwnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  return 0;
}

int32 COS_Dlog_W2K::GetTop() {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(GetFrameWindow(), &r);
  // An MDI child is positioned in its parent's client coordinates, so the screen rectangle is
  // converted to match what SetWindowPos expects in MoveTo. The rectangle is passed as two points.
  if (mMdiFrame) MapWindowPoints(nullptr, GetParent(mMdiFrame), reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

int32 COS_Dlog_W2K::GetLeft() {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(GetFrameWindow(), &r);
  if (mMdiFrame) MapWindowPoints(nullptr, GetParent(mMdiFrame), reinterpret_cast<POINT*>(&r), 2);
  return r.left;
}

// Keeps the window within the primary screen. On a 1920-pixel screen a 400-pixel window asked to
// go to left 1700 lands at 1520. A window larger than the screen goes to 0, so its title bar stays
// reachable.
void COS_Dlog_W2K::PlaceInsideScreen(int32 fTop, int32 fLeft) {
  HWND frame = GetFrameWindow();
  RECT r = {0, 0, 0, 0};
  GetWindowRect(frame, &r);
  int32 w = r.right - r.left, h = r.bottom - r.top;
  int32 sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (fLeft < 0) fLeft = 0;
  if (fTop < 0) fTop = 0;
  if (fLeft + w > sw) fLeft = std::max(0, sw - w);
  if (fTop + h > sh) fTop = std::max(0, sh - h);
  SetWindowPos(frame, nullptr, fLeft, fTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int16 COS_Dlog_W2K::MoveTo(int32 fTop, int32 fLeft) {
  PlaceInsideScreen(fTop, fLeft);
  return 0;
}

// Measures the client area, the same measure Resize takes, so a stored width can be handed back
// without correction. GetHeight does likewise.
int32 COS_Dlog_W2K::GetWidth() {
  RECT r = {0, 0, 0, 0};
  ::GetClientRect(mHwnd, &r);
  return r.right - r.left;
}

int32 COS_Dlog_W2K::GetHeight() {
  RECT r = {0, 0, 0, 0};
  ::GetClientRect(mHwnd, &r);
  return r.bottom - r.top;
}

// Gives the difference between outer and client size, both sides together: an outer width of 416
// around a client width of 400 yields 16.
void COS_Dlog_W2K::GetFrameSize(HWND fWindow, int32& fWidth, int32& fHeight) {
  RECT w = {0, 0, 0, 0}, c = {0, 0, 0, 0};
  GetWindowRect(fWindow, &w);
  ::GetClientRect(fWindow, &c);
  fWidth = (w.right - w.left) - (c.right - c.left);
  fHeight = (w.bottom - w.top) - (c.bottom - c.top);
}

// The sizes are client sizes, and the borders are added here. For an MDI child with 6 pixels of
// dialog border and 16 of frame border, width 400 makes the dialog 406 and the frame 422 wide.
int16 COS_Dlog_W2K::Resize(int32 fHeight, int32 fWidth) {
  // SetWindowPos sends WM_SIZE before it returns. The flag keeps OnSize from reporting this change
  // to the controller, so a caller that wants the items laid out again must call DlogResized
  // itself.
  mInResize = 1;
  IOS_Application* host = ZFK_GetHostApplication();
  if ((OpenFlags() & kDlogHostPanel) && host) host->ResizePanel(mResID, fWidth, fHeight);
  HWND frame = GetFrameWindow();
  int32 fw = 0, fh = 0;
  GetFrameSize(frame, fw, fh);
  if (mMdiFrame) {
    int32 dw = 0, dh = 0;
    GetFrameSize(mHwnd, dw, dh);
    fw += dw;
    fh += dh;
    SetWindowPos(mHwnd, nullptr, 0, 0, fWidth + dw, fHeight + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  BOOL ok = SetWindowPos(frame, nullptr, 0, 0, fWidth + fw, fHeight + fh,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  mInResize = 0;
  return ok ? 0 : OS_LastSystemErr();
}

// An id of 0 asks for one from the counter, which advances even if the caller names an id. From a
// fresh start, ids 0, 7 and 0 give timers 1, 7 and 3. Reusing an id on the same window replaces
// its running timer.
int16 COS_Dlog_W2K::StartTimer(int32 fPeriod, int32 fTimerID) {
  ++gTimerCounter;
  int32 id = fTimerID ? fTimerID : gTimerCounter;
  SetTimer(mHwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(fPeriod), nullptr);
  return static_cast<int16>(id);
}

int16 COS_Dlog_W2K::StopTimer(int16 fTimerID) {
  return KillTimer(mHwnd, static_cast<UINT_PTR>(fTimerID)) ? 0 : OS_LastSystemErr();
}

int16 COS_Dlog_W2K::SetTitle(const char* fTitle) {
  return SetWindowTextA(GetFrameWindow(), fTitle ? fTitle : "") ? 0 : OS_LastSystemErr();
}

int16 COS_Dlog_W2K::SetTitleW(CWString& fTitle) {
  return SetWindowTextW(GetFrameWindow(), fTitle.Get()) ? 0 : OS_LastSystemErr();
}

int16 COS_Dlog_W2K::GetTitle(CString& fTitle) {
  // Holds 255 characters and the null; a longer title comes back cut off.
  char buffer[256] = {0};
  GetWindowTextA(GetFrameWindow(), buffer, sizeof buffer);
  fTitle.Assign(buffer);
  return 0;
}

int16 COS_Dlog_W2K::GetTitleW(CWString& fTitle) {
  wchar_t buffer[256] = {0};
  GetWindowTextW(GetFrameWindow(), buffer, 256);
  fTitle.Assign(CWString(buffer));
  return 0;
}

// Passes the request to the controller and returns 1 whatever it does. No member is read after the
// call, since it may end the dialog. CloseCancel works the same way.
int16 COS_Dlog_W2K::CloseOK() {
  if (mDlog) mDlog->CloseOK();
  return 1;
}

int16 COS_Dlog_W2K::CloseCancel() {
  if (mDlog) mDlog->CloseCancel();
  return 1;
}

// Makes a frame item that is wider than the given item by the band on each side and ties the two
// together. The frame goes through CreateItem, so it joins the dialog's items like the others.
int16 COS_Dlog_W2K::AddSelFrame(COS_Dlog* fDlog, COS_DlogItem_Uni* fItem, int32 fFrameID) {
  if (!fDlog || !fItem) return errPointerNULL;
  RECT r;
  fItem->GetRect(r);
  InflateRect(&r, kFrameBand, kFrameBand);
  // The downcast relies on kItemSelFrame being mapped to a selection frame class in CreateItem;
  // the two have to be changed together.
  auto* frame = static_cast<COS_DlogItem_Uni_SelFrame*>(CreateItem(fDlog, kItemSelFrame, fFrameID, r.top, r.left,
                                                                   r.right - r.left, r.bottom - r.top, "", 0, 0));
  if (!frame) return errItemNotMade;
  frame->Attach(fItem);
  // Behind the item it surrounds, so the item stays on top of the frame's inner part.
  SetWindowPos(frame->GetWindow(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

// Returns null for an unknown type, for lack of memory and when the window cannot be made. An item
// joins the dialog's list after its window exists, so a failed one leaves no entry behind.
COS_DlogItem_Uni* COS_Dlog_W2K::CreateItem(COS_Dlog* fDlog, int32 fType, int32 fItemID, int32 fTop,
                                           int32 fLeft, int32 fWidth, int32 fHeight, const char* fText,
                                           int32 fFlags, int32 fFlags2) {
  COS_DlogItem_Uni* item = nullptr;
  switch (fType) {
    case kItemButton: item = new (std::nothrow) COS_DlogItem_W2K_Btn(fDlog, fItemID); break;
    case kItemCheck: item = new (std::nothrow) COS_DlogItem_W2K_Check(fDlog, fItemID); break;
    case kItemEdit: item = new (std::nothrow) COS_DlogItem_W2K_Edit(fDlog, fItemID); break;
    case kItemText: item = new (std::nothrow) COS_DlogItem_W2K_Text(fDlog, fItemID); break;
    case kItemList: item = new (std::nothrow) COS_DlogItem_W2K_List(fDlog, fItemID); break;
    case kItemPicture: item = new (std::nothrow) COS_DlogItem_W2K_Picture(fDlog, fItemID); break;
    case kItemPopup: item = new (std::nothrow) COS_DlogItem_W2K_Popup(fDlog, fItemID); break;
    case kItemProgressBar: item = new (std::nothrow) COS_DlogItem_W2K_ProgressBar(fDlog, fItemID); break;
    case kItemGroup: item = new (std::nothrow) COS_DlogItem_W2K_Group(fDlog, fItemID); break;
    case kItemTreeList: item = new (std::nothrow) COS_DlogItem_W2K_TreeList(fDlog, fItemID); break;
    case kItemTab: item = new (std::nothrow) COS_DlogItem_W2K_Tab(fDlog, fItemID); break;
    case kItemTree: item = new (std::nothrow) COS_DlogItem_W2K_Tree(fDlog, fItemID); break;
    case kItemSelFrame: item = new (std::nothrow) COS_DlogItem_W2K_SelFrame(fDlog, fItemID); break;
    case kItemBrowser: item = new (std::nothrow) COS_DlogItem_W2K_Browser(fDlog, fItemID); break;
    case kItemAnimation: item = new (std::nothrow) COS_DlogItem_W2K_Animation(fDlog, fItemID); break;
    case kItemVideo: item = new (std::nothrow) COS_DlogItem_W2K_Video(fDlog, fItemID); break;
    case kItemSplitter: item = new (std::nothrow) COS_DlogItem_W2K_Splitter(fDlog, fItemID); break;
    default: return nullptr;
  }
  if (!item) return nullptr;
  // Set before Create, so the item can already consult its flags while it builds its window.
  item->mFlags = fFlags;
  item->mFlags2 = fFlags2;
  int16 err = item->Create(fText, fFlags, fFlags2, fTop, fLeft, fWidth, fHeight);
  if (err) {
    // Not reachable from its dialog any more: freed at once, with its drop target.
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    delete item;
    return nullptr;
  }
  item->mType = fType;
  fDlog->AddItem(item);
  // Asks the dialog for its font and gives it to the item. HandleMessage answers with mFont if
  // CreateFont made one; otherwise the system returns the font from the template.
  LRESULT font = ::SendMessageW(mHwnd, WM_GETFONT, 0, 0);
  ::SendMessageW(item->GetWindow(), WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return item;
}

// The item is deleted even when its window could not be destroyed, so the caller must drop the
// pointer whatever the result. The error is fetched before the delete can disturb it.
int16 COS_Dlog_W2K::DestroyItem(COS_DlogItem_Uni* fItem) {
  if (!fItem) return errPointerNULL;
  HWND window = fItem->GetWindow();
  int16 err = (window && !::DestroyWindow(window)) ? OS_LastSystemErr() : 0;
  delete fItem;
  return err;
}

// Destroys the dialog window alone; ending a modal loop, closing a host panel and removing an MDI
// frame are left to Close. The reason is ignored.
int32 COS_Dlog_W2K::DestroyWindow(int32) {
  return mHwnd && ::DestroyWindow(mHwnd) ? 0 : OS_LastSystemErr();
}

int16 COS_Dlog_W2K::CenterOnParent(int32) {
  HWND frame = GetFrameWindow();
  HWND parent = GetParent(frame);
  if (!parent) parent = ::GetWindow(frame, GW_OWNER);
  RECT p;
  // Without a parent or owner the dialog is centred on the screen.
  if (!parent || !GetWindowRect(parent, &p)) SetRect(&p, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  RECT r = {0, 0, 0, 0};
  GetWindowRect(frame, &r);
  // Example: a parent from 100 to 900 and a dialog 300 wide give 100 + 500 / 2 = 350. A dialog
  // 1200 wide gives -100, which PlaceInsideScreen raises to 0.
  int32 left = p.left + ((p.right - p.left) - (r.right - r.left)) / 2;
  int32 top = p.top + ((p.bottom - p.top) - (r.bottom - r.top)) / 2;
  PlaceInsideScreen(top, left);
  return 0;
}

// Replaces the dialog's font and frees the previous one. Items pick it up through WM_GETFONT when
// they are created, so ones that exist already are not updated here.
int16 COS_Dlog_W2K::CreateFont() {
  if (mFont) DeleteObject(mFont);
  mFont = ::CreateFontA(24, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
  return mFont ? 0 : OS_LastSystemErr();
}

int16 COS_Dlog_W2K::CreateItemsFromDescription() {
  COS_DlogRes* res = mDlog ? mDlog->mDlogRes : nullptr;
  if (!res || !res->GetTree()) return errPointerNULL;
  std::vector<int32> ids = res->ItemIDs();
  // Ascending ids without duplicates give a fixed creation order, which Windows also uses as the
  // tab order unless something changes it.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int32 id : ids) {
    if (id < 1 || id > 9999) continue;
    int32 type = 0, top = 0, left = 0, bottom = 0, right = 0, flags = 0, flags2 = 0;
    // A type and four edges are required. The first item that lacks one ends the loop, so items
    // with higher ids are not made, yet the method returns 0.
    if (res->GetItemLong(id, kItemKeyType, type) || res->GetItemLong(id, kItemKeyTop, top) ||
        res->GetItemLong(id, kItemKeyLeft, left) || res->GetItemLong(id, kItemKeyBottom, bottom) ||
        res->GetItemLong(id, kItemKeyRight, right))
      break;
    CString text;
    res->GetItemText(id, text, 1);
    res->GetItemLong(id, kItemKeyFlags, flags);
    res->GetItemLong(id, kItemKeyFlags2, flags2);
    // The show-all mode displays hidden items as well, so their hidden bit is dropped before
    // creation.
    if (OpenFlags() & kDlogFromParamShowAll) flags &= ~kItemHidden;
    int32 height = bottom - top;
    // A bar described with top 10 and bottom 22 would be 12 high and is raised to 18.
    if (type == kItemProgressBar && height < 18) height = 18;
    CreateItem(mDlog, type, id, top, left, right - left, height, text.Get(), flags, flags2);
  }
  return 0;
}

// MDI children and pages are placed by their surroundings. InitDialog and OnDestroy both ask here,
// so what is not stored is not restored either.
int16 COS_Dlog_W2K::WantsWindowLocation() {
  return (OpenFlags() & (kDlogMdiChild | kDlogChildPage)) ? 0 : 1;
}

// Has to run while the window still exists, since the values are read from it. The position is
// that of the frame, the size that of the client area. Centred dialogs are skipped because their
// position is computed anew at opening.
void COS_Dlog_W2K::StoreWindowLocation() {
  IOS_Application* host = ZFK_GetHostApplication();
  if ((OpenFlags() & kDlogHostPanel) && host && host->GetHostKind() == 3 && !host->GetPanelWindow(mResID, 0))
    return;
  int32 centred = 0;
  if (mDlog->mDlogRes) mDlog->mDlogRes->GetDlogLong(kDlogPropCentred, centred);
  if (centred) return;
  if (CB_LLArray* locations = WindowLocations())
    locations->SetRect(mResID, GetTop(), GetLeft(), GetWidth(), GetHeight());
}

// A centred dialog ignores the store, an ordinary one takes back its position, and a sizable host
// panel takes back its size, as the host decides where it sits.
void COS_Dlog_W2K::RememberWindowLocation() {
  IOS_Application* host = ZFK_GetHostApplication();
  if (!host) return;
  ZFK_Log(kLogMethodEntry, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_Dlog_Uni::RememberWindowLocation", "");
  COS_DlogRes* res = mDlog->mDlogRes;
  int32 centred = 0;
  if (res) res->GetDlogLong(kDlogPropCentred, centred);
  CB_LLArray* locations = centred ? nullptr : WindowLocations();
  int32 top = 0, left = 0, width = 0, height = 0;
  bool stored = locations && locations->GetRect(mResID, top, left, width, height);
  if (centred) {
    CenterOnParent(0);
  } else if (!(OpenFlags() & kDlogHostPanel)) {
    if (stored) MoveTo(top, left);   // the stored size is not applied
    else CenterOnParent(0);
  } else if (stored && mDlog->IsResizable()) {
    int32 minW = 0, minH = 0, maxW = 0, maxH = 0;
    mDlog->GetSizeLimits(&minW, &minH, &maxW, &maxH);
    // The upper limit is itself raised to the minimum, so an unset maximum fixes the size: stored
    // 500, minimum 300 and maximum 0 give 300.
    width = std::min(std::max(width, minW), std::max(maxW, minW));
    height = std::min(std::max(height, minH), std::max(maxH, minH));
    int32 curW = GetWidth(), curH = GetHeight();
    // For this kind of host the change is measured from the minimum size, not from the current
    // window size.
    if (host->GetHostKind() == 3) {
      curW = minW;
      curH = minH;
    }
    if (width != curW || height != curH) {
      Resize(height, width);
      // Resize suppresses the report from OnSize, so the controller is told here. A stored width
      // of 500 over a current 300 is reported as a change of 200.
      mDlog->DlogResized(width - curW, height - curH, width, height);
    }
  }
  ZFK_Log(kLogMethodLeave, kLogSrcUniversalGUI, __FILE__, __LINE__, "COS_Dlog_Uni::RememberWindowLocation", "");
}

INT_PTR CALLBACK COS_Dlog_W2K::DlogProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  if (!ZFK_GetMainApp()) return 0;
  // The window's user data has three states: 0 before binding, 1 once the dialog is finished,
  // otherwise the controller's address.
  LONG_PTR data = GetWindowLongPtrW(fWindow, GWLP_USERDATA);
  if (data == 1) return 0;   // a finished dialog
  COS_Dlog* dlog = reinterpret_cast<COS_Dlog*>(data);
  if (!dlog) {
    COS_DlogMgr* mgr = ZFK_GetDlogMgr();
    // The new window cannot be looked up by handle yet, so the manager is asked for the dialog
    // without a window. The controller therefore has to be registered before its window is
    // created, and one such dialog at a time may be waiting.
    dlog = mgr ? mgr->FindDlogByWindow(nullptr) : nullptr;
    if (!dlog || !dlog->mWindow) return 0;
    dlog->mWindow->mHwnd = fWindow;
    SetWindowLongPtrW(fWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dlog));
  }
  // A handler may close the dialog; counting this call keeps the controller and window object
  // alive while HandleMessage is still running on them.
  COS_DlogCall call(dlog);
  return dlog->mWindow->HandleMessage(fMessage, fWParam, fLParam);
}

namespace {

WNDPROC gDialogClassProc = nullptr;  // the same for every window of the dialog class

}  // namespace

// Sits in front of the dialog class procedure and returns a tree list's answer directly as the
// message result. Messages it does not answer go on to the class procedure, which calls DlogProc.
LRESULT CALLBACK COS_Dlog_W2K::WindowProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  LONG_PTR data = GetWindowLongPtrW(fWindow, GWLP_USERDATA);
  // Header clicks go to the dialog procedure, which tells plain lists' from tree lists'.
  UINT code = fMessage == WM_NOTIFY ? reinterpret_cast<NMHDR*>(fLParam)->code : 0;
  bool headerClick = code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW || code == LVN_COLUMNCLICK;
  if (fMessage == WM_NOTIFY && !headerClick && data != 0 && data != 1 && ZFK_GetMainApp()) {
    COS_Dlog* dlog = reinterpret_cast<COS_Dlog*>(data);
    COS_DlogCall call(dlog);
    LRESULT answer = 0;
    if (dlog->mWindow && dlog->mWindow->AnswerTreeList(fWParam, reinterpret_cast<NMHDR*>(fLParam), answer)) return answer;
  }
  return CallWindowProcW(gDialogClassProc, fWindow, fMessage, fWParam, fLParam);
}

// Runs once per window, inside WM_INITDIALOG. Size comes first, then items, colours and values,
// then the notifications, and finally place and visibility, so the user sees a filled dialog.
void COS_Dlog_W2K::InitDialog() {
  COS_Dlog* dlog = mDlog;
  WNDPROC classProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(mHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  // If this window already had WindowProc installed, saving the returned pointer would make
  // WindowProc call itself without end.
  if (classProc != &WindowProc) gDialogClassProc = classProc;
  COS_DlogRes* res = dlog->mDlogRes;
  IOS_Application* host = ZFK_GetHostApplication();
  mFrameWidth = mFrameHeight = 0;
  mDropTarget.Register(mHwnd, nullptr);
  GetFrameSize(mHwnd, mFrameWidth, mFrameHeight);
  mLastWidth = mFrameWidth + mMinWidth;
  mLastHeight = mFrameHeight + mMinHeight;

  // While this is 0, HandleCommand ignores EN_UPDATE, so filling edit fields does not count as
  // input by the user.
  dlog->mInitDone = 0;
  int32 width = 0, height = 0;
  res->GetDlogLong(kDlogPropWidth, width);
  res->GetDlogLong(kDlogPropHeight, height);

  if ((OpenFlags() & kDlogHostPanel) && host) {
    host->SetPanelTitle(mResID, dlog->GetTitle());
    if (host->GetHostKind() == 2) mHostColours = 1;
  }
  Resize(height, width);
  CreateItemsFromDescription();
  if (mHostColours) {
    mDarkBrush = CreateSolidBrush(kHostDark);
    mLightBrush = CreateSolidBrush(kHostLight);
    // List views do not ask their parent for colours through the WM_CTLCOLOR messages, so OnColour
    // cannot reach them and they are told here.
    for (CB_LLItem* it = dlog->mItems.GetFirst(); it; it = it->GetNext()) {
      COS_DlogItem_Uni* item = static_cast<COS_DlogItem_Uni*>(it);
      if (item->GetType() == kItemList) static_cast<COS_DlogItem_Uni_List*>(item)->SetBackgroundColour(kHostLight);
      if (item->GetType() == kItemTreeList) static_cast<COS_DlogItem_W2K_TreeList*>(item)->SetBackgroundColour(kHostLight);
    }
  }
  dlog->LoadItemValues();
  dlog->InitItems();

  dlog->mInitDone = 1;
  dlog->DlogRefresh();
  dlog->DlogNotify(kDlogChangeOpened, 0, 0);
  // Reset last, because loading values and the notifications above may have marked the dialog as
  // changed.
  dlog->mChanged = 0;

  // Gives the window a visible default place before a stored one is looked up. This also fetches
  // an MDI frame back from its off-screen start.
  MoveTo(0, 0);
  if (WantsWindowLocation()) RememberWindowLocation();
  Show();
  if (mDefaultButton != -1) PostMessageW(mHwnd, kDefaultButtonMessage, 0, 0);
  dlog->WAPStart();
}

// Turns clicks, menu choices, accelerators and selection changes (codes 0 and 1) into item hits,
// and edit updates too once initialisation is done. Other notification codes are dropped.
void COS_Dlog_W2K::HandleCommand(WPARAM fWParam, LPARAM) {
  int32 id = LOWORD(fWParam);
  int32 code = HIWORD(fWParam);
  if (mClosePending && id == IDCANCEL) {
    mClosePending = 0;   // the cancel that follows a handled close box
    return;
  }
  bool dispatch = code == 0 || code == 1 || (code == EN_UPDATE && mDlog->mInitDone == 1);
  if (!dispatch) return;
  mDlog->mChanged = 1;
  // The hit may close the dialog. The two calls after it still work on a live controller, because
  // deletion waits for the outermost message call to end.
  mDlog->ItemHit(id, 0);
  mDlog->DlogRefresh();
  mDlog->DlogNotify(kDlogChangeValue, id, 0);
}

// Returns true with the item's answer if a tree list is concerned, otherwise false with the answer
// untouched. WindowProc returns that answer directly, while HandleNotify passes it on through the
// dialog's result slot.
bool COS_Dlog_W2K::AnswerTreeList(WPARAM fWParam, NMHDR* fHeader, LRESULT& fAnswer) {
  UINT code = fHeader->code;
  int32 id = static_cast<int32>(fHeader->idFrom);
  // A tree list's in-place editors report with their own ids: the list's id comes first.
  if (!mDlog->FindTreeListItem(id) && (code == LVN_BEGINDRAG || code == LVN_COLUMNCLICK || code == LVN_ENDLABELEDITA))
    id = static_cast<int32>(fWParam);
  COS_DlogItem_Uni* tree = mDlog->FindTreeListItem(id);
  if (!tree) return false;
  fAnswer = tree->ParentMessage(mHwnd, WM_NOTIFY, fHeader->idFrom, reinterpret_cast<LPARAM>(fHeader));
  return true;
}

// The order of the tests matters: header clicks of plain lists come first, then tree lists, then
// clicks on tree views and lists, then tabs. A header click that belongs to no plain list falls
// through to the tree lists.
INT_PTR COS_Dlog_W2K::HandleNotify(WPARAM fWParam, NMHDR* fHeader) {
  UINT code = fHeader->code;
  if (code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW || code == LVN_COLUMNCLICK) {
    // Header clicks reach the dialog from the list as a column click.
    HWND listWindow = (code == LVN_COLUMNCLICK) ? fHeader->hwndFrom : GetParent(fHeader->hwndFrom);
    int32 column = (code == LVN_COLUMNCLICK) ? reinterpret_cast<NMLISTVIEW*>(fHeader)->iSubItem
                                            : reinterpret_cast<NMHEADERW*>(fHeader)->iItem;
    auto* list = static_cast<COS_DlogItem_Uni_List*>(mDlog->FindListItem(GetDlgCtrlID(listWindow)));
    // An empty list is not told of the click, but the notification still counts as dealt with.
    if (list && list->GetRowCount() > 0) list->HeaderClicked(column);
    if (list) return 0;
  }
  LRESULT answer = 0;
  if (AnswerTreeList(fWParam, fHeader, answer)) {
    // A dialog procedure cannot return a notification's result directly: it goes into
    // DWLP_MSGRESULT, and returning 1 makes the system use it.
    SetWindowLongPtrW(mHwnd, DWLP_MSGRESULT, answer);
    return 1;
  }
  int32 id = static_cast<int32>(fHeader->idFrom);
  if (code == NM_CLICK || code == NM_DBLCLK) {
    COS_DlogItem_Uni* tree = mDlog->FindItem(id);
    if (tree && tree->GetType() == kItemTree) {   // a tree view's clicks are hits of the item
      mDlog->ItemHit(id, code == NM_DBLCLK ? 1 : 0);
      mDlog->DlogRefresh();
      return 0;
    }
  }
  if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK || code == NM_RDBLCLK || code == LVN_KEYDOWN) {
    // Clicks and keys count as a hit if some row is selected; a click into the empty area of a
    // list without a selection does nothing.
    if (mDlog->FindListItem(id) && ::SendMessageW(fHeader->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0) {
      mDlog->ItemHit(id, (code == NM_DBLCLK || code == NM_RDBLCLK) ? 1 : 0);
      mDlog->DlogRefresh();
    }
    return 0;
  }
  if (code == TCN_SELCHANGING || code == TCN_SELCHANGE) {
    if (COS_DlogItem_Uni* item = mDlog->FindItem(id)) {
      // The answer matters for TCN_SELCHANGING, where a non-zero result stops the tab from
      // switching.
      LRESULT r = item->ParentMessage(mHwnd, WM_NOTIFY, fHeader->idFrom, reinterpret_cast<LPARAM>(fHeader));
      SetWindowLongPtrW(mHwnd, DWLP_MSGRESULT, r);
      return 1;
    }
  }
  return 0;
}

// Returning 0 lets the system's dialog handling continue with the message, while a non-zero value
// ends it. That is why WM_CLOSE, once handled here, can still produce the cancel command that
// mClosePending absorbs.
INT_PTR COS_Dlog_W2K::HandleMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  COS_Dlog* dlog = mDlog;
  switch (fMessage) {
    case WM_INITDIALOG:
      InitDialog();
      // Leaves it to the system to give the keyboard focus to the first suitable item.
      return 1;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      OnSize(LOWORD(fLParam), HIWORD(fLParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(fWParam) == WA_ACTIVE || LOWORD(fWParam) == WA_CLICKACTIVE)
        if (COS_DlogMgr* mgr = ZFK_GetDlogMgr()) mgr->StampDlog(dlog);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_GETMINMAXINFO:
      OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(fLParam));
      return 0;
    case WM_DRAWITEM:
      return OnDrawItem(fWParam, fLParam);
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(fLParam)->itemHeight = 20;
      return 1;
    case WM_GETFONT:
      // Without a font of its own the dialog leaves the question to the system, which knows the
      // template's font.
      if (!mFont) return 0;
      SetWindowLongPtrW(mHwnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(mFont));
      return 1;
    case WM_NOTIFY:
      return HandleNotify(fWParam, reinterpret_cast<NMHDR*>(fLParam));
    case WM_COMMAND:
      HandleCommand(fWParam, fLParam);
      return 0;
    case WM_TIMER:
      if (!mInTick) {   // a tick never nests
        mInTick = 1;
        dlog->Timer(static_cast<int32>(fWParam));
        // Written after the controller's handler, which may have closed the dialog; the call count
        // in DlogProc keeps this object alive until then.
        mInTick = 0;
      }
      return 0;
    case WM_MENUSELECT:
      dlog->DlogRefresh();
      dlog->DlogNotify(kDlogChangeOpened, 0, 0);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // The colour messages are an exception among dialog results: the brush is returned directly
      // and not through DWLP_MSGRESULT.
      return OnColour(fMessage, reinterpret_cast<HDC>(fWParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      OnMouse(fMessage, fWParam, fLParam);
      return 0;
    case WM_KEYDOWN:
      dlog->DlogRefresh();
      return 0;
    case kDefaultButtonMessage:
      OnDefaultButton();
      return 0;
    default:   // WM_SETFOCUS, WM_ACTIVATEAPP, WM_SETCURSOR and the rest: the system's handling
      return 0;
  }
}

void COS_Dlog_W2K::OnDestroy() {
  // Stored first, while the window, its items and a possible host panel can still be queried.
  if (WantsWindowLocation()) StoreWindowLocation();
  // From here on the outermost LeaveCall returns true, so the controller is deleted when the calls
  // now running have ended.
  mDestroyed = 1;
  for (CB_LLItem* it = mDlog->mItems.GetFirst(); it; it = it->GetNext()) static_cast<COS_DlogItem_Uni*>(it)->Destroy();
  IOS_Application* host = ZFK_GetHostApplication();
  if ((OpenFlags() & kDlogHostPanel) && host && host->GetHostKind() == 3) host->DetachPanel(mResID, 0);
}

void COS_Dlog_W2K::OnSize(int32 fWidth, int32 fHeight) {
  // A change made by Resize is not reported, but the last size is still updated below, so the next
  // change is measured from it. Going from 400 by 300 to 450 by 300 reports 50 and 0.
  if (!mInResize && !(OpenFlags() & kDlogFromParamShowAll)) {
    mDlog->DlogResized(fWidth - mLastWidth, fHeight - mLastHeight, fWidth, fHeight);
    Redraw();
    UpdateWindow(mHwnd);
  }
  mLastWidth = fWidth;
  mLastHeight = fHeight;
}

// Asks the controller first. A refusal leaves the window open with mClosePending set, so the
// cancel command that follows the close box does not close it after all.
void COS_Dlog_W2K::OnClose() {
  mClosePending = 1;
  int32 r = mDlog->WAPCloseRequest();
  if (r == kCloseRefused) return;
  mDlog->WAPClosed(r);
  // Ends a modal loop if one is running, before the window itself is destroyed.
  EndDialog(mHwnd, 0);
  ::DestroyWindow(mHwnd);
}

// The controller may adjust the limits, which are client sizes, while Windows wants outer sizes: a
// minimum of 300 with a frame of 16 becomes 316. A maximum below the minimum is raised to it.
void COS_Dlog_W2K::OnMinMaxInfo(MINMAXINFO* fInfo) {
  int32 minH = mMinHeight, maxH = mMaxHeight, minW = mMinWidth, maxW = mMaxWidth;
  mDlog->WAPGetMinMaxSize(minH, maxH, minW, maxW);
  fInfo->ptMinTrackSize.x = minW + mFrameWidth;
  fInfo->ptMinTrackSize.y = minH + mFrameHeight;
  fInfo->ptMaxTrackSize.x = std::max(maxW, minW) + mFrameWidth;
  fInfo->ptMaxTrackSize.y = std::max(maxH, minH) + mFrameHeight;
}

INT_PTR COS_Dlog_W2K::OnDrawItem(WPARAM fWParam, LPARAM fLParam) {
  const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(fLParam);
  if (COS_DlogItem_Uni* item = mDlog->FindItem(static_cast<int32>(fWParam))) {
    LRESULT r = item->ParentMessage(mHwnd, WM_DRAWITEM, fWParam, fLParam);
    SetWindowLongPtrW(mHwnd, DWLP_MSGRESULT, r);
    return 1;
  }
  // A control that is not one of the dialog's items gets the message sent back to itself, so it
  // can do its own drawing.
  return ::SendMessageW(draw->hwndItem, WM_DRAWITEM, fWParam, fLParam);
}

// The host's colours: edit fields light, the dialog, its buttons and texts dark.
INT_PTR COS_Dlog_W2K::OnColour(UINT fMessage, HDC fDC) {
  // Answering 0 keeps the system's own colours.
  if (!mHostColours) return 0;
  if (fMessage == WM_CTLCOLOREDIT) {
    SetBkColor(fDC, kHostLight);
    return reinterpret_cast<INT_PTR>(mLightBrush);
  }
  // The text background is set as well, otherwise the letters of a label would stand in boxes of
  // another colour on the dark brush.
  if (fMessage == WM_CTLCOLORSTATIC) SetBkColor(fDC, kHostDark);
  return reinterpret_cast<INT_PTR>(mDarkBrush);
}

void COS_Dlog_W2K::OnMouse(UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
  // Shift counts 1 and Control 4, so both together give 5.
  int32 mods = ((fWParam & MK_SHIFT) ? 1 : 0) | ((fWParam & MK_CONTROL) ? 4 : 0);
  // The coordinates are signed: with the mouse captured and 5 pixels left of the window, the low
  // word is 0xFFFB and must be read as -5. The controller gets the vertical value first.
  int32 v = static_cast<int16>(HIWORD(fLParam)), h = static_cast<int16>(LOWORD(fLParam));
  if (fMessage == WM_MOUSEMOVE) {
    mDlog->WAPMouseMove(mods, v, h);
  } else if (fMessage == WM_LBUTTONDOWN) {
    mDlog->WAPMouseDown(mods, v, h);
    mDlog->DlogRefresh();
  } else if (fMessage == WM_LBUTTONUP) {
    mDlog->WAPMouseUp(mods, v, h);
  } else {
    mDlog->WAPDoubleClick(mods, v, h);
  }
}

// Runs from the message InitDialog posts. It acts if the button exists and is not the default yet:
// the dialog is told the new id, and the button is restyled so that it also looks like the
// default.
void COS_Dlog_W2K::OnDefaultButton() {
  HWND button = GetDlgItem(mHwnd, mDefaultButton);
  LRESULT def = ::SendMessageW(mHwnd, DM_GETDEFID, 0, 0);
  // The id is valid only if the high word says that a default button exists.
  int32 current = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : -1;
  if (button && current != mDefaultButton) {
    ::SendMessageW(mHwnd, DM_SETDEFID, static_cast<WPARAM>(mDefaultButton), 0);
    ::SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}
