#pragma once
// The UI test kit: a host and an application object for dialog tests, and helpers that drive
// real dialogs by window messages (click, type, choose, close), answer a modal dialog from a
// timer while its loop runs, and save a screenshot of the test display as PNG.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "IOS_Application.h"
#include "UAppMain.h"
#include "UIShot.h"

// The type of an operation's second argument (so the host below follows the interface header).
template <class T> struct UISecondArg;
template <class R, class C, class A, class B> struct UISecondArg<R (C::*)(A, B)> { typedef B type; };

// Makes the windows of the test display unmanaged (no window manager runs there), before the
// program's first window; the test host does it.
void UIPrepareDisplay();

// The host of a dialog test: a visible main window; counts the modal states opened and closed.
class UITestHost : public IOS_Application {
public:
  UITestHost();
  ~UITestHost() override;

  void* NewObject(int32, int32) override { return nullptr; }
  HWND CreatePanel(int32 fOpenFlags, COS_DlogOwner* fOwner, int32 fReserved) override;
  int32 DetachPanel(int32, int32) override { return 0; }
  int32 ClosePanel(int32 fResID, int32) override {
    mClosedPanel = fResID;
    return 0;
  }
  int16 QuitApplication(int32) override { return 0; }
  int32 GetHostKind() override { return kHostKindStandalone; }
  int32 Reserved6() override { return 0; }
  int32 ResizePanel(int32, int32, int32) override { return 0; }
  HWND GetMainWindow() override { return mMainWindow; }
  int32 SetPanelTitle(int32, const char* fTitle) override {
    mPanelTitle = fTitle ? fTitle : "";
    return 0;
  }
  int32 GetHostSerialNumber(CString* fSerial) override;
  int32 Reserved11(int32, int32) override { return 0; }
  int32 SetModalState(int16 fOn) override;
  int32 Notify(int32, int16*, int32*, int32, int32) override { return 0; }
  int32 GetHostVariant() override { return 0; }
  HWND GetPanelWindow(int32, int32) override { return nullptr; }
  IOS_Application* GetOtherHost(int32, int32) override { return nullptr; }
  int32 GetInterfaceVersion() override { return 1004; }
  int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) override;
  int32 CheckIdleCounter() override { return 0; }
  int32 SetPanelTitleW(int32, UISecondArg<decltype(&IOS_Application::SetPanelTitleW)>::type) override { return 0; }

  int32 ModalDepth() const { return mModalDepth; }
  int32 ModalOpened() const { return mModalOpened; }

  // The panel: a child of the main window that a dialog opened with the panel flag lives in.
  HWND mPanel = nullptr;
  COS_DlogOwner* mPanelOwner = nullptr;
  std::string mPanelTitle;
  int32 mClosedPanel = 0;
  // What the host tells of itself (version code 0: a host of no known kind).
  int32 mHeader = 0;
  int32 mInterface = 1004;
  int32 mVersionCode = 0;
  std::string mSerial;

private:
  HWND mMainWindow;
  int32 mModalDepth;
  int32 mModalOpened;
};

// The application object of a dialog test program: windowing set up, the test host as host 0,
// an empty preference tree (never written), and a hook that supplies controllers.
class UITestApp : public CAppMain {
public:
  explicit UITestApp(int16 fLanguage = 1);
  ~UITestApp() override;
  COS_Dlog* NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) override;
  // The hook first; the framework's factory for what it does not make.
  void* NewObject(int32 fType, int32 fArgument) override;
  int32 GetAboutPictureID() override { return mAboutPictureID; }
  int32 GetAboutVideoID() override { return mAboutVideoID; }
  int16 HideUpdateButton() override { return mHideUpdate; }
  HANDLE LoadResourceByName(const char* fName, const char* fType) override {
    return mLoadResource ? mLoadResource(fName, fType) : nullptr;
  }
  void SetDevID(int32 fDevID) { mDevID = fDevID; }
  void SetModuleName(const char* fName) { mModuleName.Assign(fName); }

  UITestHost& Host() { return mHost; }
  std::function<COS_Dlog*(COS_Dlog*, int32, int32, COS_Dlog_Paras*)> mMakeDialog;
  // Makes objects before the framework's factory does; kNoObject stands for "no such object".
  std::function<void*(int32, int32)> mMakeObject;
  static void* const kNoObject;
  std::function<HANDLE(const char*, const char*)> mLoadResource;   // the named resources
  int32 mAboutPictureID = 0;
  int32 mAboutVideoID = 0;
  int16 mHideUpdate = 0;

