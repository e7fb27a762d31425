/*
 * The application object's constructor takes its module name from a global, so TestStartModule
 * sets that before it calls CreateApplicationObject.
 */
#include "TestModuleApp.h"

#include "UAppMain.h"

#include <new>
#include <string>

namespace {

std::string gModuleName;

class CTestModuleApp : public CAppMain {
public:
  explicit CTestModuleApp(HINSTANCE fInst) : CAppMain(fInst) { mModuleName.Assign(gModuleName.c_str()); }
};

}  // namespace

int16 CreateMainObject(HINSTANCE fInstance) {
  // Only success is answered; TestStopModule finds the object again through ZFK_GetMainApp.
  return new (std::nothrow) CTestModuleApp(fInstance) ? 1 : 0;
}

COS_ZFKMain* TestStartModule(IOS_Application* fHost, const char* fModuleName) {
  gModuleName = fModuleName ? fModuleName : "TestModule";
  return CreateApplicationObject(fHost, 0, 0);
}

void TestStopModule() {
  if (COS_ZFKMain* app = ZFK_GetMainApp()) app->Shutdown();
}
