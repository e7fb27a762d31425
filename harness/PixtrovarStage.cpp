/*
 * Finds the staged module on disk and runs it for one test session. Load brings in the library,
 * has its exported function create the application object on the test host, makes that object
 * known to the engine and the host, and then starts it. End takes the same steps back, and the
 * destructor calls it. The stage lock is a member, so it is held for as long as the session object
 * lives.
 */
#include "PixtrovarStage.h"

#include <shlobj.h>

#include "UPixtrovarMain.h"
#include "UZFKLog.h"

// The engine linked into this program runs inside the module's own application object.
int16 CreateMainObject(HINSTANCE) { return 0; }

std::string WinePath(const char* fUnixPath) {
  std::string path = std::string("Z:") + fUnixPath;
  // Wine shows the Unix root as drive Z:, so "/a/b" becomes "Z:\a\b".
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string StageQuenvar() { return WinePath(PIX_STAGE_QUENVAR_DIR); }
std::string StagedModule() { return StageQuenvar() + "\\Pixtrovar.xdll"; }
std::string StagedPluginFolder() { return StageQuenvar() + "\\Pixtrovar\\Plugins"; }

std::string ToolPrefFolder() {
  char appData[MAX_PATH];
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::string(appData) + "\\Quenvar\\InDesignCS3";
}

StageLock::StageLock() : mLock(CreateMutexA(nullptr, FALSE, "Local\\ZfkModuleContract")) {
  // Waits without limit. A process that dies holding the mutex does not block the next one, as
  // Windows then passes ownership on.
  WaitForSingleObject(mLock, INFINITE);
}

StageLock::~StageLock() {
  ReleaseMutex(mLock);
  CloseHandle(mLock);
}

// The module's temporary folder (previews, logs) is this session's own.
ToolSession::ToolSession(int32 fVersionCode) : mHost(kHostKindLayoutApp, fVersionCode) {}

ToolSession::~ToolSession() { End(); }

std::string ToolSession::PrefFile() const { return ToolPrefFolder() + "\\Pixtrovar.prf"; }

CPixtrovarMain* ToolSession::Load(bool fFreshPreferences, int16 fLanguage) {
  if (fFreshPreferences) DeleteFileA(PrefFile().c_str());
  mModule = LoadLibraryA(StagedModule().c_str());
  // This and the later early returns leave mModule as it is; End frees a library that was loaded.
  if (!mModule) return nullptr;
  auto create = (ZFK_CreateApplicationObjectProc)(void*)GetProcAddress(mModule, "CreateApplicationObject");
  COS_ZFKMain* app = create ? create(&mHost, (intptr_t)GetModuleHandleA(nullptr), 0) : nullptr;
  if (!app) return nullptr;
  mApp = static_cast<CPixtrovarMain*>(app);
  // The engine and the host must know the object before Start, which may already call on both.
  ZFK_SetMainApp(mApp);
  mHost.mPictureModule = mApp;
  mApp->SetLanguage(fLanguage, 0);
  mApp->Start(0);
  return mApp;
}

void ToolSession::End() {
  // The object goes before the library, because its code lives there. Cleared pointers make a
  // second End harmless.
  if (mApp) {
    // This program's own log front end holds the module's writer: it goes with the module.
    ZFK_LogRelease();
    ZFK_SetMainApp(nullptr);
    mApp->Terminate(0);  // a layout host: the object deletes itself
    mApp = nullptr;
  }
  mHost.mPictureModule = nullptr;
  if (mModule) FreeLibrary(mModule);
  mModule = nullptr;
}

CB_LLArray* StoredToolNode(CB_LLArray& fTree, const std::string& fPath) {
  if (fTree.ReadFromFile(fPath.c_str()) != 0) return nullptr;
  CB_LLArray* settings = fTree.GetCB_LLArray(kPrefToolSettings);
  return settings ? settings->GetCB_LLArray(CPrefSettings::kToolNode) : nullptr;
}
