/*
 * Declares a dialog item that shows a web page, together with the COM objects the embedded control
 * calls back. The nested structs hold no state except a pointer to the item, and their IUnknown
 * calls all end in the item's SiteQuery, SiteAddRef and SiteRelease. Only a few callbacks do real
 * work, those that report the window, the rectangles and the host flags; the others return a fixed
 * answer. Create has to succeed before Navigate or Print can do anything.
 */
#pragma once
// The browser item (type 14): the system's WebBrowser control embedded in place, with the
// item as its minimal OLE container. The site objects (client site, in-place site, in-place
// frame, storage, document-host handler) are members of the item and share its state; the
// control's references to them are counted, but nothing is freed through them. The item owns
// one reference each to the control's OLE object and its browser interface.
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include "UOS_DlogItem_Uni.h"

// flags2 of the browser item.
enum { kBrowserNoScrollBars = 0x1, kBrowserKeepBorder = 0x2 };

// The control keeps pointers into this object, so the item must stay at its address and outlive
// the control's use of it. Create may be called again; it lets go of the earlier control first.
class COS_DlogItem_W2K_Browser : public COS_DlogItem_Uni {
public:
  COS_DlogItem_W2K_Browser(COS_Dlog* fDlog, int32 fItemID);
  ~COS_DlogItem_W2K_Browser() override;

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  // Navigates to the item's text from the dialog resource and returns 0 whether or not that
  // worked.
  int16 LoadInitialValue() override;
  // Closes the control and forgets its window; the item itself remains and OLE stays started until
  // the destructor.
  void Destroy() override;

  // 0 when the control was sent to the local file (an empty path navigates nowhere, harmless);
  // -1 for a path that forms no file-system item or without browser.
  virtual int16 Navigate(const char* fPath);   // 34
  // Prints the shown page on the default printer without asking; 29002 without browser.
  virtual int16 Print();                       // 35

  int32 GetHostFlags() const { return mHostFlags; }
  // Turns 1 only when Create has got as far as the browser interface, and 0 again after Destroy.
  int16 HasBrowser() const { return mBrowser ? 1 : 0; }
  // References the control holds on the site objects now, and all taken and given back.
  int32 SiteReferences() const { return mAddRefs - mReleases; }
  // This total and the next one only grow during the item's life, even across a second Create.
  int32 SiteAddRefs() const { return mAddRefs; }
  int32 SiteReleases() const { return mReleases; }
  // The pointer is handed out without counting a reference and is valid as long as the item.
  IOleClientSite* GetClientSite() { return &mClientSite; }

private:
  // Gives back the browser interface and the OLE object without closing the control; Destroy does
  // the closing.
  void ReleaseControl();
  HRESULT SiteQuery(REFIID fIID, void** fOut);
  // The count is the difference of two running totals: after three AddRefs and one Release the
  // next AddRef returns 3. Reaching 0 deletes nothing, because the site objects are members of the
  // item.
  ULONG SiteAddRef() { return static_cast<ULONG>(++mAddRefs - mReleases); }
  ULONG SiteRelease() { return static_cast<ULONG>(mAddRefs - ++mReleases); }

// Gives each site struct its IUnknown methods and its link to the item. The link starts out null
// and the methods use it unchecked, so the item's constructor has to fill it in for every struct
// that expands this macro.
#define ZFK_SITE_UNKNOWN                                                                               \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override { return mItem->SiteQuery(fIID, fOut); } \
  ULONG STDMETHODCALLTYPE AddRef() override { return mItem->SiteAddRef(); }                          \
  ULONG STDMETHODCALLTYPE Release() override { return mItem->SiteRelease(); }                        \
  COS_DlogItem_W2K_Browser* mItem = nullptr;

  // The control's first contact with its container, passed to OleCreate and again when the control
  // is shown. It offers no moniker, no saving and no container to enumerate.
  struct ClientSite : IOleClientSite {
    ZFK_SITE_UNKNOWN
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** fOut) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  };
  // The frame the control receives from GetWindowContext. It lends no border space and no menus,
  // so the control has no room for toolbars of its own around the dialog.
  struct InPlaceFrame : IOleInPlaceFrame {
    ZFK_SITE_UNKNOWN
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* fOut) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    // Accepted and ignored, as are the menu, status text and modeless calls: the control may
    // report these, but the dialog shows nothing of them.
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
    // The control's keystrokes are not matched against frame accelerators, in line with the empty
    // table from GetWindowContext.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return E_NOTIMPL; }
  };
  // Lets the control become active inside the dialog window and tells it where.
  struct InPlaceSite : IOleInPlaceSite {
    ZFK_SITE_UNKNOWN
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* fOut) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
    // S_OK is the permission to activate in place; S_FALSE would refuse it and the control would
    // not get its window inside the dialog.
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** fFrame, IOleInPlaceUIWindow** fDoc, LPRECT fPos,
                                               LPRECT fClip, LPOLEINPLACEFRAMEINFO fInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    // The activation and deactivation notices are accepted without any change to the item's state.
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    // A position the control asks for is acknowledged but not applied; mPlace keeps the rectangle
    // from Create.
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }
  };
  // OleCreate demands a storage for the new object, and this one satisfies it without keeping
  // data. Opening or creating streams and storages is declined, so the control can't persist
  // anything here.
  struct Storage : IStorage {
    ZFK_SITE_UNKNOWN
    HRESULT STDMETHODCALLTYPE CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenStream(LPCOLESTR, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenStorage(LPCOLESTR, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
      return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DestroyElement(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RenameElement(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override {
      return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return S_OK; }   // nothing is saved
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  };
  // Found by the control through SiteQuery on the client site. Its one real answer is GetHostInfo;
  // the methods returning E_NOTIMPL leave the control to its default behaviour.
  struct HostHandler : IDocHostUIHandler {
    ZFK_SITE_UNKNOWN
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* fInfo) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
      return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
    // No object is offered to scripts, so window.external leads to nothing in the program.
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }
  };
#undef ZFK_SITE_UNKNOWN

  // These five are handed to OLE by address and are not allocated separately. They are destroyed
  // after the destructor's body, which has released the control by then.
  ClientSite mClientSite;
  InPlaceSite mInPlaceSite;
  InPlaceFrame mFrame;
  Storage mStorage;
  HostHandler mHandler;
  // Holds the DOCHOSTUIFLAG bits worked out in Create, not the item's own flags2 values.
  int32 mHostFlags;
  // The dialog's window, which the control gets as parent and as frame; the control's own window
  // is in mHwnd.
  HWND mFrameWindow;
  // In client coordinates of mFrameWindow, with right and bottom computed as left plus width and
  // top plus height.
  RECT mPlace;
  // Null before Create and after ReleaseControl. It can be set while mBrowser is null, when Create
  // failed between the two.
  IOleObject* mOleObject;
  IWebBrowser2* mBrowser;
  // 1 once OleInitialize has succeeded here; it decides whether the destructor must balance that
  // call.
  int16 mOleStarted;
  int32 mAddRefs;
  int32 mReleases;
};
