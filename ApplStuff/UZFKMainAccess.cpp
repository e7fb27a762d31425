#include "UZFKMainAccess.h"

#include "UOS_ZFKMain.h"

// Everything here goes through the current application object of this module file; without
// one the shortcuts answer null and the error reports do nothing.

static ZFK_TestObjectFactory gTestFactory = nullptr;

ZFK_TestObjectFactory ZFK_SetTestObjectFactory(ZFK_TestObjectFactory factory) {
  ZFK_TestObjectFactory before = gTestFactory;
  gTestFactory = factory;
  return before;
}

void* ZFK_NewObject(int32 type, int32 argument) {
  if (COS_ZFKMain* app = ZFK_GetMainApp()) return app->NewObject(type, argument);
  return gTestFactory ? gTestFactory(type, argument) : nullptr;
}

IOS_Application* ZFK_GetHostApplication() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? app->GetHostApplication(0) : nullptr;
}

static void ReportToMain(int32 kind, const char* file, int32 line, int32 osErr, int32 zfkErr, const char* format,
                         va_list args) {
  if (COS_ZFKMain* app = ZFK_GetMainApp()) app->ErrorLogV(kind, file, line, osErr, zfkErr, format, args);
}

void ZFK_ReportErrorToMain(const char* file, int32 line, int32 osErr, int32 zfkErr, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportToMain(kZFKErrorKindError, file, line, osErr, zfkErr, format, args);
  va_end(args);
}

void ZFK_ReportWarningToMain(const char* file, int32 line, int32 osErr, int32 zfkErr, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportToMain(kZFKErrorKindWarning, file, line, osErr, zfkErr, format, args);
  va_end(args);
}
