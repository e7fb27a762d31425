#pragma once
// The host object of the layout program (IOS_Application): the one object through which the
// application module Pixtrovar.xdll reaches the program. It loads the module from the
// plug-in's folder, keeps the application object the module answers, and stands between the
// two: the module asks it for host objects, panels, the main window, versions and modal
// state; the plug-in's services call the application object through it. It owns the embedded
// host menu and the panels; one instance per process, reached through Instance().
#include <windows.h>

#include <string>

#include "CInMenu.h"
#include "CInPanels.h"
#include "IOS_Application.h"
#include "UOS_ZFKMain.h"
#include "sdk/IDFile.h"
#include "sdk/Session.h"

class IIdleTask;
class IUNI_ModuleHooks;

class CIndesignMain : public IOS_Application {
public:
  CIndesignMain();
  ~CIndesignMain() override;
  static CIndesignMain* Instance();

  void* NewObject(int32 fKind, int32 fArgument) override;
  HWND CreatePanel(int32 fOpenFlags, COS_DlogOwner* fOwner, int32 fReserved) override;
  int32 DetachPanel(int32 fResID, int32 fReserved) override;
  int32 ClosePanel(int32 fResID, int32 fReserved) override;
  int16 QuitApplication(int32 fReserved) override;
  int32 GetHostKind() override { return kHostKindLayoutApp; }
  int32 Reserved6() override { return 0; }
  int32 ResizePanel(int32 fResID, int32 fWidth, int32 fHeight) override;
  HWND GetMainWindow() override;
  int32 SetPanelTitle(int32 fResID, const char* fTitle) override;
  int32 GetHostSerialNumber(CString* fSerial) override;
  int32 Reserved11(int32, int32) override { return 0; }
  int32 SetModalState(int16 fOn) override;
  int32 Notify(int32 fCode, int16* fOut16, int32* fOut32, int32 fReserved1, int32 fReserved2) override;
  int32 GetHostVariant() override { return 4; }
  HWND GetPanelWindow(int32 fResID, int32 fReserved) override;
  IOS_Application* GetOtherHost(int32 fProductNo, int32 fReserved) override;
  int32 GetInterfaceVersion() override { return 0x30000; }
  int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) override;
  int32 CheckIdleCounter() override;
  int32 SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) override;

  // For the plug-in's services.
  int16 LoadApplication(const IDFile& fResourceFile);  // always 1
  void UnloadApplication();
  void StartApplication();
  int16 SendInterfaceLanguage();
  void UpdateActionStates(ActionStateList* fList);
  int16 DoMenuAction(ActionID fAction);
  int16 OfferHostAction(ActionID fAction);
  int16 RunPreviousComponent(ActionID fAction);
  void ShutdownHostSide();

  COS_ZFKMain* GetApplicationObject() const { return mApp; }
  // Hands the application object to a caller that runs its life itself (a test driver).
  COS_ZFKMain* TakeApplicationObject() {
    COS_ZFKMain* app = mApp;
    mApp = nullptr;
    return app;
  }
  IUNI_ModuleHooks* GetModuleHooks() const { return mHooks; }  // null when the module gave none
  CInMenu& Menu() { return mMenu; }
  CInPanels& Panels() { return mPanels; }
  int32 ModalCount() const { return mModalCount; }
  // The path a document had before it was saved under another, kept for the one signal after.
  void RememberDocumentPath(const char* fPath) { mRememberedPath = fPath ? fPath : ""; mHasRememberedPath = true; }
  // The remembered path, once: the signal after the next save-as must not see this one.
  bool TakeRememberedDocumentPath(std::string& fPath) {
    fPath = mRememberedPath;
    bool had = mHasRememberedPath;
    mRememberedPath.clear();
    mHasRememberedPath = false;
    return had;
  }
  void CountIdleRun() { --mIdleCounter; }
  int32 IdleCounter() const { return mIdleCounter; }

private:
  void ReleaseModuleHooks();
  bool InstallIdleTask();
  void RemoveIdleTask();

  COS_ZFKMain* mApp = nullptr;
  HMODULE mModule = nullptr;
  CInMenu mMenu;
  CInPanels mPanels;
  IUNI_ModuleHooks* mHooks = nullptr;
  IIdleTask* mIdleTask = nullptr;  // installed, a reference held until host-side shutdown
  int32 mIdleCounter = 0;
  int32 mLastIdleCounter = 0;
  AcquireModalDialogState* mModalState = nullptr;
  int32 mModalCount = 0;
  bool mHostSideShutDown = false;
  std::string mRememberedPath;
  bool mHasRememberedPath = false;
};

// Drop state shared with the text pre-process and the layout helpers.
extern int16 gDropArmed;
extern int16 gDropHappened;
extern POINT gDropPoint;  // the cursor (screen) when the armed drop was recorded
