#pragma once
// The Win32 dialog window of a controller: builds an in-memory dialog template from the
// description, creates the dialog modal, modeless, as a page, as an MDI child or inside a
// host panel, runs the one dialog procedure that turns messages into controller events,
// creates the items and remembers each dialog's position in the module preferences.
#include <windows.h>
#include <vector>
#include "UOS_Dlog_Uni.h"
#include "UOS_DropTarget.h"

class COS_Dlog_W2K : public COS_Dlog_Uni {
  friend class COS_Dlog;
  friend class COS_DlogCall;
public:
  COS_Dlog_W2K(int32 fResID, COS_Dlog* fDlog);
  virtual ~COS_Dlog_W2K();

  int16 Open(int32 fResID, int32 fOpenFlags, COS_DlogItem_Uni* fParentItem) override;
  int16 Close() override;
  int16 Show() override;
  int16 Hide() override;
  int16 Redraw() override;
  int32 GetTop() override;
  int32 GetLeft() override;
  int16 MoveTo(int32 fTop, int32 fLeft) override;
  int32 GetWidth() override;
  int32 GetHeight() override;
  int16 Resize(int32 fHeight, int32 fWidth) override;
  int32 GetWidth2() override { return GetWidth(); }
  int32 GetHeight2() override { return GetHeight(); }
  int16 StartTimer(int32 fPeriod, int32 fTimerID) override;
  int16 StopTimer(int16 fTimerID) override;
  int16 SetTitle(const char* fTitle) override;
  int16 SetTitleW(CWString& fTitle) override;
  int16 GetTitle(CString& fTitle) override;
  int16 GetTitleW(CWString& fTitle) override;
  int16 Reserved23() override { return 0; }
  int16 CloseOK() override;
  int16 CloseCancel() override;
  int16 AddSelFrame(COS_Dlog* fDlog, COS_DlogItem_Uni* fItem, int32 fFrameID) override;
  COS_DlogItem_Uni* CreateItem(COS_Dlog* fDlog, int32 fType, int32 fItemID, int32 fTop, int32 fLeft,
                               int32 fWidth, int32 fHeight, const char* fText, int32 fFlags,
                               int32 fFlags2) override;
  int16 DestroyItem(COS_DlogItem_Uni* fItem) override;
  int32 DestroyWindow(int32 fReason) override;
  int16 CenterOnParent(int32 fMode) override;
  virtual int16 CreateFont();

  // Creates the items of the description in ascending id order (1 to 9999).
  int16 CreateItemsFromDescription();
  // Makes the item with this id the dialog's default button once initialisation is over.
  void SetDefaultButton(int32 fItemID) { mDefaultButton = fItemID; }
  HWND GetHwnd() const { return mHwnd; }
  HWND* GetHwndRef() { return &mHwnd; }
  HWND GetFrameWindow() const { return mMdiFrame ? mMdiFrame : mHwnd; }
  const std::vector<uint16>& GetTemplate() const { return mTemplate; }

  // Builds the in-memory template (style, size, title of any length, font) into mTemplate.
  void BuildTemplate(uint32 fStyle, int32 fWidth, int32 fHeight, const char* fTitle, int16 fSmallFont);

  // Whether dialog windows and their tab items clip their children (the default). The
  // installer's framework revision turns it off for all of its dialogs.
  static void SetClipChildren(bool fOn);
  static bool ClipsChildren();

  static INT_PTR CALLBACK DlogProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  // The dialog window's own procedure in front of the dialog class's: a tree list's
  // notifications (a row's insertion or removal, each cell's text and drawing in a paint) are
  // answered here, straight from the list. Through the dialog procedure each cost two calls
  // into Wine's server (the dialog manager clears DWLP_MSGRESULT before every message, and the
  // answer is put there), which wait their turn on a busy machine.
  static LRESULT CALLBACK WindowProc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam);

private:
  void EnterCall() { mNesting++; }
  // Ends a call into the dialog; true when it was the last one after WM_DESTROY: the
  // controller is to be deleted now (and the window's user data marks it finished).
  bool LeaveCall();

  // The steps of Open: the description, the window style of the frame (and the sizes it
  // allows), the parent window with the style it asks for, then the modal or modeless window.
  int16 LoadDescription(int32 fResID, COS_DlogItem_Uni* fParentItem);
  uint32 FrameStyle(int16& fNoCaption);
  int16 ChooseParent(COS_DlogItem_Uni* fParentItem, uint32& fStyle, HWND& fParent);
  HWND PanelWindow();  // the host panel the dialog lives in; null when there is none
  int16 RunModal(HWND fParent);
  int16 CreateModeless(HWND fParent);

  int16 WantsWindowLocation();
  void GetFrameSize(HWND fWindow, int32& fWidth, int32& fHeight);
  void StoreWindowLocation();
  void RememberWindowLocation();
  // One handler per message family.
  INT_PTR HandleMessage(UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  void OnDestroy();
  void OnSize(int32 fWidth, int32 fHeight);
  void OnClose();
  void OnMinMaxInfo(MINMAXINFO* fInfo);
  INT_PTR OnDrawItem(WPARAM fWParam, LPARAM fLParam);
  INT_PTR OnColour(UINT fMessage, HDC fDC);
  void OnMouse(UINT fMessage, WPARAM fWParam, LPARAM fLParam);
  void OnDefaultButton();
  void InitDialog();
  void HandleCommand(WPARAM fWParam, LPARAM fLParam);
  INT_PTR HandleNotify(WPARAM fWParam, NMHDR* fHeader);
  // A tree list's notification answered by the list; false when fHeader is none of them.
  bool AnswerTreeList(WPARAM fWParam, NMHDR* fHeader, LRESULT& fAnswer);
  int32 OpenFlags() const;
  HWND ParentOfDialog();
  // Keeps the window of the frame (or the dialog) inside the screen at top, left.
  void PlaceInsideScreen(int32 fTop, int32 fLeft);

  HWND mHwnd;
  COS_Dlog* mDlog;
  int32 mResID;
  HFONT mFont;
  int16 mDestroyed;
  int32 mNesting;
  HWND mMdiFrame;
  std::vector<uint16> mTemplate;  // sized to fit the title, however long
  int32 mDefaultButton;
  COS_DropTarget mDropTarget;
  HBRUSH mDarkBrush;
  HBRUSH mLightBrush;
  int32 mMinWidth, mMinHeight, mMaxWidth, mMaxHeight;
  int32 mLastWidth, mLastHeight;
  int32 mFrameWidth, mFrameHeight;
  int16 mClosePending;
  int16 mHostColours;
  int16 mInResize;
  int16 mInTick;
};

// One call into a dialog from outside its own code: a message, an event, a drop, a list's
// loop. A dialog whose window is destroyed during calls is deleted when the outermost call
// ends, never under code that still runs in it. End (or the end of the scope) ends the call
// and answers whether the controller was deleted: then nothing of the dialog may be touched.
class COS_DlogCall {
public:
  explicit COS_DlogCall(COS_Dlog* fDlog);  // a dialog without window object: nothing is counted
  ~COS_DlogCall() { End(); }
  COS_DlogCall(const COS_DlogCall&) = delete;
  COS_DlogCall& operator=(const COS_DlogCall&) = delete;

  bool End();

private:
  COS_Dlog* mDlog;
  COS_Dlog_W2K* mWindow;  // null once ended
};
