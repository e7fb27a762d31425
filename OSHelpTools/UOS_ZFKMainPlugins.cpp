// Plug-in modules: every ".XDLL" of the module's plug-in folder is loaded and started with the
// module's plug-in host; one that fails is unloaded again and the others go on.
#include <cstring>

#include "IWIN_FolderScan.h"
#include "IWIN_LibraryLoader.h"
#include "UAppMain.h"
#include "UOS_ObjectTypes.h"
#include "UOS_ZFKMain.h"
#include "UZFKLog.h"

namespace {

const char* const kMethod = "COS_ZFKMain::LoadPlugins";

void LogText(const char* fText, const char* fValue) {
  ZFK_LogText(kLogSrcDefault, __FILE__, __LINE__, fText, fValue);
}

// Only the text after the last dot counts, compared in upper case, so "a.xdll" passes and
// "a.xdll.bak" does not; a path without a dot is refused.
bool HasPluginExtension(const char* fPath) {
  const char* dot = strrchr(fPath, '.');
  if (!dot) return false;
  CString extension(dot);
  extension.ToUpper();
  return extension.Equals(".XDLL") != 0;
}

}  // namespace

// The host kind picks the layout under the module folder: with folder F and module name M, a
// standalone host gives F\M\PlugIns and the other-layout application F\XTensions\M\Plugins.
void COS_ZFKMain::GetPluginFolder(CString& fFolder) {
  const char* folder = mModuleFolder.Get();
  const char* name = GetModuleName();
  switch (GetHostType()) {
    case kHostKindStandalone:
      fFolder.Format("%s%s%s%sPlugIns", folder, "\\", name, "\\");
      break;
    case kHostKindOtherLayoutApp:
      fFolder.Format("%s%sXTensions%s%s%sPlugins", folder, "\\", "\\", name, "\\");
      break;
    default:
      fFolder.Format("%s%sPlug-Ins%sQuenvar%s%s%sPlugins", folder, "\\", "\\", "\\", name, "\\");
      break;
  }
}

// The answer is the code of the last step that set it, not a sum of all modules: a later load that
// succeeds replaces an earlier error with 0.
int16 COS_ZFKMain::LoadPlugins() {
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodEntry, kLogSrcDefault, __FILE__, __LINE__, kMethod, "");
  IWIN_FolderScan* scan = (IWIN_FolderScan*)NewObject(kObjFolderScan, 0);
  // Set before the loop, because each module receives this host as soon as it is created.
  mPluginHost.SetOwner(this);
  int32 result = 0;
  if (!scan) {
    result = errPointerNULL;
  } else {
    CString folder;
    GetPluginFolder(folder);
    LogText("Load from Folder", folder.Get());
    scan->Start(folder.Get(), 0);
    while (scan->Next()) {
      // A null path becomes an empty one, which has no extension and is skipped below.
      CString path(scan->GetPath() ? scan->GetPath() : "");
      if (!HasPluginExtension(path.Get())) {
        LogText("Skip NONE Plugin", path.Get());
        continue;
      }
      IWIN_LibraryLoader* loader = (IWIN_LibraryLoader*)NewObject(kObjLibraryLoader, 0);
      if (!loader) {
        result = errFactoryNoObject;
        break;
      }
      loader->Reset(0);
      LogText("Loading Plugin", path.Get());
      result = loader->Load(path.Get());
      if (ZFK_IsLogOn())
        ZFK_LogInt32(result ? kLogCheckError : kLogValueLine, kLogSrcDefault, __FILE__, __LINE__, "iErr", result);
      // Stays null when the load fails, the entry point is missing or the call answers null, so
      // all three share the clean-up at the loop's end.
      COS_ZFKMain* plugin = nullptr;
      if (result == 0) {
        ZFK_CreateApplicationObjectProc create =
            (ZFK_CreateApplicationObjectProc)(void*)loader->GetProcAddress("CreateApplicationObject");
        ZFK_CheckNullPtr(kLogError, kLogSrcDefault, __FILE__, __LINE__, "(Ptr)funcCall", (void*)create);
        if (create) {
          plugin = create(&mPluginHost, 1, 0);
          ZFK_CheckNullPtr(kLogError, kLogSrcDefault, __FILE__, __LINE__, "appHandler", plugin);
        }
      }
      if (plugin) {
        // The loader is kept with the object because the object's code lives in that library and
        // must stay loaded while it is used.
        mPlugins.push_back(new COS_PluginRecord{plugin, loader});
        continue;
      }
      // Reported, but never fatal: the other plug-in modules go on.
      ErrorLog(kZFKErrorKindWarning, __FILE__, __LINE__, result, errFailed, "Plug-in module not started: %s",
               path.Get());
      loader->Unload();
      loader->Release();
    }
    scan->Release();
  }
  if (ZFK_IsLogOn()) ZFK_Log(kLogMethodLeave, kLogSrcDefault, __FILE__, __LINE__, kMethod, "");
  return (int16)result;
}
