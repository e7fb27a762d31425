// Items made from descriptions: the factory's rules, resizing, and the simple, list and popup kinds.
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include "DlogTestSupport.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_W2K_Simple.h"
#include "UOS_Picture.h"
#include "TestMemory.h"
#include "UWinAppMain.h"

namespace {

// The item must exist, because the answer of FindItem is used without a check.
RECT ItemRect(TestDlog* fDlog, int32 fID) {
  RECT r = {0, 0, 0, 0};
  fDlog->FindItem(fID)->GetRect(r);
  return r;
}

// A dialog with one report list (item 1) of two columns, "Name" and "Wert".
TestDlog* OpenTwoColumnList() {
  // Sizes run width before height here, while the rectangles given to Item run top, left, bottom,
  // right: the list spans 10 to 190 downwards and 10 to 390 across.
  TestDescription d(400, 200);
  CB_LLArray* props = d.Item(1, kItemList, 10, 10, 190, 390, 0, kListSortHeaders);
  // The column array hangs under the list's kItemPropValue, with one kItemPropExtra child per
  // column. Inside a child the same two keys mean something else, as they hold plain numbers
  // there.
  CB_LLArray* columns = props->AddCB_LLArray(kItemPropValue, 0);
  for (const char* title : {"Name", "Wert"}) {
    CB_LLArray* c = columns->AddCB_LLArray(kItemPropExtra, 0);
    TestDescription::Text(c, kItemPropText, title, nullptr);
    c->AddInt32(kItemPropValue, 50);
    c->AddInt32(kItemPropExtra, 0);
  }
  return OpenTestDialog(d);
}

}  // namespace

TEST(DlogItems, TheFactoryFollowsTheDescription) {
  TestDescription d(300, 200);
  d.Item(20, kItemText, 10, 10, 30, 100, 0, 0, "later id first");
  d.Item(5, kItemProgressBar, 40, 10, 50, 200);                  // 10 high: made 18
  d.Item(7, kItemCheck, 60, 10, 80, 200, kItemHidden, 0, "hidden");
  d.Item(0, kItemButton, 0, 0, 10, 10);                          // ids 0 and 10000 are never made
  d.Item(10000, kItemButton, 0, 0, 10, 10);
  d.Item(8, 1, 0, 0, 10, 10);                                    // kinds without item
  d.Item(9, 19, 0, 0, 10, 10);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  std::vector<int32> ids;
  // The walk over the item chain sees every item made, so it also shows which descriptions gave
  // none.
  for (CB_LLItem* it = dlog->Items().GetFirst(); it; it = it->GetNext())
    ids.push_back(static_cast<COS_DlogItem_Uni*>(it)->GetItemID());
  // Items stand in ascending id order, whatever the order of description: 20, 5, 7 gives 5, 7, 20.
  // The entries with ids 0, 10000, 8 and 9 must be absent.
  EXPECT_EQ((std::vector<int32>{5, 7, 20}), ids);
  RECT r = ItemRect(dlog, 5);
  EXPECT_EQ(18, r.bottom - r.top);
  EXPECT_FALSE(dlog->FindItem(7)->IsVisible());
  // Item 20 exists but is a text: FindListItem answers only for list kinds, which is what the
  // casts to the list class in the tests below build on.
  EXPECT_EQ(nullptr, dlog->FindListItem(20));
  dlog->Close();

  dlog = OpenTestDialog(d, 9000, kDlogFromParamShowAll);   // shows items described as hidden
  ASSERT_NE(nullptr, dlog);
  EXPECT_TRUE(dlog->FindItem(7)->IsVisible());
  dlog->Close();
}

