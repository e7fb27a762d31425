/*
 * Builds the application object that tests drive with folders of their choice, and on destruction
 * nulls both the caller's pointer and the process-wide one.
 */
#include "UnitApp.h"

CUnitApp::CUnitApp() : CAppMain(GetModuleHandleA(nullptr)) { mModuleName.Assign("ZfkUnitApp"); }

CUnitApp::~CUnitApp() {}

void CUnitApp::SetFolders(const char* fPref, const char* fTemp, const char* fModule) {
  mPrefFolder.Assign(fPref);
  mTempFolder.Assign(fTemp);
  mModuleFolder.Assign(fModule);
}

void DestroyUnitApp(CUnitApp*& fApp) {
  delete fApp;
  fApp = nullptr;
  ZFK_SetMainApp(nullptr);
}

// This program's own module entry needs the tool's constructor.
int16 CreateMainObject(HINSTANCE) { return new CUnitApp() != nullptr; }
