/*
 * Keeps one module handle that Load fills, GetProcAddress looks exports up in, and Unload frees
 * and clears.
 */
#include "IWIN_LibraryLoader.h"
#include "UOS_FileSystem.h"
#include "UOS_SystemError.h"

void IWIN_LibraryLoader::Reset(int32) { mModule = nullptr; }

void IWIN_LibraryLoader::Release() { delete this; }

int32 IWIN_LibraryLoader::Load(const char* fPath) {
  mModule = LoadLibraryW(OS_WideText(fPath).c_str());
  return mModule ? 0 : OS_LastSystemErr();
}

int32 IWIN_LibraryLoader::Unload() {
  if (!mModule) return 0;
  BOOL done = FreeLibrary(mModule);
  mModule = nullptr;
  return done;
}

FARPROC IWIN_LibraryLoader::GetProcAddress(const char* fName) {
  // The leading :: picks the Windows function; the bare name would find this method.
  return mModule && fName ? ::GetProcAddress(mModule, fName) : nullptr;
}
