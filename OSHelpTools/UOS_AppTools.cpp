// Services that go through the application object: the main window, resources and bitmaps.
#include "UOS_HelpTools.h"
#include "UOS_Handle.h"
#include "UOS_Picture.h"
#include "UOS_ZFKMain.h"
#include "UWinAppMain.h"

#include <cstring>

namespace {
// The last window the host named; it answers when there is no host or the host gives null.
HWND gMainWindow = nullptr;

LPCSTR ResourceType(const char* fType) {
  // RT_BITMAP is a small number cast to a pointer, so passing the text "BITMAP" on would search
  // for a different, named type.
  return (fType && strcmp(fType, "BITMAP") == 0) ? (LPCSTR)RT_BITMAP : fType;
}
}  // namespace

HWND OS_GetOwnForegroundWindow() {
  HWND window = GetForegroundWindow();
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  // With no foreground window process stays 0, which matches no running program's id, so the
  // answer is null.
  return process == GetCurrentProcessId() ? window : nullptr;
}

HWND OS_GetMainWindow() {
  IOS_Application* host = ZFK_GetHostApplication();
  if (host) {
    HWND window = host->GetMainWindow();
    if (window) gMainWindow = window;
  }
  return gMainWindow;
}

int16 OS_LoadResourceData(COS_Handle& fOut, int32 fId, const char* fType, int16 fByLanguage) {
  if (!fType) return 0;
  if (fByLanguage) {
    COS_ZFKMain* app = ZFK_GetMainApp();
    // Language variants sit at offsets from the base id: base 1000 with language 2 loads 1002.
    if (app) fId += app->GetLanguage();
  }
  HMODULE module = CWinAppMain::GetInstance();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(fId), ResourceType(fType));
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return 0;
  return fOut.SetFromBytes(bytes, (int32)SizeofResource(module, found), 0) ? 1 : 0;
}

HANDLE OS_LoadBitmap(int32 fId, const char* fType, int32 fFlags, int32 fArgument) {
  COS_ZFKMain* app = ZFK_GetMainApp();
  HBITMAP bitmap = app ? app->LoadBitmapResource(fId, fType, fFlags, fArgument) : nullptr;
  if (!bitmap && fType && strcmp(fType, "BITMAP") == 0)
    bitmap = LoadBitmapA(CWinAppMain::GetInstance(), MAKEINTRESOURCEA(fId));
  // With flag 2 set the result is a DIB in global memory, not an HBITMAP, so the caller must free
  // it differently.
  if (!bitmap || !(fFlags & 2)) return bitmap;
  HGLOBAL dib = OS_DIBFromBitmap(bitmap, BI_RGB, 0, nullptr);
  DeleteObject(bitmap);
  return dib;
}
