// The controller's life, events, closing, timers and remembered positions, on real dialogs.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlogTestSupport.h"
#include "UB_LLArray.h"
#include "UB_PackedTexts.h"
#include "UB_SlotPool.h"
#include "TestMemory.h"
#include "UOS_Dlog_W2K.h"
#include "UOS_DlogItem_Uni_Simple.h"

namespace {

TestDescription ButtonDialog() {
  TestDescription d(240, 120);
  d.Item(3, kItemButton, 80, 140, 104, 230, 0, 0, "Close");
  d.Item(4, kItemEdit, 10, 10, 34, 230, 0, 0, "start");
  return d;
}

bool IsOpen(int32 fResID) { return UIDialogWindow(fResID) != nullptr; }

CB_LLArray* Locations() { return TestApp().GetWindowLocations()->GetOrAddCB_LLArray(-100); }

}  // namespace

TEST(DlogLife, CloseInsideAnItemHitWaitsForTheHitToEnd) {
  TestDescription d = ButtonDialog();
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  HWND window = UIDialogWindow(9000);
  bool openDuringHit = false;
  int32 deletedBefore = TestDlog::sDeleted;
  dlog->onHit = [&](TestDlog* self, int32 id) {
    if (id != 3) return;
    self->Close();
    self->Close();   // twice: still one close
    openDuringHit = IsWindow(window) != 0;
  };
  UIClick(window, 3);
  EXPECT_TRUE(openDuringHit);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(deletedBefore + 1, TestDlog::sDeleted);   // deleted once, after the hit
  EXPECT_FALSE(IsOpen(9000));
}

TEST(DlogLife, RefusedCloseKeepsTheDialogAndSwallowsTheCancelOnce) {
  TestDescription d = ButtonDialog();
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  HWND window = UIDialogWindow(9000);
  dlog->closeAnswer = 3;
  UICloseBox(window);
  UIPump(100);   // the cancel command the close box posts
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(dlog->closed.empty());
  EXPECT_EQ(0u, std::count(dlog->hits.begin(), dlog->hits.end(), IDCANCEL));
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);   // a later cancel counts
  EXPECT_EQ(1u, std::count(dlog->hits.begin(), dlog->hits.end(), IDCANCEL));

  dlog->closeAnswer = 1;
  UICloseBox(window);
  UIPump(50);
  EXPECT_FALSE(IsWindow(window));
}

TEST(DlogLife, TextSetDuringInitialisationIsNoUserChange) {
  TestDescription d = ButtonDialog();
  UseTestDialogs([](TestDlog* made) {
    made->onFill = [](TestDlog* self) {
      static_cast<COS_DlogItem_Uni_Edit*>(self->FindItem(4))->SetText("from the controller");
    };
  });
  COS_Dlog* opened = TestApp().GetDlogMgr().OpenDlog(kDlogFromParam, 9000, d.Tree(), nullptr);
  TestDlog* dlog = static_cast<TestDlog*>(opened);
  ASSERT_NE(nullptr, dlog);
  HWND window = UIDialogWindow(9000);
  EXPECT_EQ("from the controller", UIText(window, 4));
  EXPECT_EQ(0, dlog->IsChanged());
  EXPECT_TRUE(dlog->hits.empty());

  static_cast<COS_DlogItem_Uni_Edit*>(dlog->FindItem(4))->SetText("from code later");
  EXPECT_EQ(0, dlog->IsChanged());
  EXPECT_TRUE(dlog->hits.empty());

  UIType(window, 4, L"typed");
  EXPECT_EQ(1, dlog->IsChanged());
  EXPECT_EQ(1u, std::count(dlog->hits.begin(), dlog->hits.end(), 4));
  EXPECT_EQ(1, dlog->AnyItemChanged());
  dlog->Close();
}

