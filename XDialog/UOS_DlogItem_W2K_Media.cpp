/*
 * Plays video in a dialog through the system's media player control and draws a small strip
 * animation driven by a timer. For a video, Create makes the item window, hosts the player in a
 * child of it and connects an event receiver; Open then hands over a path, and Play, Pause and
 * Stop go to the player's controls interface. A first-frame request sets a flag that the receiver
 * shares by pointer: on the next playing event the receiver clears it and posts a message, which
 * WindowMessage turns into Stop. The animation needs no player: each timer tick paints one frame
 * and moves to the next.
 */
#include "UOS_DlogItem_W2K_Media.h"
#include <ocidl.h>
#include <wmp.h>
#include "UOS_DlogItem_W2K_Ole.h"
#include "UOS_SystemError.h"
#include "UOS_Scoped.h"
#include "UWinAppMain.h"

namespace {

// The media player control and its interfaces; the import libraries lack some of these.
const wchar_t kPlayerClass[] = L"{6BF52A52-394A-11d3-B153-00C04F79FAA6}";
const IID kIID_Player = {0x6bf52a4f, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};
const IID kIID_PlayerEvents = {0x19a6627b, 0xda9e, 0x47c1, {0xbb, 0x23, 0x00, 0xb5, 0xe6, 0x68, 0x23, 0x6a}};
const IID kIID_OcxEvents = {0x6bf52a51, 0x394a, 0x11d3, {0xb1, 0x53, 0x00, 0xc0, 0x4f, 0x79, 0xfa, 0xa6}};
const DISPID kPlayStateChange = 5101;
const long kStatePlaying = 3;
// Stopping from inside the player's own "playing" event is not safe: it is posted.
const UINT kDeferredStop = WM_APP + 17;

const int32 kStripID = 30005;
const int32 kStripFrames = 8;
const UINT_PTR kFrameTimer = 10;
const UINT kFramePeriod = 100;

typedef HRESULT(WINAPI* AxCreateControl)(LPCOLESTR, HWND, IStream*, IUnknown**);
typedef HRESULT(WINAPI* AxGetControl)(HWND, IUnknown**);

// The control-hosting library, loaded once for the process (hosted controls may outlive a
// dialog by a message or two, so it stays loaded). It hosts a control in any window it is
// given, so its own window class is not needed (this system's registration of it fails).
struct AxLibrary {
  AxCreateControl create = nullptr;
  AxGetControl get = nullptr;
  bool ready = false;
  AxLibrary() {
    HMODULE atl = LoadLibraryW(L"atl.dll");
    if (!atl) return;
    create = reinterpret_cast<AxCreateControl>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxCreateControl")));
    get = reinterpret_cast<AxGetControl>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    // Both entry points are needed, one to create the control and one to fetch its interface; if
    // either is absent, CreatePlayer gives up with -1.
    ready = create && get;
  }
};

// The local static is built on the first call, so the library is not loaded before a video item
// creates its player.
AxLibrary& Ax() {
  static AxLibrary library;
  return library;
}

// Clearing the pointer makes a second call do nothing, and the null test lets the destructor run
// after a CreatePlayer that stopped halfway.
template <class T> void ReleaseAndClear(T*& fInterface) {
  if (fInterface) fInterface->Release();
  fInterface = nullptr;
}

}  // namespace

