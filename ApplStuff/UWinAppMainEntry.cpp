// The module entry point: keeps the instance handle, and removes the message hook when the
// module file is unloaded. A module that brings its own entry point links without this one.
#include "UWinAppMain.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE fInstance, DWORD fReason, LPVOID) {
  if (fReason == DLL_PROCESS_ATTACH) CWinAppMain::SetInstance(fInstance);
  else if (fReason == DLL_PROCESS_DETACH) CWinAppMain::UnhookMessages();
  return TRUE;
}