TEST(DlogLife, TimerTicksNeverNestAndStopWithClose) {
  TestDescription d = ButtonDialog();
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  dlog->onTimer = [](TestDlog*, int32) { UIPump(60); };   // a hook that runs a message loop
  int16 id = dlog->StartTimer(5, 0);
  EXPECT_NE(0, id);
  UIPump(300);
  EXPECT_GE(dlog->ticks, 2);
  EXPECT_EQ(1, dlog->maxTickDepth);

  dlog->onTimer = [](TestDlog* self, int32) { self->Close(); };   // closes from its own tick
  int32 deleted = TestDlog::sDeleted;
  UIPump(200);
  EXPECT_EQ(deleted + 1, TestDlog::sDeleted);
  EXPECT_FALSE(IsOpen(9000));
}

TEST(DlogLife, DescriptionWithoutCaptionGivesAWindowWithoutCaption) {
  TestDescription d = ButtonDialog();
  d.Prop(kDlogPropStyle, 0x20);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  LONG style = GetWindowLongW(UIDialogWindow(9000), GWL_STYLE);
  EXPECT_EQ(0, style & WS_CAPTION);
  dlog->Close();
}

TEST(DlogMgr, ParametersUpToThirtyAndTheFrontDialog) {
  TestDescription d = ButtonDialog();
  UseTestDialogs();
  int32 values[32] = {};
  COS_DlogMgr& mgr = TestApp().GetDlogMgr();
  COS_Dlog* a = mgr.OpenDlog(kDlogFromParam, 9001, d.Tree(), &values[1], &values[2], &values[3], &values[4],
                             &values[5], &values[6], &values[7], &values[8], &values[9], &values[10], &values[11],
                             &values[12], &values[13], &values[14], &values[15], &values[16], &values[17], &values[18],
                             &values[19], &values[20], &values[21], &values[22], &values[23], &values[24], &values[25],
                             &values[26], &values[27], &values[28], &values[29], &values[30], nullptr);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(30, a->GetParams()->ParamCount());   // the tree and 29 more; the 31st is dropped
  EXPECT_EQ(&values[29], a->GetParams()->Param(29));
  COS_Dlog* b = mgr.OpenDlog(kDlogFromParam, 9002, d.Tree(), nullptr);
  ASSERT_NE(nullptr, b);
  mgr.StampDlog(a);
  mgr.StampDlog(b);
  mgr.StampDlog(a);
  EXPECT_EQ(a, mgr.GetFrontDlog());
  EXPECT_EQ(b, mgr.FindDlogByWindow(b->GetHwnd()));

  EXPECT_EQ(0, mgr.CloseAllDlogs(1));   // no dialog asks to be closed with all
  EXPECT_TRUE(IsOpen(9001) && IsOpen(9002));
  static_cast<TestDlog*>(a)->closeAnswer = 3;
  EXPECT_EQ(29014, mgr.CloseDlog(a, 1));
  EXPECT_TRUE(IsOpen(9001));
  EXPECT_EQ(0, mgr.CloseDlog(a, 0));
  EXPECT_EQ(0, mgr.CloseDlog(b, 0));
  EXPECT_FALSE(IsOpen(9001) || IsOpen(9002));

  EXPECT_EQ(nullptr, mgr.OpenDlog(kDlogFromResource, 31234, nullptr));   // no such dialog
  EXPECT_EQ(nullptr, mgr.OpenDlog(kDlogFromParam, 9003, nullptr));       // no description
  EXPECT_EQ(errPointerNULL, ZFK_GetLastError());
  EXPECT_EQ(errPointerNULL, mgr.SendDlogParams(nullptr, 1, 0, nullptr));
}