// The player's event receiver: a reference-counted dispatch object that outlives the item
// when the player holds on to it; the item detaches it first.
class COS_VideoEvents : public IDispatch {
public:
  // The count starts at 1 for the item that creates the object; the player adds references of its
  // own when it connects.
  COS_VideoEvents(int16* fStopAtStart, HWND fItemWindow) : mRefs(1), mStopAtStart(fStopAtStart), mWindow(fItemWindow) {}
  // The pointer leads into the item, so this has to run before the item is gone; a late event then
  // finds null and does nothing.
  void Detach() { mStopAtStart = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID fIID, void** fOut) override {
    if (!fOut) return E_POINTER;
    *fOut = nullptr;
    // Advise asks the receiver for the interface of the connection point in use. Both event
    // interfaces are accepted because CreatePlayer may connect to either one; the events
    // themselves arrive through Invoke.
    if (fIID == IID_IUnknown || fIID == IID_IDispatch || fIID == kIID_OcxEvents || fIID == kIID_PlayerEvents) {
      *fOut = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is kept in a local because mRefs may no longer exist once the object has deleted
    // itself.
    LONG left = InterlockedDecrement(&mRefs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* fCount) override {
    if (fCount) *fCount = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID fID, REFIID, LCID, WORD, DISPPARAMS* fParams, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (!fParams) return E_POINTER;
    if (fParams->cNamedArgs) return DISP_E_NONAMEDARGS;
    if (fID != kPlayStateChange) return DISP_E_MEMBERNOTFOUND;
    if (fParams->cArgs < 1) return S_OK;
    VARIANT state;
    VariantInit(&state);
    if (FAILED(VariantChangeType(&state, &fParams->rgvarg[0], 0, VT_I4))) return S_OK;
    // The flag is cleared before the message is posted, so one request causes one stop; a later
    // Play runs on undisturbed.
    if (state.lVal == kStatePlaying && mStopAtStart && *mStopAtStart == 1) {
      *mStopAtStart = 0;
      PostMessageW(mWindow, kDeferredStop, 0, 0);
    }
    return S_OK;
  }

private:
  // Private, so that Release is the only way to destroy the object; a local variable or a delete
  // from outside does not compile.
  virtual ~COS_VideoEvents() {}
  LONG mRefs;
  int16* mStopAtStart;
  HWND mWindow;
};

// Video

COS_DlogItem_W2K_Video::COS_DlogItem_W2K_Video(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mHostWindow(nullptr), mHost(nullptr), mPlayer(nullptr), mControls(nullptr),
      mSettings(nullptr), mEvents(nullptr), mCookie(0), mSink(nullptr), mStopAtStart(0) {}

// Events are cut off first, so that closing the player cannot call back into a half-destroyed
// item. The player is closed while its window still exists, and the host reference goes last.
COS_DlogItem_W2K_Video::~COS_DlogItem_W2K_Video() {
  if (mEvents) {
    mEvents->Unadvise(mCookie);
    ReleaseAndClear(mEvents);
  }
  if (mSink) {
    mSink->Detach();
    ReleaseAndClear(mSink);
  }
  ReleaseAndClear(mSettings);
  ReleaseAndClear(mControls);
  if (mPlayer) mPlayer->close();
  ReleaseAndClear(mPlayer);
  // A child window is destroyed together with its parent, so it may already be gone when the item
  // is deleted.
  if (mHostWindow && IsWindow(mHostWindow)) DestroyWindow(mHostWindow);
  ReleaseAndClear(mHost);
}

int16 COS_DlogItem_W2K_Video::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                     int32 fHeight) {
  DWORD exStyle = (fFlags2 & kVideoClientEdge) ? WS_EX_CLIENTEDGE : 0;
  if (CreateControl(exStyle, "STATIC", "", SS_OWNERDRAW, fTop, fLeft, fWidth, fHeight)) return -1;
  // Subclassing comes before the player, so the posted stop and size changes can reach
  // WindowMessage as soon as events may arrive.
  Subclass();
  return CreatePlayer(fWidth, fHeight);
}

// Goes from the host window to the control, the player interface, its controls, the events and the
// settings. A failing step returns -1 and leaves what was obtained so far in the members, where
// the destructor releases it.
int16 COS_DlogItem_W2K_Video::CreatePlayer(int32 fWidth, int32 fHeight) {
  AxLibrary& ax = Ax();
  if (!ax.ready) return -1;
  RECT client = {0, 0, fWidth, fHeight};
  ::GetClientRect(mHwnd, &client);
  mHostWindow = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                0, 0, client.right, client.bottom, mHwnd, nullptr, CWinAppMain::GetInstance(), nullptr);
  if (!mHostWindow || FAILED(ax.create(kPlayerClass, mHostWindow, nullptr, &mHost))) return -1;
  CCom<IUnknown> control;
  if (FAILED(ax.get(mHostWindow, &control)) || !control) return -1;
  HRESULT hr = control->QueryInterface(kIID_Player, reinterpret_cast<void**>(&mPlayer));
  if (FAILED(hr) || !mPlayer || FAILED(mPlayer->get_controls(&mControls)) || !mControls) return -1;

  // The receiver gets the address of mStopAtStart, not its value: Open sets the flag later, and
  // both sides work on the same variable.
  mSink = new (std::nothrow) COS_VideoEvents(&mStopAtStart, mHwnd);
  CCom<IConnectionPointContainer> points;
  if (!mSink || FAILED(mPlayer->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))))
    return -1;
  // This player may offer only the control's own event interface.
  if (FAILED(points->FindConnectionPoint(kIID_PlayerEvents, &mEvents)))
    points->FindConnectionPoint(kIID_OcxEvents, &mEvents);
  if (!mEvents || FAILED(mEvents->Advise(mSink, &mCookie))) return -1;

  if (FAILED(mPlayer->get_settings(&mSettings)) || !mSettings) return -1;
  ApplyOptions(mFlags2, 1);
  return 0;
}

