#pragma once
// The plug-in's action component (every action it registers names it) and the action filter
// that takes host action 2563 over, remembering its host component in the workspace.
#include "sdk/Actions.h"

class QuorvellActionComponent : public CActionComponent {
public:
  explicit QuorvellActionComponent(IBoss* fBoss) : CActionComponent(fBoss) {}
  void UpdateActionStates(IActiveContext* fContext, ActionStateList* fList, PMPoint fMouse, IControlView* fWidget) override;
  void DoAction(IActiveContext* fContext, ActionID fAction, PMPoint fMouse, IControlView* fWidget) override;

private:
  // The states of action 2563 come from the host component it was taken from.
  void ForwardStateQuery(ActionStateList* fList);
};

class QuorvellActionFilter : public CPMUnknown<IActionFilter> {
public:
  explicit QuorvellActionFilter(IBoss* fBoss) : CPMUnknown<IActionFilter>(fBoss) {}
  void FilterAction(ClassID* fComponentClass, ActionID* fAction, PMString* fName, PMString* fArea, int32_t* fType,
                    int32_t* fEnablingType, bool16* fUserEditable) override;
};
