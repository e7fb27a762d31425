#include "UOS_FSSpec.h"

#include <windows.h>

#include <cstring>

#include "UOS_FileSystem.h"
#include "UOS_ZFKMain.h"

namespace {

// The module file that holds this code: the DLL when the framework is linked into a module.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&ThisModule, &module);
  return module;
}

void EnsureTrailingBackslash(CString& path) {
  int32 length = path.GetLength();
  if (length > 0 && path.GetAt(length - 1) != '\\') path.Append("\\");
}

// The name of the last folder of a folder path ending with a backslash, upper-cased.
CString LastFolderName(const CString& path) {
  CString copy(path);
  int32 length = copy.GetLength();
  if (length > 0 && copy.GetAt(length - 1) == '\\') copy.CutRight(1);
  const char* text = copy.Get();
  const char* slash = strrchr(text, '\\');
  CString name(slash ? slash + 1 : text);
  name.ToUpper();
  return name;
}

bool IsHostPluginFolder(const CString& name, int32 hostKind) {
  CString n(name);
  if (hostKind == kHostKindLayoutApp) return n.Equals("PLUG-INS");
  return n.Equals("XTENSION") || n.Equals("XTENSIONS");
}

}  // namespace

COS_FSSpec::COS_FSSpec() {
  COS_ZFKMain* app = ZFK_GetMainApp();
  IOS_Application* host = app ? app->GetHostApplication(0) : nullptr;
  if (!host) {
    // Without a host the module cannot tell where it is installed.
    if (app)
      app->ErrorLog(kZFKErrorKindError, __FILE__, __LINE__, 0, 29025, "");
    return;
  }
  wchar_t buffer[2048];
  DWORD length = GetModuleFileNameW(ThisModule(), buffer, 2048);
  std::string narrow;
  if (length == 0 || length >= 2048 || !OS_NarrowPath(buffer, narrow)) return;
  mPath.Assign(narrow.c_str());
  StripFileName();
  EnsureTrailingBackslash(mPath);

  int32 kind = host->GetHostKind();
  if (kind != kHostKindOtherLayoutApp && kind != kHostKindLayoutApp) return;
  CString moduleFolder(mPath);
  for (;;) {
    CString name = LastFolderName(mPath);
    if (!GoToParent()) {
      // No host folder above the module: it is not installed inside the host; keep its own folder.
      mPath = moduleFolder;
      return;
    }
    if (IsHostPluginFolder(name, kind)) return;
  }
}

COS_FSSpec::COS_FSSpec(const char* fPath) : mPath(fPath ? fPath : "") {}

COS_FSSpec::~COS_FSSpec() {}

const char* COS_FSSpec::GetText() const { return const_cast<CString&>(mPath).Get(); }

void COS_FSSpec::StripFileName() {
  int32 length = mPath.GetLength();
  if (length > 0 && mPath.GetAt(length - 1) == '\\') mPath.CutRight(1);
  const char* text = mPath.Get();
  const char* slash = strrchr(text, '\\');
  if (!slash) return;
  mPath.CutRight(mPath.GetLength() - (int32)(slash - text) - 1);
}

int16 COS_FSSpec::GoToParent() {
  int32 length = mPath.GetLength();
  if (length > 0 && mPath.GetAt(length - 1) == '\\') {
    mPath.CutRight(1);
    --length;
  }
  int32 slash = -1;
  for (int32 i = length - 1; i >= 1; --i)
    if (mPath.GetAt(i) == '\\') { slash = i; break; }
  if (slash < 1) {
    if (length > 0) mPath.Append("\\");  // the root keeps its backslash: "Z:\", never "Z:"
    return 0;
  }
  mPath.CutRight(length - slash - 1);
  return 1;
}

int16 COS_FSSpec::SetPath(const char* fText) {
  CString text(fText ? fText : "");
  if (text.GetLength() >= 3 && text.GetAt(2) == ':') text.ReplaceAll(0, ":", "\\", 0);
  // Counted first and cut once, so a long run of steps costs linear time.
  int32 steps = 0;
  while (strncmp(text.Get() + 3 * steps, "..\\", 3) == 0) ++steps;
  text.DeleteLeft(3 * steps);
  EnsureTrailingBackslash(mPath);
  for (int32 i = 0; i < steps; ++i)
    if (!GoToParent()) return errPathAboveRoot;
  mPath.Append(text.Get());
  return 0;
}
