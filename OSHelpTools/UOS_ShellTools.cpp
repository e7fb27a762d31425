// Shell open, the folder browser, menu item texts and the local network address.
#include <winsock2.h>

#include <cstdio>
#include <cstring>

#include "IOS_Application.h"
#include "IWIN_FileSystemItem.h"
#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"
#include "UOS_ObjectTypes.h"
#include "UOS_SystemError.h"
#include "UString.h"
#include "UWString.h"
#include "UZFKObject.h"
#include "UZFKTrace.h"

// ShellExecuteW reports success as a value above 32, which becomes 0 here. The listed failure
// codes are passed on unchanged: a file not found is 2, the same answer as for a null argument.
int16 OS_OpenDocument(const char* fPathOrAddress) {
  if (!fPathOrAddress) return 2;
  INT_PTR r = (INT_PTR)ShellExecuteW(OS_GetOwnForegroundWindow(), L"open", OS_WideText(fPathOrAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (r == 2 || r == 3 || r == 5 || r == 8 || r == 11 || (r >= 26 && r <= 32)) return (int16)r;
  return 0;
}

int16 OS_OpenFile(const char* fFrameworkPath) {
  COS_FileSystem path(fFrameworkPath);
  if (path.mConstructFailed) return ZFK_GetLastError();
  return OS_OpenDocument(path.GetText());
}

// A result of 0 covers both a cancelled dialog and a factory that gives no object. A null title
// leaves the title text empty.
int16 OS_BrowseForFolder(CWString& fResult, const uchar16* fTitle) {
  IWIN_FileSystemItem* item = static_cast<IWIN_FileSystemItem*>(ZFK_NewObject(kObjFileSystemItem, 0));
  if (!item) return 0;
  CWString title;
  if (fTitle) title.Assign(fTitle);
  int16 chosen = item->BrowseForFolder(&fResult.mString, &title.mString) ? 1 : 0;
  item->Release();
  return chosen;
}

int16 OS_BrowseForFolderRes(CWString& fResult, int16 fListId, int16 fIndex) {
  CWString title(fListId, fIndex);
  return OS_BrowseForFolder(fResult, title.Get());
}

namespace {
// The item's current text, up to 255 characters; empty when the menu does not answer.
bool CurrentItemText(IOS_ApplicationMenu* fMenu, void* fMenuPath, int32 fItem, char fText[256]) {
  fText[0] = 0;
  if (!fMenu) return false;
  // The length goes in as the room for text; 255 leaves the last byte of the buffer for the
  // terminator set below.
  int32 length = 255;
  if (!fMenu->GetItemText(fMenuPath, fItem, fText, &length)) {
    fText[0] = 0;
    return false;
  }
  fText[255] = 0;
  return true;
}
}  // namespace

// Gives an item a new text but keeps its shortcut, the part from the tab on: "Open\tStrg+O" with
// the new text "Load" becomes "Load\tStrg+O". The result is in a static buffer, so it holds only
// until the next call and must not be used from several threads at once. Texts beyond 511
// characters are cut.
const char* OS_ComposeMenuItemText(IOS_ApplicationMenu* fMenu, void* fMenuPath, int32 fItem, const char* fText) {
  static char composed[512];
  char current[256];
  const char* shortcut = "";
  if (CurrentItemText(fMenu, fMenuPath, fItem, current)) {
    const char* tab = strchr(current, '\t');
    if (tab) shortcut = tab;
  }
  snprintf(composed, sizeof composed, "%s%s", fText ? fText : "", shortcut);
  return composed;
}

int16 OS_SetMenuItemShortcut(IOS_ApplicationMenu* fMenu, void* fMenuPath, int32 fItem, int32 fKey,
                             int32 fModifiers) {
  if (!fMenu) return -1;
  char current[256];
  CurrentItemText(fMenu, fMenuPath, fItem, current);
  char* tab = strchr(current, '\t');
  if (tab) *tab = 0;  // a shortcut set again replaces the old one
  char text[300];
  // "Save" with key S and modifiers 5 (1 + 4) becomes "Save\tShift+Strg+S". The longest case is
  // 255 + 1 + 4 + 6 + 5 + 1 characters and the terminator, which fits into 300.
  snprintf(text, sizeof text, "%s\t%s%s%s%c", current, (fModifiers & 2) ? "Alt+" : "",
           (fModifiers & 1) ? "Shift+" : "", (fModifiers & 4) ? "Strg+" : "", (char)fKey);
  return fMenu->SetItemText(fMenuPath, fItem, text) ? 0 : -1;
}

int32 OS_InitSockets() {
  WSADATA data;
  // WSAStartup returns its error directly; WSAGetLastError cannot be asked before it has
  // succeeded.
  return WSAStartup(MAKEWORD(1, 1), &data);
}

int16 OS_GetTCPIP_Addr_From_This_Computer(CString& fOut) {
  CMethodTrace trace("OS_GetTCPIP_Addr_From_This_Computer", nullptr, nullptr, __FILE__, __LINE__);
  // Cleared first, so a result of 0 with an empty text means that no IPv4 address was found.
  fOut.Clear();
  int32 err = OS_InitSockets();
  if (err) {
    ZFK_TracePrintf("WSAStartup failed: %ld%s", (long)err, "\r\n");
    return ZFK_SetLastError(OS_ErrFromSystem(static_cast<DWORD>(err)));
  }
  char name[256];
  if (gethostname(name, 255) != 0) {
    err = WSAGetLastError();
    ZFK_TracePrintf("gethostname failed: %ld%s", (long)err, "\r\n");
    return ZFK_SetLastError(OS_ErrFromSystem(static_cast<DWORD>(err)));
  }
  // A name that was cut short may come without a terminator, so the last byte is set by hand.
  name[255] = 0;
  hostent* host = gethostbyname(name);
  // Only the first address is taken, so a computer with several network adapters reports just one
  // of them.
  if (host && host->h_addrtype == AF_INET && host->h_addr_list && host->h_addr_list[0]) {
    in_addr addr;
    memcpy(&addr, host->h_addr_list[0], sizeof addr);
    fOut.Assign(inet_ntoa(addr));
  }
  return 0;
}
