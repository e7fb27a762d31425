/*
 * Builds and edits Windows menus through handles the caller passes in, so the object keeps no menu
 * of its own. AddMenu and MakeSubMenu return a popup; AddItem appends to it and returns the
 * command id that the text, enable, check and shortcut calls then need. RemoveItemAt goes by
 * position instead. The query methods read the live state from Windows.
 */
#include "IWIN_Menu.h"

#include "UOS_HelpTools.h"

#include <cstring>

// Shared by every menu object of the module; ids are never reset or reused.
static int32 gLastMenuItemID = 0;

static HMENU MenuOf(OS_MenuRef fMenu) { return (HMENU)fMenu; }

// GetMenuState answers all bits set for an unknown item, which must not read as a state.
static bool StateOf(OS_MenuRef fMenu, int32 fID, UINT& fState) {
  fState = GetMenuState(MenuOf(fMenu), (UINT)(uint16)fID, MF_BYCOMMAND);
  return fState != (UINT)-1;
}

void IWIN_Menu::Release() { delete this; }

OS_MenuRef IWIN_Menu::GetMenuRoot(int16) { return nullptr; }

int32 IWIN_Menu::AddItem(OS_MenuRef fMenu, const char* fName) {
  // The first character alone decides, so "-Edit" gives a separator too; 0 cannot clash with an
  // item, since ids start at 1.
  if (fName && fName[0] == '-') {
    AppendMenuA(MenuOf(fMenu), MF_SEPARATOR | MF_DISABLED, 0, "");
    return 0;
  }
  int32 id = gLastMenuItemID + 1;
  // An item the system refused takes no id: the caller would address nothing with it.
  if (!AppendMenuA(MenuOf(fMenu), MF_STRING, (UINT_PTR)id, fName ? fName : "")) return -1;
  gLastMenuItemID = id;
  return id;
}

int16 IWIN_Menu::SetItemText(OS_MenuRef fMenu, int32 fID, const char* fText) {
  const char* text = OS_ComposeMenuItemText(this, fMenu, fID, fText ? fText : "");
  MENUITEMINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = (LPSTR)text;
  return SetMenuItemInfoA(MenuOf(fMenu), (UINT)fID, FALSE, &info) ? 1 : 0;
}

int16 IWIN_Menu::GetItemText(OS_MenuRef fMenu, int32 fID, char* fBuffer, int32* fLength) {
  if (!fBuffer || !fLength || *fLength <= 0) return 0;
  MENUITEMINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = fBuffer;
  // *fLength goes in as the buffer size, closing NUL included, and comes back as the text length
  // without it: 32 in, with "Open" as the text, gives 4.
  info.cch = (UINT)*fLength;
  fBuffer[0] = 0;
  if (!GetMenuItemInfoA(MenuOf(fMenu), (UINT)fID, FALSE, &info)) return 0;
  *fLength = (int32)info.cch;
  return 1;
}

void IWIN_Menu::EnableItem(OS_MenuRef fMenu, int32 fID, int16 fEnabled) {
  EnableMenuItem(MenuOf(fMenu), (UINT)(uint16)fID,
                 MF_BYCOMMAND | ((uint16)fEnabled ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void IWIN_Menu::CheckItem(OS_MenuRef fMenu, int32 fID, int16 fChecked) {
  CheckMenuItem(MenuOf(fMenu), (UINT)(uint16)fID,
                MF_BYCOMMAND | ((uint16)fChecked ? MF_CHECKED : MF_UNCHECKED));
}

OS_MenuRef IWIN_Menu::AddMenu(const char* fName) {
  HMENU popup = CreatePopupMenu();
  if (!popup) return nullptr;
  HWND window = OS_GetMainWindow();
  if (window) {
    HMENU bar = GetMenu(window);
    if (bar) {
      // Counted before the append, this is the new entry's zero-based position: a bar with 3
      // entries gets it at 3.
      int position = GetMenuItemCount(bar);
      AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)popup, fName ? fName : "");
      EnableMenuItem(bar, (UINT)position, MF_BYPOSITION | MF_ENABLED);
      DrawMenuBar(window);
    } else {
      SetMenu(window, popup);
    }
  }
  return popup;
}

OS_MenuRef IWIN_Menu::MakeSubMenu(OS_MenuRef fMenu, int32 fID) {
  HMENU sub = CreatePopupMenu();
  if (!sub) return nullptr;
  MENUITEMINFOA info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  info.hSubMenu = sub;
  if (!SetMenuItemInfoA(MenuOf(fMenu), (UINT)fID, FALSE, &info)) {
    // A popup belongs to its parent menu only once attached; after a refusal nothing else would
    // free it.
    DestroyMenu(sub);
    return nullptr;
  }
  return sub;
}

int32 IWIN_Menu::CountItems(OS_MenuRef fMenu) { return GetMenuItemCount(MenuOf(fMenu)); }

int16 IWIN_Menu::RemoveItemAt(OS_MenuRef fMenu, int32 fPosition) {
  // Position 1 becomes index 0 for Windows. DeleteMenu also destroys a submenu hanging on the
  // item, so its handle is dead afterwards.
  return DeleteMenu(MenuOf(fMenu), (UINT)(fPosition - 1), MF_BYPOSITION) ? 1 : 0;
}

int32 IWIN_Menu::Reserved11() { return 0; }

int16 IWIN_Menu::IsItemChecked(OS_MenuRef fMenu, int32 fID) {
  UINT state;
  return StateOf(fMenu, fID, state) && (state & MF_CHECKED) ? 1 : 0;
}

int16 IWIN_Menu::IsItemEnabled(OS_MenuRef fMenu, int32 fID) {
  UINT state;
  // Unknown ids answer 0 here and in IsItemChecked, so 0 does not prove that the item is greyed.
  return StateOf(fMenu, fID, state) && !(state & (MF_DISABLED | MF_GRAYED)) ? 1 : 0;
}

int16 IWIN_Menu::SetItemShortcut(OS_MenuRef fMenu, int32 fID, int32 fKey, int32 fModifiers) {
  return OS_SetMenuItemShortcut(this, fMenu, fID, fKey, fModifiers);
}
