#include "UZFKMainAccess.h"

// The application object class does not exist in this module yet, so no application object
// can be registered: the shortcuts answer null and the error reports do nothing, as they do
// whenever there is no application object.

static ZFK_TestObjectFactory gTestFactory = nullptr;

ZFK_TestObjectFactory ZFK_SetTestObjectFactory(ZFK_TestObjectFactory factory) {
  ZFK_TestObjectFactory before = gTestFactory;
  gTestFactory = factory;
  return before;
}

void* ZFK_NewObject(int32 type, int32 argument) {
  return gTestFactory ? gTestFactory(type, argument) : nullptr;
}

IOS_Application* ZFK_GetHostApplication() { return nullptr; }

void ZFK_ReportErrorToMain(const char*, int32, int32, int32, const char*, ...) {}

void ZFK_ReportWarningToMain(const char*, int32, int32, int32, const char*, ...) {}
