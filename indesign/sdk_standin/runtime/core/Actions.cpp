// The action manager, the menu manager and the shortcut manager (one boss, reached as
// application operation 14), the component of the program's own actions, and the runtime's
// doors for the window: menu entries, action states, running an action.
#include <algorithm>
#include <map>

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/ObjectModel.h"
#include "sdk/Actions.h"

namespace rt {

namespace {

// The record as the action filters left it; mComponent is the class instantiated when the action
// is updated or run.
struct ActionRecord {
  ClassID mComponent;
  PMString mName;
  PMString mArea;
};
// One record per ID: adding an ID again replaces its record. The three tables live outside the
// manager objects, so each manager instance and HostRuntime work on the same data.
std::map<ActionID, ActionRecord> gActions;
std::vector<MenuEntry> gMenu;
std::vector<ShortcutEntry> gShortcuts;

// The program's own actions, added at start-up like any other (so the filters see them).
struct HostAction {
  ActionID mID;
  const char* mName;
  const char* mPath;
  double mPosition;
};
const HostAction kHostActions[] = {
    {1001, "Close", "Main:&File", 1}, {1002, "Save", "Main:&File", 2}, {kHostInterceptableAction, "Links...", "Main:&File", 3},
    {1003, "Exit", "Main:&File", 9}, {1010, "Cascade", "Main:&Window", 1}};

bool IsHostAction(ActionID fAction) {
  return std::any_of(std::begin(kHostActions), std::end(kHostActions), [&](const HostAction& a) { return a.mID == fAction; });
}

class ActionManagerImpl : public CPMUnknown<IActionManager> {
public:
  explicit ActionManagerImpl(IBoss* fBoss) : CPMUnknown<IActionManager>(fBoss) {}
  bool16 IsValidAction(ActionID fAction) override { return gActions.count(fAction) != 0; }
  // Name and area are copied first because the filters may rewrite them through pointers. Each
  // filter sees what the one before it left, and the record is stored under the ID that comes out
  // last, which need not be the one passed in. Type, enabling type and the editable flag go
  // through the filters but are not kept.
  void AddAction(ClassID fComponent, ActionID fAction, const PMString& fName, const PMString& fArea, int32_t fType,
                 int32_t fEnablingType, PMIID, bool16 fUserEditable) override {
    PMString name = fName, area = fArea;
    for (IPMUnknown* provider : ServiceProviders(hostservice::kActionFilter)) {
      InterfacePtr<IActionFilter> filter(provider, hostiid::kActionFilter);
      if (filter) filter->FilterAction(&fComponent, &fAction, &name, &area, &fType, &fEnablingType, &fUserEditable);
    }
    gActions[fAction] = {fComponent, name, area};
    Journal::Line("add-action " + std::to_string(fAction) + " " + Hex(fComponent.Get()) + " \"" + name.GetUTF8() + "\"");
  }
  void RemoveAction(ActionID fAction, int32_t, ClassID) override {
    // Only the record goes, and only a real removal is journaled; menu entries and shortcuts
    // naming the action stay until their own managers remove them.
    if (gActions.erase(fAction)) Journal::Line("remove-action " + std::to_string(fAction));
  }
  ClassID GetComponentClass(ActionID fAction) override {
    auto it = gActions.find(fAction);
    return it == gActions.end() ? kInvalidClass : it->second.mComponent;
  }
  PMString GetActionName(ActionID fAction) override {
    auto it = gActions.find(fAction);
    return it == gActions.end() ? PMString() : it->second.mName;
  }
};

class MenuManagerImpl : public CPMUnknown<IMenuManager> {
public:
  explicit MenuManagerImpl(IBoss* fBoss) : CPMUnknown<IMenuManager>(fBoss) {}
  // Entries are kept in the order added, duplicates included; the position is stored with the
  // entry and does not sort the table here.
  void AddMenuItem(ActionID fAction, const PMString& fPath, double fPosition, bool16, int32_t) override {
    gMenu.push_back({fAction, fPath, fPosition});
    MenusChanged();
  }
  void RemoveMenuItem(const PMString& fPath, ActionID fAction) override {
    RemoveIf([&](const MenuEntry& e) { return e.mAction == fAction && e.mPath == fPath; });
  }
  void RemoveMenuItemsOfAction(ActionID fAction) override {
    RemoveIf([&](const MenuEntry& e) { return e.mAction == fAction; });
  }

private:
  // Both removals share this: remove_if moves the kept entries forward and erase cuts the tail.
  // The size check keeps a call that matched nothing from reporting a menu change.
  template <class F>
  void RemoveIf(F fTest) {
    size_t before = gMenu.size();
    gMenu.erase(std::remove_if(gMenu.begin(), gMenu.end(), fTest), gMenu.end());
    if (gMenu.size() != before) MenusChanged();
  }
};

class ShortcutManagerImpl : public CPMUnknown<IShortcutManager> {
public:
  explicit ShortcutManagerImpl(IBoss* fBoss) : CPMUnknown<IShortcutManager>(fBoss) {}
  bool16 IsShortcutEditingAvailable() override { return 1; }
  // The first entry added wins when two actions share a key and modifiers. The string argument
  // plays no part in the match, and modifiers are compared as a whole, so one extra modifier bit
  // finds nothing.
  ActionID GetActionOfShortcut(const PMString&, VirtualKey fKey, int32_t fModifiers) override {
    for (const ShortcutEntry& s : gShortcuts)
      if (s.mKey == fKey.mKey && s.mModifiers == fModifiers) return s.mAction;
    return kInvalidActionID;
  }
  // Action, key and modifiers must all match, so another action's entry for the same key stays.
  // MenusChanged runs even when nothing matched.
  void RemoveShortcut(ActionID fAction, const PMString&, VirtualKey fKey, int32_t fModifiers) override {
    gShortcuts.erase(std::remove_if(gShortcuts.begin(), gShortcuts.end(),
                                    [&](const ShortcutEntry& s) {
                                      return s.mAction == fAction && s.mKey == fKey.mKey && s.mModifiers == fModifiers;
                                    }),
                     gShortcuts.end());
    MenusChanged();
  }
  void AddShortcut(ActionID fAction, const PMString&, VirtualKey fKey, int32_t fModifiers) override {
    gShortcuts.push_back({fAction, fKey.mKey, fModifiers});
    MenusChanged();
    Journal::Line("shortcut " + std::to_string(fAction) + " " + std::to_string(fKey.mKey) + " " + std::to_string(fModifiers));
  }
};

// The program's own actions: always enabled; Exit quits, the others are journaled.
class HostActionComponent : public CActionComponent {
public:
  explicit HostActionComponent(IBoss* fBoss) : CActionComponent(fBoss) {}
  void UpdateActionStates(IActiveContext*, ActionStateList* fList, PMPoint, IControlView*) override {
    for (int32_t i = 0; i < fList->Length(); ++i)
      if (IsHostAction(fList->GetNthAction(i))) fList->SetNthActionState(i, 1);
  }
  void DoAction(IActiveContext*, ActionID fAction, PMPoint, IControlView*) override {
    Journal::Line("host-action " + std::to_string(fAction));
    // The shell may be null, so the flag below is set whether or not there is one to tell;
    // QuitRequested reads that flag.
    if (fAction == 1003 && State().mShell) State().mShell->Quit();
    if (fAction == 1003) State().mQuit = true;
  }
};

}  // namespace

void RegisterActionClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<ActionManagerImpl>(hostimpl::kActionManager.Get()));
  r.RegisterImpl(MakeImpl<MenuManagerImpl>(hostimpl::kMenuManager.Get()));
  r.RegisterImpl(MakeImpl<ShortcutManagerImpl>(hostimpl::kShortcutManager.Get()));
  r.RegisterImpl(MakeImpl<HostActionComponent>(hostimpl::kHostActionComponent.Get()));
  // The three managers are interfaces of one class, so one can be reached from another by
  // QueryInterface; AddHostActions gets the menu manager from the action manager this way.
  r.DefineClass(hostclass::kActionManager, kInvalidClass);
  r.AddPair(hostclass::kActionManager, hostiid::kActionManager, hostimpl::kActionManager);
  r.AddPair(hostclass::kActionManager, hostiid::kMenuManager, hostimpl::kMenuManager);
  r.AddPair(hostclass::kActionManager, hostiid::kShortcutManager, hostimpl::kShortcutManager);
  r.DefineClass(hostclass::kHostActionComponent, kInvalidClass);
  r.AddPair(hostclass::kHostActionComponent, hostiid::kActionComponent, hostimpl::kHostActionComponent);
}

