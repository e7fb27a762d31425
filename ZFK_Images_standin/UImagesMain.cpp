// The image module's application object: a plug-in module that answers the engine (type 32)
// and leaves every other type to the framework's factory.
#include "UAppMain.h"
#include "UImageEngine.h"
#include "UOS_ObjectTypes.h"

#include <new>

namespace {

// Key of this module's preferences in its owner's tree (the tool's own id is 33).
const int32 kImagesDevID = 32;

class CImagesMain : public CAppMain {
public:
  explicit CImagesMain(HINSTANCE fInstance) : CAppMain(fInstance) { mDevID = kImagesDevID; }

  void* NewObject(int32 fType, int32 fArgument) override {
    if (fType == kObjImageEngine) return &ImageEngineOfModule();
    return CAppMain::NewObject(fType, fArgument);
  }
};

}  // namespace

int16 CreateMainObject(HINSTANCE fInstance) {
  CImagesMain* app = new (std::nothrow) CImagesMain(fInstance);
  return app ? 1 : 0;
}
