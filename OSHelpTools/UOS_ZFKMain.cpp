/*
 * Runs the life of a module's application object: start-up, host list, object factory, shortcuts
 * and teardown, with plain default answers for operations a derived module may override. The
 * constructor sets defaults and registers the object. InitModule then finds the folders, starts
 * logging if wanted, reads the preferences and loads the plug-in modules, in that order; it needs
 * a host in the list beforehand, because folder names depend on it. Host type and image engine are
 * cached in file-level variables until ZFK_SetMainApp clears them.
 */
#include "UOS_ZFKMain.h"

#include <new>

#include "IWIN_LibraryLoader.h"
#include "UB_LLArray.h"
#include "UOS_FSSpec.h"
#include "UOS_MenuWrap.h"
#include "UOS_FileSystem.h"
#include "UOS_ObjectTypes.h"
#include "UZFKGlobal.h"
#include "UZFKLog.h"
#include "UZFKTrace.h"
#include "UZFK_FileTools.h"
#include "UOS_ZFKMainFactory.h"

// Process-wide state of this module file.
static COS_ZFKMain* gMainApp = nullptr;
static int32 gHostType = 0;         // 0 until host 0 was asked
static void* gImageModule = nullptr;
static int16 gFactoryBusy = 0;      // ends the recursion between a module and its plug-in modules

COS_ZFKMain* ZFK_GetMainApp() { return gMainApp; }
// Clearing the application also forgets the host type and the image engine, so the next
// application object asks its own hosts. Replacing one object directly by another keeps both.
void ZFK_SetMainApp(COS_ZFKMain* fApp) {
  gMainApp = fApp;
  if (!fApp) {
    gHostType = 0;
    gImageModule = nullptr;
  }
}

// The failure count is the first member declared, so it is taken before the strings and lists
// after it can allocate.
COS_ZFKMain::COS_ZFKMain(HINSTANCE fInstance)
    : mFailuresBeforeStart(COS_Handle::CountFailedAllocations()),
      mPrefProvider(this),
      mDevID(0),
      mInstance(fInstance),
      mModuleSpec(nullptr),
      mStateFlags(0),
      mProductNo(2902),
      mLanguage(0),
      mPrefTree(nullptr),
      mWindowLocations(nullptr),
      mToolSettings(nullptr),
      mCollectErrors(0),
      mErrorList(nullptr),
      mWritePrefsOnDelete(1),
      mPrefFileKept(0),
      mLoaderArg(0),
      mErrorCursor(-1) {
  CMethodTrace trace("COS_ZFKMain::COS_ZFKMain", nullptr, nullptr, __FILE__, __LINE__);
  KeepBuildTags();
  gMainApp = this;
}

COS_ZFKMain::~COS_ZFKMain() {
  CMethodTrace trace("COS_ZFKMain::~COS_ZFKMain", nullptr, nullptr, __FILE__, __LINE__);
  CString sortDb;
  ZFK_ResolvePath(":TEMP:TmpSortDb.xidb", sortDb);
  DeleteFileW(OS_LongPathW(sortDb.Get()).c_str());

  delete mModuleSpec;
  mModuleSpec = nullptr;

  // Comes before the tree is deleted and the plug-ins are unloaded, since both supply what is
  // written.
  if (mWritePrefsOnDelete) WriteXTPref();
  delete mPrefTree;
  mPrefTree = nullptr;
  // These two point at children inside the preference tree, so they are cleared and not deleted.
  mWindowLocations = nullptr;
  mToolSettings = nullptr;

  for (COS_ShortcutRecord* record : mShortcuts) delete record;
  mShortcuts.clear();

  // The plug-ins' preferences were collected above; their objects are not terminated.
  for (COS_PluginRecord* record : mPlugins) {
    // Unloading goes through the loader, so it must come before Release. The record's mApp belongs
    // to the unloaded module and must not be used after this.
    record->mLoader->Unload();
    record->mLoader->Release();
    delete record;
  }
  mPlugins.clear();

  delete mErrorList;
  mErrorList = nullptr;

  // The members go next: nothing may log or reach the factory through this object any more.
  mLogWriter.Close();
  ZFK_LogRelease();
  // If another object has registered itself meanwhile, its registration and the cached values are
  // left alone.
  if (gMainApp == this) ZFK_SetMainApp(nullptr);
}

// Six tags every module file built on the framework carries as plain text.
void COS_ZFKMain::KeepBuildTags() {
  static const char* const volatile kTags[] = {
      "<ZFK_VERSION_LIB_TAG>0x00030000</ZFK_VERSION_LIB_TAG>",
      "<ZFK_HEADERTYPE_VA_LIB_TAG>9L</ZFK_HEADERTYPE_VA_LIB_TAG>",
      "<ZFK_OS_VERSION_LIB_TAG>0x0501</ZFK_OS_VERSION_LIB_TAG>",
      "<ZFK_FILE_LIB_TAG>\"" __FILE__ "\"</ZFK_FILE_LIB_TAG>",
      "<ZFK_RELEASE_VERSION>1</ZFK_RELEASE_VERSION>",
      "<ZFK_INTERFACE_VERSION_TAG>1004</ZFK_INTERFACE_VERSION_TAG>"};
  // Accesses to volatile objects must be kept by the compiler, so the tags stay in the binary
  // although nothing uses them.
  volatile char sink = 0;
  for (const char* tag : kTags) sink ^= tag[0];
  (void)sink;
}