void AddHostActions() {
  // The action manager must already exist in State() and its classes be registered, since neither
  // pointer is tested.
  InterfacePtr<IActionManager> actions(static_cast<IActionManager*>(State().mActionManager->QueryInterface(hostiid::kActionManager)));
  InterfacePtr<IMenuManager> menus(actions, hostiid::kMenuManager);
  for (const HostAction& a : kHostActions) {
    actions->AddAction(hostclass::kHostActionComponent, a.mID, PMString(a.mName), PMString("File"), 0, 1, kInvalidInterfaceID, 0);
    menus->AddMenuItem(a.mID, PMString(a.mPath), a.mPosition, 0, 0);
  }
}

void ClearActions() {
  // The tables are emptied directly, without a journal line or MenusChanged.
  gActions.clear();
  gMenu.clear();
  gShortcuts.clear();
}

}  // namespace rt

using namespace rt;

std::vector<MenuEntry> HostRuntime::MenuEntries() { return gMenu; }
std::vector<ShortcutEntry> HostRuntime::Shortcuts() { return gShortcuts; }

PMString HostRuntime::ActionName(ActionID fAction) {
  auto it = gActions.find(fAction);
  return it == gActions.end() ? PMString() : it->second.mName;
}

void HostRuntime::UpdateActionStates(ActionStateList& fList) {
  // Actions are grouped by component so that each component is created once and asked about its
  // own actions in one call: two actions of one component and one of another make two calls.
  // Actions without a record join no group and keep the state the caller gave them.
  std::map<ClassID, ActionStateList> byComponent;
  for (int32_t i = 0; i < fList.Length(); ++i) {
    auto it = gActions.find(fList.GetNthAction(i));
    if (it != gActions.end()) byComponent[it->second.mComponent].Add(fList.GetNthAction(i));
  }
  for (auto& part : byComponent) {
    InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(CreateObject(part.first, hostiid::kActionComponent)));
    if (!component) continue;
    component->UpdateActionStates(GetExecutionContextSession()->GetActiveContext(), &part.second, PMPoint{-1, -1}, nullptr);
    // Indexes in the part differ from those in fList, so results are matched back by ID.
    for (int32_t j = 0; j < part.second.Length(); ++j)
      for (int32_t i = 0; i < fList.Length(); ++i)
        if (fList.GetNthAction(i) == part.second.GetNthAction(j)) {
          const ActionStateEntry& e = part.second.GetNth(j);
          // The caller's name survives unless the component set one; the state is copied either
          // way.
          if (e.mNameSet) fList.SetNthActionName(i, e.mName);
          fList.SetNthActionState(i, e.mState);
        }
  }
}

bool HostRuntime::DoAction(ActionID fAction) {
  // Tested before the lookup, so while a modal state is held even an unknown ID is journaled as
  // refused.
  if (ModalStateHeld()) {
    Journal::Line("action-refused " + std::to_string(fAction));
    return false;
  }
  auto it = gActions.find(fAction);
  if (it == gActions.end()) return false;
  InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(CreateObject(it->second.mComponent, hostiid::kActionComponent)));
  if (!component) return false;
  // Journaled before the call, because running the action may remove its own record and leave the
  // iterator dangling.
  Journal::Line("action " + std::to_string(fAction) + " \"" + it->second.mName.GetUTF8() + "\"");
  component->DoAction(GetExecutionContextSession()->GetActiveContext(), fAction, PMPoint{-1, -1}, nullptr);
  return true;
}

bool HostRuntime::ModalStateHeld() { return State().mModalCount > 0; }
