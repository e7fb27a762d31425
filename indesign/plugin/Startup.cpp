/*
 * Ties the plug-in's host object to the program's life cycle. Startup attaches an observer to the
 * application and starts the host object; the observer later removes the panel actions. The
 * palette service schedules the ready command, whose Do passes the news on to the application
 * object, and its Shutdown closes the host side.
 */
#include "Startup.h"

#include "CIndesignMain.h"
#include "PluginIDs.h"
#include "sdk/Actions.h"

namespace {

// The result carries a reference that the caller must release; both callers do so by holding it in
// an InterfacePtr.
ISubject* QueryApplicationSubject() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  return app ? static_cast<ISubject*>(app->QueryInterface(hostiid::kSubject)) : nullptr;
}

}  // namespace

void QuorvellStartupShutdown::Startup() {
  InterfacePtr<ISubject> subject(QueryApplicationSubject());
  InterfacePtr<IObserver> observer(this, hostiid::kObserver);
  // Without a subject or an observer the host object is not started either.
  if (!subject || !observer) return;
  subject->AttachObserver(observer, kApplicationProtocol, hostiid::kObserver);
  if (CIndesignMain* main = CIndesignMain::Instance()) main->StartApplication();
}

void QuorvellStartupShutdown::Shutdown() {
  InterfacePtr<ISubject> subject(QueryApplicationSubject());
  InterfacePtr<IObserver> observer(this, hostiid::kObserver);
  // Protocol and interface ID must match those given to AttachObserver, or the attachment is not
  // found.
  if (subject && observer) subject->DetachObserver(observer, kApplicationProtocol, hostiid::kObserver);
}

void QuorvellAppObserver::Update(const ClassID& fChange, ISubject*, const PMIID&, void*) {
  if (fChange != kPanelsRestoredChange || mDone) return;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IActionManager> actions(app ? app->QueryActionManager() : nullptr);
  InterfacePtr<IMenuManager> menus(actions, hostiid::kMenuManager);
  if (!actions || !menus) return;
  for (ActionID action = kFirstPanelAction; action < kFirstPanelAction + kPanelCount; ++action) {
    // Menu items go first, while the action they refer to still exists.
    menus->RemoveMenuItemsOfAction(action);
    if (actions->IsValidAction(action)) {
      actions->RemoveAction(action, 0, kInvalidClass);
      // Set only once an action was really removed, so a notification that comes before the
      // actions exist leaves the next one free to try again.
      mDone = true;
    }
  }
}

void QuorvellPalMgrService::Startup() {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(pixclass::kAppReadyCmd));
  if (!command) return;
  // The list holds no items; it only gives the command the session database to work on.
  command->SetItemList(UIDList(GetExecutionContextSession()->GetSessionDataBase()));
  (void)CmdUtils::ScheduleCommand(command, 1);  // a command made is always taken
}

void QuorvellPalMgrService::Shutdown() {
  if (CIndesignMain* main = CIndesignMain::Instance()) main->ShutdownHostSide();
}

void QuorvellPalMgrServiceProvider::GetName(PMString* fName) {
  if (fName) *fName = PMString("Quenvar Panel Manager Service");
}

void QuorvellCmd::Do() {
  CIndesignMain* main = CIndesignMain::Instance();
  COS_ZFKMain* app = main ? main->GetApplicationObject() : nullptr;
  if (!app) return;
  // AppReadyFinish must follow AppReady on the same object.
  app->AppReady(0);
  app->AppReadyFinish();
}
