#pragma once
// The two host objects a module makes for itself: the default host of a module started
// without one (stand-alone), and the plug-in host that a module hands to its plug-in modules,
// which forwards their object requests to its owner's factory. Both answer host kind 1.
#include "IOS_Application.h"

class COS_ZFKMain;

// Shared answers of the module's own hosts: no panels, no reserved services.
class COS_ModuleHostBase : public IOS_Application {
public:
  HWND CreatePanel(int32 fOpenFlags, COS_DlogOwner* fOwner, int32 fReserved) override;
  int32 DetachPanel(int32 fResID, int32 fReserved) override;
  int32 ClosePanel(int32 fResID, int32 fReserved) override;
  int32 GetHostKind() override;
  int32 Reserved6() override;
  int32 ResizePanel(int32 fResID, int32 fWidth, int32 fHeight) override;
  int32 SetPanelTitle(int32 fResID, const char* fTitle) override;
  int32 Reserved11(int32 fArg1, int32 fArg2) override;
  int32 SetModalState(int16 fOn) override;
  int32 Notify(int32 fCode, int16* fOut16, int32* fOut32, int32 fReserved1, int32 fReserved2) override;
  int32 GetHostVariant() override;
  HWND GetPanelWindow(int32 fResID, int32 fReserved) override;
  IOS_Application* GetOtherHost(int32 fProductNo, int32 fReserved) override;
  int32 GetInterfaceVersion() override;
  int32 CheckIdleCounter() override;
  int32 SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) override;
};

// The host of a module started without one.
class COS_DefaultHostApplication : public COS_ModuleHostBase {
public:
  static void SetMainWindow(HWND fWindow);  // a stand-alone program's main window
  void* NewObject(int32 fKind, int32 fArgument) override;                 // null
  int16 QuitApplication(int32 fReserved) override;                         // destroys the main window, 1
  HWND GetMainWindow() override;                                           // the cached main window
  int32 GetHostSerialNumber(CString* fSerial) override;                    // "AppDefaultNoVersion"
  int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) override; // 0x30000, 1004, 0
};

// The host handed to plug-in modules.
class COS_PluginHostApplication : public COS_ModuleHostBase {
public:
  COS_PluginHostApplication() : mOwner(nullptr) {}
  void SetOwner(COS_ZFKMain* fOwner) { mOwner = fOwner; }
  COS_ZFKMain* GetOwner() const { return mOwner; }

  void* NewObject(int32 fKind, int32 fArgument) override;                  // the owner's factory
  int16 QuitApplication(int32 fReserved) override;                          // 1
  HWND GetMainWindow() override;                                            // 0
  int32 GetHostSerialNumber(CString* fSerial) override;                     // nothing
  int32 GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) override; // outputs untouched

private:
  COS_ZFKMain* mOwner;
};