// A close asked for while a dialog handles an event waits for the event's end, the dialog
// staying in the list: closing all, started again from the first dialog after each close, closed
// that one over and over.
TEST(DlogMgr, ClosingAllClosesEachDialogThatAsksOnceAndStopsAtARefusal) {
  TestDescription d = ButtonDialog();
  UseTestDialogs();
  COS_DlogMgr& mgr = TestApp().GetDlogMgr();
  TestDlog* dialogs[4] = {};
  for (int32 i = 0; i < 4; ++i) {
    dialogs[i] = static_cast<TestDlog*>(mgr.OpenDlog(kDlogFromParam, 9001 + i, d.Tree(), nullptr));
    ASSERT_NE(nullptr, dialogs[i]) << 9001 + i;
  }
  dialogs[0]->closeWithAll = dialogs[1]->closeWithAll = dialogs[3]->closeWithAll = 1;
  int16 answer = -1;
  dialogs[1]->onHit = [&](TestDlog*, int32) { answer = mgr.CloseAllDlogs(0); };
  int32 deleted = TestDlog::sDeleted;
  dialogs[1]->ItemHit(1, 0);
  EXPECT_EQ(0, answer);
  EXPECT_EQ(deleted + 3, TestDlog::sDeleted);
  EXPECT_TRUE(IsOpen(9003));
  EXPECT_FALSE(IsOpen(9001) || IsOpen(9002) || IsOpen(9004));

  TestDlog* refusing = static_cast<TestDlog*>(mgr.OpenDlog(kDlogFromParam, 9005, d.Tree(), nullptr));
  ASSERT_NE(nullptr, refusing);
  dialogs[2]->closeWithAll = refusing->closeWithAll = 1;
  dialogs[2]->closeAnswer = kCloseRefused;
  EXPECT_EQ(errUserCancelled, mgr.CloseAllDlogs(1));
  EXPECT_TRUE(IsOpen(9003) && IsOpen(9005)) << "the walk stops at the refusal";
  dialogs[2]->closeAnswer = 1;
  EXPECT_EQ(0, mgr.CloseAllDlogs(1));
  EXPECT_FALSE(IsOpen(9003) || IsOpen(9005));
}

TEST(DlogMgr, TheApplicationObjectCanReplaceAStandardDialog) {
  TestDescription d = ButtonDialog();
  TestApp().mMakeDialog = [](COS_Dlog* fFather, int32 fFlags, int32 fResID, COS_Dlog_Paras* fParams) -> COS_Dlog* {
    return fResID == 30006 ? new TestDlog(fResID, fFlags, fParams, fFather) : nullptr;
  };
  COS_Dlog* dlog = TestApp().GetDlogMgr().OpenDlog(kDlogFromParam, 30006, d.Tree(), nullptr);
  ASSERT_NE(nullptr, dlog);
  EXPECT_NE(nullptr, dynamic_cast<TestDlog*>(dlog));
  dlog->Close();
  TestApp().mMakeDialog = nullptr;
}

TEST(DlogPosition, OnlyThePositionIsRememberedAndKeptOnScreen) {
  Locations()->DeleteItems(9010);
  TestDescription d = ButtonDialog();
  d.Prop(kDlogPropWidthGrows, 1);
  d.Prop(kDlogPropMaxWidth, 600);
  TestDlog* dlog = OpenTestDialog(d, 9010);
  ASSERT_NE(nullptr, dlog);
  dlog->MoveWindow(150, 210);
  dlog->ResizeWindow(120, 400);
  dlog->Close();
  int32 top = 0, left = 0, width = 0, height = 0;
  ASSERT_TRUE(Locations()->GetRect(9010, top, left, width, height));
  EXPECT_EQ(150, top);
  EXPECT_EQ(210, left);
  EXPECT_EQ(400, width);

  dlog = OpenTestDialog(d, 9010);
  ASSERT_NE(nullptr, dlog);
  COS_Dlog_W2K* w = dlog->GetWindowObject();
  EXPECT_EQ(150, w->GetTop());
  EXPECT_EQ(210, w->GetLeft());
  EXPECT_EQ(240, dlog->GetWindowWidth());   // the stored size is not applied
  dlog->Close();

  Locations()->SetRect(9010, -40, 5000, 240, 120);   // off screen
  dlog = OpenTestDialog(d, 9010);
  ASSERT_NE(nullptr, dlog);
  w = dlog->GetWindowObject();
  RECT r;
  GetWindowRect(UIDialogWindow(9010), &r);
  EXPECT_EQ(0, w->GetTop());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), r.right);
  dlog->Close();
}

