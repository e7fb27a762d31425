#pragma once
// IWIN_Menu (factory types 1 and 16): the host menu interface on Windows menus. Menu paths are
// Windows menu handles here; items are addressed by command id. Item ids come from one
// module-wide counter shared by every menu object: the first id is 1, none is reused.
#include "IOS_Application.h"

class IWIN_Menu : public IOS_ApplicationMenu {
public:
  IWIN_Menu() = default;

  void Release() override;                                                  // 0: deletes the object
  OS_MenuRef GetMenuRoot(int16 fFlag) override;                             // 1: null
  // 2: a text beginning with "-" appends a separator and answers 0; otherwise the next id,
  // or -1 (no id taken) when the system refuses the item.
  int32 AddItem(OS_MenuRef fMenu, const char* fName) override;
  int16 SetItemText(OS_MenuRef fMenu, int32 fID, const char* fText) override;  // 3: keeps the shortcut part
  int16 GetItemText(OS_MenuRef fMenu, int32 fID, char* fBuffer, int32* fLength) override;  // 4
  void EnableItem(OS_MenuRef fMenu, int32 fID, int16 fEnabled) override;       // 5
  void CheckItem(OS_MenuRef fMenu, int32 fID, int16 fChecked) override;        // 6
  OS_MenuRef AddMenu(const char* fName) override;                           // 7: onto the main window's menu bar
  OS_MenuRef MakeSubMenu(OS_MenuRef fMenu, int32 fID) override;             // 8
  int32 CountItems(OS_MenuRef fMenu) override;                              // 9
  int16 RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) override;           // 10: 1-based
  int32 Reserved11() override;                                              // 11: 0
  int16 IsItemChecked(OS_MenuRef fMenu, int32 fID) override;                // 12
  int16 IsItemEnabled(OS_MenuRef fMenu, int32 fID) override;                // 13
  int16 SetItemShortcut(OS_MenuRef fMenu, int32 fID, int32 fKey, int32 fModifiers) override;  // 14
  ~IWIN_Menu() override = default;                                          // 15
};
