// The item kinds that hold other dialogs, other items or system controls: tab item and page
// stack, tree view, selection frame, splitter, animation, video and browser.
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include "DlogTestSupport.h"
#include "TestFiles.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_W2K_Tab.h"
#include "UOS_DlogItem_W2K_Tree.h"
#include "UOS_DlogItem_W2K_Splitter.h"
#include "UOS_DlogItem_W2K_Media.h"
#include "UOS_DlogItem_W2K_Browser.h"
#include "UOS_Dlog_W2K.h"
#include "UString.h"

namespace {

// Resource id of the owner dialog. Its pages have the ids 9061 to 9064, so the factory can tell
// the owner from its pages by this one comparison.
const int32 kStackOwner = 9060;

// The item must exist in fDlog, because the result of FindItem is used at once.
RECT ItemRect(COS_Dlog* fDlog, int32 fID) {
  RECT r = {0, 0, 0, 0};
  fDlog->FindItem(fID)->GetRect(r);
  return r;
}

// The cast is not checked at run time, so T must match the kind the item was described with. A
// null from FindItem stays null, which the video test relies on.
template <class T> T* Item(COS_Dlog* fDlog, int32 fID) { return static_cast<T*>(fDlog->FindItem(fID)); }

// Opens the page-stack dialog modeless from its resource; every page gets a recording controller.
TestDlog* OpenPageStack(std::vector<TestDlog*>& fPages, std::function<void(TestDlog*)> fOwnerMade = nullptr) {
  fPages.clear();
  // Must be installed before OpenDlog, since owner and pages are made during that call. The
  // factory holds a reference to fPages and stays installed until the next UseTestDialogs, so
  // fPages must outlive every dialog made through it.
  UseTestDialogs([&fPages, fOwnerMade](TestDlog* fMade) {
    if (fMade->GetResID() == kStackOwner) {
      if (fOwnerMade) fOwnerMade(fMade);
    } else {
      fPages.push_back(fMade);
    }
  });
  return static_cast<TestDlog*>(TestApp().GetDlogMgr().OpenDlog(kDlogFromResource, kStackOwner, nullptr));
}

RECT WindowRect(HWND fWindow) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(fWindow, &r);
  return r;
}

}  // namespace

