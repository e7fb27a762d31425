// The session, the application and the workspace: host bosses with host implementations.
#include <algorithm>
#include <string>

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "core/Panels.h"
#include "sdk/Session.h"

namespace rt {

namespace {

// Holds no data of its own: the answers come from State() and so follow EnsureSession,
// MakeWorkspace and DropSession. QueryApplication hands out a counted reference that the caller
// must release, while GetActiveContext and GetSessionDataBase return plain pointers.
class SessionImpl : public CPMUnknown<ISession> {
public:
  explicit SessionImpl(IBoss* fBoss) : CPMUnknown<ISession>(fBoss) {}
  IApplication* QueryApplication() override {
    return State().mApplication ? static_cast<IApplication*>(State().mApplication->QueryInterface(hostiid::kApplication)) : nullptr;
  }
  IWorkspace* QueryWorkspace() override {
    // mWorkspaceUID is kInvalidUID until MakeWorkspace has run, so the workspace can be asked for
    // only after that.
    if (!State().mSessionDB) return nullptr;
    return static_cast<IWorkspace*>(State().mSessionDB->Instantiate(State().mWorkspaceUID, hostiid::kWorkspace));
  }
  IActiveContext* GetActiveContext() override {
    static IActiveContext context;
    return &context;
  }
  IDataBase* GetSessionDataBase() override { return State().mSessionDB; }
};

class RegistrationImpl : public CPMUnknown<IRegistration> {
public:
  explicit RegistrationImpl(IBoss* fBoss) : CPMUnknown<IRegistration>(fBoss) {}
  void RegisterImplementation(const ImplRegistration& fReg) override { Registry::Get().RegisterImpl(fReg); }
};

class UILocaleImpl : public CPMUnknown<IUILocalePrefs> {
public:
  explicit UILocaleImpl(IBoss* fBoss) : CPMUnknown<IUILocalePrefs>(fBoss) {}
  int32_t GetLanguageCode() override { return State().mOptions.mUILanguage; }
};

class SerialNumberImpl : public CPMUnknown<ISerialNumber> {
public:
  explicit SerialNumberImpl(IBoss* fBoss) : CPMUnknown<ISerialNumber>(fBoss) {}
  PMString GetSerialNumber() override { return PMString("LH-0000-0000-0001"); }
};

class ViewOptionImpl : public CPMUnknown<IViewOption> {
public:
  explicit ViewOptionImpl(IBoss* fBoss) : CPMUnknown<IViewOption>(fBoss) {}
  // Journals each call, even one that repeats the value: setting 3 writes "view-option 3".
  void SetValue(int32_t fValue) override {
    mValue = fValue;
    Journal::Line("view-option " + std::to_string(fValue));
  }
  int32_t GetValue() override { return mValue; }

private:
  int32_t mValue = 0;
};

class ApplicationImpl : public CPMUnknown<IApplication> {
public:
  explicit ApplicationImpl(IBoss* fBoss) : CPMUnknown<IApplication>(fBoss) {}
  IActionManager* QueryActionManager() override {
    return State().mActionManager ? static_cast<IActionManager*>(State().mActionManager->QueryInterface(hostiid::kActionManager)) : nullptr;
  }
  // Needs no QueryInterface step, unlike the action manager, because the panel manager's
  // references are not counted.
  IPanelManager* QueryPanelManager() override { return PanelManager(); }
};

class MainWindowImpl : public CPMUnknown<IMainWindow> {
public:
  explicit MainWindowImpl(IBoss* fBoss) : CPMUnknown<IMainWindow>(fBoss) {}
  HWND GetWindow() override { return State().mShell ? State().mShell->MainWindow() : nullptr; }
};

// Keeps plain observer pointers and takes no references, so an observer must detach before it is
// destroyed. An attachment is the triple of observer, protocol and attach IID: one observer under
// two protocols needs two detaches.
class SubjectImpl : public CPMUnknown<ISubject> {
public:
  explicit SubjectImpl(IBoss* fBoss) : CPMUnknown<ISubject>(fBoss) {}
  void AttachObserver(IObserver* fObserver, const PMIID& fProtocol, const PMIID& fAttachIID) override {
    mObservers.push_back({fObserver, fProtocol, fAttachIID});
  }
  void DetachObserver(IObserver* fObserver, const PMIID& fProtocol, const PMIID& fAttachIID) override {
    auto it = std::find_if(mObservers.begin(), mObservers.end(), [&](const Attached& a) {
      return a.mObserver == fObserver && a.mProtocol == fProtocol && a.mIID == fAttachIID;
    });
    // Removes a single match: an observer attached twice with the same triple still hears each
    // change once after one detach.
    if (it != mObservers.end()) mObservers.erase(it);
  }
  void Change(ClassID fChange, const PMIID& fProtocol, void* fChangedBy) override {
    // Erasing from mObservers inside Update would invalidate the iterators of a loop over it. An
    // observer attached during this round first hears the next change.
    std::vector<Attached> now = mObservers;  // an observer may detach itself
    for (const Attached& a : now)
      if (a.mProtocol == fProtocol) a.mObserver->Update(fChange, this, fProtocol, fChangedBy);
  }

private:
  struct Attached {
    IObserver* mObserver;
    PMIID mProtocol, mIID;
  };
  std::vector<Attached> mObservers;
};

// Adds no methods; it gives the workspace class the kWorkspace interface that QueryWorkspace asks
// for.
class WorkspaceImpl : public CPMUnknown<IWorkspace> {
public:
  explicit WorkspaceImpl(IBoss* fBoss) : CPMUnknown<IWorkspace>(fBoss) {}
};

}  // namespace

// Built on the first call, so it is ready whatever order the static objects of other files start
// in.
HostState& State() {
  static HostState state;
  return state;
}

// Implementations go in first, then each class is defined and given its pairs of interface and
// implementation. The four session interfaces so belong to one boss and are reached from one
// another by QueryInterface. DropSession resets the Registry, so all this has to run again before
// new bosses are made; EnsureSession sees to that.
void RegisterHostClasses() {
  Registry& r = Registry::Get();
  const ImplRegistration impls[] = {MakeImpl<SessionImpl>(hostimpl::kSession.Get()),
                                     MakeImpl<RegistrationImpl>(hostimpl::kRegistration.Get()),
                                     MakeImpl<UILocaleImpl>(hostimpl::kUILocale.Get()),
                                     MakeImpl<SerialNumberImpl>(hostimpl::kSerialNumber.Get()),
                                     MakeImpl<ApplicationImpl>(hostimpl::kApplication.Get()),
                                     MakeImpl<MainWindowImpl>(hostimpl::kMainWindow.Get()),
                                     MakeImpl<SubjectImpl>(hostimpl::kSubject.Get()),
                                     MakeImpl<ViewOptionImpl>(hostimpl::kViewOption.Get()),
                                     MakeImpl<WorkspaceImpl>(hostimpl::kWorkspace.Get())};
  for (const ImplRegistration& impl : impls) r.RegisterImpl(impl);
  r.DefineClass(hostclass::kSession, kInvalidClass);
  r.AddPair(hostclass::kSession, hostiid::kSession, hostimpl::kSession);
  r.AddPair(hostclass::kSession, hostiid::kRegistration, hostimpl::kRegistration);
  r.AddPair(hostclass::kSession, hostiid::kUILocalePrefs, hostimpl::kUILocale);
  r.AddPair(hostclass::kSession, hostiid::kSerialNumber, hostimpl::kSerialNumber);
  r.DefineClass(hostclass::kApplication, kInvalidClass);
  r.AddPair(hostclass::kApplication, hostiid::kApplication, hostimpl::kApplication);
  r.AddPair(hostclass::kApplication, hostiid::kMainWindow, hostimpl::kMainWindow);
  r.AddPair(hostclass::kApplication, hostiid::kSubject, hostimpl::kSubject);
  r.AddPair(hostclass::kApplication, hostiid::kViewOption, hostimpl::kViewOption);
  r.DefineClass(hostclass::kWorkspace, kInvalidClass);
  r.AddPair(hostclass::kWorkspace, hostiid::kWorkspace, hostimpl::kWorkspace);
  // EnsureSession makes a hostclass::kActionManager boss right after this function, and that class
  // is not defined above, so one of these calls has to define it.
  RegisterWidgetClasses();
  RegisterActionClasses();
  RegisterCommandClasses();
  RegisterServiceImpls();
  RegisterIdleTaskManager();
  RegisterLayoutClasses();
  RegisterTextClasses();
  RegisterTaggedTextClasses();
  RegisterTableClasses();
  RegisterUnitClasses();
  RegisterSelectionClasses();
  RegisterSwatchClasses();
  RegisterSectionClasses();
  RegisterCopyClasses();
}

// Does nothing once a session exists, so it can be called repeatedly. Registration comes before
// MakeBoss, which needs the classes. State then keeps the three bosses until DropSession releases
// them.
void EnsureSession() {
  HostState& s = State();
  if (s.mSession) return;
  RegisterHostClasses();
  s.mSession = MakeBoss(hostclass::kSession, nullptr, kInvalidUID);
  s.mApplication = MakeBoss(hostclass::kApplication, nullptr, kInvalidUID);
  s.mActionManager = MakeBoss(hostclass::kActionManager, nullptr, kInvalidUID);
  for (IBoss* boss : {s.mSession, s.mApplication, s.mActionManager})
    if (boss) MarkHostHeld(boss);
  s.mSessionDB = DataBase::Create();
}

// The workspace is made once the plug-ins have added their interfaces to its class.
void MakeWorkspace() {
  HostState& s = State();
  // The UID test keeps a second call from replacing the workspace with a new, empty one; without a
  // session database the call does nothing.
  if (s.mSessionDB && s.mWorkspaceUID == kInvalidUID) s.mWorkspaceUID = s.mSessionDB->NewUID(hostclass::kWorkspace);
}

// Runs against the order of EnsureSession: the database goes first, while the bosses still exist,
// then the bosses from last made to first, and the registrations only after the last release.
// Clearing mSession and mWorkspaceUID lets EnsureSession and MakeWorkspace start afresh.
void DropSession() {
  HostState& s = State();
  DataBase::Destroy(s.mSessionDB);
  s.mSessionDB = nullptr;
  s.mWorkspaceUID = kInvalidUID;
  for (IBoss** boss : {&s.mActionManager, &s.mApplication, &s.mSession})
    if (*boss) {
      (*boss)->Release();
      *boss = nullptr;
    }
  Registry::Get().Reset();
}

}  // namespace rt

ISession* GetExecutionContextSession() {
  rt::HostState& s = rt::State();
  if (!s.mSession) return nullptr;
  // The session stays alive for the whole run: the caller holds no reference.
  IPMUnknown* session = s.mSession->QueryInterface(hostiid::kSession);
  // Gives back the reference QueryInterface has just added; the one State holds keeps the object
  // alive. The caller must not release the result, and must not use it after DropSession.
  if (session) session->Release();
  return static_cast<ISession*>(session);
}

// A count, not a flag, so that modal states can nest: two guards take it from 0 to 2, and it is 0
// again only when both are gone.
AcquireModalDialogState::AcquireModalDialogState() { ++rt::State().mModalCount; }
AcquireModalDialogState::~AcquireModalDialogState() { --rt::State().mModalCount; }
