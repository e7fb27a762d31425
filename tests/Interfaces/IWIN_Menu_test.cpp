// The Windows menu object on real menus.
#include "IWIN_Menu.h"
#include "TestHost.h"
#include "TestModuleApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string TextOf(IWIN_Menu& menu, HMENU h, int32 id) {
  char buffer[256];
  int32 length = sizeof buffer;
  return menu.GetItemText(h, id, buffer, &length) ? std::string(buffer) : std::string("<none>");
}

TEST(WinMenu, IdsComeFromOneCounterAndSeparatorsTakeNone) {
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  IWIN_Menu first, second;
  int32 id1 = first.AddItem(a, "Open");
  EXPECT_GT(id1, 0);
  EXPECT_EQ(0, first.AddItem(a, "-"));
  EXPECT_EQ(0, first.AddItem(a, "-not an item"));  // any text beginning with a minus
  EXPECT_EQ(id1 + 1, second.AddItem(b, "Close"));  // the next id, whichever object gives it
  EXPECT_EQ(3, first.CountItems(a));
  MENUITEMINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoA(a, 1, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_SEPARATOR);
  // A refused item takes no id.
  EXPECT_EQ(-1, first.AddItem((OS_MenuRef)(intptr_t)0x1234, "Nowhere"));
  EXPECT_EQ(id1 + 2, first.AddItem(a, "Save"));
  EXPECT_EQ(1, first.RemoveItemAt(a, 2));  // 1-based: the separator
  EXPECT_EQ(3, first.CountItems(a));
  EXPECT_EQ("Save", TextOf(first, a, id1 + 2));
  DestroyMenu(a);
  DestroyMenu(b);
}

TEST(WinMenu, TextsKeepTheirShortcutPart) {
  HMENU m = CreatePopupMenu();
  IWIN_Menu menu;
  int32 plain = menu.AddItem(m, "Print");
  int32 withKey = menu.AddItem(m, "Find\tStrg+F");
  EXPECT_NE(0, menu.SetItemText(m, withKey, "Search"));
  EXPECT_EQ("Search\tStrg+F", TextOf(menu, m, withKey));
  EXPECT_NE(0, menu.SetItemText(m, plain, "Print all"));
  EXPECT_EQ("Print all", TextOf(menu, m, plain));
  EXPECT_EQ(0, menu.SetItemShortcut(m, plain, 'P', 7));
  EXPECT_EQ("Print all\tAlt+Shift+Strg+P", TextOf(menu, m, plain));
  EXPECT_EQ(-1, menu.SetItemShortcut(m, 999999, 'Q', 1));
  DestroyMenu(m);
}

TEST(WinMenu, EnabledAndCheckedStates) {
  HMENU m = CreatePopupMenu();
  IWIN_Menu menu;
  int32 id = menu.AddItem(m, "Option");
  EXPECT_EQ(1, menu.IsItemEnabled(m, id));
  EXPECT_EQ(0, menu.IsItemChecked(m, id));
  menu.EnableItem(m, id, 0);
  menu.CheckItem(m, id, 1);
  EXPECT_EQ(0, menu.IsItemEnabled(m, id));
  EXPECT_EQ(1, menu.IsItemChecked(m, id));
  // An unknown id is neither enabled nor checked.
  EXPECT_EQ(0, menu.IsItemEnabled(m, 31000));
  EXPECT_EQ(0, menu.IsItemChecked(m, 31000));
  HMENU sub = (HMENU)menu.MakeSubMenu(m, id);
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(sub, GetSubMenu(m, 0));
  EXPECT_EQ(nullptr, menu.GetMenuRoot(0));
  DestroyMenu(m);
}

// A host whose main window is a real window of the test.
class WindowHost : public TestHost {
public:
  HWND GetMainWindow() override { return mWindow; }
  HWND mWindow = nullptr;
};

TEST(WinMenu, NewMenusGoOntoTheMainWindowsMenuBar) {
  WindowHost host;
  host.mWindow = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(nullptr, host.mWindow);
  ASSERT_NE(nullptr, TestStartModule(&host, "MenuTest"));
  IWIN_Menu menu;
  // Without a menu bar the new menu becomes the window's menu.
  HMENU first = (HMENU)menu.AddMenu("File");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, GetMenu(host.mWindow));
  // With a menu bar the new popup is appended to it, enabled.
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "Existing");
  SetMenu(host.mWindow, bar);
  HMENU second = (HMENU)menu.AddMenu("Tools");
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(2, GetMenuItemCount(bar));
  EXPECT_EQ(second, GetSubMenu(bar, 1));
  char title[32];
  GetMenuStringA(bar, 1, title, sizeof title, MF_BYPOSITION);
  EXPECT_STREQ("Tools", title);
  EXPECT_FALSE(GetMenuState(bar, 1, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
  TestStopModule();
  DestroyWindow(host.mWindow);
  DestroyMenu(first);
}

}  // namespace
