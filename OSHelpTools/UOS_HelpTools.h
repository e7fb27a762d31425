#pragma once
// Small operating-system services of the framework: memory and byte order, numbers, random
// values and ticks, keyboard state, message pumping, windows, clipboard, shell, menu item
// texts, resources and bitmaps, the main window, the system version and the local network
// address.
#include <windows.h>

#include "UZFKTypes.h"

class COS_Handle;
class CString;
class CWString;
class IOS_ApplicationMenu;

// Memory and byte order (stored formats are big-endian).
void* OS_MoveMemory(const void* fSource, void* fDestination, int32 fLength);  // overlapping move
int32 OS_CompareMemory(const void* fFirst, const void* fSecond, int32 fLength);  // -1, 0, 1 (unsigned bytes)
int32 OS_ClearMemory(void* fPointer, int32 fLength);
int32 OS_GetFreeMemory();  // available physical memory in bytes, capped at the int32 range
OSVERSIONINFOA OS_GetVersionInfo();  // the system's version record (what the logs report)
void* OS_Swap16(void* fValue);
void* OS_Swap32(void* fValue);
int32 OS_GetFourCharCode(const char* fText);        // the first four bytes in memory order
unsigned char* OS_LengthByteToCString(unsigned char* fBuffer);
unsigned char* OS_CToLengthByteString(unsigned char* fBuffer);  // texts over 255 bytes are cut

// Numbers, random values and time.
int32 OS_DoubleToLong(double fValue);  // truncation toward zero
double OS_ShortToDouble(int16 fValue);
double OS_Divide(double fA, double fB);
double OS_Multiply(double fA, double fB);
uchar16 OS_ToUpperW(uchar16 fUnit);
uchar16 OS_ToLowerW(uchar16 fUnit);
uint32 OS_TickCount();    // 60 ticks a second from a 64-bit millisecond count; compare by difference
uint64 OS_TickCount64();  // the same ticks without the 32-bit cut
int16 OS_SeedRandom();    // 0, or the date object's error (seeding is tried again next time)
int32 OS_Random();        // 0 to 32767
uint16 OS_RandomRange(uint16 fA, uint16 fB);  // fA to fB inclusive

// Keyboard, messages and windows.
int16 OS_IsShiftKeyDown();
int16 OS_IsControlKeyDown();
int16 OS_IsAltKeyDown();
void OS_Beep();
int16 OS_PumpMessages();  // dispatches every waiting message; a quit message is removed, not dispatched
HWND OS_GetMainWindow();  // host 0's main window, remembered process-wide
// The foreground window when this process owns it, else null: a window of another program never
// owns our dialogs (a modal loop would disable it, and its input would stop).
HWND OS_GetOwnForegroundWindow();
void OS_CenterWindowInParent(HWND fWindow);
UINT_PTR CALLBACK OS_FileDialogHook(HWND fDialog, UINT fMessage, WPARAM fWParam, LPARAM fLParam);

// Clipboard.
int16 OS_PutClipboardData(int32 fFormat, const void* fBytes, int32 fLength);  // 1 taken, 0 refused or unavailable
int16 OS_PutClipboardHandle(int32 fFormat, COS_Handle& fData);
int16 OS_GetClipboardData(int32 fFormat, COS_Handle& fOut);

// Shell, folders, menus and the network.
int16 OS_OpenDocument(const char* fPathOrAddress);  // 0, or the shell's error code
int16 OS_OpenFile(const char* fFrameworkPath);
int16 OS_BrowseForFolder(CWString& fResult, const uchar16* fTitle);  // 1 chosen, 0 not
int16 OS_BrowseForFolderRes(CWString& fResult, int16 fListId, int16 fIndex);
const char* OS_ComposeMenuItemText(IOS_ApplicationMenu* fMenu, void* fMenuPath, int32 fItem, const char* fText);
int16 OS_SetMenuItemShortcut(IOS_ApplicationMenu* fMenu, void* fMenuPath, int32 fItem, int32 fKey,
                             int32 fModifiers);
int32 OS_InitSockets();
int16 OS_GetTCPIP_Addr_From_This_Computer(CString& fOut);

// Resources and bitmaps of the module.
int16 OS_LoadResourceData(COS_Handle& fOut, int32 fId, const char* fType, int16 fByLanguage);  // 1 found, 0 not
HANDLE OS_LoadBitmap(int32 fId, const char* fType, int32 fFlags, int32 fArgument);
