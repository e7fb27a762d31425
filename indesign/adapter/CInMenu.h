#pragma once
// The host menu object (host-object kind 1): the module builds its menu through it, and each
// item becomes an action of the plug-in's action component and an entry of the host's menu
// manager. One instance, embedded in CIndesignMain; the module never owns it. Path handles are
// addresses of path strings that this object owns until it is destroyed.
#include <memory>
#include <vector>

#include "IOS_Application.h"
#include "sdk/Actions.h"

class CInMenu : public IOS_ApplicationMenu {
public:
  CInMenu();
  ~CInMenu() override;

  void Release() override {}
  OS_MenuRef GetMenuRoot(int16 fFlag) override;
  int32 AddItem(OS_MenuRef fMenu, const char* fName) override;
  int16 SetItemText(OS_MenuRef fMenu, int32 fID, const char* fText) override;
  int16 GetItemText(OS_MenuRef fMenu, int32 fID, char* fBuffer, int32* fLength) override;
  void EnableItem(OS_MenuRef fMenu, int32 fID, int16 fEnabled) override;
  void CheckItem(OS_MenuRef fMenu, int32 fID, int16 fChecked) override;
  OS_MenuRef AddMenu(const char* fName) override;
  OS_MenuRef MakeSubMenu(OS_MenuRef fMenu, int32 fID) override;
  int32 CountItems(OS_MenuRef fMenu) override;
  int16 RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) override;
  int32 Reserved11() override { return 0; }
  int16 IsItemChecked(OS_MenuRef fMenu, int32 fID) override;
  int16 IsItemEnabled(OS_MenuRef fMenu, int32 fID) override;
  int16 SetItemShortcut(OS_MenuRef fMenu, int32 fID, int32 fKey, int32 fModifiers) override;

  // Names and states (1 enabled plus 2 checked) of the listed actions that are this menu's items.
  void UpdateActionStates(ActionStateList* fList);
  // At host-side shutdown: every action and menu entry this menu made goes.
  void RemoveAllActions();

private:
  struct Item {
    PMString* mPath;
    int32 mID;
    PMString mName;
    int16 mEnabled;
    int16 mChecked;
    double mPosition;
  };
  Item* FindItem(int32 fID);
  PMString* LivePath(OS_MenuRef fMenu);
  int32 FreeID(IActionManager* fActions);
  void RemoveItemRecord(std::vector<Item>::iterator fItem, IActionManager* fActions, IMenuManager* fMenus);

  PMString mRoot;
  std::vector<std::unique_ptr<PMString>> mPaths;
  // Paths removed at shutdown stay allocated until the end, so an old handle never dangles.
  std::vector<std::unique_ptr<PMString>> mRetiredPaths;
  std::vector<Item> mItems;
  std::vector<int32> mSeparatorIDs;
  double mPosition;
  int16 mPathTranslatable;
};