// ---- defaults of the contract ----

int16 COS_ZFKMain::Exit(int16) { return errNotImplemented; }

// Only mode 0 does anything, and only when the host is not the standalone kind. Shutdown then
// deletes this object, so neither the rest of this method nor the caller may touch a member
// afterwards.
int16 COS_ZFKMain::Terminate(int32 fMode) {
  if (fMode != 0) return 0;
  if (GetHostType() != kHostKindStandalone) Shutdown();  // deletes this object
  return 0;
}

int16 COS_ZFKMain::Start(int32) { return errNotImplemented; }
int16 COS_ZFKMain::UpdateMenus(int32) { return errNotImplemented; }
int16 COS_ZFKMain::DoMenuCommand(int32, int32) { return errNotImplemented; }

int16 COS_ZFKMain::SetLanguage(int16 fLanguage, int32) {
  mLanguage = fLanguage;
  return 0;
}

int16 COS_ZFKMain::Idle(int32) { return errNotImplemented; }
int16 COS_ZFKMain::HostActionRequest(int32, int32) { return errNotImplemented; }
int16 COS_ZFKMain::PreferencesRead(int32) { return errNotImplemented; }
void* COS_ZFKMain::NewObjectForHost(int32, int32) { return nullptr; }
COS_Dlog* COS_ZFKMain::NewDialog(COS_Dlog*, int32, int32, COS_Dlog_Paras*) { return nullptr; }
int16 COS_ZFKMain::ShowAbout() { return 0; }
int16 COS_ZFKMain::DocumentEvent(int32, const char*, const char*) { return errNotImplemented; }
int16 COS_ZFKMain::OpenDocument(const char*) { return 0; }
void COS_ZFKMain::AppReadyFinish() {}
int16 COS_ZFKMain::AppReady(int32) { return -1; }
int32 COS_ZFKMain::GetDevID() { return mDevID; }
const char* COS_ZFKMain::GetModuleName() { return mModuleName.Get(); }
void COS_ZFKMain::AdjustListString(CString*) {}
int32 COS_ZFKMain::GetAboutPictureID() { return 0; }
int32 COS_ZFKMain::GetAboutVideoID() { return 0; }
int16 COS_ZFKMain::HideUpdateButton() { return 0; }
HBITMAP COS_ZFKMain::LoadBitmapResource(int32, const char*, int32, int32) { return nullptr; }
HANDLE COS_ZFKMain::LoadResourceByName(const char*, const char*) { return nullptr; }
void COS_ZFKMain::DestroyMainWindow() {}
int16 COS_ZFKMain::AddAboutInfo(COS_DlogItem_Uni*) { return 0; }
int16 COS_ZFKMain::WantsLogging() { return 0; }
int16 COS_ZFKMain::InitLogging(int32 fFlags) { return mLogWriter.ReadFlags(fFlags); }

// ---- start-up ----

