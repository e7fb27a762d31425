#pragma once
// The program's panel manager (on the application): the panels the plug-ins register, each a
// tool window of the program around a widget tree made from a plug-in's view resource (see
// Widgets.h). It knows, shows and closes them; the workspace keeps the panels with their
// widgets, and a restore re-creates them and attaches their views again. Its database is the
// session's.
#include <windows.h>

#include "IPMUnknown.h"
#include "PMString.h"

class IControlView;
class IDataBase;

class IPanelManager : public IPMUnknown {
public:
  // A hidden panel around the view (the root of a view resource), shown through its action,
  // which the program adds with a menu entry at the path; false when the view's widget ID is
  // taken. The kind, name, position and code are kept for the program's menus only.
  virtual bool16 RegisterPanel(int32_t fKind, IControlView* fView, int32_t fReserved, const PMString& fName, ActionID fAction,
                               const PMString& fMenuPath, double fPosition, uint32_t fCode, int32_t fPlugin,
                               int32_t fReserved2) = 0;
  virtual bool16 IsPanelKnown(WidgetID fPanel) = 0;
  virtual bool16 IsPanelShown(WidgetID fPanel) = 0;
  // Shows the panel of that action, attaching its views the first time; false when none.
  virtual bool16 ShowPanel(ActionID fAction, bool16 fActivate) = 0;
  virtual void ClosePanel(WidgetID fPanel) = 0;  // hides it; it stays known
  // Whether the user may resize the panel's tool window.
  virtual void SetPanelResizable(WidgetID fPanel, bool16 fOn) = 0;
  // The root view of the panel (a reference added), or null.
  virtual IControlView* QueryPanelView(WidgetID fPanel) = 0;
  virtual IDataBase* GetDataBase() = 0;
};
