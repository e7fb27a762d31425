/*
 * Supplies the answers a module gets when its host is one of its own objects. The base class
 * returns fixed neutral values for panel and notification calls, and the two derived classes add
 * object creation, quitting, the main window and version data. The default host keeps its window
 * in one file-level handle, which has to be registered before GetMainWindow can return it. The
 * plug-in host instead depends on the owner it was given for creating objects.
 */
#include "UOS_HostApplication.h"

#include "UOS_ZFKMain.h"
#include "UString.h"

HWND COS_ModuleHostBase::CreatePanel(int32, COS_DlogOwner*, int32) { return nullptr; }
int32 COS_ModuleHostBase::DetachPanel(int32, int32) { return 0; }
int32 COS_ModuleHostBase::ClosePanel(int32, int32) { return 0; }
int32 COS_ModuleHostBase::GetHostKind() { return kHostKindStandalone; }
int32 COS_ModuleHostBase::Reserved6() { return 0; }
int32 COS_ModuleHostBase::ResizePanel(int32, int32, int32) { return 0; }
int32 COS_ModuleHostBase::SetPanelTitle(int32, const char*) { return 0; }
int32 COS_ModuleHostBase::Reserved11(int32, int32) { return 0; }
int32 COS_ModuleHostBase::SetModalState(int16) { return 0; }
// Neither output is written, so the caller's starting values remain.
int32 COS_ModuleHostBase::Notify(int32, int16*, int32*, int32, int32) { return 0; }
int32 COS_ModuleHostBase::GetHostVariant() { return 4; }
HWND COS_ModuleHostBase::GetPanelWindow(int32, int32) { return nullptr; }
IOS_Application* COS_ModuleHostBase::GetOtherHost(int32, int32) { return nullptr; }
int32 COS_ModuleHostBase::GetInterfaceVersion() { return 0; }
int32 COS_ModuleHostBase::CheckIdleCounter() { return 0; }
int32 COS_ModuleHostBase::SetPanelTitleW(int32, IUNI_WStringInterface*) { return 0; }

void* COS_DefaultHostApplication::NewObject(int32, int32) { return nullptr; }

// The main window of a stand-alone program, which registers it once it exists.
static HWND gStandaloneMainWindow = nullptr;

void COS_DefaultHostApplication::SetMainWindow(HWND fWindow) { gStandaloneMainWindow = fWindow; }

int16 COS_DefaultHostApplication::QuitApplication(int32) {
  // The window may already be gone when quitting is requested, so the stored handle is checked
  // first. Clearing it afterwards makes a second quit do nothing and still answer 1.
  if (gStandaloneMainWindow && IsWindow(gStandaloneMainWindow)) DestroyWindow(gStandaloneMainWindow);
  gStandaloneMainWindow = nullptr;
  return 1;
}

HWND COS_DefaultHostApplication::GetMainWindow() { return gStandaloneMainWindow; }

int32 COS_DefaultHostApplication::GetHostSerialNumber(CString* fSerial) {
  if (fSerial) fSerial->Assign("AppDefaultNoVersion");
  return 0;
}

int32 COS_DefaultHostApplication::GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) {
  // Each output is optional, and a null pointer skips just that value.
  if (fHeader) *fHeader = 0x30000;
  if (fInterface) *fInterface = 1004;
  if (fVersionCode) *fVersionCode = 0;
  return 0;
}

void* COS_PluginHostApplication::NewObject(int32 fKind, int32 fArgument) {
  // The owner is null until SetOwner is called, and requests made before then answer null.
  return mOwner ? mOwner->NewObject(fKind, fArgument) : nullptr;
}

int16 COS_PluginHostApplication::QuitApplication(int32) { return 1; }
HWND COS_PluginHostApplication::GetMainWindow() { return nullptr; }
int32 COS_PluginHostApplication::GetHostSerialNumber(CString*) { return 0; }
int32 COS_PluginHostApplication::GetHostVersion(int32*, int32*, int32*) { return 0; }
