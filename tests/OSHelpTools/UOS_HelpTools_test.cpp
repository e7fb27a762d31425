/*
 * Tests a set of free helper functions for memory, numbers, messages, windows, the clipboard,
 * menus, the shell, the network and system error codes. Most of them run against the real system,
 * so the tests touch shared state: the thread's message queue, the clipboard, the C random
 * generator and the last error. The menu helpers work on a fake with a single item, whose switches
 * make reading or setting fail. Each test sets up the state it depends on, and the order of calls
 * inside it often matters.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "IOS_Application.h"
#include "TestFiles.h"
#include "TestMenus.h"
#include "UOS_Handle.h"
#include "UOS_HelpTools.h"
#include "UOS_SystemError.h"
#include "UString.h"

TEST(OSMemory, CompareTakesBytesUnsignedAndMoveOverlaps) {
  // As signed bytes 0x80 would be -128 and sort before 0x7F. The third bytes differ the other way
  // round, 3 against 9, so the answer also shows that the first difference decides.
  const unsigned char a[] = {1, 0x80, 3}, b[] = {1, 0x7F, 9};
  EXPECT_EQ(OS_CompareMemory(a, b, 3), 1);   // 0x80 sorts after 0x7F
  EXPECT_EQ(OS_CompareMemory(b, a, 3), -1);
  EXPECT_EQ(OS_CompareMemory(a, b, 1), 0);
  EXPECT_EQ(OS_CompareMemory(a, b, 0), 0);

  char text[] = "abcdef";
  // The ranges overlap by two bytes. A plain forward copy would read bytes it had already
  // overwritten and give "ababab".
  EXPECT_EQ(OS_MoveMemory(text, text + 2, 4), text + 2);  // source first
  EXPECT_STREQ(text, "ababcd");
}

TEST(OSMemory, SwapsAndFourCharCodes) {
  uint16 s = 0x1234;
  uint32 l = 0x11223344;
  OS_Swap16(&s);
  OS_Swap32(&l);
  EXPECT_EQ(s, 0x3412);
  EXPECT_EQ(l, 0x44332211u);
  int32 code = OS_GetFourCharCode("XBIN");
  // Compares memory, not the number: the code has to hold the characters in text order.
  EXPECT_EQ(memcmp(&code, "XBIN", 4), 0);
}

TEST(OSMemory, LengthByteStringsRoundTripAndLongTextsAreCut) {
  unsigned char buffer[400] = "Hello";
  // Converts in place: the text moves up by one byte to make room for its length in front.
  OS_CToLengthByteString(buffer);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(memcmp(buffer + 1, "Hello", 5), 0);
  OS_LengthByteToCString(buffer);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Hello");

  // 300 characters would read back as 44 if the length were stored modulo 256.
  memset(buffer, 'x', 300);
  buffer[300] = 0;
  OS_CToLengthByteString(buffer);
  EXPECT_EQ(buffer[0], 255);
  OS_LengthByteToCString(buffer);
  EXPECT_EQ(strlen(reinterpret_cast<char*>(buffer)), 255u);
}

TEST(OSNumbers, TruncationAndCaseMapping) {
  EXPECT_EQ(OS_DoubleToLong(2.9), 2);
  // Cut towards zero; rounding down would give -3.
  EXPECT_EQ(OS_DoubleToLong(-2.9), -2);
  EXPECT_EQ(OS_ToUpperW(L'a'), L'A');
  EXPECT_EQ(OS_ToLowerW(L'Z'), L'z');
}

TEST(OSNumbers, RandomRangeNeverLeavesTheRange) {
  // The sequence from this seed holds the generator's largest value, the draw that used to
  // land one past the range.
  srand(1);
  int largest = 0;
  for (int i = 0; i < 300000; ++i)
    if (rand() == 32767) ++largest;
  // Without such a draw in the sequence the second pass would prove nothing about the upper edge.
  ASSERT_GT(largest, 0);
  // The same seed replays the same sequence, now through the range function.
  srand(1);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 300000; ++i) {
    uint16 v = OS_RandomRange(0, 9);
    ASSERT_LE(v, 9);
    sawLow |= v == 0;
    sawHigh |= v == 9;
  }
  // Both ends belong to the range and have to turn up, so a result that is merely kept inside is
  // not enough.
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(OS_RandomRange(7, 7), 7);
}

TEST(OSNumbers, TicksRunAtSixtyASecond) {
  uint64 before = OS_TickCount64();
  uint32 before32 = OS_TickCount();
  Sleep(500);
  uint64 ticks = OS_TickCount64() - before;
  // 500 ms at 60 ticks a second are 30 ticks; the bounds leave room for a coarse timer and a late
  // wake-up.
  EXPECT_GE(ticks, 25u);
  EXPECT_LE(ticks, 60u);
  // Unsigned subtraction gives the right distance even when the 32-bit counter wraps between the
  // two readings.
  EXPECT_LE((uint32)(OS_TickCount() - before32), 60u);  // compared by difference
}

namespace {
int gDispatched = 0;
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Only the test's own message counts, since creating and destroying the window sends others here
  // as well.
  if (m == WM_USER + 1) ++gDispatched;
  return DefWindowProcW(w, m, wp, lp);
}
}  // namespace

TEST(OSMessages, PumpDispatchesWaitingMessagesAndSwallowsTheQuit) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PumpTestWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"PumpTestWindow", L"", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  gDispatched = 0;
  PostMessageW(window, WM_USER + 1, 0, 0);
  PostMessageW(window, WM_USER + 1, 0, 0);
  // Windows hands out WM_QUIT only when no other posted message is waiting, so both test messages
  // are dispatched before it.
  PostQuitMessage(0);
  EXPECT_EQ(OS_PumpMessages(), 0);
  EXPECT_EQ(gDispatched, 2);
  MSG msg;
  // A quit left in the queue would end the next message loop on this thread.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // removed, not left
  DestroyWindow(window);
}

TEST(OSWindows, CentringKeepsTheWindowOnTheScreen) {
  // The child is a popup owned by the parent, so both use screen coordinates. The parent's centre
  // is 300, 250, and a child of 200 by 100 lands at 200, 200.
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, parent, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent && child);
  OS_CenterWindowInParent(child);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 200);

  // The parent's centre is now -100, -50, which would put the child at -200, -100; both edges are
  // held at 0.
  SetWindowPos(parent, nullptr, -300, -200, 400, 300, SWP_NOZORDER);
  OS_CenterWindowInParent(child);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  DestroyWindow(child);
  DestroyWindow(parent);
}

TEST(OSClipboard, TextComesBackWithItsEnd) {
  const char text[] = "clip text";
  COS_DisposeHandle block(text, (int32)strlen(text));  // no NUL in the block
  ASSERT_EQ(OS_PutClipboardHandle(CF_TEXT, block), 1);
  COS_DisposeHandle back;
  ASSERT_EQ(OS_GetClipboardData(CF_TEXT, back), 1);
  // The block went in without a NUL, so it must have been added on the way; the system may round
  // the size up, hence at least and not equal.
  ASSERT_GE(back.GetSize(), (int32)sizeof text);
  EXPECT_STREQ(static_cast<const char*>(back.GetData()), text);

  const unsigned char bytes[] = {0, 1, 2, 250};
  UINT format = RegisterClipboardFormatA("PixtrovarTestBytes");
  ASSERT_EQ(OS_PutClipboardData((int32)format, bytes, 4), 1);
  COS_DisposeHandle raw;
  ASSERT_EQ(OS_GetClipboardData((int32)format, raw), 1);
  EXPECT_EQ(memcmp(raw.GetData(), bytes, 4), 0);
  // Each put empties the clipboard first, so the text from before is gone once the bytes are
  // stored.
  EXPECT_EQ(OS_GetClipboardData(CF_TEXT, raw), 0);  // emptied by the last put
}

namespace {
// One menu item whose text the helpers read and set.
class OneItemMenu : public TestEmptyMenu {
public:
  std::string text;
  // Turned off, they make the menu fail to read its text or refuse a new one.
  bool answers = true, takes = true;
  int16 SetItemText(OS_MenuRef, int32, const char* fText) override {
    if (takes) text = fText;
    return takes ? 1 : 0;
  }
  int16 GetItemText(OS_MenuRef, int32, char* fBuffer, int32* fLength) override {
    if (!answers) return 0;
    // The length counts characters without the NUL, so the caller's buffer needs one byte more
    // than it says.
    snprintf(fBuffer, (size_t)*fLength + 1, "%s", text.c_str());
    return 1;
  }
  int16 IsItemEnabled(OS_MenuRef, int32) override { return 1; }
};
}  // namespace

TEST(OSMenus, ItemTextsKeepTheirShortcutPart) {
  OneItemMenu menu;
  menu.text = "Open\tStrg+O";
  // Everything from the tab on is the shortcut and is carried over to the new text.
  EXPECT_STREQ(OS_ComposeMenuItemText(&menu, nullptr, 1, "Oeffnen"), "Oeffnen\tStrg+O");
  menu.text = "Open";
  EXPECT_STREQ(OS_ComposeMenuItemText(&menu, nullptr, 1, "Oeffnen"), "Oeffnen");
  menu.answers = false;
  EXPECT_STREQ(OS_ComposeMenuItemText(&menu, nullptr, 1, "New"), "New");
  // Without a menu the text is used alone, and it is cut to 511 characters, which with the NUL
  // fill 512 bytes.
  EXPECT_EQ(strlen(OS_ComposeMenuItemText(nullptr, nullptr, 1, std::string(600, 'x').c_str())), 511u);

  menu.answers = true;
  menu.text = "Find";
  // 7 sets all three modifiers, 4 only Strg. The helper answers 0 for success, although the menu
  // itself answers 1.
  EXPECT_EQ(OS_SetMenuItemShortcut(&menu, nullptr, 1, 'F', 7), 0);
  EXPECT_EQ(menu.text, "Find\tAlt+Shift+Strg+F");
  EXPECT_EQ(OS_SetMenuItemShortcut(&menu, nullptr, 1, 'G', 4), 0);  // replaces, never stacks
  EXPECT_EQ(menu.text, "Find\tStrg+G");
  menu.takes = false;
  EXPECT_EQ(OS_SetMenuItemShortcut(&menu, nullptr, 1, 'H', 1), -1);
}

TEST(OSShell, OpeningAMissingFileAnswersTheShellError) {
  TestTempDir dir;
  int16 err = OS_OpenDocument(dir.File("missing.xyz").c_str());
  // Either code is accepted, as the shell may blame the file or its path.
  EXPECT_TRUE(err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) << err;
}

TEST(OSNetwork, LocalAddressIsDottedText) {
  CString address;
  EXPECT_EQ(OS_GetTCPIP_Addr_From_This_Computer(address), 0);
  int a = -1, b = -1, c = -1, d = -1;
  if (address.Get() && *address.Get()) {  // a machine whose name does not resolve leaves it empty
    EXPECT_EQ(sscanf(address.Get(), "%d.%d.%d.%d", &a, &b, &c, &d), 4) << address.Get();
  }
}

// Regression: six copies turned the system's error into a code, with four fallbacks; one read
// "the system said nothing" as success, and an HRESULT whose low word is 0 read as success too.
TEST(SystemError, TheSystemsCodeOrErrFailedButNeverSuccess) {
  // The helper is asked after a failure, so a system code of 0 still has to become errFailed.
  // 40000 exceeds 32767, the largest signed 16-bit number, and also becomes errFailed instead of
  // turning negative.
  struct Case {
    DWORD code;
    ZFKErr err;
  } codes[] = {{0, errFailed}, {ERROR_ACCESS_DENIED, 5}, {12002, 12002} /* a network time-out */, {40000, errFailed}};
  for (const Case& c : codes) {
    EXPECT_EQ(c.err, OS_ErrFromSystem(c.code)) << c.code;
    // Set directly before the question, because other system calls can overwrite the last error.
    SetLastError(c.code);
    EXPECT_EQ(c.err, OS_LastSystemErr()) << c.code;
  }
  // S_FALSE is a success code and gives 0. A wrapped system error gives back its low word, here 2,
  // while E_FAIL has a low word that is no system code and becomes errFailed.
  struct HCase {
    HRESULT result;
    ZFKErr err;
  } results[] = {{S_OK, 0}, {S_FALSE, 0}, {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 2}, {E_FAIL, errFailed},
                 {static_cast<HRESULT>(0x80040000), errFailed}};
  for (const HCase& c : results) EXPECT_EQ(c.err, OS_ErrFromHResult(c.result)) << std::hex << c.result;
}