TEST(DlogPosition, CentredDialogsAreNeverStored) {
  Locations()->DeleteItems(9011);
  TestDescription d = ButtonDialog();
  d.Prop(kDlogPropCentred, 1);
  TestDlog* dlog = OpenTestDialog(d, 9011);
  ASSERT_NE(nullptr, dlog);
  dlog->MoveWindow(3, 4);
  dlog->Close();
  int32 top, left, width, height;
  EXPECT_FALSE(Locations()->GetRect(9011, top, left, width, height));
}

TEST(DlogLife, LongTitlesAreMadeWholeAndReadBackCut) {
  std::string title(600, 't');
  TestDescription d(240, 120, title.c_str());
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  EXPECT_EQ(600, GetWindowTextLengthW(UIDialogWindow(9000)));   // far beyond a fixed template buffer
  CString read;
  dlog->GetWindowTitle(read);
  EXPECT_EQ(255, read.GetLength());
  dlog->Close();
}

TEST(DlogPanel, AHostPanelDialogLivesInThePanelUntilTheHostDetachesIt) {
  TestDescription d = ButtonDialog();
  d.Prop(kDlogPropWidthGrows, 1);
  d.Prop(kDlogPropMaxWidth, 500);
  UITestHost& host = TestApp().Host();
  UseTestDialogs();
  COS_Dlog* dlog = TestApp().GetDlogMgr().OpenDlog(kDlogHostPanel | kDlogFromParam, 9020, d.Tree(), nullptr);
  ASSERT_NE(nullptr, dlog);
  HWND window = UIDialogWindow(9020);
  EXPECT_EQ(host.mPanel, GetParent(window));
  EXPECT_EQ(static_cast<COS_DlogOwner*>(dlog), host.mPanelOwner);
  EXPECT_EQ("Test", host.mPanelTitle);
  EXPECT_EQ(WS_CHILD, GetWindowLongW(window, GWL_STYLE) & (WS_CHILD | WS_POPUP));

  COS_DlogOwner* owner = host.mPanelOwner;   // what the host sees of it
  int32 width = 0, maxWidth = 0;
  owner->GetSizeLimits(&width, nullptr, &maxWidth, nullptr);
  EXPECT_EQ(240, width);
  EXPECT_EQ(500, maxWidth);
  EXPECT_EQ(1, owner->IsResizable());
  EXPECT_EQ(9020, owner->GetResID());

  dlog->Close();   // a panel closes through its host
  EXPECT_EQ(9020, host.mClosedPanel);
  EXPECT_TRUE(IsWindow(window));
  int32 deleted = TestDlog::sDeleted;
  static_cast<TestDlog*>(dlog)->closeAnswer = 3;   // a detach cannot be refused
  owner->DlogDetach(0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(deleted + 1, TestDlog::sDeleted);
}

// Regression: opening a modal dialog answered its controller, deleted by then; so did a
// modeless dialog that closed itself while it was made.
TEST(DlogMgr, ADialogThatHasEndedAnswersTheEndedSignNotItsController) {
  TestDescription d = ButtonDialog();
  int32 deleted = TestDlog::sDeleted;
  UseTestDialogs();
  UIWhenOpen(9000, [](HWND fDialog) { UICloseBox(fDialog); });
  EXPECT_EQ(ZFK_DlogEnded(), TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9000, d.Tree(), nullptr));
  EXPECT_EQ(deleted + 1, TestDlog::sDeleted);

  UseTestDialogs([](TestDlog* made) { made->onFill = [](TestDlog* self) { self->Close(); }; });
  EXPECT_EQ(ZFK_DlogEnded(), TestApp().GetDlogMgr().OpenDlog(kDlogFromParam, 9001, d.Tree(), nullptr));
  EXPECT_EQ(deleted + 2, TestDlog::sDeleted);
  EXPECT_FALSE(IsOpen(9001));
  TestApp().mMakeDialog = nullptr;
}

