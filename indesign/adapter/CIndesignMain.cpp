/*
 * Loads the module library that lies beside the plug-in and stands between it and the host.
 * LoadApplication brings in the module and its application object, StartApplication then starts it
 * and fetches its hooks object, and from there host actions go to the module while its requests
 * for adapters, panels, idle time and modal state are answered here. The hooks object comes from
 * the module, so ShutdownHostSide has to release it before UnloadApplication frees the library.
 * Without a module object the forwarding calls are skipped and the host's own behavior remains.
 */
#include "CIndesignMain.h"

#include "BridgeCommands.h"
#include "CInBox.h"
#include "CInColor.h"
#include "CInDocument.h"
#include "CInFixedValue.h"
#include "CInHiddenLink.h"
#include "CInLayer.h"
#include "CInLayoutHelpers.h"
#include "CInLibrary.h"
#include "CInPictureBox.h"
#include "CInSlug.h"
#include "CInSpecial.h"
#include "CInSpreadAndPages.h"
#include "CInStyles.h"
#include "CInTable.h"
#include "CInTextBox.h"

#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "HostPaths.h"
#include "IOS_HostAction.h"
#include "IUNI_ModuleHooks.h"
#include "IUNI_WString.h"
#include "UAppMain.h"
#include "UString.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"

int16 gDropArmed = 0;
int16 gDropHappened = 0;
POINT gDropPoint = {};

namespace {

CIndesignMain* gInstance = nullptr;
const char* const kModuleFile = "Pixtrovar.xdll";

void WarnWithModuleName(const char* fText) {
  PMString text(fText);
  text.Append(kModuleFile);
  CAlert::WarningAlert(text);
}

// The Windows major version as GetVersionExW reports it (a manifest may raise it).
DWORD WindowsMajorVersion() {
  OSVERSIONINFOW info = {};
  // The size must be set before the call, or the call fails; the zeroed structure would then give
  // version 0.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&info);
#pragma GCC diagnostic pop
  return info.dwMajorVersion;
}

// The reference goes to the caller, so each use holds it in an InterfacePtr. Null without a
// session.
IWorkspace* QueryWorkspace() {
  ISession* session = GetExecutionContextSession();
  return session ? session->QueryWorkspace() : nullptr;
}

}  // namespace

CIndesignMain::CIndesignMain() { gInstance = this; }

// The module is terminated while Instance() still answers, so code that runs during Terminate can
// reach this object. The pointer is cleared only if it still names this object; a newer instance
// stays registered.
CIndesignMain::~CIndesignMain() {
  UnloadApplication();
  delete mModalState;
  if (gInstance == this) gInstance = nullptr;
}

CIndesignMain* CIndesignMain::Instance() { return gInstance; }

// The result is 1 on every path, so success shows only in mApp being set. When the entry point is
// not found, mModule stays loaded until UnloadApplication frees it.
int16 CIndesignMain::LoadApplication(const IDFile& fResourceFile) {
  // Without a matching manifest entry in the host program Windows 10 reports 6, which passes; with
  // one it reports 10 and loading stops here, before any module code runs.
  if (WindowsMajorVersion() >= 7) {
    CAlert::WarningAlert(PMString("Quorvell does not run with this Windows Version!"));
    return 1;
  }
  PMString path = FileToString(fResourceFile);
  StripFileName(path);
  // A plug-in path without a folder would name the root of the drive: load nothing then.
  if (path.IsEmpty()) {
    WarnWithModuleName("Could not load: ");
    return 1;
  }
  AppendBackslash(path);
  path.Append(kModuleFile);
  mModule = LoadLibraryW(path.Text().c_str());  // wide: the folder may have any letters
  if (!mModule) {
    WarnWithModuleName("Could not load: ");
    return 1;
  }
  auto create = reinterpret_cast<ZFK_CreateApplicationObjectProc>(
      reinterpret_cast<void*>(GetProcAddress(mModule, "CreateApplicationObject")));
  if (!create) {
    WarnWithModuleName("Could not init: ");
    return 1;
  }
  // The module receives this object as its host, and its own library handle as an integer wide
  // enough for a pointer.
  mApp = create(this, reinterpret_cast<intptr_t>(mModule), 0);
  return 1;
}

