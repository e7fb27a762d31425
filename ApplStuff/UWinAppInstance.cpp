// The module's instance handle, kept apart from the windowing code so that every part of the
// framework can ask for it.
#include "UWinAppMain.h"

namespace {
HINSTANCE gInstance = nullptr;
}

HINSTANCE CWinAppMain::GetInstance() {
  if (gInstance) return gInstance;
  // Without a module entry (the framework linked into a program) it is the file holding this code.
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&gInstance), &self);
  return self;
}

void CWinAppMain::SetInstance(HINSTANCE fInstance) { gInstance = fInstance; }
