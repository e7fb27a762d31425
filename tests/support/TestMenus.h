#pragma once
// An application menu that holds nothing and changes nothing: the menu fakes of the tests
// derive from it and answer only the operations their test looks at.
#include "IOS_Application.h"

class TestEmptyMenu : public IOS_ApplicationMenu {
public:
  void Release() override {}
  OS_MenuRef GetMenuRoot(int16) override { return nullptr; }
  int32 AddItem(OS_MenuRef, const char*) override { return 0; }
  int16 SetItemText(OS_MenuRef, int32, const char*) override { return 0; }
  int16 GetItemText(OS_MenuRef, int32, char*, int32*) override { return 0; }
  void EnableItem(OS_MenuRef, int32, int16) override {}
  void CheckItem(OS_MenuRef, int32, int16) override {}
  OS_MenuRef AddMenu(const char*) override { return nullptr; }
  OS_MenuRef MakeSubMenu(OS_MenuRef, int32) override { return nullptr; }
  int32 CountItems(OS_MenuRef) override { return 0; }
  int16 RemoveItemAt(OS_MenuRef, int32) override { return 0; }
  int32 Reserved11() override { return 0; }
  int16 IsItemChecked(OS_MenuRef, int32) override { return 0; }
  int16 IsItemEnabled(OS_MenuRef, int32) override { return 0; }
  int16 SetItemShortcut(OS_MenuRef, int32, int32, int32) override { return 0; }
};