// All four pages are made when the owner opens; switching only shows, hides, enables and disables
// them. The test leaves page 0 after typing and comes back to find the text still there.
TEST(TabItem, APageStackShowsOnePageAtATimeAndKeepsWhatWasTyped) {
  std::vector<TestDlog*> pages;
  TestDlog* owner = OpenPageStack(pages);
  ASSERT_NE(nullptr, owner);
  auto* tab = Item<COS_DlogItem_W2K_Tab>(owner, 1);
  ASSERT_EQ(4, tab->GetPageCount());
  ASSERT_EQ(4u, pages.size());
  EXPECT_EQ(0, tab->GetCurrentPage());
  for (int32 i = 0; i < 4; ++i) {
    EXPECT_EQ(pages[i], tab->GetPage(i));
    EXPECT_EQ(i == 0, IsWindowVisible(pages[i]->GetHwnd()) != 0) << i;
  }
  EXPECT_EQ(nullptr, tab->GetPage(4));

  // The keyboard starts outside page 2, so finding the focus inside that page later shows that the
  // switch moved it.
  SetFocus(UIItem(owner->GetHwnd(), 2));
  UIType(pages[0]->GetHwnd(), 1, L"typed on page 0");
  // Drops what opening recorded, so that the comparison below sees only what the switch itself
  // reports.
  pages[2]->changes.clear();
  int32 alive = TestDlog::sAlive;
  // SelectPage answers the page being left: 0 here, and 2 on the way back.
  EXPECT_EQ(0, tab->SelectPage(2));
  EXPECT_EQ(2, tab->GetCurrentPage());
  EXPECT_FALSE(IsWindowVisible(pages[0]->GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(pages[0]->GetHwnd()));
  EXPECT_TRUE(IsWindowVisible(pages[2]->GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(pages[2]->GetHwnd()));
  EXPECT_EQ((std::vector<int32>{6}), pages[2]->changes);            // told it is shown
  EXPECT_TRUE(IsChild(pages[2]->GetHwnd(), GetFocus()));            // the keyboard went with it
  EXPECT_TRUE(tab->ValueChanged());                                 // page 0 was edited

  EXPECT_EQ(2, tab->SelectPage(0));
  // A page deleted and made again would leave this count unchanged; the text check that follows
  // rules that out as well.
  EXPECT_EQ(alive, TestDlog::sAlive);                               // no page made again
  EXPECT_EQ("typed on page 0", UIText(pages[0]->GetHwnd(), 1));
  UIScreenshot("page_stack", owner->GetHwnd());

  // Growing the item grows every page by as much; a page that closes closes its dialog.
  RECT before = WindowRect(pages[3]->GetHwnd()), r = ItemRect(owner, 1);
  // Page 3 is hidden at this point and must still grow. Comparing the widths before and after
  // keeps borders and screen position out of the sum: only the 40 added remains.
  r.right += 40;
  tab->SetRect(r, 1);
  RECT after = WindowRect(pages[3]->GetHwnd());
  EXPECT_EQ(40, (after.right - after.left) - (before.right - before.left));
  HWND ownerWindow = owner->GetHwnd();
  // Closing page 1 takes the owner with it, so the owner's handle was fetched beforehand and the
  // owner object is not touched again.
  pages[1]->Close();
  EXPECT_FALSE(IsWindow(ownerWindow));
  EXPECT_EQ(nullptr, UIDialogWindow(kStackOwner));
}

// The questions come while OpenDlog is still running. The handler is therefore hung in as soon as
// the owner is constructed; setting it after OpenPageStack returns would be too late.
TEST(TabItem, AControllerCanLeaveAPageOut) {
  std::vector<TestDlog*> pages;
  std::vector<int32> asked;
  TestDlog* owner = OpenPageStack(pages, [&asked](TestDlog* fOwner) {
    fOwner->onMessage = [&asked](TestDlog*, int32 fCode, COS_Dlog_Paras* fParams) {
      if (fCode != kDlogMsgMayShowPage || fParams->ParamCount() < 2) return;
      // Parameter 1 is the page's resource id carried in a pointer, not an address to read from.
      // Parameter 0 does point to something: the int16 answer, where 0 leaves the page out.
      int32 page = static_cast<int32>(reinterpret_cast<intptr_t>(fParams->Param(1)));
      asked.push_back(page);
      if (page == 9062) *static_cast<int16*>(fParams->Param(0)) = 0;
    };
  });
  ASSERT_NE(nullptr, owner);
  EXPECT_EQ((std::vector<int32>{9061, 9062, 9063, 9064}), asked);
  auto* tab = Item<COS_DlogItem_W2K_Tab>(owner, 1);
  // The remaining pages close the gap: without 9062, page 9063 moves from index 2 to index 1 and
  // 9064 from 3 to 2.
  ASSERT_EQ(3, tab->GetPageCount());
  EXPECT_EQ(9061, tab->GetPage(0)->GetResID());
  EXPECT_EQ(9063, tab->GetPage(1)->GetResID());
  EXPECT_EQ(9064, tab->GetPage(2)->GetResID());
  owner->Close();
}

// Works through the item's own methods and checks the number of entries directly at the system
// control, so that both views of the tree must agree.
TEST(TreeItem, ItemsTextsDataSelectionAndHits) {
  TestDescription d(300, 300);
  d.Item(1, kItemTree, 10, 10, 290, 290);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* tree = Item<COS_DlogItem_W2K_Tree>(dlog, 1);
  ASSERT_NE(nullptr, tree);
  HWND control = tree->GetWindow();
  ZFK_TreeItem root = tree->InsertItem("Root", 0, -1);
  ZFK_TreeItem child = tree->InsertItem("Child", root, 3);
  ASSERT_NE(0, root);
  EXPECT_EQ(0, tree->GetParentItem(root));
  EXPECT_EQ(root, tree->GetParentItem(child));
  tree->SetItemData(child, 4711);
  EXPECT_EQ(4711, tree->GetItemData(child));
  // Item texts come back with at most 255 characters: of the 300 set here the last 45 are lost.
  std::string longText(300, 'x');
  tree->SetItemText(root, longText.c_str());
  CString text;
  tree->GetItemText(root, text);
  EXPECT_EQ(std::string(255, 'x'), text.Get());

  // For DeleteItem, -1 stands for the selected entry. Without a selection it answers 0 and both
  // entries stay; with the child selected further down, the count drops from 2 to 1.
  EXPECT_EQ(0, tree->DeleteItem(-1));                                 // nothing selected: nothing gone
  EXPECT_EQ(2, (int)SendMessageW(control, TVM_GETCOUNT, 0, 0));
  tree->SelectItem(child, 1);
  EXPECT_EQ(child, tree->GetSelectedItem());
  // The notification is built by hand as the control would send it to its parent. SendMessageW
  // returns only after it was handled, so the hit can be checked without pumping messages.
  NMHDR click = {control, 1, static_cast<UINT>(NM_DBLCLK)};
  SendMessageW(dlog->GetHwnd(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&click));
  // Exactly one hit is recorded, so the SelectItem call before it reported none.
  EXPECT_EQ((std::vector<int32>{1}), dlog->hits);
  EXPECT_EQ(1, dlog->lastValue);                                      // the double-click flag
  EXPECT_NE(0, tree->DeleteItem(-1));
  EXPECT_EQ(1, (int)SendMessageW(control, TVM_GETCOUNT, 0, 0));
  tree->DeleteAllItems();
  EXPECT_EQ(0, (int)SendMessageW(control, TVM_GETCOUNT, 0, 0));
  dlog->Close();
}

// The frame lies 6 outside its item on every side: the item's 100, 100, 300, 200 (left, top,
// right, bottom) becomes 94, 94, 306, 206. Setting the frame's rectangle later moves the item with
// it, again 6 inside.
TEST(SelFrame, SurroundsAnItemAndTellsWhichHandleAPointTouches) {
  TestDescription d(400, 300);
  d.Item(1, kItemEdit, 100, 100, 200, 300);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  ASSERT_EQ(0, dlog->GetWindowObject()->AddSelFrame(dlog, dlog->FindItem(1), 50));
  auto* frame = Item<COS_DlogItem_W2K_SelFrame>(dlog, 50);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(kItemSelFrame, frame->GetType());
  RECT r = ItemRect(dlog, 50);
  EXPECT_EQ(94, r.left);
  EXPECT_EQ(94, r.top);
  EXPECT_EQ(306, r.right);
  EXPECT_EQ(206, r.bottom);
  // The vertical coordinate comes first. The right and bottom edges still belong to the frame:
  // 206, 306 is the bottom right handle, while 207 is outside, as is 93 on the left.
  struct Case {
    int32 v, h, hit;
  } cases[] = {{94, 94, kFrameTopLeft},  {150, 200, kFrameInside},  {94, 93, kFrameOutside},
               {96, 200, kFrameTop},     {206, 306, kFrameBottomRight}, {150, 95, kFrameLeft},
               {150, 305, kFrameRight},  {205, 200, kFrameBottom}, {94, 306, kFrameTopRight},
               {206, 94, kFrameBottomLeft}, {207, 200, kFrameOutside}};
  for (const Case& c : cases) EXPECT_EQ(c.hit, frame->HitTest(c.v, c.h)) << c.v << "," << c.h;
  // SetSelected answers the state before the call, hence 0 first and 1 when repeated.
  EXPECT_EQ(0, frame->SetSelected(1));
  EXPECT_EQ(1, frame->SetSelected(1));
  RECT moved = {20, 20, 120, 80};
  // Resizing from the outside in: left 20 + 6 = 26, right 120 - 6 = 114, bottom 80 - 6 = 74.
  frame->SetRect(moved, 1);
  RECT inner = ItemRect(dlog, 1);
  EXPECT_EQ(26, inner.left);
  EXPECT_EQ(114, inner.right);
  EXPECT_EQ(74, inner.bottom);
  dlog->Close();
}

namespace {

// A drag with the mouse messages a user's drag sends the bar: press at its top-left, move the
// pointer to the point in dialog coordinates, release.
void Drag(COS_DlogItem_Uni* fBar, POINT fTo) {
  HWND bar = fBar->GetWindow();
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  // Mouse messages carry coordinates relative to the bar, so the target is converted while the bar
  // still stands at its starting place. Targets above or to the left turn negative: 5 seen from a
  // bar at 250 is -245, which the 16-bit halves of the message keep as a signed value.
  MapWindowPoints(GetParent(bar), bar, &fTo, 1);
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<int16>(fTo.x), static_cast<int16>(fTo.y)));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<int16>(fTo.x), static_cast<int16>(fTo.y)));
}

}  // namespace