// The size goes from 300 x 200 to 350 x 230, so 50 is added across and 30 down. An item with both
// horizontal anchors moves (left 200 to 250, width still 90), one with the right anchor alone
// grows (right 290 to 340, left still 10), and one with both vertical anchors moves down (top 70
// to 100).
TEST(DlogItems, AnchorsAndProportionalLayoutFollowAResize) {
  TestDescription d(300, 200);
  d.Prop(kDlogPropWidthGrows, 1);
  d.Prop(kDlogPropMaxWidth, 800);
  d.Prop(kDlogPropHeightGrows, 1);
  d.Prop(kDlogPropMaxHeight, 800);
  d.Item(1, kItemButton, 10, 200, 30, 290, kItemAnchorRight | kItemAnchorLeft, 0, "moves");
  d.Item(2, kItemEdit, 40, 10, 60, 290, kItemAnchorRight);                 // grows
  d.Item(3, kItemText, 70, 10, 90, 100, kItemAnchorBottom | kItemAnchorTop, 0, "down");
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  // WM_SIZE carries the new client width in the low word and the height in the high word.
  // SendMessageW returns only after it is handled, so the rectangles can be read at once.
  SendMessageW(UIDialogWindow(9000), WM_SIZE, SIZE_RESTORED, MAKELPARAM(350, 230));
  RECT moved = ItemRect(dlog, 1), grown = ItemRect(dlog, 2), down = ItemRect(dlog, 3);
  EXPECT_EQ(250, moved.left);
  EXPECT_EQ(90, moved.right - moved.left);
  EXPECT_EQ(10, grown.left);
  EXPECT_EQ(340, grown.right);
  EXPECT_EQ(100, down.top);
  dlog->Close();

  // The same description is opened again with one more property. Doubling 300 x 200 to 600 x 400
  // doubles each edge: left 200 to 400, right 290 to 580, top 10 to 20. The anchors, still set on
  // the item, would have moved the left edge to 500 instead.
  d.Prop(kDlogPropLayout, 4);   // proportional
  dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  SendMessageW(UIDialogWindow(9000), WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 400));
  RECT scaled = ItemRect(dlog, 1);
  EXPECT_EQ(400, scaled.left);
  EXPECT_EQ(580, scaled.right);
  EXPECT_EQ(20, scaled.top);
  dlog->Close();

  TestDescription fixed(300, 200);   // neither resizable nor a page: nothing moves
  fixed.Item(1, kItemButton, 10, 200, 30, 290, kItemAnchorRight | kItemAnchorLeft, 0, "stays");
  dlog = OpenTestDialog(fixed);
  ASSERT_NE(nullptr, dlog);
  // The resize is reported straight to the controller, 50 more each way. The anchors would put the
  // left edge at 250 if they were obeyed.
  dlog->DlogResized(50, 50, 350, 250);
  EXPECT_EQ(200, ItemRect(dlog, 1).left);
  dlog->Close();
}

TEST(DlogItems, CheckBoxesEditFieldsAndProgressBars) {
  TestDescription d(300, 200);
  CB_LLArray* on = d.Item(1, kItemCheck, 10, 10, 30, 200, 0, 0, "on");
  // The description's value is the initial check state; item 2 has none and starts unchecked.
  on->AddInt32(kItemPropValue, 1);
  d.Item(2, kItemCheck, 40, 10, 60, 200, 0, 0, "off");
  d.Item(3, kItemEdit, 70, 10, 90, 200, 0, kEditPassword);
  d.Item(4, kItemProgressBar, 100, 10, 120, 200);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* checked = static_cast<COS_DlogItem_Uni_Check*>(dlog->FindItem(1));
  auto* unchecked = static_cast<COS_DlogItem_Uni_Check*>(dlog->FindItem(2));
  EXPECT_EQ(1, checked->GetChecked());
  EXPECT_EQ(0, unchecked->GetChecked());
  // The click goes through the window, as a user's would, so it must both toggle the box and mark
  // the value as changed.
  UIClick(UIDialogWindow(9000), 2);
  EXPECT_EQ(1, unchecked->GetChecked());
  EXPECT_EQ(1, unchecked->ValueChanged());
  CB_LLArray prefs;
  unchecked->StoreValue(&prefs, 50);
  EXPECT_EQ(1, prefs.GetValue<int32>(50, 0));

  EXPECT_EQ(L'*', SendMessageW(UIItem(UIDialogWindow(9000), 3), EM_GETPASSWORDCHAR, 0, 0));
  auto* edit = static_cast<COS_DlogItem_Uni_Edit*>(dlog->FindItem(3));
  prefs.AddCString(51, "4711");
  // The text "4711" is loaded from key 51 and written back under key 52 as a number, so the edit
  // field converts between the two.
  edit->LoadText(&prefs, 51, "");
  edit->StoreLong(&prefs, 52);
  EXPECT_EQ(4711, prefs.GetValue<int32>(52, 0));

  auto* bar = static_cast<COS_DlogItem_Uni_ProgressBar*>(dlog->FindItem(4));
  HWND barWindow = UIItem(UIDialogWindow(9000), 4);
  // The maximum comes first, then the position. The position is scaled by the same factor: 50000 *
  // 32767 / 100000 is 16383.5, cut to 16383.
  bar->SetRange(100000, 50000);   // beyond 16 bits: scaled to 0..32767
  // With FALSE, PBM_GETRANGE answers the upper limit.
  EXPECT_EQ(32767, SendMessageW(barWindow, PBM_GETRANGE, FALSE, 0));
  EXPECT_EQ(16383, SendMessageW(barWindow, PBM_GETPOS, 0, 0));
  // Callers keep using their own units after the scaling: 100000 is the maximum given above and
  // lands on 32767.
  bar->SetValue(100000);
  EXPECT_EQ(32767, SendMessageW(barWindow, PBM_GETPOS, 0, 0));
  dlog->Close();
}