private:
  UITestHost mHost;
};

// The window of the oldest open dialog with that resource id; null when none is open.
HWND UIDialogWindow(int32 fResID);
HWND UIItem(HWND fDialog, int32 fItemID);
void UIClick(HWND fDialog, int32 fItemID);                           // BM_CLICK
void UIType(HWND fDialog, int32 fItemID, const wchar_t* fText);      // as typing: the text and its EN_UPDATE
void UIChoosePopup(HWND fDialog, int32 fItemID, int32 fIndex);       // a selection change of the user
void UIChooseRow(HWND fDialog, int32 fItemID, int32 fRow, bool fDoubleClick);
void UICloseBox(HWND fDialog);                                       // the window's close box
std::string UIText(HWND fDialog, int32 fItemID);                     // the item's text, system code page
std::wstring UITextW(HWND fDialog, int32 fItemID);
bool UIVisible(HWND fDialog, int32 fItemID);
// The header titles of a report list that do not fit their columns (a column too narrow shows
// its title cut to "St..."), each with its width and the width its title needs.
std::vector<std::wstring> UICutColumnTitles(HWND fList);
// Presses Enter as a user does: once the focus is in the dialog (brought to the front when another
// program's window holds it; the test fails when it does not come within the bound), to the
// focused control, through the dialog's own loop.
void UIPressEnter(HWND fDialog, int32 fFocusWithinMs = 5000);
// The texts of a window's children, each followed by a line end.
std::string UIChildTexts(HWND fWindow);
// Ends every dialog this thread shows (through its own close first), so the modal loops return.
void UIEndDialogs();
// Runs the action once the dialog with that resource id is open and shown, from a thread timer
// (so also inside a modal dialog's own loop). Both waits are bounded by the time-out: when the
// window has not come by then, or is still shown that long after the action ran, the test fails
// at once, naming the dialog's id (or the window's title) and what the display showed (also
// saved as screenshots/unanswered_<what>.png), and every dialog the thread shows is ended, so a
// modal loop waiting for the answer returns.
using UIPlan = UINT_PTR;  // a planned answer that is still waiting, to forget when it is not needed
UIPlan UIWhenOpen(int32 fResID, std::function<void(HWND)> fAction, int32 fTimeoutMs = 20000);
// The same for any window the finder names (a control an in-place editor makes, for example).
UIPlan UIWhen(std::function<HWND()> fFind, std::function<void(HWND)> fAction, int32 fTimeoutMs = 20000);
// The same for a dialog box of this program with that title (a message box, for example);
// test programs running side by side show boxes of the same titles.
UIPlan UIWhenWindow(const wchar_t* fTitle, std::function<void(HWND)> fAction, int32 fTimeoutMs = 20000);
// Drops the planned answers still waiting, for a test that checks that a window stays away: it
// plans an answer for the window anyway (so one that comes is answered, not left waiting),
// acts, and then forgets the plan. An answer that has run still sees its window close.
void UIForgetPlans();
// Drops one planned answer if it is still waiting (one that has run or gone is no matter).
void UIForgetPlan(UIPlan fPlan);

// Registers the recording program as the prefix's handler of http, https and mailto
// addresses and of PDF documents while it lives (the previous handlers come back afterwards),
// so addresses and documents the code under test hands to the system's browser, mail program
// or document viewer are recorded, not opened.
class UIAddressRecorder {
public:
  UIAddressRecorder();
  ~UIAddressRecorder();
  // The addresses received so far, waiting up to the time-out for at least fCount of them.
  std::vector<std::string> Wait(size_t fCount, int32 fTimeoutMs = 10000);

private:
  std::wstring mLog;
  std::vector<std::pair<std::wstring, std::wstring>> mPrevious;   // registry key, its old default value
};
