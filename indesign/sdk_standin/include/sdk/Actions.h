#pragma once
// Actions and menus. An action is an id with a component class, a name and an area; the menu
// manager holds entries (action, path, position), where a path names its levels with ':',
// "Main:Plugin_Menu" is the top-level "Plug-ins" menu, a path ending ":" names a submenu and
// one ending ":-" a separator. Every action filter may change an action's component class and
// id before the action is added.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMPoint.h"
#include "PMString.h"
#include "Session.h"

class IControlView;

// The state list that action components fill: names and states (1 enabled, 2 checked).
struct ActionStateEntry {
  ActionID mAction;
  PMString mName;
  bool mNameSet;
  int16_t mState;
};
class ActionStateList {
public:
  void Add(ActionID fAction) { mEntries.push_back({fAction, PMString(), false, 0}); }
  int32_t Length() const { return static_cast<int32_t>(mEntries.size()); }
  ActionID GetNthAction(int32_t n) const { return mEntries[static_cast<size_t>(n)].mAction; }
  void SetNthActionName(int32_t n, const PMString& fName) {
    mEntries[static_cast<size_t>(n)].mName = fName;
    mEntries[static_cast<size_t>(n)].mNameSet = true;
  }
  void SetNthActionState(int32_t n, int16_t fState) { mEntries[static_cast<size_t>(n)].mState = fState; }
  const ActionStateEntry& GetNth(int32_t n) const { return mEntries[static_cast<size_t>(n)]; }

private:
  K2Vector<ActionStateEntry> mEntries;
};

class IActionComponent : public IPMUnknown {
public:
  virtual void UpdateActionStates(IActiveContext* fContext, ActionStateList* fList, PMPoint fMouse, IControlView* fWidget) = 0;
  virtual void DoAction(IActiveContext* fContext, ActionID fAction, PMPoint fMouse, IControlView* fWidget) = 0;
};

// Base of the components plug-ins write: the common operations and a destructor after them.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
  explicit CActionComponent(IBoss* fBoss) : CPMUnknown<IActionComponent>(fBoss) {}
  void UpdateActionStates(IActiveContext*, ActionStateList*, PMPoint, IControlView*) override {}
};

class IActionFilter : public IPMUnknown {
public:
  virtual void FilterAction(ClassID* fComponentClass, ActionID* fAction, PMString* fName, PMString* fArea,
                            int32_t* fType, int32_t* fEnablingType, bool16* fUserEditable) = 0;
};

class IActionManager : public IPMUnknown {
public:
  virtual bool16 IsValidAction(ActionID fAction) = 0;
  virtual void AddAction(ClassID fComponent, ActionID fAction, const PMString& fName, const PMString& fArea,
                         int32_t fType, int32_t fEnablingType, PMIID fSelectionIID, bool16 fUserEditable) = 0;
  virtual void RemoveAction(ActionID fAction, int32_t fReserved, ClassID fComponent) = 0;
  virtual ClassID GetComponentClass(ActionID fAction) = 0;
  virtual PMString GetActionName(ActionID fAction) = 0;
};

class IMenuManager : public IPMUnknown {
public:
  virtual void AddMenuItem(ActionID fAction, const PMString& fPath, double fPosition, bool16 fDynamic, int32_t fReserved) = 0;
  virtual void RemoveMenuItem(const PMString& fPath, ActionID fAction) = 0;
  virtual void RemoveMenuItemsOfAction(ActionID fAction) = 0;
};

struct VirtualKey {
  int32_t mKey;
};
class IShortcutManager : public IPMUnknown {
public:
  virtual bool16 IsShortcutEditingAvailable() = 0;
  virtual ActionID GetActionOfShortcut(const PMString& fContext, VirtualKey fKey, int32_t fModifiers) = 0;
  virtual void RemoveShortcut(ActionID fAction, const PMString& fContext, VirtualKey fKey, int32_t fModifiers) = 0;
  virtual void AddShortcut(ActionID fAction, const PMString& fContext, VirtualKey fKey, int32_t fModifiers) = 0;
};