void COS_DlogItem_W2K_Video::ApplyOptions(int32 fFlags, int16 fWithUIMode) {
  // The user-interface mode and the play count are missing from some players: they then
  // play with their own defaults.
  if (fWithUIMode) {
    BSTR mode = SysAllocString((fFlags & kVideoFullUI) ? L"full" : L"none");
    mPlayer->put_uiMode(mode);
    SysFreeString(mode);
  }
  mSettings->put_autoStart((fFlags & kVideoAutoStart) ? VARIANT_TRUE : VARIANT_FALSE);
  if (fFlags & kVideoLoop) mSettings->put_playCount(kVideoLoopCount);
}

int16 COS_DlogItem_W2K_Video::Open(const char* fPath, int32 fFlags) {
  if (ZFK_CheckItemPath(fPath)) return -1;
  if (!mPlayer) return -1;
  int32 flags = mFlags2;
  if (fFlags != kVideoOptionsOfItem) {
    flags = fFlags;
    ApplyOptions(flags, 0);
  }
  std::wstring wide = ZFK_WidePath(fPath);
  BSTR url = SysAllocString(wide.c_str());
  // The string is an input argument and stays owned here, so it is freed whether or not the player
  // takes it.
  HRESULT hr = mPlayer->put_URL(url);
  SysFreeString(url);
  if (SUCCEEDED(hr)) mPath.Assign(fPath);
  if (SUCCEEDED(hr) && (flags & kVideoFirstFrame)) {
    // Set before Play, since the playing event may come while that call is still running. The
    // result of Play is dropped; the answer tells only whether the file was taken.
    mStopAtStart = 1;
    Play();
  }
  return OS_ErrFromHResult(hr);
}

// Without a controls interface nothing happens and the answer is 0, the same as for success. Pause
// and Stop do likewise.
int16 COS_DlogItem_W2K_Video::Play() { return mControls ? OS_ErrFromHResult(mControls->play()) : 0; }
int16 COS_DlogItem_W2K_Video::Pause() { return mControls ? OS_ErrFromHResult(mControls->pause()) : 0; }
int16 COS_DlogItem_W2K_Video::Stop() { return mControls ? OS_ErrFromHResult(mControls->stop()) : 0; }

int16 COS_DlogItem_W2K_Video::HasMedia() {
  double position = 0;
  // Compared with S_OK rather than tested with SUCCEEDED, so a success code such as S_FALSE counts
  // as no media.
  return (mControls && mControls->get_currentPosition(&position) == S_OK) ? 1 : 0;
}

IDispatch* COS_DlogItem_W2K_Video::GetEventSink() { return mSink; }

int32 COS_DlogItem_W2K_Video::WindowMessage(HWND fWindow, UINT fMessage, WPARAM, LPARAM, LRESULT* fResult) {
  *fResult = 0;
  if (fMessage == kDeferredStop) {
    Stop();
    return 1;
  }
  // The host window follows the item's client area. The answer stays 0, unlike for the posted
  // stop, so the message is not claimed as handled.
  if (fMessage == WM_SIZE && mHostWindow) {
    RECT client;
    ::GetClientRect(fWindow, &client);
    MoveWindow(mHostWindow, 0, 0, client.right, client.bottom, TRUE);
  }
  return 0;
}

