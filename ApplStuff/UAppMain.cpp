#include "UAppMain.h"

#include "UWinAppMain.h"

CAppMain::CAppMain(HINSTANCE fInst) : COS_ZFKMain(fInst) {}

CAppMain::~CAppMain() {}

int16 CAppMain::Terminate(int32 fMode) {
  COS_ZFKMain::Terminate(fMode);
  return 0;
}

int16 CAppMain::ShowAbout() {
  mDlogMgr.OpenDlog(66, 30012, nullptr);
  return 0;
}

int16 CAppMain::Quit() {
  if (int16 refused = OnQuitRequest()) return refused;
  IOS_Application* host = GetHostApplication(0);
  if (!host) return errNoHostApplication;
  host->QuitApplication(0);
  return 0;
}

int16 CAppMain::OnQuitRequest() { return 0; }

// The export lives beside CAppMain: only a module that derives its application object from it
// (and so supplies CreateMainObject) links this file in.
extern "C" __declspec(dllexport) COS_ZFKMain* CreateApplicationObject(IOS_Application* fHost, intptr_t fLoaderArg,
                                                                      int32) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (app) {
    // A further host of an object that is already running: it joins the host list; the
    // start-up (windowing, message hook, preferences, plug-in modules) is not run twice.
    app->AddHostApplication(fHost);
    return app;
  }
  HINSTANCE instance = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&CreateApplicationObject, &instance);
  CreateMainObject(instance);
  app = ZFK_GetMainApp();
  if (!app) return nullptr;
  app->AddHostApplication(fHost);
  app->SetLoaderArgument(fLoaderArg);
  CWinAppMain::InitWindowing();
  app->InitModule();
  if (app->CountErrors(kZFKErrorKindError) > 0) {
    app->ShowStartupErrors();
    delete app;
    ZFK_SetMainApp(nullptr);
    return nullptr;
  }
  return app;
}
