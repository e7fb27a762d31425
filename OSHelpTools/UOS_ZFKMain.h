#pragma once
// COS_ZFKMain: a module's one application object. A host loads the module file, calls
// CreateApplicationObject and from then on drives the module only through the virtual
// operations below; their slot order is the fixed contract between a module and every host
// (and every plug-in module), so it is never changed. The object owns the host list, the
// loaded plug-in modules, the factory, the preference tree, the error list, the log writer,
// the dialog manager and the module's folders.
#include <windows.h>

#include <cstdarg>
#include <vector>

#include "IOS_Application.h"
#include "UOS_DlogMgr.h"
#include "UOS_Handle.h"
#include "UOS_HostApplication.h"
#include "UOS_ZFKMainLogWriter.h"
#include "UString.h"
#include "UZFKTypes.h"

class CB_LLArray;
class COS_Dlog;
class COS_Dlog_Paras;
class COS_DlogOwner;
class COS_DlogItem_Uni;
class COS_FSSpec;
class IWIN_LibraryLoader;
class COS_ZFKMain;

// User-interface language indices of SetLanguage; a language's resources lie at the base id
// plus its index.
enum : int16 {
  kLanguageGerman = 1,
  kLanguageEnglish = 2,
  kLanguageThird = 3
};

// Codes of DocumentEvent, which a layout host sends on its document signals.
enum : int32 {
  kDocEventOpened = 100,
  kDocEventNew = 101,
  kDocEventSaved = 102,
  kDocEventClosing = 103,
  kDocEventSavedAs = 104  // the name is the new path, the old name the path before
};

// Error-list entry kinds.
enum {
  kZFKErrorKindError = 100,
  kZFKErrorKindWarning = 101
};

// Children of the module preference tree.
enum {
  kPrefWindowLocations = -1,
  kPrefToolSettings = -2,
  kPrefReserved3 = -3,
  kPrefDBLogins = -4,
  kPrefSwitches = -5,
  kPrefUpdateCheck = -7,
  kPrefPlugins = -8,
  kPrefReserved200 = -200
};

// Items of the kPrefSwitches child.
enum {
  kPrefSwitchTraceLog = -4  // int32: non-zero = trace log on
};

// The preferences of plug-in modules, kept inside the owner module's tree (factory type 40).
class COS_PreferenceProvide {
public:
  explicit COS_PreferenceProvide(COS_ZFKMain* fOwner) : mOwner(fOwner) {}
  virtual void Release();                                                          // 1: does nothing
  // The stored preference bytes of that plug-in module; null and length 0 when nothing is
  // stored (the empty entry is then made). The block belongs to this module, which frees it:
  // the bytes stay valid until the next ask or the application object goes; the asking
  // module copies what it keeps and never frees them.
  virtual uint8* GetPreferenceFromModule(int32 fModuleID, int32* fLength);         // 2
  virtual ~COS_PreferenceProvide() {}

private:
  COS_ZFKMain* mOwner;
  COS_DisposeHandle mAnswered;   // the bytes of the last answer
};

// One loaded plug-in module.
struct COS_PluginRecord {
  COS_ZFKMain* mApp;
  IWIN_LibraryLoader* mLoader;
};

// One keyboard shortcut of a module menu item (modifiers: 1 Shift, 2 Alt, 4 Ctrl).
struct COS_ShortcutRecord {
  OS_MenuRef mMenu;
  int32 mActionID;
  int32 mKey;
  int32 mModifiers;
};

class COS_ZFKMain {
public:
  explicit COS_ZFKMain(HINSTANCE fInstance);

