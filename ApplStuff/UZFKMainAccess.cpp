/*
 * Gives framework code free functions for creating objects, reporting errors, showing dialogs and
 * reading settings without holding the application object. The functions that need that object
 * look it up again on each call and keep no copy, so one created or deleted between two calls is
 * noticed. The instance handle, tree resources and the raw text of string lists are available
 * without it. The only state kept here is the replaceable test factory.
 */
#include "UZFKMainAccess.h"

#include "UB_LLArray.h"
#include "UOS_DlogMgr.h"
#include "UOS_DlogRes.h"
#include "UOS_ZFKMain.h"
#include "UStringTools.h"
#include "UWinAppMain.h"
#include "UZFKMainLink.h"

// Everything here goes through the current application object of this module file; without
// one the shortcuts answer null and the error reports do nothing.

static ZFK_TestObjectFactory gTestFactory = nullptr;

// Passing the returned pointer back in a second call restores the earlier factory.
ZFK_TestObjectFactory ZFK_SetTestObjectFactory(ZFK_TestObjectFactory factory) {
  ZFK_TestObjectFactory before = gTestFactory;
  gTestFactory = factory;
  return before;
}

// Once an application object exists its answer is final: a null from it is returned as it is and
// the test factory is not tried.
void* ZFK_NewObject(int32 type, int32 argument) {
  if (COS_ZFKMain* app = ZFK_GetMainApp()) return app->NewObject(type, argument);
  return gTestFactory ? gTestFactory(type, argument) : nullptr;
}

IOS_Application* ZFK_GetHostApplication() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? app->GetHostApplication(0) : nullptr;
}

// Takes a started va_list because a variadic function cannot pass on its own "..."; each caller
// keeps its va_start and va_end paired, even when nothing is logged.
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

// ---- the core's door up (UZFKMainLink.h) ------------------------------------------------------

namespace {
const int32 kAskTextDialogID = 30001;
const int32 kModalOpenFlags = 66;
}  // namespace

HINSTANCE ZFK_MainInstance() { return CWinAppMain::GetInstance(); }

int16 ZFK_MainLoadTree(CB_LLArray& fTree, int32 fResID, const char* fType) {
  return ZFK_LoadTreeResource(fTree, fResID, fType);
}

// The application adjusts the text only after both the table load and the lookup succeed; without
// an application object the table's text is returned unadjusted.
ZFKErr ZFK_MainListString(CString& fTarget, int32 fListID, int32 fIndex) {
  CErrGuard guard;
  COS_StrRes table;
  if (guard.SetErr(table.LoadFromResource(fListID))) return guard.iErr;
  if (guard.SetErr(table.GetString(fIndex, fTarget, 1))) return guard.iErr;  // 1: the current language
  if (COS_ZFKMain* app = ZFK_GetMainApp()) app->AdjustListString(&fTarget);
  return guard.iErr;
}

// The dialog gets the address of the local result, so the answer stays 0 if no dialog was opened
// or nothing was stored there.
int16 ZFK_MainAskText(ZFK_AskTextRecord* fRecord, const char* fPrompt, const char* fLabel) {
  int16 result = 0;
  if (COS_ZFKMain* app = ZFK_GetMainApp())
    app->GetDlogMgr().OpenDlog(kModalOpenFlags, kAskTextDialogID, fRecord, fRecord->mText, &fRecord->mOption, fPrompt,
                               fLabel, &result, (void*)nullptr);
  return result;
}

int32 ZFK_MainAlert(int32 fKind, const char* fText) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? app->GetDlogMgr().Alert(fKind, fText, "Message") : 0;
}

const char* ZFK_MainModuleName() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app ? app->GetModuleName() : nullptr;
}

int16 ZFK_MainTraceLogOn() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  return app && app->IsTraceLogOn();
}

const char* ZFK_MainHostFolder() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  // A missing application object counts as kind 0, which matches no case and gives null, while
  // kind 3 gives ":Plug-Ins:".
  switch (app ? app->GetHostType() : 0) {
    case kHostKindStandalone: return ":";
    case kHostKindOtherLayoutApp: return ":XTension:";
    case kHostKindLayoutApp: return ":Plug-Ins:";
    default: return nullptr;
  }
}

void ZFK_MainDumpPreferences(CFile* fTo) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (!app || !app->GetPrefTree()) return;
  // Database logins stay out of the trace log: the dump shows a copy without them.
  CB_LLArray copy(*app->GetPrefTree());
  if (copy.GetCB_LLArray(kPrefDBLogins)) {
    // The delete has to come first, since the placeholder goes in under the same key.
    copy.DeleteItems(kPrefDBLogins);
    copy.AddCString(kPrefDBLogins, "(database logins not shown)");
  }
  copy.Dump(fTo);
}
