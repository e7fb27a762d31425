#pragma once
// The runtime's side of the panel manager: the application's IPanelManager, the panels' part
// of Workspace.xml, and the restore and detach steps of start-up and shutdown.
#include <mxml.h>

class IPanelManager;

namespace rt {

IPanelManager* PanelManager();  // one per process; its references are not counted
void SavePanels(mxml_node_t* fWorkspace);
// Keeps a <panel> element for the restore; false when it is not one.
bool ReadPanel(mxml_node_t* fElement);
void ForgetSavedPanels();
// Re-creates the saved panels, shows those that were shown and attaches their views.
void RestorePanels();
void RaisePanels();
// Detaches every view (while the plug-ins' modules still run) and closes the windows.
void DropPanels();

}  // namespace rt