TEST(DlogItems, ReportListRowsSortingAndSelection) {
  TestDlog* dlog = OpenTwoColumnList();
  ASSERT_NE(nullptr, dlog);
  auto* list = static_cast<COS_DlogItem_Uni_List*>(dlog->FindListItem(1));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(2, list->GetColumnCount());
  // A tab in the format separates the cells, and the answer is the index of the new row. The
  // numbers are long to match %ld.
  EXPECT_EQ(0, list->AddRowFormatted("%s\t%ld", "b", 5L));
  EXPECT_EQ(1, list->AddRowFormatted("%s\t%ld", "a", 6L));
  EXPECT_EQ(2, list->AddRowFormatted("%s\t%ld", "a", 7L));
  // The value comes before the row: 77 belongs to row 0, the "b" row, and serves below to follow
  // that row through the sort.
  list->SetRowDataAt(77, 0);
  CString cell;
  // The column comes before the row, so this reads the second cell of the first row.
  list->GetCellTextAt(cell, 1, 0);
  EXPECT_STREQ("5", cell.Get());
  // Rows 1 and 2 both hold "a"; the first match is answered, and -1 when there is none.
  EXPECT_EQ(1, list->FindRowByText("a", 0));
  EXPECT_EQ(-1, list->FindRowByText("A", 0));   // case-sensitive

  // Joins a column's cells from top to bottom into one string, so that a single comparison checks
  // the whole row order. It reuses the outer cell text as its buffer.
  auto column = [&](int32 c) {
    std::string all;
    for (int32 r = 0; r < list->GetRowCount(); ++r) {
      list->GetCellTextAt(cell, c, r);
      all += cell.Get();
    }
    return all;
  };
  HWND window = UIDialogWindow(9000);
  // A hand-made header click. The list view would send this notification to its parent, so it goes
  // to the dialog window, with the list named as sender and the clicked column in iSubItem.
  NMLISTVIEW click = {};
  click.hdr.hwndFrom = UIItem(window, 1);
  click.hdr.idFrom = 1;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = 0;
  SendMessageW(window, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&click));   // first click: ascending
  EXPECT_EQ("aab", column(0));
  EXPECT_EQ("675", column(1));   // equal texts keep their order; row values travel along
  // The "b" row went from 0 to 2 and took its 77 with it.
  EXPECT_EQ(77, list->GetRowData(2));
  SendMessageW(window, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&click));   // then descending
  EXPECT_EQ("baa", column(0));

  EXPECT_EQ(-1, list->FirstSelectedRow());
  list->SetRowDataAt(1, -1);   // no selection: nothing happens
  // Earlier hits are dropped so that the count below covers this activation alone: choosing row 2
  // with a double click must report item 1 exactly once.
  dlog->hits.clear();
  UIChooseRow(window, 1, 2, true);
  EXPECT_EQ(2, list->FirstSelectedRow());
  ASSERT_EQ(1u, dlog->hits.size());
  EXPECT_EQ(1, dlog->hits[0]);
  EXPECT_EQ(1, dlog->lastValue);   // a double activation
  list->DeleteAllRows();
  EXPECT_EQ(0, list->GetRowCount());
  dlog->Close();
}