// What a modal dialog made by the ten thousand and freed (the tool's records and candidates, the
// list's rows: item-tree items, objects and texts from the slot pool) leaves the process when the
// dialog has ended: the system heap would keep it resident.
TEST(DlogMgr, AModalDialogsEndGivesTheMemoryItsObjectsFreedBack) {
  typedef std::function<void()> Free;
  static std::vector<std::unique_ptr<char[]>> sPins;
  const struct {
    const char* what;
    Free (*fill)();  // makes the objects and answers how they are freed
  } fills[] = {
      {"item-tree items", [] {
         CB_LLArray* large = new CB_LLArray;
         for (int32 i = 0; i < 200000; ++i) large->AddCWStringItem(1001, L"C:\\Bilder\\Katalog\\Bild.tif");
         return Free([large] { delete large; });
       }},
      // Between them blocks of the system heap that outlive the dialog, as the host's and the
      // list window's do: the heap could give back none of the texts' room if it held them.
      {"packed texts", [] {
         auto* texts = new std::vector<CB_PackedTexts<uchar16>>(150000);
         std::wstring path(200, L'x');
         for (CB_PackedTexts<uchar16>& t : *texts) {
           EXPECT_EQ(1, t.Set(1, path.c_str()));
           sPins.push_back(std::make_unique<char[]>(16));
         }
         return Free([texts] { delete texts; });
       }},
  };
  static Free (*sFill)();
  static Free sFree;
  TestDescription d = ButtonDialog();
  UseTestDialogs([](TestDlog* made) { made->onFill = [](TestDlog*) { sFree = sFill(); }; });
  for (const auto& fill : fills) {
    sFill = fill.fill;
    CB_SlotPool::Trim();
    const double before = TestResidentBytes();
    double grown = 0;
    UIWhenOpen(9000, [&](HWND fDialog) {
      grown = TestResidentBytes() - before;
      sFree();
      sFree = nullptr;
      UICloseBox(fDialog);
    });
    EXPECT_EQ(ZFK_DlogEnded(), TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9000, d.Tree(), nullptr));
    EXPECT_GT(grown, 50e6) << fill.what;
    EXPECT_LT(TestResidentBytes() - before, grown / 5) << fill.what;
    std::vector<std::unique_ptr<char[]>>().swap(sPins);
  }
  TestApp().mMakeDialog = nullptr;
}

// Regression: a planned answer whose window never came, or whose press was lost (a key posted
// before the dialog had the focus), left the modal dialog waiting until the test program's
// time-out, with no word of what was missing or still shown.
TEST(UITestKit, APlannedAnswerThatDoesNotEndItsDialogFailsByNameAndEndsTheModalLoop) {
  static TestDescription* sDescription;
  static int32 sAwaited;
  TestDescription d = ButtonDialog();
  sDescription = &d;
  UseTestDialogs();
  const struct {
    int32 awaited;
    const char* failure;
  } cases[] = {
      {9099, "window never came within 300 ms: dialog 9099"},
      {9000, "did not close dialog 9000 within 300 ms"},   // the action presses nothing
  };
  for (const auto& c : cases) {
    sAwaited = c.awaited;
    EXPECT_NONFATAL_FAILURE(
        {
          UIWhenOpen(sAwaited, [](HWND) {}, 300);
          TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9000, sDescription->Tree(), nullptr);
        },
        c.failure);
    EXPECT_FALSE(IsOpen(9000)) << c.awaited;
    EXPECT_EQ(0, TestApp().Host().ModalDepth()) << c.awaited;
  }
  TestApp().mMakeDialog = nullptr;
}

