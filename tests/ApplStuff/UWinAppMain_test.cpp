/*
 * Posts key and mouse messages to real windows on the test thread, pumps them, and checks what the
 * message hook did with them. The fixture sets up a HookApp that records commands, a FakeMenu that
 * answers whether an item is enabled, and a window whose procedure logs the key messages that
 * still reach it in gSeen. A shortcut that ran shows up in the commands and not in gSeen; a key
 * that passed shows up the other way round. The later tests open a dialog and judge by where the
 * focus ends up.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "IOS_Application.h"
#include "UB_LLArray.h"
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni.h"
#include "UOS_DlogRes.h"
#include "TestAppObject.h"
#include "TestHost.h"
#include "TestMenus.h"
#include "UWinAppMain.h"

// Each test owns its HookApp, so this entry makes nothing. UnitApp.cpp defines the same function,
// so the two files cannot be linked into one program.
int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {
// The application menu as the shortcut lookup sees it: one switch for every item.
class FakeMenu : public TestEmptyMenu {
public:
  bool enabled = true;
  int16 IsItemEnabled(OS_MenuRef, int32) override { return enabled ? 1 : 0; }
};

class HookApp : public TestAppObject {
public:
  explicit HookApp(IOS_Application* fHost = nullptr) : TestAppObject(fHost) {}
  std::vector<int32> commands;
  int updates = 0;
  int16 DoMenuCommand(int32 fAction, int32) override {
    commands.push_back(fAction);
    return 0;
  }
  int16 UpdateMenus(int32) override {
    ++updates;
    return 0;
  }
  COS_Dlog* NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) override {
    return fResID == 9100 ? new COS_Dlog(fResID, fOpenFlags, fParams, fFather) : nullptr;
  }
};

// A modeless dialog with two edit fields, ids 1 and 2.
void AddEdit(CB_LLArray& fTree, int32 fID, int32 fTop) {
  CB_LLArray* node = fTree.AddCB_LLArray(kDlogKeyItem, 0);
  node->AddInt32(kItemKeyID, fID);
  node->AddInt32(kItemKeyType, kItemEdit);
  // Each field is 20 high: tops of 10 and 40 give 10 to 30 and 40 to 60, so the two do not
  // overlap.
  node->AddInt32(kItemKeyTop, fTop);
  node->AddInt32(kItemKeyLeft, 10);
  node->AddInt32(kItemKeyBottom, fTop + 20);
  node->AddInt32(kItemKeyRight, 150);
  node->AddCB_LLArray(kItemKeyProps, 0);
}

// Global because a window procedure gets no pointer to the fixture; it carries over between tests
// until SetUp clears it.
std::vector<UINT> gSeen;
LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= WM_KEYDOWN && m <= WM_KEYLAST) gSeen.push_back(m);
  return DefWindowProcW(w, m, wp, lp);
}

// Changes only this thread's key table, where the high bit 0x80 means held down; the other keys
// keep their state.
void SetControl(bool fDown) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = fDown ? 0x80 : 0;
  SetKeyboardState(keys);
}

class MessageHook : public ::testing::Test {
protected:
  explicit MessageHook(IOS_Application* fHost = nullptr) : app(fHost) {}
  HookApp app;
  FakeMenu menu;
  HWND window = nullptr;

  void SetUp() override {
    // The cast comes before the conversion to void*, so that the receiver can turn the pointer
    // back into an IOS_ApplicationMenu. The menu stays the fixture's own.
    app.fMake = [this](int32 fType) -> void* {
      return fType == 1 ? static_cast<IOS_ApplicationMenu*>(&menu) : nullptr;
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HookTestWindow";
    // The class stays registered after the first test, so later calls fail harmlessly and
    // CreateWindowW uses the existing class.
    RegisterClassW(&wc);
    window = CreateWindowW(L"HookTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                           wc.hInstance, nullptr);
    CWinAppMain::InitWindowing();
    app.AddShortcut(nullptr, 77, 'K', 4);
    gSeen.clear();
  }
  void TearDown() override {
    // Key state and gCellEditorIdle outlive the fixture. The last case of the pass-through test
    // leaves Control down and the idle value 0, which would block shortcuts in later tests.
    SetControl(false);
    gCellEditorIdle = 1;
    CWinAppMain::UnhookMessages();
    DestroyWindow(window);
  }
  // Posts a key message and lets this thread's loop take it, as the host's loop would.
  void Deliver(UINT fMessage, WPARAM fKey, LPARAM fFlags) {
    // A sent message would go straight to the window procedure, past the queue. The loop leaves
    // out TranslateMessage, so no WM_CHAR joins the one key message the tests expect in gSeen.
    PostMessageW(window, fMessage, fKey, fFlags);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};
}  // namespace

TEST_F(MessageHook, ARegisteredShortcutRunsAndTheHostNeverSeesTheKey) {
  EXPECT_TRUE(CWinAppMain::IsHooked());
  SetControl(true);
  Deliver(WM_KEYDOWN, 'K', 1);
  EXPECT_EQ(app.commands, std::vector<int32>{77});
  EXPECT_EQ(app.updates, 1);  // menu states refreshed before the item was asked
  EXPECT_TRUE(gSeen.empty());
}

// Each case spoils one condition of the press that runs in the test above. The release flags
// 0xC0000001 are repeat count 1 plus the two top bits, key was down and is going up.
TEST_F(MessageHook, KeysWithoutARunnableShortcutPassUnchanged) {
  struct Case {
    const char* what;
    UINT message;
    bool control, enabled;
    LPARAM flags;
    int32 idle;
  } cases[] = {
      {"other modifiers", WM_KEYDOWN, false, true, 1, 1},
      {"key release", WM_KEYUP, true, true, (LPARAM)0xC0000001, 1},
      {"disabled item", WM_KEYDOWN, true, false, 1, 1},
      {"in-place editor running", WM_KEYDOWN, true, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    app.commands.clear();
    SetControl(c.control);
    menu.enabled = c.enabled;
    gCellEditorIdle = c.idle;
    Deliver(c.message, 'K', c.flags);
    EXPECT_TRUE(app.commands.empty());
    EXPECT_EQ(gSeen, std::vector<UINT>{c.message});
  }
}

TEST_F(MessageHook, WindowClassAndTooltipAreMadeOnce) {
  char name[128] = "";
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(CWinAppMain::GetInstance(), CWinAppMain::GetWindowClassName(), &wc));
  EXPECT_EQ(strncmp(CWinAppMain::GetWindowClassName(), "KVUNIWND_", 9), 0);
  EXPECT_EQ(wc.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
  // SetUp has already registered the class through InitWindowing, so a second attempt must answer
  // -1.
  EXPECT_EQ(CWinAppMain::RegisterWindowClass(CWinAppMain::GetInstance()), -1);  // already there

  HWND tip = CWinAppMain::CreateToolTipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(CWinAppMain::CreateToolTipWindow(), tip);
  GetClassNameA(tip, name, sizeof name);
  EXPECT_STREQ(name, "tooltips_class32");
  EXPECT_TRUE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A modeless module dialog with two edit fields, ids 1 and 2; null when it failed.
COS_Dlog* OpenTwoFieldDialog(HookApp& fApp, CB_LLArray& tree) {
  CB_LLArray* props = tree.AddCB_LLArray(kDlogKeyProps, 0);
  props->AddInt32(kDlogPropWidth, 200);
  props->AddInt32(kDlogPropHeight, 100);
  AddEdit(tree, 1, 10);
  AddEdit(tree, 2, 40);
  // HookApp::NewDialog makes a dialog only for 9100; any other number gets null. The caller closes
  // the dialog.
  return fApp.GetDlogMgr().OpenDlog(kDlogFromParam, 9100, &tree, nullptr);
}

TEST_F(MessageHook, AnOpenModuleDialogTakesItsDialogKeysFirst) {
  CB_LLArray tree;
  COS_Dlog* dlog = OpenTwoFieldDialog(app, tree);
  ASSERT_NE(dlog, nullptr);
  HWND first = GetDlgItem(dlog->GetHwnd(), 1), second = GetDlgItem(dlog->GetHwnd(), 2);
  ASSERT_TRUE(first && second);
  SetFocus(first);
  // A tab key sent to the first field: the dialog's own key handling moves the focus on,
  // which no plain message loop would do.
  PostMessageW(first, WM_KEYDOWN, VK_TAB, 1);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_TRUE(app.commands.empty());
  dlog->Close();
}

namespace {
class LayoutHostHook : public MessageHook {
protected:
  // Static because the base constructor takes its address before members of this class exist, and
  // the host must outlive the app held in the base.
  static TestHost sHost;
  LayoutHostHook() : MessageHook(&sHost) {}
};
TestHost LayoutHostHook::sHost(3);
}  // namespace

TEST_F(LayoutHostHook, AClickOnAHostControlTakesTheFocusFromAModuleDialog) {
  ASSERT_EQ(app.GetHostType(), 3);
  CB_LLArray tree;
  COS_Dlog* dlog = OpenTwoFieldDialog(app, tree);
  ASSERT_NE(dlog, nullptr);
  HWND first = GetDlgItem(dlog->GetHwnd(), 1), second = GetDlgItem(dlog->GetHwnd(), 2);
  // A popup without an owner, so it lies outside the dialog. An edit control takes the focus
  // itself on button down; only button up is posted, so the focus change comes from the hook.
  HWND panel = CreateWindowW(L"EDIT", L"", WS_POPUP | WS_VISIBLE, 300, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  MSG msg;
  SetFocus(first);
  PostMessageW(second, WM_LBUTTONUP, 0, 0);  // inside the module dialog: left alone
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetFocus(), first);
  PostMessageW(panel, WM_LBUTTONUP, 0, 0);   // one of the host's own controls
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetFocus(), panel);
  DestroyWindow(panel);
  dlog->Close();
}
