#include "UOS_FileSystem.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <new>

#include "UOS_FSSpec.h"
#include "UOS_ZFKMain.h"
#include "UString.h"

namespace {

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

void ReplaceColons(CString& text) { text.ReplaceAll(0, ":", "\\", 0); }

// Replaces the leading root (5 characters: "\PREF" or "\TEMP") by a folder.
void ReplaceRoot(CString& text, CString folder) {
  CString rest(text.Get() + 5);
  text = folder;
  text.Append(rest.Get());
}

}  // namespace

COS_FileSystem::COS_FileSystem(const char* fPath) : mPath(nullptr), mOwned(1) {
  mPath = new (std::nothrow) CString(fPath ? fPath : "");
  if (ZFK_CheckNewObject(mPath, __FILE__, __LINE__)) {
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    return;
  }
  Resolve();
}

COS_FileSystem::COS_FileSystem(CString* fPath) : mPath(fPath), mOwned(0) {
  if (!mPath) {
    ZFK_SetLastError(errPointerNULL);
    mConstructFailed = 1;
    return;
  }
  Resolve();
}

COS_FileSystem::~COS_FileSystem() {
  if (mOwned) delete mPath;
}

const char* COS_FileSystem::GetText() const { return mPath ? mPath->Get() : ""; }

int16 COS_FileSystem::Resolve() {
  if (!mPath) return 0;
  if (!mPath->Get()) {  // the path's text got no memory
    mConstructFailed = 1;
    return 0;
  }
  CString& text = *mPath;
  COS_ZFKMain* app = ZFK_GetMainApp();
  if (StartsWith(text.Get(), "..")) {
    ReplaceColons(text);
    COS_FSSpec spec(app ? app->GetModuleFolder().Get() : "");
    spec.SetPath(text.Get());
    text = spec.GetPath();
    return 0;
  }
  if (text.GetLength() > 0 && text.GetAt(0) == ':') ReplaceColons(text);
  if (text.GetLength() == 0 || text.GetAt(0) != '\\') return 0;
  if (StartsWith(text.Get(), "\\PREF")) {
    ReplaceRoot(text, app ? app->GetPrefFolder() : CString());
  } else if (StartsWith(text.Get(), "\\TEMP")) {
    ReplaceRoot(text, app ? app->GetTempFolder() : CString());
  } else if (!StartsWith(text.Get(), "\\\\")) {
    CString full;
    if (app) full = app->GetModuleFolder();
    full.Append(text.Get());
    text = full;
  }
  return 0;
}

int16 OS_GetSpecialFolder(CString& fFolder, const char* fToken) {
  fFolder.Clear();
  if (!fToken) return -43;
  int csidl = -1;
  if (!strcmp(fToken, "%SysApplication%")) csidl = CSIDL_PROGRAM_FILES;
  else if (!strcmp(fToken, "%SysUserPreferences%")) csidl = CSIDL_APPDATA;
  else if (!strcmp(fToken, "%SysPreferences%")) csidl = CSIDL_COMMON_APPDATA;
  else if (!strcmp(fToken, "%System%") || !strcmp(fToken, "%SysVolume%")) csidl = CSIDL_SYSTEM;
  char buffer[MAX_PATH + 1];
  if (!strcmp(fToken, "%SysTemporary%")) {
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer) return -43;
    while (length > 0 && buffer[length - 1] == '\\') buffer[--length] = 0;
    fFolder.Assign(buffer);
    return 0;
  }
  if (csidl < 0) return -43;
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return -43;
  if (!strcmp(fToken, "%SysVolume%")) buffer[2] = 0;
  fFolder.Assign(buffer);
  return 0;
}

int16 ZFK_ResolvePath(const char* fPath, CString& fResolved) {
  fResolved.Assign(fPath ? fPath : "");
  COS_FileSystem fs(&fResolved);
  return fs.mConstructFailed ? errConstructFailed : 0;
}
