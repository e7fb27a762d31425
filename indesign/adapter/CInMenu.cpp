/*
 * Builds the module's menu from host actions and menu entries and keeps a record of each item's
 * name and state. A menu handle is the address of a path string held here, so GetMenuRoot, AddMenu
 * or MakeSubMenu has to supply one before AddItem can use it. Changes of text, enabling and
 * checking alter only the record; UpdateActionStates carries them to the host when it passes its
 * list of actions. RemoveAllActions takes the actions and entries out again and drops the records.
 */
#include "CInMenu.h"

#include <algorithm>
#include <cstring>

#include "PluginIDs.h"

namespace {

const char* const kArea = "KBSCE Other";

// The action manager of the host application and the menu manager on the same object.
struct Managers {
  InterfacePtr<IActionManager> mActions;
  InterfacePtr<IMenuManager> mMenus;
  // Without a session or application both pointers stay null, so a user of this struct tests
  // Good() or the pointer it needs.
  Managers() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    mActions.reset(app ? app->QueryActionManager() : nullptr);
    mMenus = InterfacePtr<IMenuManager>(mActions, hostiid::kMenuManager);
  }
  bool Good() const { return mActions && mMenus; }
};

PMString WithSuffix(const PMString& fPath, const char* fSuffix) {
  PMString path = fPath;
  path.Append(fSuffix);
  path.SetTranslatable(fPath.GetTranslatable());
  return path;
}

}  // namespace

CInMenu::CInMenu() : mPosition(1.0), mPathTranslatable(0) {}
CInMenu::~CInMenu() {}

OS_MenuRef CInMenu::GetMenuRoot(int16 fFlag) {
  if (fFlag != 0) return nullptr;
  // The string is rewritten in place, so a root handle given out earlier keeps its address. Until
  // this has run the root is empty, and LivePath refuses it.
  mRoot = PMString("Main:Plugin_Menu");
  mPathTranslatable = 1;
  return &mRoot;
}

// The handle is compared by address with the strings held here and is not dereferenced before it
// matches. Submenu paths retired by RemoveAllActions no longer match.
PMString* CInMenu::LivePath(OS_MenuRef fMenu) {
  if (fMenu == &mRoot && !mRoot.IsEmpty()) return &mRoot;
  for (const auto& p : mPaths)
    if (p.get() == fMenu) return p.get();
  return nullptr;
}

CInMenu::Item* CInMenu::FindItem(int32 fID) {
  for (Item& item : mItems)
    if (item.mID == fID) return &item;
  return nullptr;
}

int32 CInMenu::FreeID(IActionManager* fActions) {
  for (int32 id = kFirstModuleAction; id <= kLastModuleAction; ++id) {
    // A separator has a menu entry but no action, so IsValidAction alone would call its ID free
    // and hand it out twice.
    if (std::find(mSeparatorIDs.begin(), mSeparatorIDs.end(), id) != mSeparatorIDs.end()) continue;
    if (!fActions->IsValidAction(id)) return id;
  }
  return -1;
}

int32 CInMenu::AddItem(OS_MenuRef fMenu, const char* fName) {
  Managers m;
  PMString* path = LivePath(fMenu);
  if (!m.Good() || !path || !fName) return -1;
  int32 id = FreeID(m.mActions);
  if (id < 0) return -1;
  if (strcmp(fName, "-") == 0) {
    // A separator gets no action and no record, which is why CountItems and RemoveItemAt pass over
    // it.
    m.mMenus->AddMenuItem(id, WithSuffix(*path, ":-"), mPosition, 0, 0);
    mSeparatorIDs.push_back(id);
    mPosition += 1;
    return id;
  }
  path->SetTranslatable(mPathTranslatable != 0);
  PMString name(fName, PMString::kDontTranslateDuringCall);
  m.mActions->AddAction(pixclass::kActionComponent, id, name, PMString(kArea), 0, 1, kInvalidInterfaceID, 0);
  m.mMenus->AddMenuItem(id, *path, mPosition, 0, 0);
  mItems.push_back({path, id, name, 1, 0, mPosition});
  // One counter serves all menus and grows with each entry, so entries follow the order in which
  // they were added.
  mPosition += 1;
  return id;
}

int16 CInMenu::SetItemText(OS_MenuRef, int32 fID, const char* fText) {
  Item* item = FindItem(fID);
  if (!item) return 0;
  item->mName = PMString(fText ? fText : "", PMString::kDontTranslateDuringCall);
  return 1;
}

int16 CInMenu::GetItemText(OS_MenuRef, int32 fID, char* fBuffer, int32* fLength) {
  Item* item = FindItem(fID);
  if (!item || !fBuffer || !fLength || *fLength <= 0) return 0;
  std::string text = item->mName.GetCString();
  // fLength is the buffer's size including the final zero and is not written back. With 5,
  // "Export" is returned as "Expo".
  size_t room = static_cast<size_t>(*fLength) - 1;
  size_t n = std::min(room, text.size());
  memcpy(fBuffer, text.data(), n);
  fBuffer[n] = 0;
  return 1;
}

void CInMenu::EnableItem(OS_MenuRef, int32 fID, int16 fEnabled) {
  if (Item* item = FindItem(fID)) item->mEnabled = fEnabled;
}

void CInMenu::CheckItem(OS_MenuRef, int32 fID, int16 fChecked) {
  if (Item* item = FindItem(fID)) item->mChecked = fChecked;
}

