#pragma once
// The plug-in's panels: up to 19 numbered panels of the program's panel manager, each showing
// one module dialog in its host window. Keeps the views attached so far (panel index, host
// window, content) and answers the host object's panel operations; the workspace's panel list
// remembers which dialog each index shows, so a restored panel opens it again. Owned by
// CIndesignMain; the contents are the module's dialogs, never deleted here.
#include <windows.h>

#include <vector>

#include "UOS_Dlog.h"
#include "sdk/PanelManager.h"

class CInPanels : public IPanelViewHooks {
public:
  void Connect();     // sets the view hooks with the panel manager
  void Disconnect();  // and takes them back

  // The window to embed the dialog in, or 0 (already on screen, all panels shown, no manager).
  HWND CreatePanel(COS_DlogOwner* fDialog);
  int32 DetachPanel(int32 fPanelID);
  int32 ClosePanel(int32 fPanelID);
  HWND GetPanelWindow(int32 fPanelID);
  int32 ResizePanel(int32 fPanelID, int32 fWidth, int32 fHeight);
  int32 SetPanelTitle(int32 fPanelID, const PMString& fTitle);

  void DoAutoAttach(int32_t fWidgetID, HWND fHostWindow) override;
  void DoAutoDetach(int32_t fWidgetID) override;

private:
  struct View {
    int32 mIndex;
    HWND mHost;
    COS_DlogOwner* mContent;
  };
  View* FindByIndex(int32 fIndex);
  View* FindByPanelID(int32 fPanelID);
  int32 ChooseIndex(IPanelManager* fManager, int32 fResID);

  std::vector<View> mViews;
  int32 mShowingIndex = -1;  // the panel CreatePanel is showing: its attach leaves the content to it
};
