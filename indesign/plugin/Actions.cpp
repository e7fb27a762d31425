/*
 * Routes menu actions and state queries to the plug-in's main object and puts the plug-in's
 * component in front of one host action. FilterAction saves the host's component class in the
 * workspace list before naming its own; ForwardStateQuery later finds that class, creates the
 * component and lets it set the states. Only then does the main object update the list, so its
 * changes come last.
 */
#include "Actions.h"

#include "CIndesignMain.h"
#include "PixtrovarStrings.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"

namespace {

bool gIntercepted = false;  // set by the first interception since the plug-in was loaded

// The caller owns the returned interface and holds it in an InterfacePtr; null without a session,
// workspace or list.
IActionSaveList* QuerySaveList() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? static_cast<IActionSaveList*>(workspace->QueryInterface(pixiid::kActionSaveList)) : nullptr;
}

}  // namespace

void QuorvellActionComponent::DoAction(IActiveContext*, ActionID fAction, PMPoint, IControlView*) {
  CIndesignMain* main = CIndesignMain::Instance();
  if (!main) return;
  main->DoMenuAction(fAction);
  if (fAction == kAboutAction)
    CAlert::ModalAlert(StringUtils::Translate(PMString(pixstr::kAboutBox)), PMString("OK"));
}

void QuorvellActionComponent::UpdateActionStates(IActiveContext*, ActionStateList* fList, PMPoint, IControlView*) {
  ForwardStateQuery(fList);
  if (CIndesignMain* main = CIndesignMain::Instance()) main->UpdateActionStates(fList);
}

void QuorvellActionComponent::ForwardStateQuery(ActionStateList* fList) {
  if (!fList) return;
  for (int32 i = 0; i < fList->Length(); ++i) {
    if (fList->GetNthAction(i) != kHostInterceptableAction) continue;
    InterfacePtr<IActionSaveList> saved(QuerySaveList());
    if (!saved) return;
    ClassID previous(static_cast<uint32_t>(saved->Find(kHostInterceptableAction)));
    // Nothing was saved for the action, so there is no host component to ask.
    if (previous == kInvalidClass) continue;
    InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(CreateObject(previous, hostiid::kActionComponent)));
    if (!component) return;
    component->UpdateActionStates(GetExecutionContextSession()->GetActiveContext(), fList, PMPoint{-32767, -32767}, nullptr);
  }
}

void QuorvellActionFilter::FilterAction(ClassID* fComponentClass, ActionID* fAction, PMString*, PMString*, int32_t*,
                                        int32_t*, bool16*) {
  if (!fComponentClass || !fAction || *fAction != kHostInterceptableAction) return;
  InterfacePtr<IActionSaveList> saved(QuerySaveList());
  if (!saved) return;
  // The list is emptied once per load, before the first entry; later interceptions add to it.
  if (!gIntercepted) {
    gIntercepted = true;
    saved->Clear();
  }
  saved->Add(static_cast<int32>(fComponentClass->Get()), kHostInterceptableAction);
  *fComponentClass = pixclass::kActionComponent;
}
