// Memory, byte order, numbers, ticks, random values, keyboard, message pumping and windows.
#include "UOS_HelpTools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "IUNI_Object.h"
#include "IWIN_DateTime.h"
#include "UZFKObject.h"

// The source comes first, the reverse of memmove's order. A length of zero or less moves nothing
// and still returns the destination.
void* OS_MoveMemory(const void* fSource, void* fDestination, int32 fLength) {
  if (fLength > 0) memmove(fDestination, fSource, (size_t)fLength);
  return fDestination;
}

// memcmp promises only a sign, so the result is folded to exactly -1, 0 or 1. A length of zero or
// less counts as equal without reading either block.
int32 OS_CompareMemory(const void* fFirst, const void* fSecond, int32 fLength) {
  if (fLength <= 0) return 0;
  int r = memcmp(fFirst, fSecond, (size_t)fLength);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32 OS_ClearMemory(void* fPointer, int32 fLength) {
  if (fPointer && fLength > 0) memset(fPointer, 0, (size_t)fLength);
  return 0;
}

int32 OS_GetFreeMemory() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys > (DWORDLONG)INT32_MAX ? INT32_MAX : (int32)status.ullAvailPhys;
}

OSVERSIONINFOA OS_GetVersionInfo() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof info);
  // GetVersionExA checks this size, so it must be set before the call and after the clearing.
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  return info;
}

namespace {
void* ReverseBytes(void* fValue, int fCount) {
  unsigned char* b = static_cast<unsigned char*>(fValue);
  std::reverse(b, b + fCount);
  return fValue;
}
}  // namespace

void* OS_Swap16(void* fValue) { return ReverseBytes(fValue, 2); }
void* OS_Swap32(void* fValue) { return ReverseBytes(fValue, 4); }

// Copies four bytes without looking for a terminator, so the text must have at least four readable
// bytes. "ABCD" gives 0x44434241 on little-endian Windows; null gives 0.
int32 OS_GetFourCharCode(const char* fText) {
  int32 code = 0;
  if (fText) memcpy(&code, fText, 4);
  return code;
}

unsigned char* OS_LengthByteToCString(unsigned char* fBuffer) {
  if (!fBuffer) return fBuffer;
  // The length must be read before the move overwrites it. The bytes 3 'a' 'b' 'c' become 'a' 'b'
  // 'c' 0, so the text still fits its old n + 1 bytes.
  size_t n = fBuffer[0];
  memmove(fBuffer, fBuffer + 1, n);
  fBuffer[n] = 0;
  return fBuffer;
}

unsigned char* OS_CToLengthByteString(unsigned char* fBuffer) {
  if (!fBuffer) return fBuffer;
  size_t n = strlen(reinterpret_cast<char*>(fBuffer));
  if (n > 255) n = 255;  // one length byte: longer texts are cut, never stored modulo 256
  // The last character lands where the terminator stood, so an uncut text needs no extra room but
  // is no longer null-terminated.
  memmove(fBuffer + 1, fBuffer, n);
  fBuffer[0] = (unsigned char)n;
  return fBuffer;
}

int32 OS_DoubleToLong(double fValue) { return (int32)fValue; }
double OS_ShortToDouble(int16 fValue) { return (double)fValue; }
double OS_Divide(double fA, double fB) { return fA / fB; }
double OS_Multiply(double fA, double fB) { return fA * fB; }
uchar16 OS_ToUpperW(uchar16 fUnit) { return (uchar16)towupper(fUnit); }
uchar16 OS_ToLowerW(uchar16 fUnit) { return (uchar16)towlower(fUnit); }

// 3/50 is 60/1000 reduced. Multiplying first keeps the fraction until the end: 1000 ms gives 60
// ticks, 17 ms gives 1 and 16 ms gives 0.
uint64 OS_TickCount64() { return (uint64)GetTickCount64() * 3 / 50; }
uint32 OS_TickCount() { return (uint32)OS_TickCount64(); }

static bool gRandomSeeded = false;

int16 OS_SeedRandom() {
  if (gRandomSeeded) return 0;
  IWIN_DateTime* now = static_cast<IWIN_DateTime*>(ZFK_NewObject(34, 0));
  if (!now) return errPointerNULL;
  int32 seconds = -1;
  int16 err = now->SetNow();
  if (!err) err = now->GetTimeT(&seconds);
  now->Release();
  if (err) return err;
  srand((unsigned)seconds);
  // Set only after srand has run, so a failed clock read leaves the next call free to try again.
  // Once set, later calls cannot restart the sequence.
  gRandomSeeded = true;
  return 0;
}

int32 OS_Random() {
  OS_SeedRandom();
  return rand();
}

// Expects fA not above fB. For 1 to 6 the span is 6: a draw of 0 gives 1, and 32767 * 6 / 32768
// truncates to 5, which gives 6.
uint16 OS_RandomRange(uint16 fA, uint16 fB) {
  OS_SeedRandom();
  // RAND_MAX + 1 as divisor keeps the largest draw inside the range.
  int32 span = (int32)fB - (int32)fA + 1;
  return (uint16)(fA + (int32)(((int64)rand() * span) / 32768));
}

// The high bit means the key is down now; the mask drops the other bits, which say nothing about
// that.
static int16 KeyDown(int fKey) { return (GetAsyncKeyState(fKey) & 0x8000) ? 1 : 0; }
int16 OS_IsShiftKeyDown() { return KeyDown(VK_SHIFT); }
int16 OS_IsControlKeyDown() { return KeyDown(VK_CONTROL); }
int16 OS_IsAltKeyDown() { return KeyDown(VK_MENU); }
void OS_Beep() { MessageBeep(MB_OK); }

int16 OS_PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void OS_CenterWindowInParent(HWND fWindow) {
  if (!fWindow) return;
  RECT own, over;
  if (!GetWindowRect(fWindow, &own)) return;
  HWND parent = GetParent(fWindow);
  // Without a parent, or when its rectangle cannot be read, the primary screen serves as the area
  // to centre in.
  if (!parent || !GetWindowRect(parent, &over)) {
    over.left = over.top = 0;
    over.right = GetSystemMetrics(SM_CXSCREEN);
    over.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  int w = own.right - own.left, h = own.bottom - own.top;
  int x = over.left + ((over.right - over.left) - w) / 2;
  int y = over.top + ((over.bottom - over.top) - h) / 2;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The right and bottom edges are corrected before the left and top, so an oversized window keeps
  // its top left corner visible. With a screen 1920 wide and a window 2000 wide, x becomes -80 and
  // then 0.
  if (x + w > sw) x = sw - w;
  if (y + h > sh) y = sh - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(fWindow, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK OS_FileDialogHook(HWND fDialog, UINT fMessage, WPARAM, LPARAM) {
  // The hook's window is a child of the explorer-style dialog; the dialog itself is its parent.
  if (fMessage == WM_INITDIALOG) OS_CenterWindowInParent(GetParent(fDialog));
  // Zero lets the default dialog procedure go on handling the message.
  return 0;
}
