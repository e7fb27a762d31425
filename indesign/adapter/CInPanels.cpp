/*
 * Shows the module's dialogs inside a fixed number of program panels. A panel is known by its
 * index, which is added to base values to get its widget and action IDs. CreatePanel chooses an
 * index, builds and registers the panel when the manager does not know it, shows it and returns
 * the window that will hold the dialog. The views are kept in mViews through Register and
 * Unregister, and the remaining methods find them there by panel ID. A list in the workspace
 * records which dialog belongs to which index.
 */
#include "CInPanels.h"

#include <algorithm>

#include "PluginIDs.h"
#include "sdk/Session.h"
#include "sdk/Widgets.h"

IPanelManager* ProgramPanelManager() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  return app ? app->QueryPanelManager() : nullptr;
}

IQuorvellPanelUIDList* QueryPanelUIDList() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? static_cast<IQuorvellPanelUIDList*>(workspace->QueryInterface(pixiid::kPanelUIDList)) : nullptr;
}

namespace {

bool Shown(IPanelManager* fManager, int32 fIndex) {
  // The manager is asked about showing only for a panel it knows; an unknown one counts as not
  // shown.
  return fManager->IsPanelKnown(kFirstPanelWidget + fIndex) && fManager->IsPanelShown(kFirstPanelWidget + fIndex);
}

UID UIDOf(IControlView* fView) { return static_cast<CControlView*>(fView)->GetBoss()->GetUID(); }

}  // namespace

void CInPanels::Register(PanelHostView* fView) {
  // A view is entered once however often it registers, so the single erase in Unregister is
  // enough.
  if (std::find(mViews.begin(), mViews.end(), fView) == mViews.end()) mViews.push_back(fView);
}

void CInPanels::Unregister(UID fIdentity) {
  // Matched by persistent identity, not by pointer; an identity that is not listed is ignored.
  auto it = std::find_if(mViews.begin(), mViews.end(), [&](PanelHostView* v) { return v->GetPersistentIdentity() == fIdentity; });
  if (it != mViews.end()) mViews.erase(it);
}

PanelHostView* CInPanels::FindByIndex(int32 fIndex) {
  for (PanelHostView* v : mViews)
    if (v->GetPanelIndex() == fIndex) return v;
  return nullptr;
}

PanelHostView* CInPanels::FindByPanelID(int32 fPanelID) {
  for (PanelHostView* v : mViews)
    if (v->GetPanelID() == fPanelID) return v;
  return nullptr;
}

// The index that shows this dialog, else a free one, else the lowest whose panel is hidden or
// gone; -1 when the dialog is already on screen or all 19 panels are shown.
int32 CInPanels::ChooseIndex(IPanelManager* fManager, IQuorvellPanelUIDList* fList, int32 fResID) {
  // A dialog recorded at index 4 gets 4 again while that panel is hidden, and -1 while it is
  // shown. For a new dialog with no free index and panels 0 to 2 shown, the loop gives 3 if that
  // one is hidden; the panel then changes dialogs.
  int32 index = fList->FindIndex(fResID);
  if (index >= 0) return Shown(fManager, index) ? -1 : index;
  index = fList->FirstFreeIndex();
  for (int32 n = 0; index < 0 && n < kPanelCount; ++n)
    if (!Shown(fManager, n)) index = n;
  return index;
}

// The panel view of the plug-in's view resource in the panel manager's database, with the
// widget IDs of the creating index, registered without a Window-menu entry.
UID CInPanels::CreatePanelWidget(const PMString& fTitle) {
  IPanelManager* manager = ProgramPanelManager();
  if (!manager) return kInvalidUID;
  // CreatePanel sets the index just before this call and puts it back to -1 afterwards, so this
  // must not be called from elsewhere without doing the same.
  int32 n = mCreatingIndex;
  RsrcSpec spec{0, kPluginID, hostwidget::kViewResourceType, kPanelViewResource, 1};
  InterfacePtr<IControlView> view(static_cast<IControlView*>(CreateObject(manager->GetDataBase(), spec, hostiid::kControlView)));
  InterfacePtr<IPanelControlData> children(view, hostiid::kPanelChildren);
  // Two children are required: the first becomes the host widget, whose window takes the dialog,
  // and the second gets the widget ID that CreatePanel later looks for.
  if (!view || !children || children->Length() < 2) return kInvalidUID;
  view->SetWidgetID(kFirstPanelWidget + n);
  children->GetWidget(0)->SetWidgetID(kFirstPanelHostWidget + n);
  children->GetWidget(1)->SetWidgetID(kFirstPanelSecondWidget + n);
  InterfacePtr<ITextControl> text(view, hostiid::kTextControl);
  if (text) text->SetString(fTitle, 1, 1, 1);
  PMString path("Main:&Window:.");
  path.Append(fTitle);
  if (!manager->RegisterPanel(8, view, 0, PMString(""), kFirstPanelAction + n, path, 0.0, kPanelCode, kPluginID, 0))
    return kInvalidUID;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IActionManager> actions(app ? app->QueryActionManager() : nullptr);
  InterfacePtr<IMenuManager> menus(actions, hostiid::kMenuManager);
  // Registering was given a menu path, so the entries of the action are taken out again here. The
  // action itself stays, because CreatePanel shows the panel through it.
  if (menus) menus->RemoveMenuItemsOfAction(kFirstPanelAction + n);
  return UIDOf(view);
}