// An item is attached to one side of a bar with the edges that follow it. One edge makes the item
// grow or shrink; two opposite edges move it whole. Each drag starts from where the previous one
// ended, so the order of the drags matters for the expected numbers.
TEST(Splitter, DraggingMovesAndResizesTheAttachedItemsWithinTheLimits) {
  TestDescription d(1000, 400, "Splitter");
  d.Item(1, kItemEdit, 10, 10, 390, 495, 0, kEditMultiLine, "left of the bar");
  d.Item(2, kItemSplitter, 10, 495, 390, 505, 0, kSplitterVertical);
  d.Item(3, kItemEdit, 10, 505, 200, 990, 0, kEditMultiLine, "right of the bar");
  d.Item(4, kItemSplitter, 200, 505, 206, 990);
  d.Item(5, kItemEdit, 230, 505, 390, 990, 0, kEditMultiLine, "below the second bar");
  d.Item(6, kItemText, 210, 510, 226, 700, 0, 0, "moves with the bar");
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* vertical = Item<COS_DlogItem_W2K_Splitter>(dlog, 2);
  auto* horizontal = Item<COS_DlogItem_W2K_Splitter>(dlog, 4);
  EXPECT_FALSE(vertical->IsHorizontal());
  EXPECT_TRUE(horizontal->IsHorizontal());
  vertical->AttachItem(dlog->FindItem(1), kSplitterSideLeft, kItemAnchorRight);
  // Item 4 is a splitter itself: its left end follows the vertical bar along with the edits above
  // and below it.
  for (int32 id : {3, 4, 5}) vertical->AttachItem(dlog->FindItem(id), kSplitterSideRight, kItemAnchorLeft);
  // Item 6 is attached to both bars, with both edges in each direction, so it follows either bar
  // and keeps its size.
  vertical->AttachItem(dlog->FindItem(6), kSplitterSideRight, kItemAnchorLeft | kItemAnchorRight);
  vertical->AttachItem(dlog->FindItem(1), 5, kItemAnchorLeft);      // no such side: ignored
  horizontal->AttachItem(dlog->FindItem(3), kSplitterSideAbove, kItemAnchorBottom);
  horizontal->AttachItem(dlog->FindItem(5), kSplitterSideBelow, kItemAnchorTop);
  horizontal->AttachItem(dlog->FindItem(6), kSplitterSideBelow, kItemAnchorTop | kItemAnchorBottom);

  // The bar's top goes from 200 to 230, exactly to the pointer, without taking off the 1 at which
  // it was grabbed. Item 3 grows from 190 to 220 high, and item 5 now starts at 260 instead of
  // 230.
  Drag(horizontal, POINT{600, 230});                                // down by 30
  EXPECT_EQ(220, ItemRect(dlog, 3).bottom - ItemRect(dlog, 3).top);   // grown by 30
  EXPECT_EQ(260, ItemRect(dlog, 5).top);                            // shrunk from the top
  EXPECT_EQ(390, ItemRect(dlog, 5).bottom);
  EXPECT_EQ(240, ItemRect(dlog, 6).top);                            // moved, not grown
  EXPECT_EQ(16, ItemRect(dlog, 6).bottom - ItemRect(dlog, 6).top);
  EXPECT_EQ(230, ItemRect(dlog, 4).top);
  // Counted from the dialog's bottom edge to the top of the bar: 400 - 150 = 250, so the drag to
  // 390 stops there.
  horizontal->mMinBottom = 150;
  Drag(horizontal, POINT{600, 390});                                // past the bottom limit
  EXPECT_EQ(250, ItemRect(dlog, 4).top);
  horizontal->mMinTop = 120;
  Drag(horizontal, POINT{600, 5});                                  // past the top limit
  EXPECT_EQ(120, ItemRect(dlog, 4).top);
  Drag(horizontal, POINT{600, 200});

  // No limit was set on this bar, so 100 holds at both ends. The bar is 10 wide: with its left at
  // 100, item 1 ends at 100 and item 3 begins at 110.
  Drag(vertical, POINT{20, 200});                                   // past the left limit (100)
  EXPECT_EQ(100, ItemRect(dlog, 2).left);
  EXPECT_EQ(100, ItemRect(dlog, 1).right);
  EXPECT_EQ(110, ItemRect(dlog, 3).left);
  Drag(vertical, POINT{990, 200});                                  // past the right limit (1000 - 100)
  EXPECT_EQ(900, ItemRect(dlog, 2).left);
  EXPECT_EQ(910, ItemRect(dlog, 5).left);
  EXPECT_EQ(900, ItemRect(dlog, 1).right);
  Drag(vertical, POINT{600, 200});
  EXPECT_EQ(600, ItemRect(dlog, 2).left);
  // The release must end the drag and give the mouse back, or later input would keep going to the
  // bar.
  EXPECT_FALSE(vertical->IsDragging());
  EXPECT_EQ(nullptr, GetCapture());
  UIScreenshot("splitter", dlog->GetHwnd());
  dlog->Close();

  // The expected values fit half of what the argument has above 8, rounded down and not below 0:
  // 20 gives 6, 10 gives 1, 9 and 6 give 0.
  EXPECT_EQ(0, COS_DlogItem_W2K_Splitter::FirstGrooveOffset(6));
  EXPECT_EQ(0, COS_DlogItem_W2K_Splitter::FirstGrooveOffset(9));
  EXPECT_EQ(1, COS_DlogItem_W2K_Splitter::FirstGrooveOffset(10));
  EXPECT_EQ(6, COS_DlogItem_W2K_Splitter::FirstGrooveOffset(20));
}

