#pragma once
// CAppMain: the application object a tool derives from. It supplies the defaults of the base's
// operations and adds Quit and OnQuitRequest behind the base's slots. Each module supplies
// CreateMainObject, which constructs its concrete application object; the module's one export,
// CreateApplicationObject, calls it on first use and runs the start-up.
#include "UOS_ZFKMain.h"

class CAppMain : public COS_ZFKMain {
public:
  explicit CAppMain(HINSTANCE fInst);
  ~CAppMain() override;

  int16 Terminate(int32 fMode) override;
  int16 ShowAbout() override;

  // Added behind the base's slots.
  virtual int16 Quit();
  virtual int16 OnQuitRequest();
};

// Supplied by each module: allocates its concrete application object (which registers itself
// as the current one); answers 1 on success, 0 when it could not be made.
int16 CreateMainObject(HINSTANCE fInstance);

// The module's one export: the host (null for none), the loader's instance handle (1 when a
// module loads this one as a plug-in module) and 0. Answers the application object or null.
extern "C" __declspec(dllexport) COS_ZFKMain* CreateApplicationObject(IOS_Application* fHost,
                                                                      intptr_t fLoaderArg, int32 fReserved);
typedef COS_ZFKMain* (*ZFK_CreateApplicationObjectProc)(IOS_Application* fHost, intptr_t fLoaderArg,
                                                        int32 fReserved);
