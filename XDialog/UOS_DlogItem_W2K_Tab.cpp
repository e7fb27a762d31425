/*
 * Runs a set of child dialogs as pages, of which one is shown at a time, either behind a tab
 * control or in a plain static used as a page stack. AddPage opens each page hidden and disabled,
 * and a page's position in mPages is also its tab index. SelectPage hides the current page and
 * shows the wanted one; a click on a tab takes the same two steps through notifications. In tab
 * mode the control itself knows the selection, while a stack keeps it in mCurrent. Remembering and
 * comparing values is handed on to every page.
 */
#include "UOS_DlogItem_W2K_Tab.h"
#include <commctrl.h>
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_Dlog_W2K.h"
#include "UB_LLArray.h"
#include "UWString.h"

namespace {

// Open flags a page does not take over from its owning dialog: modal, MDI child, host panel
// and host window.
const int32 kFlagsNotInherited = 0x1460;

void StripClipChildren(HWND fWindow) {
  LONG_PTR style = GetWindowLongPtrW(fWindow, GWL_STYLE);
  SetWindowLongPtrW(fWindow, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CLIPCHILDREN));
}

}  // namespace

COS_DlogItem_W2K_Tab::COS_DlogItem_W2K_Tab(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni_Tab(fDlog, fItemID), mPageStack(0), mCurrent(0), mPrevious(-1), mNextPageWindowID(0),
      mLastAdded(nullptr), mHostPanel(0) {}

int16 COS_DlogItem_W2K_Tab::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                   int32 fHeight) {
  mPageStack = (fFlags2 & kTabPageStack) ? 1 : 0;
  mHostPanel = (mDlog && (mDlog->GetOpenFlags() & kDlogHostPanel)) ? 1 : 0;
  // Children are clipped only when the item is not in a host panel and ClipsChildren agrees; the
  // || is evaluated before the ?: here.
  DWORD style = WS_TABSTOP | (mHostPanel || !COS_Dlog_W2K::ClipsChildren() ? 0 : WS_CLIPCHILDREN);
  DWORD exStyle = WS_EX_CONTROLPARENT;   // keyboard navigation enters the pages
  const char* windowClass = "SysTabControl32";
  if (mPageStack) {
    windowClass = "STATIC";
    if (!(fFlags2 & kTabPageStackNoBorder)) {
      style |= WS_BORDER;
      exStyle |= WS_EX_CLIENTEDGE;
    }
  }
  return CreateControl(exStyle, windowClass, "", style, fTop, fLeft, fWidth, fHeight);
}

void COS_DlogItem_W2K_Tab::LoadContents() {
  COS_DlogRes* res = mDlog ? mDlog->GetDlogRes() : nullptr;
  CB_LLArray* props = res ? res->GetItemList(mItemID) : nullptr;
  COS_DlogMgr* mgr = ZFK_GetDlogMgr();
  if (!props || !mgr) return;
  int32 flags = mDlog->GetOpenFlags() & ~kFlagsNotInherited;
  for (CB_LLItem* it = props->GetFirst(); it; it = it->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(it);
    if (item->GetID() != kTabKeyPage || item->GetType() != kLLType_Array) continue;
    CB_LLArray* entry = static_cast<CB_LLArray*>(item->GetValue()->GetData());
    int32 pageID = entry->GetValue<int32>(kTabKeyPageID, 0);
    if (pageID <= 0) continue;
    // Starts as 1, so a page is added unless a handler of the message changes the value. A refused
    // page leaves no gap: if the second of three is refused, the third gets index 1, so indexes
    // need not match the resource.
    int16 mayShow = 1;
    mgr->SendDlogParams(mDlog, kDlogMsgMayShowPage, 0, &mayShow, reinterpret_cast<void*>(static_cast<intptr_t>(pageID)),
                        nullptr);
    if (mayShow == 1) AddPage(pageID, flags);
  }
  SelectPage(0);
}

int16 COS_DlogItem_W2K_Tab::LoadInitialValue() {
  if (!mPages.empty()) SelectPage(0);
  return 0;
}

void COS_DlogItem_W2K_Tab::Destroy() {
  // The pages are child windows of the item: they go with the dialog's window.
  mPages.clear();
  mLastAdded = nullptr;
}

void COS_DlogItem_W2K_Tab::RememberValue() {
  for (COS_Dlog* page : mPages) page->RememberAllValues();
}

int16 COS_DlogItem_W2K_Tab::ValueChanged() {
  for (COS_Dlog* page : mPages)
    if (page->AnyItemChanged()) return 1;
  return 0;
}