// The application object's code lies in the library, so Terminate must return before FreeLibrary.
// Both pointers are cleared, which makes a second call harmless, as when the destructor follows an
// explicit unload.
void CIndesignMain::UnloadApplication() {
  if (mApp) {
    mApp->Terminate(0);
    mApp = nullptr;
  }
  if (mModule) {
    FreeLibrary(mModule);
    mModule = nullptr;
  }
}

void CIndesignMain::ReleaseModuleHooks() {
  if (mHooks) mHooks->Release();
  mHooks = nullptr;
}

// The language is sent first, so the module already has it when Start runs. A repeated start
// releases the earlier hooks object before it asks for a new one, which may be null.
void CIndesignMain::StartApplication() {
  SendInterfaceLanguage();
  if (!mApp) return;
  mApp->Start(0);
  ReleaseModuleHooks();
  mHooks = static_cast<IUNI_ModuleHooks*>(mApp->NewObject(kModuleHooksKind, 0));
}

int16 CIndesignMain::SendInterfaceLanguage() {
  InterfacePtr<IUILocalePrefs> locale(QueryLocalePreferences());
  if (!locale) return 0;
  // Only the low byte is compared, so a code of 0x0205 counts as 0x05. A language that matches
  // neither constant becomes English.
  int32 code = locale->GetLanguageCode() & 0xFF;
  int16 index = code == kHostLanguageGerman ? kLanguageGerman
                : code == kHostLanguageThird ? kLanguageThird : kLanguageEnglish;
  if (mApp) mApp->SetLanguage(index, 0);
  return 1;
}

void CIndesignMain::UpdateActionStates(ActionStateList* fList) {
  if (mApp) mApp->UpdateMenus(0);
  mMenu.UpdateActionStates(fList);
}

// 1 means the action is dealt with: either the module cancelled it, or the component that handled
// it before has run. 0 lets DoMenuAction go on to the module's own actions.
int16 CIndesignMain::OfferHostAction(ActionID fAction) {
  if (!IsInterceptedAction(fAction)) return 0;
  if (mApp && mApp->HostActionRequest(InterceptedActionCode(fAction), 0) == errUserCancelled) return 1;
  return RunPreviousComponent(fAction);
}

int16 CIndesignMain::RunPreviousComponent(ActionID fAction) {
  if (!IsInterceptedAction(fAction)) return 0;
  InterfacePtr<IWorkspace> workspace(QueryWorkspace());
  InterfacePtr<IActionSaveList> saved(workspace, pixiid::kActionSaveList);
  if (!saved) return 0;
  // The save list maps an action to the class of its earlier component. An action without an entry
  // gives kInvalidClass, and nothing is run.
  ClassID previous(static_cast<uint32_t>(saved->Find(fAction)));
  if (previous == kInvalidClass) return 0;
  InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(CreateObject(previous, hostiid::kActionComponent)));
  if (!component) return 0;
  component->DoAction(GetExecutionContextSession()->GetActiveContext(), fAction, PMPoint{-32767, -32767}, nullptr);
  return 1;
}

// Intercepted host actions come first; only what they leave unhandled is compared with the
// module's range, whose two ends are included.
int16 CIndesignMain::DoMenuAction(ActionID fAction) {
  if (OfferHostAction(fAction)) return 1;
  if (mApp && fAction >= kFirstModuleAction && fAction <= kLastModuleAction) {
    mApp->DoMenuCommand(fAction, 0);
    return 1;
  }
  return 0;
}

// The idle task goes on every call, even after the first shutdown, because CheckIdleCounter can
// install it again. The hooks and menu actions are removed once.
void CIndesignMain::ShutdownHostSide() {
  RemoveIdleTask();
  if (mHostSideShutDown) return;
  mHostSideShutDown = true;
  ReleaseModuleHooks();
  mMenu.RemoveAllActions();
}