// The wide forms carry text that the ANSI code page (1252 here) cannot hold.
TEST(DlogItems, ReportListWideFormsKeepTextOutsideTheCodePage) {
  TestDlog* dlog = OpenTwoColumnList();
  ASSERT_NE(nullptr, dlog);
  auto* list = static_cast<COS_DlogItem_Uni_List*>(dlog->FindListItem(1));
  ASSERT_NE(nullptr, list);
  const char* cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD1\x8C";
  // The format and its text arguments are narrow UTF-8 even in the wide form; only the stored cell
  // is wide.
  EXPECT_EQ(0, list->AddRowFormattedW("%s\t%ld", cyrillic, 5L));
  CWString wide;
  list->GetCellTextAtW(wide, 0, 0);
  EXPECT_STREQ(cyrillic, wide.GetUTF8());
  CWString wanted;
  wanted->AssignUTF8(cyrillic);
  EXPECT_EQ(0, list->FindRowByTextW(wanted, 0));

  CWString replaced;
  replaced->AssignUTF8("\xE6\xB8\xAF\tx");   // a CJK cell, then a plain one
  // The tab splits the text over the cells, so both columns of row 0 are replaced. The old text
  // must no longer be found afterwards.
  list->SetRowTextsW(replaced, 0);
  list->GetCellTextAtW(wide, 0, 0);
  EXPECT_STREQ("\xE6\xB8\xAF", wide.GetUTF8());
  CString plain;
  // The narrow form still works for a cell whose text fits the code page.
  list->GetCellTextAt(plain, 1, 0);
  EXPECT_STREQ("x", plain.Get());
  EXPECT_EQ(-1, list->FindRowByTextW(wanted, 0));

  // The variable still holds the cell read above, so a length of 0 proves that the call emptied
  // it.
  list->GetCellTextAtW(wide, 0, -1);   // no selected row: an empty answer, not the last one read
  EXPECT_EQ(0, wide.GetLength());
  dlog->Close();
}

TEST(DlogItems, PopupEntriesValuesAndUserChoice) {
  TestDescription d(300, 100);
  CB_LLArray* props = d.Item(1, kItemPopup, 10, 10, 32, 200);
  // The key kItemPropEntries names both the array of entries and each entry within it.
  CB_LLArray* entries = props->AddCB_LLArray(kItemPropEntries, 0);
  const char* texts[] = {"eins", "zwei", "drei", "vier", "fuenf"};
  for (int i = 0; i < 5; ++i) {
    CB_LLArray* e = entries->AddCB_LLArray(kItemPropEntries, 0);
    TestDescription::Text(e, kItemPropEntryText, texts[i], nullptr);
    // Entry values are stored as text, "10" to "50", and come back as numbers from GetEntryData.
    CString value(static_cast<int32>(10 * (i + 1)));
    e->AddCString(kItemPropEntryValue, value.Get());
  }
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  auto* popup = static_cast<COS_DlogItem_Uni_Popup*>(dlog->FindItem(1));
  EXPECT_EQ(5, popup->GetEntryCount());
  EXPECT_EQ(0, popup->GetSelection());   // no key 23: the first entry
  EXPECT_EQ(30, popup->GetEntryData(2));
  // Changing an entry's text also selects it, here moving the selection from 0 to 2, and leaves
  // its value at 30. An index of -1 then stands for the selected entry.
  popup->SetEntryText(2, "DREI");
  EXPECT_EQ(2, popup->GetSelection());
  EXPECT_EQ(30, popup->GetEntryData(-1));
  EXPECT_EQ(1, popup->SelectEntryByData(50));
  // A value that no entry has answers 0 and leaves the selection alone: StoreValue below still
  // writes the 50 chosen before.
  EXPECT_EQ(0, popup->SelectEntryByData(55));
  CB_LLArray prefs;
  popup->StoreValue(&prefs, 9);
  EXPECT_EQ(50, prefs.GetValue<int32>(9, 0));

  dlog->hits.clear();
  // The calls above may have left the flag set, so it is cleared to show that the user's choice
  // sets it again.
  dlog->SetChanged(0);
  UIChoosePopup(UIDialogWindow(9000), 1, 1);
  EXPECT_EQ(1u, dlog->hits.size());
  EXPECT_EQ(1, dlog->IsChanged());
  EXPECT_EQ(20, popup->GetEntryData(-1));
  dlog->Close();
}

TEST(DlogItems, ButtonsTooltipsAndOwnerDrawnDefaults) {
  TestDescription d(300, 100);
  CB_LLArray* tip = d.Item(1, kItemButton, 10, 10, 34, 100, 0, 0, "Tip");
  TestDescription::Text(tip, kItemPropHelp, "Hilfe", "Help");
  d.Item(2, kItemButton, 10, 110, 34, 200, 0, kBtnOwnerDraw | kBtnMenu, "Menu");
  HWND tooltips = CWinAppMain::CreateToolTipWindow();
  // The tooltip window may already hold tools of others, so only the difference counts: one for
  // item 1, which has a help text, and none for item 2.
  LRESULT toolsBefore = SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0);
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  EXPECT_EQ(toolsBefore + 1, SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));
  HWND menuButton = UIItem(UIDialogWindow(9000), 2);
  // Dialog boxes use this answer to move the default button frame, so an owner-drawn button has to
  // give it like an ordinary one.
  EXPECT_TRUE(SendMessageW(menuButton, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
  auto* button = static_cast<COS_DlogItem_Uni_Btn*>(dlog->FindItem(2));
  EXPECT_NE(nullptr, button->GetMenu());
  dlog->hits.clear();
  UIClick(UIDialogWindow(9000), 2);   // an empty menu shows nothing; the click still counts
  EXPECT_EQ((std::vector<int32>{2}), dlog->hits);
  dlog->Close();
  EXPECT_EQ(toolsBefore, SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));   // removed with its item
}

