#pragma once
// The program's panel manager (on the application): the panels the plug-ins register, each a
// tool window of the program with one host window for the plug-in's view. It knows, shows and
// closes them; the workspace keeps which panels exist and which are shown, and a restore
// re-creates them and attaches their views again through the owning plug-in's view hooks.
#include <windows.h>

#include "IPMUnknown.h"
#include "PMString.h"

// What a plug-in answers for the views of its panels. Attach comes when a panel is shown for
// the first time in a run, also when the program restores it from the workspace; detach before
// the panel goes.
class IPanelViewHooks {
public:
  virtual ~IPanelViewHooks() {}
  virtual void DoAutoAttach(int32_t fWidgetID, HWND fHostWindow) = 0;
  virtual void DoAutoDetach(int32_t fWidgetID) = 0;
};

class IPanelManager : public IPMUnknown {
public:
  // A hidden panel of that widget ID, shown through its action; false when the ID is taken.
  virtual bool16 RegisterPanel(int32_t fWidgetID, ActionID fAction, const PMString& fTitle, int32_t fPlugin) = 0;
  virtual bool16 IsPanelKnown(int32_t fWidgetID) = 0;
  virtual bool16 IsPanelShown(int32_t fWidgetID) = 0;
  // Shows the panel of that action (attaching its view the first time); false when none.
  virtual bool16 ShowPanel(ActionID fAction) = 0;
  virtual void ClosePanel(int32_t fWidgetID) = 0;  // hides it; it stays known
  virtual HWND GetPanelHostWindow(int32_t fWidgetID) = 0;
  virtual void SetPanelTitle(int32_t fWidgetID, const PMString& fTitle) = 0;
  // Sizes the panel so that its host window gets that client size.
  virtual void ResizePanel(int32_t fWidgetID, int32_t fWidth, int32_t fHeight) = 0;
  // Null removes them. The plug-in's hooks must be set before the panels are restored.
  virtual void SetViewHooks(int32_t fPlugin, IPanelViewHooks* fHooks) = 0;
};