// Measures the first tab, so one must already be inserted. With a client area of 300 by 200 and
// tab.bottom at 21, the page gets 2,23,296,196: 2 pixels below the tabs and 4 short of the right
// and bottom edges.
RECT COS_DlogItem_W2K_Tab::PageRectInTabs() {
  RECT tab = {0, 0, 0, 0}, client = {0, 0, 0, 0};
  SendMessageW(TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  ::GetClientRect(GetWindow(), &client);
  RECT page = {2, tab.bottom + 2, 2 + client.right - 6, tab.bottom + 2 + client.bottom - tab.bottom - 6};
  return page;
}

COS_Dlog* COS_DlogItem_W2K_Tab::AddPage(int32 fPageResID, int32 fOpenFlags) {
  COS_DlogMgr* mgr = ZFK_GetDlogMgr();
  COS_Dlog* page = mgr ? mgr->OpenChildDlog(this, fOpenFlags | kDlogChildPage, fPageResID, nullptr) : nullptr;
  if (!page) return nullptr;
  HWND window = page->GetHwnd();
  // Lets the Tab key go on from the item into the page's own controls.
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  if (mHostPanel) StripClipChildren(window);
  ::ShowWindow(window, SW_HIDE);
  EnableWindow(window, FALSE);
  if (mPageStack) {
    // A stack page gets no tab and is not placed here; it only receives its own child ID, counted
    // from 1.
    SetWindowLongPtrW(window, GWLP_ID, ++mNextPageWindowID);
  } else {
    CWString title(page->GetTitle() ? page->GetTitle() : "");
    TCITEMW tab = {};
    tab.mask = TCIF_TEXT | TCIF_PARAM;
    tab.pszText = const_cast<wchar_t*>(title.Get());
    tab.iImage = -1;
    tab.lParam = reinterpret_cast<LPARAM>(page);
    // Inserting at mPages.size() keeps tab and page indexes equal. The page joins mPages only
    // after this succeeds, so a failure leaves the list as it was.
    if (SendMessageW(TCM_INSERTITEMW, static_cast<WPARAM>(mPages.size()), reinterpret_cast<LPARAM>(&tab)) < 0) {
      // Only the page goes: closing it would close the dialog it belongs to.
      if (COS_Dlog_W2K* pageWindow = page->GetWindowObject()) pageWindow->DestroyWindow(0);
      return nullptr;
    }
    RECT r = PageRectInTabs();
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
  mPages.push_back(page);
  mLastAdded = page;
  return page;
}

int32 COS_DlogItem_W2K_Tab::GetPageCount() { return static_cast<int32>(mPages.size()); }

// The tab control answers -1 when nothing is selected; GetPage turns that into null, and hiding or
// showing then does nothing.
int32 COS_DlogItem_W2K_Tab::GetCurrentPage() {
  return mPageStack ? mCurrent : static_cast<int32>(SendMessageW(TCM_GETCURSEL, 0, 0));
}

COS_Dlog* COS_DlogItem_W2K_Tab::GetPage(int32 fIndex) {
  if (fIndex < 0 || fIndex >= GetPageCount()) return nullptr;
  return mPages[static_cast<size_t>(fIndex)];
}

void COS_DlogItem_W2K_Tab::HidePage(int32 fIndex) {
  COS_Dlog* page = GetPage(fIndex);
  if (!page) return;
  ::ShowWindow(page->GetHwnd(), SW_HIDE);
  // Disabled as well as hidden, so that its controls take no input while another page is up.
  EnableWindow(page->GetHwnd(), FALSE);
}

void COS_DlogItem_W2K_Tab::ShowPage(int32 fIndex) {
  COS_Dlog* page = GetPage(fIndex);
  if (!page) return;
  HWND window = page->GetHwnd();
  HWND focus = GetFocus();
  // Focus moves only if it was already in this dialog, so a page changed by code does not pull the
  // keyboard away from another window. It is read before the page's refresh and notification can
  // change it.
  bool focusInDialog = focus && (focus == GetDlogWindow() || IsChild(GetDlogWindow(), focus));
  ::ShowWindow(window, SW_SHOW);
  page->DlogRefresh();
  page->DlogNotify(kDlogChangePageShown, 0, 0);
  // Has to come before SetFocus, since controls in a disabled window cannot take the keyboard.
  EnableWindow(window, TRUE);
  // The keyboard follows the user into the page just shown.
  if (focusInDialog)
    if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) SetFocus(first);
}

int32 COS_DlogItem_W2K_Tab::SelectPage(int32 fIndex) {
  int32 previous = GetCurrentPage();
  HidePage(previous);
  if (mPageStack) {
    mPrevious = mCurrent;
    mCurrent = fIndex;
  } else {
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so ParentMessage does not run and
    // the pages are switched here.
    previous = static_cast<int32>(SendMessageW(TCM_SETCURSEL, static_cast<WPARAM>(fIndex), 0));
  }
  ShowPage(GetCurrentPage());
  return previous;
}

LRESULT COS_DlogItem_W2K_Tab::ParentMessage(HWND, UINT fMessage, WPARAM, LPARAM fLParam) {
  if (fMessage != WM_NOTIFY || mPageStack) return 0;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(fLParam);
  // The selection is still the old one during TCN_SELCHANGING and already the new one at
  // TCN_SELCHANGE, so the same call names the page to hide and then the page to show.
  if (header->code == TCN_SELCHANGING) HidePage(GetCurrentPage());
  else if (header->code == TCN_SELCHANGE) ShowPage(GetCurrentPage());
  return 0;   // the change may go ahead
}

// Pages grow by the item's change in size and keep their top left corner. From 300 by 200 to 320
// by 190, dw is 20 and dh is -10, so a page of 294 by 173 becomes 314 by 163. The old rectangle
// must be read before the base class sets the new one. Hidden pages are resized too, so they fit
// when shown.
void COS_DlogItem_W2K_Tab::SetRect(RECT fRect, int16 fRepaint) {
  RECT old;
  GetRect(old);
  int32 dw = (fRect.right - fRect.left) - (old.right - old.left);
  int32 dh = (fRect.bottom - fRect.top) - (old.bottom - old.top);
  for (COS_Dlog* page : mPages) {
    RECT r;
    HWND window = page->GetHwnd();
    GetWindowRect(window, &r);
    // GetWindowRect gives screen coordinates, but MoveWindow expects a child's position in its
    // parent's client area.
    MapWindowPoints(nullptr, GetWindow(), reinterpret_cast<POINT*>(&r), 2);
    int32 width = r.right - r.left + dw, height = r.bottom - r.top + dh;
    MoveWindow(window, r.left, r.top, width, height, fRepaint ? TRUE : FALSE);
    page->DlogResized(dw, dh, width, height);
  }
  COS_DlogItem_Uni::SetRect(fRect, fRepaint);
}
