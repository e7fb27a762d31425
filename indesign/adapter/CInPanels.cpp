#include "CInPanels.h"

#include "../plugin/PluginIDs.h"
#include "../plugin/PluginInterfaces.h"
#include "CIndesignMain.h"
#include "UOS_ZFKMain.h"
#include "sdk/Session.h"

namespace {

IPanelManager* PanelManager() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
  return app ? app->QueryPanelManager() : nullptr;
}

IQuorvellPanelUIDList* QueryPanelUIDList() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? static_cast<IQuorvellPanelUIDList*>(workspace->QueryInterface(pixiid::kPanelUIDList)) : nullptr;
}

bool Shown(IPanelManager* fManager, int32 fIndex) {
  return fManager->IsPanelKnown(kFirstPanelWidget + fIndex) && fManager->IsPanelShown(kFirstPanelWidget + fIndex);
}

}  // namespace

void CInPanels::Connect() {
  if (IPanelManager* manager = PanelManager()) manager->SetViewHooks(kPluginID, this);
}

void CInPanels::Disconnect() {
  if (IPanelManager* manager = PanelManager()) manager->SetViewHooks(kPluginID, nullptr);
  mViews.clear();
}

CInPanels::View* CInPanels::FindByIndex(int32 fIndex) {
  for (View& v : mViews)
    if (v.mIndex == fIndex) return &v;
  return nullptr;
}

CInPanels::View* CInPanels::FindByPanelID(int32 fPanelID) {
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  int32 index = list && fPanelID ? list->FindIndex(fPanelID) : -1;
  return index < 0 ? nullptr : FindByIndex(index);
}

// The index that shows this dialog, else a free one, else the lowest whose panel is hidden or
// gone; -1 when the dialog is already on screen or all 19 panels are shown.
int32 CInPanels::ChooseIndex(IPanelManager* fManager, int32 fResID) {
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  if (!list) return -1;
  int32 index = list->FindIndex(fResID);
  if (index >= 0) return Shown(fManager, index) ? -1 : index;
  index = list->FirstFreeIndex();
  for (int32 n = 0; index < 0 && n < kPanelCount; ++n)
    if (!Shown(fManager, n)) index = n;
  return index;
}

HWND CInPanels::CreatePanel(COS_DlogOwner* fDialog) {
  IPanelManager* manager = PanelManager();
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  if (!fDialog || !manager || !list) return nullptr;
  int32 resID = fDialog->GetResID();
  int32 index = ChooseIndex(manager, resID);
  if (index < 0) return nullptr;
  int32 widget = kFirstPanelWidget + index;
  PMString title(fDialog->GetTitle(), PMString::kDontTranslateDuringCall);
  if (!manager->IsPanelKnown(widget) && !manager->RegisterPanel(widget, kFirstPanelAction + index, title, kPluginID))
    return nullptr;
  manager->SetPanelTitle(widget, title);
  mShowingIndex = index;
  manager->ShowPanel(kFirstPanelAction + index);
  mShowingIndex = -1;
  View* view = FindByIndex(index);
  if (!view || !view->mHost) return nullptr;
  // A panel reused for another dialog lets go of the one it showed.
  if (view->mContent && view->mContent != fDialog) view->mContent->DlogDetach(0);
  view->mContent = fDialog;
  list->Set(index, resID, fDialog->GetOpenFlags());
  if (HWND old = GetWindow(view->mHost, GW_CHILD)) DestroyWindow(old);
  return view->mHost;
}

int32 CInPanels::DetachPanel(int32 fPanelID) {
  View* view = FindByPanelID(fPanelID);
  if (!view) return 0;
  view->mContent = nullptr;
  return 1;
}

int32 CInPanels::ClosePanel(int32 fPanelID) {
  IPanelManager* manager = PanelManager();
  View* view = FindByPanelID(fPanelID);
  if (!view || !manager) return 0;
  manager->ClosePanel(kFirstPanelWidget + view->mIndex);
  return 1;
}

HWND CInPanels::GetPanelWindow(int32 fPanelID) {
  View* view = FindByPanelID(fPanelID);
  return view ? view->mHost : nullptr;
}

int32 CInPanels::ResizePanel(int32 fPanelID, int32 fWidth, int32 fHeight) {
  IPanelManager* manager = PanelManager();
  View* view = FindByPanelID(fPanelID);
  if (!view || !view->mContent || !manager) return 0;
  manager->ResizePanel(kFirstPanelWidget + view->mIndex, fWidth, fHeight);
  return 1;
}

int32 CInPanels::SetPanelTitle(int32 fPanelID, const PMString& fTitle) {
  IPanelManager* manager = PanelManager();
  View* view = FindByPanelID(fPanelID);
  if (!view || !manager) return 0;
  PMString title(fTitle);
  title.SetTranslatable(false);
  manager->SetPanelTitle(kFirstPanelWidget + view->mIndex, title);
  return 1;
}

// Also the restore: a panel the program brings back from the workspace opens the dialog its
// index showed.
void CInPanels::DoAutoAttach(int32_t fWidgetID, HWND fHostWindow) {
  int32 index = fWidgetID - kFirstPanelWidget;
  if (index < 0 || index >= kPanelCount) return;
  if (!FindByIndex(index)) mViews.push_back({index, fHostWindow, nullptr});
  if (mShowingIndex == index) return;
  InterfacePtr<IQuorvellPanelUIDList> list(QueryPanelUIDList());
  int32 resID = 0, flags = 0;
  if (list) list->Get(index, &resID, &flags);
  COS_ZFKMain* app = CIndesignMain::Instance() ? CIndesignMain::Instance()->GetApplicationObject() : nullptr;
  if (!resID || !app || !fHostWindow || GetWindow(fHostWindow, GW_CHILD)) return;
  FindByIndex(index)->mContent = app->OpenDialogInWindow(fHostWindow, resID, flags, 0);
}

void CInPanels::DoAutoDetach(int32_t fWidgetID) {
  View* view = FindByIndex(fWidgetID - kFirstPanelWidget);
  if (!view || !view->mContent) return;
  view->mContent->DlogDetach(0);
  view->mContent = nullptr;
}