// Regression: a bitmap the description names was answered as a handle and then taken as a
// resource id (cut to 32 bits): owner-drawn buttons and pictures showed nothing.
TEST(DlogItems, BitmapsNamedByTheDescriptionAreTheApplicationObjectsHandles) {
  TestDescription d(300, 120);
  CB_LLArray* face = d.Item(1, kItemButton, 10, 10, 34, 100, 0, kBtnOwnerDraw, "Face");
  // The button names its bitmap under kItemPropExtra, while the picture below names it by its
  // text.
  face->AddCString(kItemPropExtra, "face");
  d.Item(2, kItemPicture, 40, 10, 100, 100, 0, 0, "logo");
  std::vector<std::string> asked;
  HBITMAP faceBitmap = nullptr;
  // Answers a bitmap 13 wide for the first request and 21 wide for any later one, so the width
  // tells which handle reached which item. The lambda holds references to local variables and must
  // not outlive this test.
  TestApp().mLoadResource = [&](const char* fName, const char* fType) -> HANDLE {
    asked.push_back(std::string(fName) + "/" + fType);
    HBITMAP made = CreateBitmap(asked.size() == 1 ? 13 : 21, 7, 1, 32, nullptr);
    if (asked.size() == 1) faceBitmap = made;
    return made;
  };
  TestDlog* dlog = OpenTestDialog(d);
  // Taken away before the ASSERT, which leaves the test at once when it fails.
  TestApp().mLoadResource = nullptr;
  ASSERT_NE(nullptr, dlog);
  // One request per item, in id order.
  EXPECT_EQ((std::vector<std::string>{"face/BITMAP", "logo/BITMAP"}), asked);
  // The button must keep the very handle that was answered; the picture is checked by its size, 21
  // x 7, instead.
  EXPECT_EQ(faceBitmap, static_cast<COS_DlogItem_W2K_Btn*>(dlog->FindItem(1))->GetBitmap());
  COS_Picture* picture = static_cast<COS_DlogItem_W2K_Picture*>(dlog->FindItem(2))->GetPicture();
  ASSERT_NE(nullptr, picture);
  RECT bounds;
  picture->GetBounds(&bounds);
  EXPECT_EQ(21, bounds.right);
  EXPECT_EQ(7, bounds.bottom);
  dlog->Close();
}

// Regression: an edit field's store answered success when memory ran out, with the tree then
// holding no text or an empty one in place of the user's.
TEST(DlogItems, AStoreWithoutMemoryAnswersTheFailure) {
  TestDescription d(300, 60);
  d.Item(1, kItemEdit, 10, 10, 30, 200, 0, 0, "typed by the user");
  TestDlog* dlog = OpenTestDialog(d);
  ASSERT_NE(nullptr, dlog);
  COS_DlogItem_Uni* edit = dlog->FindItem(1);
  // Both store methods share one signature, so pointers to them run through the same steps.
  struct Case {
    const char* name;
    int16 (COS_DlogItem_Uni::*store)(CB_LLArray*, int32);
  } cases[] = {{"StoreValue", &COS_DlogItem_Uni::StoreValue}, {"StoreTextUTF8", &COS_DlogItem_Uni::StoreTextUTF8}};
  for (const Case& c : cases) {
    CB_LLArray tree;
    {
      // Allocations fail until this object leaves the inner block. The retry after it uses the
      // same tree, which shows that a failed store leaves the tree fit for use.
      TestFailingAllocations failing;
      EXPECT_NE(0, (edit->*c.store)(&tree, 5)) << c.name;
    }
    EXPECT_EQ(0, (edit->*c.store)(&tree, 5)) << c.name;
    EXPECT_STREQ("typed by the user", tree.GetCStringText(5)) << c.name;
  }
  dlog->Close();
}