// Each adapter is cast to its interface before it becomes void*, since the receiver can only cast
// back to that same type; a pointer to the class itself could differ in address. A new adapter
// belongs to the caller, who ends it through Release.
void* CIndesignMain::NewObject(int32 fKind, int32 fArgument) {
  switch (fKind) {
    // The menu is a member shared by all callers, not a new object, and lives as long as this one.
    case kHostObjMenu: return static_cast<IOS_ApplicationMenu*>(&mMenu);
    case kHostObjSpecial: return static_cast<IOS_Special*>(new CInSpecial());
    case kHostObjLayoutHelpers: return static_cast<IOS_LayoutHelpers*>(new CInLayoutHelpers());
    case kHostObjPictureBox: return static_cast<IOS_PictureBox*>(new CInPictureBox());
    case kHostObjTextBox: return static_cast<IOS_TextBox*>(new CInTextBox());
    case kHostObjStyles: return static_cast<IOS_Styles*>(new CInStyles());
    case kHostObjTable: return static_cast<IOS_Table*>(new CInTable());
    case kHostObjHiddenLink: return static_cast<IOS_HiddenLink*>(new CInHiddenLink());
    case kHostObjDocument: return static_cast<IOS_Document*>(new CInDocument());
    case kHostObjFixedValue: return static_cast<IOS_FixedValue*>(new CInFixedValue());
    case kHostObjLayer: return static_cast<IOS_Layer*>(new CInLayer());
    case kHostObjBox: return static_cast<IOS_Box*>(new CInBox());
    case kHostObjPushTxtSelection: return static_cast<IOS_PushTxtSelection*>(new CInPushTxtSelection());
    case kHostObjColor: return static_cast<IOS_Color*>(new CInColor());
    case kHostObjSpreadAndPages: return static_cast<IOS_SpreadAndPages*>(new CInSpreadAndPages());
    // Per-object data.
    case kHostObjSlug: return static_cast<IOS_Slug*>(new CInSlug());
    case kHostObjLibrary: return static_cast<IOS_Library*>(new CInLibrary());
  }
  // Kinds without an adapter of the program: the module's fallback answers.
  return mApp ? mApp->NewObjectForHost(fKind, fArgument) : nullptr;
}

// The command is scheduled instead of processed at once, so the module's calling code can return
// before the host shuts down. 1 means only that it was queued.
int16 CIndesignMain::QuitApplication(int32) {
  InterfacePtr<ICommand> quit(CmdUtils::CreateCommand(hostclass::kQuitCmd));
  return quit && CmdUtils::ScheduleCommand(quit, 1) == kSuccess ? 1 : 0;
}

HWND CIndesignMain::GetMainWindow() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IMainWindow> window(app, hostiid::kMainWindow);
  return window ? window->GetWindow() : nullptr;
}

int32 CIndesignMain::GetHostSerialNumber(CString* fSerial) {
  if (!fSerial) return 0;
  InterfacePtr<ISerialNumber> serial(GetExecutionContextSession(), hostiid::kSerialNumber);
  if (serial) fSerial->Assign(serial->GetSerialNumber().GetCString().c_str());
  return 0;
}

// Nested calls share one modal state: on, on, off, off counts 1, 2, 1, 0, and only the last off
// deletes it. An off without an on takes the count to -1, deletes nothing and resets it to 0.
int32 CIndesignMain::SetModalState(int16 fOn) {
  if (fOn) {
    if (!mModalState) {
      mModalState = new AcquireModalDialogState();
      mModalCount = 1;
    } else {
      ++mModalCount;
    }
    return 0;
  }
  if (--mModalCount <= 0) {
    delete mModalState;
    mModalState = nullptr;
    mModalCount = 0;
  }
  return 0;
}

int32 CIndesignMain::Notify(int32 fCode, int16* fOut16, int32* fOut32, int32, int32) {
  if (fCode == kNotifyBothOutputsOne) {
    if (fOut16) *fOut16 = 1;
    if (fOut32) *fOut32 = 1;
  } else if (fCode == kNotifyDropArmed || fCode == kNotifyDropDisarmed) {
    gDropArmed = fCode == kNotifyDropArmed ? 1 : 0;
    // Arming and disarming both forget an earlier drop, so a new drag never sees the old result.
    gDropHappened = 0;
  }
  return 0;
}

