/*
 * Embeds the WebBrowser control in a dialog window and answers the calls it makes back to its
 * container. Create starts OLE, creates the control with the item's site and storage objects, and
 * shows it, which makes the control ask those objects for the window, the rectangle and the host
 * flags. Those values therefore have to be stored before the control is created. Navigate and
 * Print work through the browser interface fetched at the end of Create and fail while there is
 * none. Destroy closes the control; the destructor only releases it and then ends OLE.
 */
#include "UOS_DlogItem_W2K_Browser.h"
#include "UOS_Dlog.h"
#include "UOS_DlogRes.h"
#include "UOS_DlogItem_W2K_Ole.h"
#include "UString.h"

namespace {

// The document-host flags: no 3-D border, no scroll bars.
const DWORD kHostNo3DBorder = 0x4;
const DWORD kHostNoScroll = 0x8;

const CLSID kCLSID_WebBrowser = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};
const IID kIID_WebBrowser2 = {0xd30c1661, 0xcdaf, 0x11d0, {0x8a, 0x3e, 0x00, 0xc0, 0x4f, 0xc9, 0xe2, 0x6e}};
const IID kIID_DocHostUIHandler = {0xbd3f23c0, 0xd43e, 0x11cf, {0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a}};

// Navigate2 takes its optional arguments as VARIANT pointers; a VT_I4 zero gives no flags and no
// target, post data or headers.
VARIANT IntegerZero() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 0;
  return v;
}

}  // namespace