  // ---- the contract, in slot order ----
  virtual int16 Exit(int16 fMode);
  virtual int16 Terminate(int32 fMode);
  virtual int16 Start(int32 fReserved);
  virtual int16 UpdateMenus(int32 fReserved);
  virtual int16 DoMenuCommand(int32 fActionID, int32 fReserved);
  virtual int16 SetLanguage(int16 fLanguage, int32 fReserved);
  virtual int16 Idle(int32 fReserved);
  virtual int16 HostActionRequest(int32 fActionCode, int32 fReserved);
  virtual int16 PreferencesRead(int32 fReserved);
  virtual void* NewObject(int32 fType, int32 fArgument);
  virtual void* NewObjectForHost(int32 fKind, int32 fArgument);
  virtual COS_Dlog* NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams);
  virtual int16 ShowAbout();
  virtual COS_DlogOwner* OpenDialogInWindow(HWND fParent, int32 fResID, int32 fOpenFlags, int32 fIgnored);
  virtual int16 DocumentEvent(int32 fCode, const char* fName, const char* fOldName);
  virtual void Shutdown();
  virtual int16 OpenDocument(const char* fPath);
  virtual void AppReadyFinish();
  virtual int16 AppReady(int32 fReserved);
  virtual int32 GetDevID();
  virtual uint8* WriteModulePreferences(int32* fLength);
  virtual ~COS_ZFKMain();
  virtual const char* GetModuleName();
  virtual void AdjustListString(CString* fText);
  virtual int32 GetAboutPictureID();
  virtual int32 GetAboutVideoID();
  virtual int16 HideUpdateButton();
  virtual HBITMAP LoadBitmapResource(int32 fID, const char* fType, int32 fFlags, int32 fArgument);
  // For the type "BITMAP": a bitmap (HBITMAP) the caller owns and deletes; null when there is
  // none. A handle, never a resource id.
  virtual HANDLE LoadResourceByName(const char* fName, const char* fType);
  virtual void DestroyMainWindow();                 // reserved hook; does nothing
  virtual int16 AddAboutInfo(COS_DlogItem_Uni* fList);
  virtual int16 WantsLogging();
  virtual int16 InitLogging(int32 fFlags);
  // ---- end of the contract ----

  COS_ZFKMain(const COS_ZFKMain&) = delete;
  COS_ZFKMain& operator=(const COS_ZFKMain&) = delete;

  // Start-up (called by CreateApplicationObject).
  void InitModule();
  int16 InitModuleFolder();
  void KeepBuildTags();

  // Host list and factory.
  void AddHostApplication(IOS_Application* fHost);
  IOS_Application* GetHostApplication(int32 fIndex);
  int32 GetHostType();
  void* GetImageModule();

  // Folders (never ending with a backslash) and the per-host application-data folder.
  CString& GetModuleFolder() { return mModuleFolder; }
  CString& GetPrefFolder() { return mPrefFolder; }
  CString& GetTempFolder() { return mTempFolder; }
  void MakeAppDataFolder(CString& fFolder);
  const char* GetHostFolderName();

  // Module preferences.
  int16 ReadXTPref();
  int16 WriteXTPref();
  int16 ReadPrefFile();
  void GetPrefFilePath(CString& fPath);
  int16 WritePrefFile();
  int16 CollectPreferencesFromPlugins();
  int16 IsTraceLogOn();
  CB_LLArray* GetPrefTree() const { return mPrefTree; }
  CB_LLArray* GetWindowLocations() const { return mWindowLocations; }
  CB_LLArray* GetToolSettings() const { return mToolSettings; }
  CB_LLArray* GetPrefChild(int32 fID);
  void SetWritePrefsOnDelete(int16 fOn) { mWritePrefsOnDelete = fOn; }
  // Non-zero when the preference file existed but could not be read whole; it is then kept
  // and never overwritten.

  // Error list.
  void ErrorLog(int32 fKind, const char* fFile, int32 fLine, int32 fOSErr, int32 fZFKErr, const char* fFormat, ...);
  void ErrorLogV(int32 fKind, const char* fFile, int32 fLine, int32 fOSErr, int32 fZFKErr, const char* fFormat,
                 va_list fArgs);
  void RewindErrors();
  int16 NextError(int32* fKind, CString* fFile, int32* fLine, int32* fOSErr, int32* fZFKErr, CString* fText);
  int32 CountErrors(int32 fKind);
  int16 ShowStartupErrors();
  void SetCollectErrors(int16 fOn) { mCollectErrors = fOn; }

  // Plug-in modules.
  int16 LoadPlugins();
  void GetPluginFolder(CString& fFolder);

  // Keyboard shortcuts of module menu items.
  int16 AddShortcut(OS_MenuRef fMenu, int32 fActionID, int32 fKey, int32 fModifiers);
  int16 RunShortcut(int32 fKey, int32 fModifiers);

  // Plain members other parts read.
  HINSTANCE GetInstance() const { return mInstance; }
  int16 GetLanguage() const { return mLanguage; }
  COS_DlogMgr& GetDlogMgr() { return mDlogMgr; }
  COS_ZFKMainLogWriter& GetLogWriter() { return mLogWriter; }
  COS_PreferenceProvide& GetPrefProvider() { return mPrefProvider; }
  int32 GetStateFlags() const { return mStateFlags; }
  void SetStateFlags(int32 fFlags) { mStateFlags = fFlags; }
  int32 GetProductNo() const { return mProductNo; }
  intptr_t GetLoaderArgument() const { return mLoaderArg; }
  void SetLoaderArgument(intptr_t fArg) { mLoaderArg = fArg; }

protected:
  // Failed allocations on this thread before the object was made: a count above it when the
  // preferences are read means the start ran short of memory (a name or folder may be wrong).
  uint32 mFailuresBeforeStart;
  COS_ZFKMainLogWriter mLogWriter;
  COS_PreferenceProvide mPrefProvider;
  COS_PluginHostApplication mPluginHost;
  int32 mDevID;
  COS_DlogMgr mDlogMgr;
  HINSTANCE mInstance;
  COS_FSSpec* mModuleSpec;
  int32 mStateFlags;
  int32 mProductNo;
  int16 mLanguage;
  CString mPrefFolder;
  CString mModuleFolder;
  CString mTempFolder;
  CString mModuleName;
  CB_LLArray* mPrefTree;
  CB_LLArray* mWindowLocations;
  CB_LLArray* mToolSettings;
  int16 mCollectErrors;
  CB_LLArray* mErrorList;
  std::vector<IOS_Application*> mHosts;
  std::vector<COS_PluginRecord*> mPlugins;
  std::vector<COS_ShortcutRecord*> mShortcuts;
  COS_DisposeHandle mPrefBlock;
  int16 mWritePrefsOnDelete;
  int16 mPrefFileKept;
  intptr_t mLoaderArg;

private:
  int32 mErrorCursor;
};

// The current application object of this module file (null while there is none).
COS_ZFKMain* ZFK_GetMainApp();
void ZFK_SetMainApp(COS_ZFKMain* fApp);
