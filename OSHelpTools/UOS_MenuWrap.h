#pragma once
// COS_MenuWrap: builds and updates a menu without caring whose it is. The application-menu kind
// reaches the host's menu (or a module-made Windows menu stand-alone); the popup kind always gets
// a module-made popup menu. The wrapped object is released with the wrapper; the host's own menu
// ignores that, so its items and action ids outlive every wrapper.
#include "IOS_Application.h"
#include "UZFKObject.h"

class COS_MenuWrap : public virtual CZFKObject {
public:
  explicit COS_MenuWrap(int16 fPopup);       // construct-failed when the factory gives no menu
  ~COS_MenuWrap() override;
  COS_MenuWrap(const COS_MenuWrap&) = delete;
  COS_MenuWrap& operator=(const COS_MenuWrap&) = delete;

  OS_MenuRef GetMenuRoot(int16 fFlag);
  int32 AddItem(OS_MenuRef fMenu, const char* fText);
  void EnableItem(OS_MenuRef fMenu, int32 fActionID, int16 fEnabled);
  int16 IsItemEnabled(OS_MenuRef fMenu, int32 fActionID);
  OS_MenuRef MakeSubMenu(OS_MenuRef fMenu, int32 fActionID);
  // The item text from string list fListID, entry fIndex, in the current language.
  int32 AddItemRes(OS_MenuRef fMenu, int16 fListID, int16 fIndex);

  IOS_ApplicationMenu* GetMenu() const { return mMenu; }

private:
  IOS_ApplicationMenu* mMenu;
};
