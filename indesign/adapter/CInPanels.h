#pragma once
// The plug-in's panels: up to 19 numbered panels of the program's panel manager, each showing
// one module dialog in the host window of its custom view. This is the panel list of the host
// object (the custom views attached so far, each once, in order) and the host object's panel
// operations; the workspace's panel UID list remembers which dialog each index shows, so a
// restored panel opens it again. Owned by CIndesignMain; the views belong to the program's
// widget database and unregister themselves when they go.
#include <windows.h>

#include <vector>

#include "PanelHostView.h"
#include "PluginInterfaces.h"
#include "UOS_Dlog.h"
#include "sdk/PanelManager.h"

class CInPanels {
public:
  CInPanels() { mViews.reserve(8); }

  // The window to embed the dialog in, or 0 (already on screen, all panels shown, no manager).
  HWND CreatePanel(COS_DlogOwner* fDialog);
  int32 DetachPanel(int32 fPanelID);
  int32 ClosePanel(int32 fPanelID);
  HWND GetPanelWindow(int32 fPanelID);
  int32 ResizePanel(int32 fPanelID, int32 fWidth, int32 fHeight);
  int32 SetPanelTitle(int32 fPanelID, const PMString& fTitle);

  void Register(PanelHostView* fView);  // no duplicate
  void Unregister(UID fIdentity);       // the first view with that persistent identity
  PanelHostView* FindByPanelID(int32 fPanelID);
  PanelHostView* FindByIndex(int32 fIndex);
  // The index CreatePanel is showing, -1 at all other times: the attach during that show
  // leaves the content to CreatePanel.
  int32 ShowingIndex() const { return mShowingIndex; }

private:
  int32 ChooseIndex(IPanelManager* fManager, IQuorvellPanelUIDList* fList, int32 fResID);
  UID CreatePanelWidget(const PMString& fTitle);  // for the creating index

  std::vector<PanelHostView*> mViews;
  int32 mCreatingIndex = -1;
  int32 mShowingIndex = -1;
};

// The program's panel manager and the workspace's panel UID list (a reference added), or null.
IPanelManager* ProgramPanelManager();
IQuorvellPanelUIDList* QueryPanelUIDList();