COS_DlogItem_W2K_Browser::COS_DlogItem_W2K_Browser(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mHostFlags(0), mFrameWindow(nullptr), mPlace{0, 0, 0, 0},
      mOleObject(nullptr), mBrowser(nullptr), mOleStarted(0), mAddRefs(0), mReleases(0) {
  // The site objects reach the item's state only through this pointer, so it is set before OLE can
  // see them.
  mClientSite.mItem = mInPlaceSite.mItem = mFrame.mItem = mStorage.mItem = mHandler.mItem = this;
}

// The interfaces must be released while OLE is still running on this thread.
COS_DlogItem_W2K_Browser::~COS_DlogItem_W2K_Browser() {
  ReleaseControl();
  if (mOleStarted) OleUninitialize();
}

// Clearing the pointers makes a second call harmless, as when Destroy is followed by the
// destructor.
void COS_DlogItem_W2K_Browser::ReleaseControl() {
  if (mBrowser) mBrowser->Release();
  mBrowser = nullptr;
  if (mOleObject) mOleObject->Release();
  mOleObject = nullptr;
}

// Answers for the client site, the in-place site and the document host alike, so the control can
// get from one to the others. IUnknown gives the client site whichever object was asked, as COM
// identity requires. A pointer handed out is counted.
HRESULT COS_DlogItem_W2K_Browser::SiteQuery(REFIID fIID, void** fOut) {
  if (!fOut) return E_POINTER;
  *fOut = nullptr;
  if (fIID == IID_IUnknown || fIID == IID_IOleClientSite) *fOut = static_cast<IOleClientSite*>(&mClientSite);
  else if (fIID == IID_IOleInPlaceSite) *fOut = static_cast<IOleInPlaceSite*>(&mInPlaceSite);
  else if (fIID == kIID_DocHostUIHandler) *fOut = static_cast<IDocHostUIHandler*>(&mHandler);
  else return E_NOINTERFACE;
  SiteAddRef();
  return S_OK;
}

HRESULT COS_DlogItem_W2K_Browser::ClientSite::GetContainer(IOleContainer** fOut) {
  if (fOut) *fOut = nullptr;
  return E_NOINTERFACE;
}

HRESULT COS_DlogItem_W2K_Browser::InPlaceFrame::GetWindow(HWND* fOut) {
  if (!fOut) return E_POINTER;
  *fOut = mItem->mFrameWindow;
  return S_OK;
}

HRESULT COS_DlogItem_W2K_Browser::InPlaceSite::GetWindow(HWND* fOut) {
  if (!fOut) return E_POINTER;
  *fOut = mItem->mFrameWindow;
  return S_OK;
}

// The frame goes out as a counted reference that the control has to release. Position and clip are
// the same rectangle, so the item's whole area is visible; no accelerators are offered.
HRESULT COS_DlogItem_W2K_Browser::InPlaceSite::GetWindowContext(IOleInPlaceFrame** fFrame, IOleInPlaceUIWindow** fDoc,
                                                                LPRECT fPos, LPRECT fClip,
                                                                LPOLEINPLACEFRAMEINFO fInfo) {
  if (fFrame) {
    *fFrame = &mItem->mFrame;
    mItem->SiteAddRef();
  }
  if (fDoc) *fDoc = nullptr;
  if (fPos) *fPos = mItem->mPlace;
  if (fClip) *fClip = mItem->mPlace;
  if (fInfo) {
    fInfo->fMDIApp = FALSE;
    fInfo->hwndFrame = mItem->mFrameWindow;
    fInfo->haccel = nullptr;
    fInfo->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT COS_DlogItem_W2K_Browser::HostHandler::GetHostInfo(DOCHOSTUIINFO* fInfo) {
  if (!fInfo) return E_POINTER;
  fInfo->cbSize = sizeof(DOCHOSTUIINFO);   // the 64-bit size, not the 32-bit 20
  // The host's flags are added to what the structure already holds.
  fInfo->dwFlags |= static_cast<DWORD>(mItem->mHostFlags);
  return S_OK;
}

int16 COS_DlogItem_W2K_Browser::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                       int32 fHeight) {
  // With fFlags2 0 the result is 0x4; with both bits set it is 0x8.
  mHostFlags = ((fFlags2 & kBrowserKeepBorder) ? 0 : kHostNo3DBorder) | ((fFlags2 & kBrowserNoScrollBars) ? kHostNoScroll : 0);
  mFrameWindow = GetDlogWindow();
  ReleaseControl();
  // OLE is started once per item, however often Create runs, to match the single OleUninitialize
  // in the destructor.
  if (!mOleStarted && SUCCEEDED(OleInitialize(nullptr))) mOleStarted = 1;
  // Top 10, left 20, width 300 and height 200 give left 20, top 10, right 320, bottom 210.
  mPlace = {fLeft, fTop, fLeft + fWidth, fTop + fHeight};
  IOleClientSite* site = &mClientSite;
  if (FAILED(OleCreate(kCLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr, site, &mStorage,
                       reinterpret_cast<void**>(&mOleObject))) || !mOleObject)
    return -1;
  mOleObject->SetHostNames(L"Web Host", L"Web View");
  OleSetContainedObject(mOleObject, TRUE);
  if (FAILED(mOleObject->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, mFrameWindow, &mPlace))) return -1;
  if (FAILED(mOleObject->QueryInterface(kIID_WebBrowser2, reinterpret_cast<void**>(&mBrowser))) || !mBrowser)
    return -1;
  IOleInPlaceObject* inPlace = nullptr;
  if (FAILED(mOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) || !inPlace)
    return -1;
  HWND window = nullptr;
  inPlace->GetWindow(&window);
  if (window) {
    // The control makes its own window, so the item's id is put on it afterwards; a lookup by id
    // in the dialog can then find it.
    SetWindowLongPtrW(window, GWLP_ID, mItemID);
    inPlace->SetObjectRects(&mPlace, &mPlace);
    mHwnd = window;
  }
  inPlace->Release();
  return window ? 0 : -1;
}

int16 COS_DlogItem_W2K_Browser::LoadInitialValue() {
  CString text;
  if (COS_DlogRes* res = mDlog ? mDlog->GetDlogRes() : nullptr) res->GetItemText(mItemID, text, 1);
  Navigate(text.Get());
  return 0;
}

// The result covers the path and the presence of a browser, not whether the page loads: what
// Navigate2 returns isn't passed on.
int16 COS_DlogItem_W2K_Browser::Navigate(const char* fPath) {
  if (ZFK_CheckItemPath(fPath)) return -1;
  if (!mBrowser) return -1;
  std::wstring wide = ZFK_WidePath(fPath);
  VARIANT url;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocString(wide.c_str());
  VARIANT flags = IntegerZero(), target = IntegerZero(), post = IntegerZero(), headers = IntegerZero();
  mBrowser->Navigate2(&url, &flags, &target, &post, &headers);
  // Frees the string from SysAllocString; the integer arguments own nothing.
  VariantClear(&url);
  return 0;
}

int16 COS_DlogItem_W2K_Browser::Print() {
  if (!mBrowser) return errPointerNULL;
  HRESULT hr = mBrowser->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
  // A failure returns the low 16 bits of the HRESULT, so E_FAIL, 0x80004005, becomes 16389.
  return SUCCEEDED(hr) ? 0 : static_cast<int16>(hr & 0xFFFF);
}

// The control is closed without saving while its interface is still held; only then are the
// references given up.
void COS_DlogItem_W2K_Browser::Destroy() {
  if (mOleObject) mOleObject->Close(OLECLOSE_NOSAVE);
  ReleaseControl();
  mHwnd = nullptr;
}