HWND CInPanels::CreatePanel(COS_DlogOwner* fDialog) {
  if (!fDialog) return nullptr;
  int32 resID = fDialog->GetResID();
  IPanelManager* manager = ProgramPanelManager();
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  if (!manager || !list) return nullptr;
  int32 n = ChooseIndex(manager, list, resID);
  if (n < 0) return nullptr;
  if (!manager->IsPanelKnown(kFirstPanelWidget + n)) {
    mCreatingIndex = n;
    UID made = CreatePanelWidget(PMString(fDialog->GetTitle(), PMString::kDontTranslateDuringCall));
    mCreatingIndex = -1;
    if (made == kInvalidUID) return nullptr;
  }
  mShowingIndex = n;
  manager->ShowPanel(kFirstPanelAction + n, 1);
  mShowingIndex = -1;
  // The view has to be in mViews by the time ShowPanel returns; otherwise the call gives up,
  // although the panel may already be on screen.
  PanelHostView* view = FindByIndex(n);
  if (!view) return nullptr;
  // A panel reused for another dialog lets go of the one it showed.
  if (view->GetContent() && view->GetContent() != fDialog) view->GetContent()->DlogDetach(0);
  view->SetContent(fDialog);
  InterfacePtr<IControlView> panel(manager->QueryPanelView(kFirstPanelWidget + n));
  InterfacePtr<IPanelControlData> children(panel, hostiid::kPanelChildren);
  if (!children || !children->FindWidget(kFirstPanelSecondWidget + n, 9999)) return nullptr;
  // Recorded only once the view and its widgets have been found, so an earlier failure leaves the
  // old entry in place. The next ChooseIndex for this dialog finds the index through it.
  list->Set(n, resID, fDialog->GetOpenFlags());
  IControlView* host = children->FindWidget(kFirstPanelHostWidget + n, 9999);
  HWND window = host ? host->GetSystemWindow() : nullptr;
  if (!window) return nullptr;
  // A reused panel can still contain the window of the dialog it showed before. It is destroyed so
  // that the caller gets an empty host window.
  if (HWND old = GetWindow(window, GW_CHILD)) DestroyWindow(old);
  return window;
}

// Only unties the dialog from the view: the panel stays on screen, and its index stays recorded
// for the dialog.
int32 CInPanels::DetachPanel(int32 fPanelID) {
  PanelHostView* view = FindByPanelID(fPanelID);
  if (!view) return 0;
  view->SetContent(nullptr);
  return 1;
}

int32 CInPanels::ClosePanel(int32 fPanelID) {
  IPanelManager* manager = ProgramPanelManager();
  PanelHostView* view = FindByPanelID(fPanelID);
  if (!view || !manager) return 0;
  // The manager knows panels by widget ID, so the panel ID is translated through the view's index:
  // index 3 means kFirstPanelWidget + 3. The view's content is not touched here.
  manager->ClosePanel(kFirstPanelWidget + view->GetPanelIndex());
  return 1;
}

HWND CInPanels::GetPanelWindow(int32 fPanelID) {
  PanelHostView* view = FindByPanelID(fPanelID);
  return view ? view->GetHostWindow() : nullptr;
}

// Returns 0 when no view has that panel ID and 1 once the request is passed on; the view's own
// outcome is not reported. SetPanelTitle works the same way.
int32 CInPanels::ResizePanel(int32 fPanelID, int32 fWidth, int32 fHeight) {
  PanelHostView* view = FindByPanelID(fPanelID);
  if (!view) return 0;
  view->ResizeContent(fWidth, fHeight);
  return 1;
}

int32 CInPanels::SetPanelTitle(int32 fPanelID, const PMString& fTitle) {
  PanelHostView* view = FindByPanelID(fPanelID);
  if (!view) return 0;
  view->SetTitle(fTitle);
  return 1;
}