// The item takes the size of its frames, 16 x 16, whatever the description says. Hiding it stops
// the frames and showing it resumes them at the next frame rather than from the start.
TEST(Animation, CyclesItsFramesWhileVisibleAndStopsWhenHidden) {
  TestDescription d(200, 100);
  d.Item(1, kItemAnimation, 10, 10, 110, 110);                      // described 100 x 100
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* busy = Item<COS_DlogItem_W2K_Animation>(dlog, 1);
  RECT r = ItemRect(dlog, 1);
  EXPECT_EQ(16, r.right - r.left);
  EXPECT_EQ(16, r.bottom - r.top);
  EXPECT_EQ(8, busy->GetFrameCount());
  ASSERT_TRUE(busy->IsRunning());
  auto waitForFrame = [busy](int32 fFrame) {
    // Gives up after 300 rounds and answers the frame reached, so a stuck animation fails the
    // comparison with its real index instead of hanging the test.
    for (int i = 0; i < 300 && busy->GetFrameIndex() != fFrame; ++i) UIPump(10);
    return busy->GetFrameIndex();
  };
  EXPECT_EQ(3, waitForFrame(3));                                    // the timer ticks the frames on
  busy->Show(0);
  EXPECT_FALSE(busy->IsRunning());
  int32 stopped = busy->GetFrameIndex();
  // Messages are pumped on purpose here: a timer left running would get its chance to move the
  // frame.
  UIPump(300);
  EXPECT_EQ(stopped, busy->GetFrameIndex());
  busy->Show(1);
  EXPECT_TRUE(busy->IsRunning());
  // The remainder covers a stop on the last frame, where 7 is followed by 0.
  EXPECT_EQ((stopped + 1) % 8, waitForFrame((stopped + 1) % 8));    // on from where it stopped
  // Stopped at 3, for example, the item went on to 4; eight steps lead to 12, and 12 % 8 is 4
  // again.
  for (int32 i = 0; i < 8; ++i) busy->Step();                       // a whole turn wraps round
  EXPECT_EQ((stopped + 1) % 8, busy->GetFrameIndex());
  dlog->Close();
}