// Each known product number has its own interface on the workspace. An unknown number, or a
// product that has not added its interface, gives null.
IOS_Application* CIndesignMain::GetOtherHost(int32 fProductNo, int32) {
  PMIID iid = fProductNo == 33 ? pixiid::kPluginCommunicate
            : fProductNo == 1  ? pixiid::kSiblingCommunicate1
            : fProductNo == 20 ? pixiid::kSiblingCommunicate20
                               : kInvalidInterfaceID;
  if (iid == kInvalidInterfaceID) return nullptr;
  InterfacePtr<IWorkspace> workspace(QueryWorkspace());
  InterfacePtr<IPluginCommunicate> other(workspace, iid);
  return other ? other->GetMain(1) : nullptr;
}

// The result is 0: a 32-bit result cannot carry the first argument, an address.
int32 CIndesignMain::GetHostVersion(int32* fHeader, int32* fInterface, int32* fVersionCode) {
  if (fHeader) *fHeader = 0;
  if (fInterface) *fInterface = 1004;
  if (fVersionCode) *fVersionCode = 8;
  return 0;
}

// The idle task runs every 10 ms while the program is idle; it is installed once.
bool CIndesignMain::InstallIdleTask() {
  const uint32_t kIdleTaskDelay = 10;
  InterfacePtr<IIdleTaskMgr> manager(GetExecutionContextSession(), hostiid::kIdleTaskMgr);
  InterfacePtr<IIdleTask> task(static_cast<IIdleTask*>(CreateObject(pixclass::kIdleTask, hostiid::kIdleTask)));
  if (!manager || !task) return false;
  manager->InstallTask(task, kIdleTaskDelay);
  // The member takes over the reference that RemoveIdleTask later releases; a set member also
  // marks the task as installed.
  mIdleTask = task.forget();
  return true;
}

void CIndesignMain::RemoveIdleTask() {
  if (!mIdleTask) return;
  InterfacePtr<IIdleTaskMgr> manager(GetExecutionContextSession(), hostiid::kIdleTaskMgr);
  if (manager) manager->RemoveTask(mIdleTask);
  mIdleTask->Release();
  mIdleTask = nullptr;
}

// Answers 1 when the counter has not moved since the previous call: readings of 5, 5, 6 give 1 for
// the second and 0 for the third. The first call also installs the task, and a failed installation
// gives 0 and is tried again next time.
int32 CIndesignMain::CheckIdleCounter() {
  if (!mIdleTask && !InstallIdleTask()) return 0;
  bool same = mIdleCounter == mLastIdleCounter;
  mLastIdleCounter = mIdleCounter;
  return same ? 1 : 0;
}

HWND CIndesignMain::CreatePanel(int32, COS_DlogOwner* fOwner, int32) { return mPanels.CreatePanel(fOwner); }
int32 CIndesignMain::DetachPanel(int32 fResID, int32) { return mPanels.DetachPanel(fResID); }
int32 CIndesignMain::ClosePanel(int32 fResID, int32) { return mPanels.ClosePanel(fResID); }
int32 CIndesignMain::ResizePanel(int32 fResID, int32 fWidth, int32 fHeight) { return mPanels.ResizePanel(fResID, fWidth, fHeight); }
HWND CIndesignMain::GetPanelWindow(int32 fResID, int32) { return mPanels.GetPanelWindow(fResID); }

int32 CIndesignMain::SetPanelTitle(int32 fResID, const char* fTitle) {
  // The title is shown as given, not looked up as a key in the host's translation tables.
  return mPanels.SetPanelTitle(fResID, PMString(fTitle, PMString::kDontTranslateDuringCall));
}

int32 CIndesignMain::SetPanelTitleW(int32 fResID, IUNI_WStringInterface* fTitle) {
  PMString title;
  // The text is passed with its length as UTF-16 units. A null title, or one without text, sets an
  // empty title.
  if (fTitle && fTitle->Get()) title.SetUTF16(reinterpret_cast<const wchar_t*>(fTitle->Get()), fTitle->GetLength());
  return mPanels.SetPanelTitle(fResID, title);
}
