#pragma once
// The program's window: an MDI frame with one child per open document, its menu bar built
// live from the menu manager, and the program's side of the runtime (IHostShell): alerts,
// quitting, menu changes. One frame per process.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/HostRuntime.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"

// A layout window over a document of the runtime.
struct OpenDocument {
  int32_t mHandle;  // from 1 upward, never reused
  std::wstring mPath;
  IDataBase* mDataBase;
  HWND mWindow;
  const LhdDocument& File() const { return *DocumentUtils::FileOf(mDataBase); }
};

class Frame : public IHostShell {
public:
  bool Create(bool fUnattended);
  HWND Window() const { return mFrame; }
  HWND Client() const { return mClient; }

  HWND MainWindow() override { return mFrame; }
  int16_t Alert(const PMString& fText, const std::vector<PMString>& fButtons, bool fWarning) override;
  void Quit() override;
  void MenusChanged() override { mMenusDirty = true; }
  void SelectionChanged() override;
  void ShowDocument(IDataBase* fDoc) override;
  void DocumentClosing(IDataBase* fDoc) override;
  HWND ViewOf(IDataBase* fDoc) override;

  // Documents; false with the error (also alerted) when one does not open or save.
  bool OpenDocumentFile(const std::wstring& fPath, std::string& fError);
  bool SaveFront(const std::wstring& fPathOrEmpty, std::string& fError);
  bool SaveAll(std::string& fError);
  bool CloseFront();
  void CloseAll();
  OpenDocument* Front();
  bool Activate(const std::wstring& fName, std::string& fError);
  // The front layout window's view as it draws itself, written as a PNG; false with the error.
  // At a zoom (percent, 0: the window's own) the whole view at that zoom, whatever the window shows.
  bool ScreenshotFront(const std::wstring& fPath, int fZoomPercent, std::string& fError);

  // The menu bar as the user sees it: command id of an item given as "Plug-ins:Show".
  void RebuildMenusIfNeeded();
  int CommandOfPath(const std::wstring& fPath);
  HMENU TopMenu(const std::wstring& fLabel);
  // A key that is an action's shortcut runs the action's menu command; true when it was one.
  bool TranslateShortcut(MSG* fMsg);

  // The answer to the next alert of an unattended run, and the last alert's text.
  int16_t mNextAnswer = 1;
  std::string mLastAlert;

private:
  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK DocProc(HWND, UINT, WPARAM, LPARAM);
  void BuildMenus();
  void UpdatePopup(HMENU fMenu);
  bool Save(OpenDocument& fDoc, const std::wstring& fPath, std::string& fError);
  void PaintDocument(const OpenDocument& fDoc, HDC fDC, double fScale);  // fScale: pixels per point
  // Where the view draws the document's frames, in the order of the file (front last).
  static std::vector<std::pair<UID, RECT>> FrameRects(const LhdDocument& fDoc, double fScale);
  // A click selects the frontmost frame under the mouse; a click beside every frame deselects.
  static void ClickAt(HWND fWindow, POINT fAt);

  HWND mFrame = nullptr;
  HWND mClient = nullptr;
  bool mUnattended = false;
  bool mMenusDirty = true;
  std::vector<ActionID> mCommands;  // command id - kFirstCommand -> action
  std::map<std::wstring, int> mCommandOfPath;
  HACCEL mAccelerators = nullptr;
  std::vector<std::unique_ptr<OpenDocument>> mDocuments;
  int32_t mNextHandle = 1;
};

extern Frame gFrame;