// Animation

COS_DlogItem_W2K_Animation::COS_DlogItem_W2K_Animation(COS_Dlog* fDlog, int32 fItemID)
    : COS_DlogItem_Uni(fDlog, fItemID), mTimer(0), mFrame(0), mFrameCount(kStripFrames), mFrameWidth(0),
      mFrameHeight(0), mStrip(nullptr) {}

COS_DlogItem_W2K_Animation::~COS_DlogItem_W2K_Animation() {
  StopTimer();
  if (mStrip) DeleteObject(mStrip);
}

int16 COS_DlogItem_W2K_Animation::Create(const char*, int32, int32, int32 fTop, int32 fLeft, int32, int32) {
  mStrip = static_cast<HBITMAP>(
      LoadImageA(CWinAppMain::GetInstance(), MAKEINTRESOURCEA(kStripID), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info = {};
  if (mStrip && GetObjectW(mStrip, sizeof info, &info)) {
    // The frames lie side by side: a strip 128 pixels wide gives 128 / 8 = 16 per frame. Without a
    // bitmap both sizes stay 0 and the control is created with no area.
    mFrameWidth = info.bmWidth / mFrameCount;
    mFrameHeight = info.bmHeight;
  }
  // The strip decides the size, whatever the description says.
  if (CreateControl(0, "STATIC", "", SS_OWNERDRAW, fTop, fLeft, mFrameWidth, mFrameHeight)) return -1;
  Subclass();
  if (!(mFlags & kItemHidden)) StartTimer();
  return 0;
}

void COS_DlogItem_W2K_Animation::StartTimer() {
  // mTimer doubles as the running mark: a repeated start does nothing, and a failed SetTimer
  // leaves it 0 so that a later Show can try again.
  if (mTimer || !mHwnd) return;
  if (SetTimer(mHwnd, kFrameTimer, kFramePeriod, nullptr)) mTimer = static_cast<int32>(kFrameTimer);
}

void COS_DlogItem_W2K_Animation::StopTimer() {
  if (!mTimer) return;
  if (mHwnd && IsWindow(mHwnd)) KillTimer(mHwnd, kFrameTimer);
  mTimer = 0;
}

void COS_DlogItem_W2K_Animation::Show(int16 fShow) {
  COS_DlogItem_Uni::Show(fShow);
  if (fShow) StartTimer();
  else StopTimer();
}

void COS_DlogItem_W2K_Animation::Paint(HWND fWindow) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(fWindow, &ps);
  RECT client;
  ::GetClientRect(fWindow, &client);
  // The background is filled first because the copy below leaves out the white pixels of the
  // strip.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (mStrip && mFrameWidth > 0 && mFrameHeight > 0) {
    CMemoryDC source(dc);
    CSelectObject selected(source.Get(), mStrip);
    // With 16-pixel frames, frame 3 starts at x = 3 * 16 = 48. The frame is stretched when the
    // client area has another size.
    GdiTransparentBlt(dc, 0, 0, client.right, client.bottom, source.Get(), mFrame * mFrameWidth, 0,
                      mFrameWidth, mFrameHeight, RGB(255, 255, 255));
  }
  EndPaint(fWindow, &ps);
}

void COS_DlogItem_W2K_Animation::Step() {
  InvalidateRect(mHwnd, nullptr, FALSE);
  // Paints at once, before mFrame moves on; with InvalidateRect alone, the later WM_PAINT would
  // already show the next frame.
  UpdateWindow(mHwnd);
  // Wraps at the end of the strip: after frame 7, (7 + 1) % 8 gives 0.
  mFrame = (mFrame + 1) % mFrameCount;
}

int32 COS_DlogItem_W2K_Animation::WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM,
                                                LRESULT* fResult) {
  *fResult = 0;
  if (fMessage == WM_PAINT) {
    Paint(fWindow);
    return 1;
  }
  if (fMessage == WM_TIMER && fWParam == kFrameTimer) {
    Step();
    return 1;
  }
  return 0;
}