OS_MenuRef CInMenu::AddMenu(const char* fName) {
  PMString path("Main:&");
  path.Append(fName ? fName : "");
  // Each path has its own heap allocation, so handles stay good when the vector grows. Nothing
  // shows in the host until an item is added under the path.
  mPaths.push_back(std::unique_ptr<PMString>(new PMString(path)));
  return mPaths.back().get();
}

// The menu entry goes first because its path is read through the record. Erasing invalidates the
// iterator, so callers must not go on iterating with it.
void CInMenu::RemoveItemRecord(std::vector<Item>::iterator fItem, IActionManager* fActions, IMenuManager* fMenus) {
  fMenus->RemoveMenuItem(*fItem->mPath, fItem->mID);
  fActions->RemoveAction(fItem->mID, 0, kInvalidClass);
  mItems.erase(fItem);
}

OS_MenuRef CInMenu::MakeSubMenu(OS_MenuRef, int32 fID) {
  Managers m;
  auto item = std::find_if(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mID == fID; });
  if (item == mItems.end() || !m.Good()) return nullptr;
  // The item's record turns into a path: "Tools" under "Main:Plugin_Menu" gives
  // "Main:Plugin_Menu:Tools". This has to happen before RemoveItemRecord erases the name.
  PMString path = *item->mPath;
  path.Append(":");
  path.Append(item->mName);
  path.SetTranslatable(item->mPath->GetTranslatable());
  mPaths.push_back(std::unique_ptr<PMString>(new PMString(path)));
  PMString* handle = mPaths.back().get();
  RemoveItemRecord(item, m.mActions, m.mMenus);
  // The submenu has no action of its own, so its entry is known by the path with a trailing colon;
  // RemoveAllActions builds the same text to remove it. It takes the next free position, not that
  // of the replaced item.
  m.mMenus->AddMenuItem(kInvalidActionID, WithSuffix(*handle, ":"), mPosition, 0, 0);
  mPosition += 1;
  return handle;
}

int32 CInMenu::CountItems(OS_MenuRef fMenu) {
  return static_cast<int32>(std::count_if(mItems.begin(), mItems.end(), [&](const Item& i) { return i.mPath == fMenu; }));
}

int16 CInMenu::RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) {
  Managers m;
  int16 wanted = static_cast<int16>(fPosition);
  if (wanted < 1 || !m.Good()) return 0;
  int16 seen = 0;
  // Positions start at 1 and count only this menu's records. With A in the root, X in a submenu
  // and B in the root, position 2 of the root is B.
  for (auto item = mItems.begin(); item != mItems.end(); ++item)
    if (item->mPath == fMenu && ++seen == wanted) {
      RemoveItemRecord(item, m.mActions, m.mMenus);
      return 1;
    }
  return 0;
}

int16 CInMenu::IsItemChecked(OS_MenuRef, int32 fID) {
  Item* item = FindItem(fID);
  return item ? item->mChecked : 0;
}

int16 CInMenu::IsItemEnabled(OS_MenuRef, int32 fID) {
  Item* item = FindItem(fID);
  return item ? item->mEnabled : 0;
}

int16 CInMenu::SetItemShortcut(OS_MenuRef, int32 fID, int32 fKey, int32 fModifiers) {
  Managers m;
  if (!FindItem(fID) || !m.mActions) return -1;
  // The module's modifier bits are mapped to the host's one by one: 3 becomes 0x110 and 5 becomes
  // 0x11. Higher bits are dropped.
  int32 modifiers = ((fModifiers & 1) ? 0x10 : 0) | ((fModifiers & 2) ? 0x100 : 0) | ((fModifiers & 4) ? 0x1 : 0);
  VirtualKey key{static_cast<uint8_t>(fKey)};
  InterfacePtr<IShortcutManager> shortcuts(m.mActions, hostiid::kShortcutManager);
  if (!shortcuts || !shortcuts->IsShortcutEditingAvailable()) return -1;
  PMString context("DefaultContext");
  ActionID holder = shortcuts->GetActionOfShortcut(context, key, modifiers);
  // The combination is taken from whichever action holds it, so that it leads to this item alone.
  if (holder != kInvalidActionID) shortcuts->RemoveShortcut(holder, context, key, modifiers);
  shortcuts->AddShortcut(fID, context, key, modifiers);
  return 0;
}

void CInMenu::UpdateActionStates(ActionStateList* fList) {
  if (!fList) return;
  for (int32 i = 0; i < fList->Length(); ++i) {
    Item* item = FindItem(fList->GetNthAction(i));
    // Listed actions without a record here are left as the host set them.
    if (!item) continue;
    PMString name = item->mName;
    name.SetTranslatable(false);
    fList->SetNthActionName(i, name);
    fList->SetNthActionState(i, static_cast<int16_t>((item->mEnabled ? 1 : 0) + (item->mChecked ? 2 : 0)));
  }
}

void CInMenu::RemoveAllActions() {
  Managers m;
  if (!m.Good()) return;
  for (int32 id = kFirstModuleAction; id <= kLastModuleAction; ++id) {
    // The sweep covers the whole ID range, not the records, so separators go too. They have no
    // action, hence the check before RemoveAction.
    m.mMenus->RemoveMenuItemsOfAction(id);
    if (m.mActions->IsValidAction(id)) m.mActions->RemoveAction(id, 0, kInvalidClass);
  }
  m.mMenus->RemoveMenuItemsOfAction(kPanelRootAction);
  for (auto& path : mPaths) {
    m.mMenus->RemoveMenuItem(WithSuffix(*path, ":"), kInvalidActionID);
    mRetiredPaths.push_back(std::move(path));
  }
  mPaths.clear();
  // The records go with their actions: a later lookup finds nothing instead of an old path.
  mItems.clear();
}
