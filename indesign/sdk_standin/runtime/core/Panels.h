#pragma once
// The runtime's side of the panel manager: the application's IPanelManager, the panels' part
// of Workspace.xml (each panel with its widgets' streams), the restore and detach steps of
// start-up and shutdown, and the widget trees of the panels (made from view resources).
#include <windows.h>

#include <mxml.h>

#include <vector>

#include "sdk/Actions.h"

class IBoss;
class IControlView;
class IDataBase;
class IPanelManager;

namespace rt {

IPanelManager* PanelManager();  // one per process; its references are not counted
void RegisterPanelActionClass();
void SavePanels(mxml_node_t* fWorkspace);
// Keeps a <panel> element for the restore; false when it is not one.
bool ReadPanel(mxml_node_t* fElement);
void ForgetSavedPanels();
// Re-creates the saved panels of the loaded plug-ins, shows those that were shown and attaches their views.
void RestorePanels();
void RaisePanels();
// Detaches every view (while the plug-ins' modules still run), closes the windows and deletes the widgets.
void DropPanels();
// Hides the panel whose widgets include that UID (it was restored with nothing to show).
void PutAwayPanelOf(UID fWidget);
// Sizes a panel's tool window so that its client area gets that size.
void FitPanelWindow(HWND fToolWindow, const PMPoint& fClientSize);

// Widget trees: the root boss (a reference added) of the view resource's widgets, or null.
IBoss* MakeWidgetTree(IDataBase* fDataBase, uint32_t fPlugin, int32_t fViewID);
std::vector<IControlView*> Widgets(IBoss* fRoot);  // parents first; no references added
UID WidgetUID(IControlView* fView);
void DeleteWidgetTree(IBoss* fRoot);  // takes the root's reference

}  // namespace rt