// A plan dropped while it waits neither runs nor fails the test when its time is up (an answerer
// whose box never came failed a later test that way).
TEST(UITestKit, AForgottenPlanNeitherRunsNorFails) {
  bool ran = false;
  UIPlan plan = UIWhenWindow(L"A box that never comes", [&](HWND) { ran = true; }, 100);
  UIForgetPlan(plan);
  UIPump(300);
  EXPECT_FALSE(ran);
}

namespace {

struct ProcessWindow {
  DWORD mProcess;
  HWND mFound;
};

BOOL CALLBACK FindProcessWindow(HWND fWindow, LPARAM fSearch) {
  auto* search = reinterpret_cast<ProcessWindow*>(fSearch);
  DWORD process = 0;
  GetWindowThreadProcessId(fWindow, &process);
  if (process != search->mProcess || !IsWindowVisible(fWindow) || GetWindow(fWindow, GW_OWNER)) return TRUE;
  search->mFound = fWindow;
  return FALSE;
}

}  // namespace

// Regression: with no parent, a modal dialog took the foreground window as its owner even when
// another program showed it, and so disabled that program's window while it ran; a test program
// beside it lost its clicks that way.
TEST(DlogMgr, AModalDialogNeverTakesAnotherProgramsWindowAsOwner) {
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION other = {};
  wchar_t command[] = L"notepad.exe";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &other));
  ProcessWindow search{other.dwProcessId, nullptr};
  for (int32 waited = 0; !search.mFound && waited < 20000; waited += 50) {
    UIPump(50);
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  }
  ASSERT_NE(nullptr, search.mFound);
  SetForegroundWindow(search.mFound);
  UIPump(100);
  ASSERT_EQ(search.mFound, GetForegroundWindow());

  // The program's own main window is out of sight: a parentless dialog then looks for an owner.
  HWND main = TestApp().Host().GetMainWindow();
  ShowWindow(main, SW_HIDE);
  TestDescription d = ButtonDialog();
  UseTestDialogs();
  HWND owner = nullptr;
  bool otherEnabled = false;
  UIWhenOpen(9000, [&](HWND fDialog) {
    owner = GetWindow(fDialog, GW_OWNER);
    otherEnabled = IsWindowEnabled(search.mFound) != 0;
    UICloseBox(fDialog);
  });
  TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9000, d.Tree(), nullptr);
  TestApp().mMakeDialog = nullptr;
  ShowWindow(main, SW_SHOWNA);
  EXPECT_NE(search.mFound, owner);
  EXPECT_TRUE(otherEnabled);
  TerminateProcess(other.hProcess, 0);
  WaitForSingleObject(other.hProcess, 5000);
  CloseHandle(other.hProcess);
  CloseHandle(other.hThread);
}

// Regression: the walk over the owner's windows stopped at the first one the owner does not own,
// and a drop-down list's window (a popup of no owner) lies right above the owner: a message box
// over a dialog with a popup menu left that dialog enabled, to be clicked while the box waited.
TEST(DlogMgr, AModalDialogDisablesTheOwnersDialogsAboveADropDownList) {
  TestDescription outer = ButtonDialog();
  outer.Item(1, kItemPopup, 40, 10, 62, 200);
  TestDescription inner = ButtonDialog();
  UseTestDialogs();
  bool enabledUnder = true, enabledAfter = false;
  UIWhenOpen(9000, [&](HWND fOuter) {
    UIWhenOpen(9001, [&](HWND fInner) {
      enabledUnder = IsWindowEnabled(fOuter) != 0;
      UICloseBox(fInner);
    });
    TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9001, inner.Tree(), nullptr);
    enabledAfter = IsWindowEnabled(fOuter) != 0;
    UICloseBox(fOuter);
  });
  TestApp().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromParam, 9000, outer.Tree(), nullptr);
  TestApp().mMakeDialog = nullptr;
  EXPECT_FALSE(enabledUnder);
  EXPECT_TRUE(enabledAfter);
}