// Checks the answers that hold without a playable film. What depends on the player accepting the
// file is checked only if it did.
TEST(Video, HostsThePlayerAndAnswersWhatItCannotDo) {
  TestDescription d(300, 200);
  d.Item(1, kItemVideo, 10, 10, 190, 290, 0, kVideoClientEdge | kVideoFirstFrame);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* video = Item<COS_DlogItem_W2K_Video>(dlog, 1);
  if (!video) {
    // GTEST_SKIP leaves the test at once, so the dialog has to be closed before it.
    dlog->Close();
    GTEST_SKIP() << "this system has no media player control: the item is left out";
  }
  ASSERT_TRUE(video->HasPlayer());
  // Cleared first, so that the 29000 read below can only come from the refused Open.
  ZFK_SetLastError(0);
  EXPECT_EQ(-1, video->Open(nullptr, -1));
  EXPECT_EQ(29000, ZFK_GetLastError());

  TestTempDir folder;
  std::string path = folder.File("logo.wmv");
  ASSERT_TRUE(TestWriteText(path, "not a movie"));
  // Whether a text file under a film's name is accepted is up to the installed player, so the
  // result is not checked, only kept for the condition further down.
  int16 opened = video->Open(path.c_str(), -1);                     // the player's answer, no crash
  (void)opened;
  video->Pause();
  video->Stop();

  // The event receiver answers as a dispatch object must, and stops at the first frame.
  IDispatch* sink = video->GetEventSink();
  ASSERT_NE(nullptr, sink);
  VARIANT state;
  VariantInit(&state);
  state.vt = VT_I4;
  state.lVal = 3;
  DISPPARAMS one = {&state, nullptr, 1, 0};
  DISPID named = 7;
  // Same argument as above, but marked as named; the receiver takes arguments by position only.
  DISPPARAMS withName = {&state, &named, 1, 1};
  EXPECT_EQ(E_POINTER, sink->Invoke(5101, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(DISP_E_NONAMEDARGS, sink->Invoke(5101, IID_NULL, 0, DISPATCH_METHOD, &withName, nullptr, nullptr, nullptr));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, sink->Invoke(5100, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr));
  if (opened == 0) {
    // The refused calls above must not have used up the mark; the first accepted 5101 call clears
    // it.
    EXPECT_EQ(1, video->IsStopAtStart());
    EXPECT_EQ(S_OK, sink->Invoke(5101, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, video->IsStopAtStart());
    // Lets the stop run while the item still exists, before the dialog closes.
    UIPump(50);                                                      // the deferred stop
  }
  dlog->Close();
}

// Opens one dialog for each combination of flags and takes the control through its whole life:
// activation, the interfaces of its sites, navigation and teardown. At the end every reference
// taken on the sites must have been given back.
TEST(Browser, TheControlRunsInPlaceAndItsReferencesToTheSitesBalance) {
  TestTempDir folder;
  std::string page = folder.File("page.html");
  ASSERT_TRUE(TestWriteText(page, "<html><body><p>a generated page</p></body></html>"));

  struct Case {
    // The flags work independently: kBrowserNoScrollBars adds 8, and kBrowserKeepBorder takes away
    // the 4 that is there otherwise. The value 3 gives 8, the result of both together.
    int32 flags2, hostFlags;
  } cases[] = {{0, 0x4}, {kBrowserNoScrollBars, 0xC}, {kBrowserKeepBorder, 0x0}, {3, 0x8}};
  for (const Case& c : cases) {
    TestDescription d(400, 300);
    d.Item(1, kItemBrowser, 10, 10, 290, 390, 0, c.flags2);
    TestDlog* dlog = OpenTestDialog(d);
    ASSERT_NE(nullptr, dlog);
    auto* browser = Item<COS_DlogItem_W2K_Browser>(dlog, 1);
    ASSERT_NE(nullptr, browser) << "the WebBrowser control is missing";
    EXPECT_EQ(c.hostFlags, browser->GetHostFlags());
    EXPECT_TRUE(browser->HasBrowser());
    EXPECT_EQ(1, GetDlgCtrlID(browser->GetWindow()));                // the item id is its control id

    // The sites answer the interfaces of a container, one object each, and nothing else.
    IOleClientSite* site = browser->GetClientSite();
    void* got = nullptr;
    // A successful QueryInterface takes a reference, so each one is matched by a Release below; a
    // forgotten one would show up in the balance at the end. The site itself is not released, as
    // GetClientSite is expected to add no reference.
    EXPECT_EQ(S_OK, site->QueryInterface(IID_IOleInPlaceSite, &got));
    IOleInPlaceSite* inPlace = static_cast<IOleInPlaceSite*>(got);
    HWND frame = nullptr;
    EXPECT_EQ(S_OK, inPlace->GetWindow(&frame));
    // The site names the dialog as the window around the control, not the item's own window.
    EXPECT_EQ(dlog->GetHwnd(), frame);
    EXPECT_EQ(S_OK, inPlace->CanInPlaceActivate());
    EXPECT_EQ(E_NOTIMPL, inPlace->Scroll(SIZE{1, 1}));
    inPlace->Release();
    EXPECT_EQ(S_OK, site->QueryInterface(IID_IDocHostUIHandler, &got));
    IDocHostUIHandler* handler = static_cast<IDocHostUIHandler*>(got);
    DOCHOSTUIINFO info = {};
    EXPECT_EQ(S_OK, handler->GetHostInfo(&info));
    EXPECT_EQ(sizeof(DOCHOSTUIINFO), info.cbSize);
    EXPECT_EQ(static_cast<DWORD>(c.hostFlags), info.dwFlags);
    EXPECT_EQ(S_FALSE, handler->ShowContextMenu(0, nullptr, nullptr, nullptr));
    handler->Release();
    EXPECT_EQ(E_NOINTERFACE, site->QueryInterface(IID_IStorage, &got));
    // Starts as a non-null dummy that is never followed, so the null found afterwards proves that
    // GetContainer writes its result even when it refuses.
    IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
    EXPECT_EQ(E_NOINTERFACE, site->GetContainer(&container));
    EXPECT_EQ(nullptr, container);

    ZFK_SetLastError(0);
    EXPECT_EQ(-1, browser->Navigate(nullptr));                       // forms no file-system item
    EXPECT_EQ(29000, ZFK_GetLastError());
    EXPECT_EQ(0, browser->Navigate(page.c_str()));
    UIPump(50);
    browser->Print();                                                // nothing renders here: no page to print
    browser->Destroy();                                              // what the dialog's WM_DESTROY does
    EXPECT_FALSE(browser->HasBrowser());
    // A balance of 0 would also come out if nothing had ever been counted; this makes sure that
    // references were really taken.
    EXPECT_GT(browser->SiteAddRefs(), 0);
    EXPECT_EQ(0, browser->SiteReferences()) << browser->SiteAddRefs() << " taken, " << browser->SiteReleases()
                                            << " given back";
    // After teardown the item object still exists and must refuse calls with an error instead of
    // reaching for the control it has released.
    EXPECT_EQ(-1, browser->Navigate(page.c_str()));
    EXPECT_EQ(29002, browser->Print());
    dlog->Close();
  }
}