void COS_ZFKMain::InitModule() {
  CMethodTrace trace("COS_ZFKMain::InitModule", nullptr, nullptr, __FILE__, __LINE__);
  // Collecting is on and the old list gone before the steps below, so what they report can be
  // shown by ShowStartupErrors.
  mCollectErrors = 1;
  delete mErrorList;
  mErrorList = nullptr;
  mErrorCursor = -1;

  CString description;
  if (ZFK_GetModuleVersionInfo(&description, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      description.GetLength() > 0)
    mModuleName = description;

  InitModuleFolder();
  if (OS_GetSpecialFolder(mPrefFolder, "%SysUserPreferences%") == 0) MakeAppDataFolder(mPrefFolder);
  if (OS_GetSpecialFolder(mTempFolder, "%SysTemporary%") == 0) MakeAppDataFolder(mTempFolder);

  // The value is negative as an int32, which is what makes ReadFlags read the configuration file.
  if (WantsLogging()) InitLogging((int32)0x80000000);
  ReadXTPref();
  if (LoadPlugins() == 0) ZFK_InitTraceLogFile();
}

int16 COS_ZFKMain::InitModuleFolder() {
  delete mModuleSpec;
  mModuleSpec = new (std::nothrow) COS_FSSpec();
  ZFKErr err = ZFK_CheckNewObject(mModuleSpec, __FILE__, __LINE__);
  if (err) return err;
  mModuleFolder = mModuleSpec->GetPath();
  int32 length = mModuleFolder.GetLength();
  // The folder getters promise no trailing backslash: "C:\Mod\" becomes "C:\Mod".
  if (length > 0 && mModuleFolder.GetAt(length - 1) == '\\') mModuleFolder.CutRight(1);
  return 0;
}

const char* COS_ZFKMain::GetHostFolderName() {
  // Stays 0 when host 0 gives no code, and the unnumbered name is then used. The names become
  // parts of paths on disk, so a changed one leads to a different folder.
  int32 code = 0;
  IOS_Application* host = GetHostApplication(0);
  switch (GetHostType()) {
    case kHostKindOtherLayoutApp:
      if (host) host->GetHostVersion(nullptr, nullptr, &code);
      return code == 5 ? "QuarkXPress7" : (code == 7 ? "QuarkXPress80" : "QuarkXPress");
    case kHostKindLayoutApp:
      if (host) host->GetHostVersion(nullptr, nullptr, &code);
      return code == 6 ? "InDesignCS3" : (code == 8 ? "InDesignCS4" : "InDesign");
    default:
      return "APP";
  }
}

void COS_ZFKMain::MakeAppDataFolder(CString& fFolder) {
  while (fFolder.GetLength() > 0 && fFolder.GetAt(0) == '\\') fFolder.DeleteLeft(1);
  while (fFolder.GetLength() > 0 && fFolder.GetAt(fFolder.GetLength() - 1) == '\\') fFolder.CutRight(1);
  fFolder.Append("\\Quenvar");
  // The outer folder is made first, as the host's folder lies inside it.
  ZFK_CreateFolder(fFolder.Get());
  fFolder.Append("\\");
  fFolder.Append(GetHostFolderName());
  ZFK_CreateFolder(fFolder.Get());
}

// ---- host list ----

void COS_ZFKMain::AddHostApplication(IOS_Application* fHost) {
  if (!fHost) {
    // Lives as long as the module file: other objects may still hold it after this one is gone.
    static COS_DefaultHostApplication* sDefaultHost = nullptr;
    if (!sDefaultHost) sDefaultHost = new (std::nothrow) COS_DefaultHostApplication();
    fHost = sDefaultHost;
    if (!fHost) return;
  }
  // Order matters: the first host added is host 0, which decides the host type and folder name and
  // is asked first by NewObject. The list does not own its hosts.
  mHosts.push_back(fHost);
}

IOS_Application* COS_ZFKMain::GetHostApplication(int32 fIndex) {
  if (fIndex < 0 || fIndex >= (int32)mHosts.size()) return nullptr;
  return mHosts[fIndex];
}

int32 COS_ZFKMain::GetHostType() {
  // Only a positive kind is cached; after a 0 the host is asked again on the next call.
  if (gHostType > 0) return gHostType;
  IOS_Application* host = GetHostApplication(0);
  if (!host) return 0;
  gHostType = host->GetHostKind();
  return gHostType;
}

// ---- the factory ----

void* COS_ZFKMain::NewObject(int32 fType, int32 fArgument) {
  // A request arriving while another is running gets null, whatever its type. A plug-in module
  // that asks back therefore cannot start an endless loop, and an object being made here cannot
  // use this factory from its constructor.
  if (gFactoryBusy) return nullptr;
  gFactoryBusy = 1;
  // Resets the flag on each of the return paths below; left set, it would make later requests
  // fail.
  struct Clear {
    ~Clear() { gFactoryBusy = 0; }
  } clear;

  if (IOS_Application* host = GetHostApplication(0))
    if (void* object = host->NewObject(fType, fArgument)) return object;

  bool builtIn = true;
  void* object = ZFK_NewBuiltInObject(this, fType, builtIn);
  // A built-in type ends the search even when the object is null, so a failed allocation is not
  // passed on to the other hosts.
  if (builtIn) return object;

  for (size_t i = 1; i < mHosts.size(); ++i)
    if (void* other = mHosts[i]->NewObject(fType, fArgument)) return other;
  for (COS_PluginRecord* record : mPlugins)
    if (void* other = record->mApp->NewObject(fType, fArgument)) return other;
  return nullptr;
}

void* COS_ZFKMain::GetImageModule() {
  // A null answer is not kept, so a later call tries again.
  if (!gImageModule) gImageModule = NewObject(kObjImageEngine, 0);
  return gImageModule;
}

// ---- keyboard shortcuts of module menu items ----

int16 COS_ZFKMain::AddShortcut(OS_MenuRef fMenu, int32 fActionID, int32 fKey, int32 fModifiers) {
  COS_ShortcutRecord* record = new (std::nothrow) COS_ShortcutRecord{fMenu, fActionID, fKey, fModifiers};
  if (!record) return errNewFailed;
  // The list owns the record from here; the destructor deletes it.
  mShortcuts.push_back(record);
  return 0;
}

int16 COS_ZFKMain::RunShortcut(int32 fKey, int32 fModifiers) {
  for (COS_ShortcutRecord* record : mShortcuts) {
    // Modifiers must match exactly: Ctrl with Shift is 4 + 1 = 5 and does not fire a shortcut
    // stored as 4. The first match decides, even when its item is disabled and a later record has
    // the same keys.
    if (record->mKey != fKey || record->mModifiers != fModifiers) continue;
    UpdateMenus(0);  // so that the enabled states are current
    COS_MenuWrap menu(0);
    if (menu.mConstructFailed || !menu.IsItemEnabled(record->mMenu, record->mActionID)) return 0;
    DoMenuCommand(record->mActionID, 0);
    // 1 tells the caller that the key was used, whatever DoMenuCommand answered.
    return 1;
  }
  return 0;
}
