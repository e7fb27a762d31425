#pragma once
// An application object living inside a test program, for tests of framework functions that
// reach the object factory or the application object. Its host is the given one, or the
// stand-alone default host;
// fMake, when set, answers factory types before the built-in factory (return null to pass).
// A test program using it defines CreateMainObject (the module export's hook), unused here.
#include <functional>

#include "UAppMain.h"
#include "UOS_ZFKMain.h"

class TestAppObject : public CAppMain {
public:
  explicit TestAppObject(IOS_Application* fHost = nullptr) : CAppMain(GetModuleHandleW(nullptr)) {
    SetWritePrefsOnDelete(0);
    AddHostApplication(fHost);
  }
  ~TestAppObject() override { ZFK_SetMainApp(nullptr); }

  void* NewObject(int32 fType, int32 fArgument) override {
    if (fMake)
      if (void* made = fMake(fType)) return made;
    return CAppMain::NewObject(fType, fArgument);
  }

  std::function<void*(int32)> fMake;
};
