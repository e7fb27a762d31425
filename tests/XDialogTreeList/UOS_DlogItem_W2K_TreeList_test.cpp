// The tree-list window driven by real mouse and key messages: expanders, check boxes, the
// drop-down and text editors (and their ending when the dialog, the list or the row goes), selection,
// keyboard navigation, header sorting, drags between lists, and a screenshot of a full list.
#include <windows.h>
#include <gtest/gtest.h>
#include "TreeListTestSupport.h"
#include "UOS_Dlog_W2K.h"

namespace {

enum { kName = 0, kUse = 1, kKind = 2, kNote = 3 };

class TreeListWindow : public ::testing::Test {
protected:
  void SetUp() override {
    TestDescription d(520, 300);
    AddTreeList(d, 1, {10, 10, 510, 290},
                {{"Name", 34, kCellTreeEdit, 0}, {"Use", 12, kCellCheck, 0}, {"Kind", 24, kCellPopup, 0},
                 {"Note", 30, kCellEditText, 2}});
    dlog = OpenTreeDialog(d);
    ASSERT_NE(nullptr, dlog);
    list = dlog->List();
    dlog->popupEntries = {{"JPEG", 1}, {"TIFF", 2}, {"PSD", 3}};
    node = AddTextRow(list, nullptr, "folder\t\t\tnote n", 1, 1);
    first = AddTextRow(list, node, "a.tif\t\t\tnote a", 2);
    second = AddTextRow(list, node, "b.psd\t\t\tnote b", 3);
    list->SetCellValue(1, first, kKind);
    SetFocus(list->GetWindow());
    UIPump(50);
  }
  void TearDown() override {
    if (TestDlog::sAlive > aliveBefore && UIDialogWindow(9001)) dlog->Close();
    UIPump(20);
  }
  std::string Text(COS_TreeListNode* fRow, int32 fColumn) {
    CString text;
    list->GetCellText(text, fRow, fColumn);
    return text.Get();
  }
  // The editor control with that id while it is open.
  HWND Editor(int32 fID) { return GetDlgItem(list->GetWindow(), fID); }
  // Two clicks on the same row's cell: the second one opens the cell's text editor.
  void ClickTwice(COS_TreeListNode* fRow, int32 fColumn, int32 fFromLeft = -1) {
    ClickAt(list, CellPoint(list, fRow, fColumn, fFromLeft));
    UIPump(20);
    ClickAt(list, CellPoint(list, fRow, fColumn, fFromLeft));
  }
  // Clicks twice until fOpened: another program's window on the display can take the focus
  // between the two clicks, and the list then reads the second as a first click; a user clicks
  // again.
  bool ClickTwiceUntil(COS_TreeListNode* fRow, int32 fColumn, const std::function<bool()>& fOpened) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ClickTwice(fRow, fColumn);
      if (PumpUntil(fOpened)) return true;
    }
    return false;
  }

  int32 aliveBefore = TestDlog::sAlive;
  TreeDlog* dlog = nullptr;
  COS_DlogItem_W2K_TreeList* list = nullptr;
  COS_TreeListNode* node = nullptr;
  COS_TreeListNode* first = nullptr;
  COS_TreeListNode* second = nullptr;
};

}  // namespace

TEST_F(TreeListWindow, ExpanderClicksToggleAtOnceAndOpenNoEditor) {
  POINT expander = CellPoint(list, node, kName, 8);
  ClickAt(list, expander);
  EXPECT_EQ(1, list->GetRowCount());   // at once, no delay
  EXPECT_EQ(kQueryToggled, dlog->queries.back());
  UIPump(20);
  ClickAt(list, expander);             // the same row again: still no editor
  EXPECT_EQ(3, list->GetRowCount());
  UIPump(650);
  EXPECT_EQ(nullptr, Editor(kEditorTextID));
  EXPECT_TRUE(dlog->edits.empty());
}

TEST_F(TreeListWindow, CheckBoxesToggleAfterTheClickDelay) {
  POINT box = CellPoint(list, first, kUse);
  ClickAt(list, box);
  EXPECT_EQ(0, list->GetCellValue(first, kUse));   // waits for a possible double click
  ASSERT_TRUE(PumpUntil([&] { return list->GetCellValue(first, kUse) == 1; }, 1000));
  EXPECT_EQ(kQueryChecked, dlog->queries.back());
  EXPECT_EQ(1, dlog->changes);

  dlog->checkAnswer = 1;   // the controller refuses the change
  ClickAt(list, box);
  UIPump(400);
  EXPECT_EQ(1, list->GetCellValue(first, kUse));

  // A double click drops the pending toggle and reports an activation.
  dlog->checkAnswer = 0;
  ClickAt(list, box);
  SendMessageW(list->GetWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  SendMessageW(list->GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  UIPump(400);
  EXPECT_EQ(1, list->GetCellValue(first, kUse));
  ASSERT_FALSE(dlog->selections.empty());
  EXPECT_EQ(1, dlog->selections.back().doubleClick);
  EXPECT_EQ(first, dlog->selections.back().row);
}

TEST_F(TreeListWindow, TextEditorCommitsOnEnterCancelsOnEscapeAndCommitsOnFocusLoss) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    const char* cell;
    size_t edits;
    int32 changes;
  } cases[] = {
      {"Enter", [](HWND fEdit) {
         SetWindowTextW(fEdit, L"new note");
         SendMessageW(fEdit, WM_KEYDOWN, VK_RETURN, 0);
       }, "new note", 1, 1},
      {"Escape", [](HWND fEdit) {
         SetWindowTextW(fEdit, L"thrown away");
         SendMessageW(fEdit, WM_KEYDOWN, VK_ESCAPE, 0);
       }, "new note", 1, 1},
      {"focus elsewhere", [this](HWND fEdit) {
         SetWindowTextW(fEdit, L"kept");
         SetFocus(list->GetWindow());
       }, "kept", 2, 1},
  };
  for (const Case& c : cases) {
    bool opened = false;
    UIWhen([this] { return Editor(kEditorTextID); }, [&](HWND fEdit) {
      opened = true;
      c.act(fEdit);
    });
    ASSERT_TRUE(ClickTwiceUntil(first, kNote, [&] { return opened; })) << c.name;
    ASSERT_TRUE(PumpUntil([&] { return !list->IsEditing(); })) << c.name;
    EXPECT_EQ(c.cell, Text(first, kNote)) << c.name;
    EXPECT_EQ(c.edits, dlog->edits.size()) << c.name;
    EXPECT_EQ(c.changes, dlog->changes) << c.name;
    UIPump(20);
  }

  // The tree-text cell edits from its text area; the controller may refuse.
  dlog->editAnswer = 0;
  UIWhen([this] { return Editor(kEditorTextID); }, [](HWND fEdit) {
    SetWindowTextW(fEdit, L"refused");
    SendMessageW(fEdit, WM_KEYDOWN, VK_RETURN, 0);
  });
  ClickTwice(second, kName, 60);
  ASSERT_TRUE(PumpUntil([&] { return dlog->edits.size() == 3 && !list->IsEditing(); }));
  EXPECT_EQ("b.psd", Text(second, kName));
}

TEST_F(TreeListWindow, DropDownEditorOffersTheEntriesAndCommitsAChoice) {
  EXPECT_EQ("JPEG", Text(first, kKind));   // resolved from the controller's entries
  struct Case {
    int32 pick;   // -1: Escape
    intptr_t value;
    size_t chosen;
  } cases[] = {{2, 3, 1}, {2, 3, 1}, {-1, 3, 1}, {1, 2, 2}};   // the same value again asks no hook
  for (const Case& c : cases) {
    int32 selectedAtOpen = -2;
    UIWhen([this] { return Editor(kEditorComboID); }, [&](HWND fCombo) {
      selectedAtOpen = static_cast<int32>(SendMessageW(fCombo, CB_GETCURSEL, 0, 0));
      if (c.pick < 0) {
        SendMessageW(fCombo, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
      }
      SendMessageW(fCombo, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
      SendMessageW(list->GetWindow(), WM_COMMAND, MAKEWPARAM(kEditorComboID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(fCombo));
    });
    RECT cell = {LVIR_BOUNDS, kKind, 0, 0};
    SendMessageW(list->GetWindow(), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
    ClickAt(list, {cell.right - 8, (cell.top + cell.bottom) / 2});   // on the drop-down button
    ASSERT_TRUE(PumpUntil([&] { return selectedAtOpen != -2 && !list->IsEditing(); }));
    if (&c == &cases[0]) {
      EXPECT_EQ(0, selectedAtOpen);   // the entry of the cell's value
    }
    EXPECT_EQ(c.value, list->GetCellValue(first, kKind));
    EXPECT_EQ(c.chosen, dlog->chosen.size());
    UIPump(20);
  }
  EXPECT_EQ("TIFF", Text(first, kKind));
  EXPECT_EQ(std::make_pair(intptr_t(1), intptr_t(3)), dlog->chosen[0]);
}

TEST_F(TreeListWindow, EditorsEndCleanlyWhenTheRowTheListOrTheDialogGoes) {
  struct Case {
    const char* name;
    std::function<void()> takeAway;
  } cases[] = {
      {"row", [this] { list->DeleteRow(first); }},
      {"list", [this] { dlog->GetWindowObject()->DestroyItem(list); }},
      {"dialog", [this] { UICloseBox(UIDialogWindow(9001)); }},
  };
  for (const Case& c : cases) {
    if (!UIDialogWindow(9001)) SetUp();
    bool done = false;
    UIWhen([this] { return Editor(kEditorTextID); }, [&](HWND fEdit) {
      SetWindowTextW(fEdit, L"never committed");
      c.takeAway();
      done = true;
    });
    ASSERT_TRUE(ClickTwiceUntil(first, kNote, [&] { return done; })) << c.name;
    UIPump(50);
    if (dlog && UIDialogWindow(9001)) {
      EXPECT_TRUE(dlog->edits.empty()) << c.name;
      if (c.name == std::string("row")) {
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(2, list->GetRowCount());
      }
      if (c.name == std::string("list")) {
        EXPECT_EQ(nullptr, dlog->FindTreeListItem(1));
      }
      dlog->Close();
      UIPump(20);
    } else {
      EXPECT_EQ(nullptr, UIDialogWindow(9001)) << c.name;
    }
  }
  EXPECT_EQ(aliveBefore, TestDlog::sAlive);   // every controller went, none twice
}

TEST_F(TreeListWindow, KeysMoveTheSelectionAndOpenAndCloseNodes) {
  HWND w = list->GetWindow();
  list->SelectRow(node);
  UIPump(50);
  SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0);
  UIPump(50);
  EXPECT_TRUE(list->IsRowSelected(first));
  ASSERT_FALSE(dlog->selections.empty());
  EXPECT_EQ(first, dlog->selections.back().row);
  SendMessageW(w, WM_KEYDOWN, VK_LEFT, 0);   // a leaf: on to its parent
  EXPECT_TRUE(list->IsRowSelected(node));
  SendMessageW(w, WM_KEYDOWN, VK_LEFT, 0);   // an open node closes
  EXPECT_EQ(1, list->GetRowCount());
  SendMessageW(w, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(3, list->GetRowCount());

  // Escape belongs to the list: the dialog's key handling leaves it to it.
  MSG escape = {w, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_EQ(DLGC_WANTMESSAGE, SendMessageW(w, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape)) & DLGC_WANTMESSAGE);
  IsDialogMessageW(UIDialogWindow(9001), &escape);
  UIPump(50);
  EXPECT_NE(nullptr, UIDialogWindow(9001));
  EXPECT_TRUE(std::find(dlog->hits.begin(), dlog->hits.end(), IDCANCEL) == dlog->hits.end());
}

TEST_F(TreeListWindow, HeaderClicksSortSortableColumnsBothWays) {
  COS_TreeListNode* other = AddTextRow(list, nullptr, "other\t\t\tnote 0", 4);
  dlog->compare = [this](COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) -> int16 {
    return Text(fA, fColumn) < Text(fB, fColumn) ? 1 : 0;
  };
  HWND header = reinterpret_cast<HWND>(SendMessageW(list->GetWindow(), LVM_GETHEADER, 0, 0));
  auto clickHeader = [&](int32 fColumn) {
    RECT r;
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(fColumn), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
  };
  clickHeader(kNote);   // first click: direction 1, the greatest first
  EXPECT_EQ("note n note b note a note 0", ColumnTexts(list, kNote));
  clickHeader(kNote);
  EXPECT_EQ("note 0 note n note a note b", ColumnTexts(list, kNote));
  clickHeader(kName);   // not sortable
  EXPECT_EQ("note 0 note n note a note b", ColumnTexts(list, kNote));
  EXPECT_EQ(other, list->RowAt(0));
}

TEST_F(TreeListWindow, DraggingRowsOntoAnotherTreeListMovesThem) {
  // A second dialog with a tree list of its own, beside the first one.
  TestDescription d(300, 300, "Target");
  AddTreeList(d, 1, {10, 10, 290, 290}, {{"Name", 100, kCellTree, 0}});
  TreeDlog* other = OpenTreeDialog(d, 9002);
  ASSERT_NE(nullptr, other);
  RECT mine;
  GetWindowRect(UIDialogWindow(9001), &mine);
  // The drop goes to the window under the pointer, and other test programs' windows share the
  // display: the target stays above them.
  SetWindowPos(UIDialogWindow(9002), HWND_TOPMOST, mine.right + 10, mine.top, 0, 0, SWP_NOSIZE);
  COS_DlogItem_W2K_TreeList* target = other->List();
  COS_TreeListNode* drop = AddTextRow(target, nullptr, "drop here", 9, 1);
  UIPump(100);

  HWND w = list->GetWindow();
  list->SelectRow(second);
  POINT from = CellPoint(list, second, kName, 40);
  POINT onto = CellPoint(target, drop, 0, 40);
  POINT screen = onto;
  ClientToScreen(target->GetWindow(), &screen);
  ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(screen) == target->GetWindow(); }, 2000))
      << "another window covers the drop target";
  MapWindowPoints(target->GetWindow(), w, &onto, 1);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 12, from.y + 12));   // past the drag distance
  if (!GetCapture()) {
    other->Close();
    GTEST_SKIP() << "the list control started no drag from these messages";
  }
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(onto.x, onto.y));
  EXPECT_EQ(drop, target->GetDropHighlight());
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(onto.x, onto.y));
  UIPump(50);
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ("drop here b.psd", ColumnTexts(target, 0));
  EXPECT_EQ(drop, target->GetParentRow(target->RowAt(1)));
  EXPECT_EQ("folder a.tif", ColumnTexts(list, kName));   // moved, not copied
  EXPECT_EQ(nullptr, target->GetDropHighlight());
  other->Close();
}

TEST_F(TreeListWindow, ScreenshotOfAFilledList) {
  dlog->Close();
  UIPump(50);
  TestDescription d(560, 300, "Pictures");
  AddTreeList(d, 1, {10, 10, 550, 290},
              {{"Picture", 34, kCellTreeImage, 0}, {"Relink", 11, kCellCheck, 0}, {"Format", 18, kCellPopup, 0},
               {"Preview", 12, kCellImage, 0}, {"Folder", 25, kCellImageText, 0}});
  dlog = OpenTreeDialog(d);
  ASSERT_NE(nullptr, dlog);
  list = dlog->List();
  dlog->popupEntries = {{"JPEG", 1}, {"TIFF", 2}, {"PSD", 3}};
  const char* names[] = {"cover.tif", "portrait.psd", "logo.jpg", "map.tif"};
  list->EnableRedraw(0);
  for (int32 p = 0; p < 4; ++p) {
    COS_TreeListNode* parent = AddTextRow(list, nullptr, names[p], p, 1);
    list->SetCellImage(parent, 0, 30001 + p % 3, "", -1);
    list->SetCellValue(1 + p % 3, parent, 2);
    for (int32 k = 0; k < 2; ++k) {
      char cells[128];
      sprintf(cells, "candidate %d\t\t\t\tD:\\Pictures\\%d", k + 1, p * 10 + k);
      COS_TreeListNode* child = AddTextRow(list, parent, cells, 100 + p * 10 + k);
      list->SetCellValue(k == 0, child, 1);
      list->SetCellValue(1 + (p + k) % 3, child, 2);
      list->SetCellImage(child, 3, 30002 + k, "", -1);
      list->SetCellImage(child, 4, 30001, "", -1);
      if (k == 0 && p == 1) {
        COS_TreeListNode* deeper = AddTextRow(list, child, "older copy\t\t\t\tE:\\Archive", 999);
        list->SetCellImage(deeper, 3, 30003, "", -1);
      }
    }
  }
  list->ToggleNode(list->RowAt(list->GetRowCount() - 3));   // the last picture stays closed
  list->EnableRedraw(1);
  list->SelectRow(list->RowAt(1));
  SetFocus(list->GetWindow());
  EXPECT_TRUE(UIScreenshot("TreeListFilled", UIDialogWindow(9001)));
}

TEST_F(TreeListWindow, PlainNodeRowsNeverOpenAnEditor) {
  list->SetStyle(kTreeListPlainNodes | kTreeListShadeNodes);
  ClickTwice(node, kNote);
  UIPump(700);
  EXPECT_EQ(nullptr, Editor(kEditorTextID));
  EXPECT_TRUE(dlog->edits.empty());
  EXPECT_TRUE(UIScreenshot("TreeListPlainNodes", UIDialogWindow(9001)));
}

TEST_F(TreeListWindow, DraggingNearTheBottomEdgeScrollsAndEscapeDropsNothing) {
  list->EnableRedraw(0);
  for (int32 i = 0; i < 60; ++i) AddTextRow(list, nullptr, ("row " + std::to_string(i)).c_str(), 10 + i);
  list->EnableRedraw(1);
  UIPump(50);
  HWND w = list->GetWindow();
  list->SelectRow(first);
  POINT from = CellPoint(list, first, kName, 40);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + 12));
  if (GetCapture() != w) GTEST_SKIP() << "the list control started no drag from these messages";
  RECT client;
  GetClientRect(w, &client);
  // The captured list gets every pointer move on the display, also those of other programs
  // there, so the mouse is held in the band as a user holds it.
  auto heldInTheBand = [&] {
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, client.bottom - 10));
    return SendMessageW(w, LVM_GETTOPINDEX, 0, 0) >= 2;
  };
  EXPECT_TRUE(PumpUntil(heldInTheBand, 2000));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, client.bottom / 2));   // out of the band: stops
  UIPump(50);
  LRESULT top = SendMessageW(w, LVM_GETTOPINDEX, 0, 0);
  UIPump(300);
  EXPECT_EQ(top, SendMessageW(w, LVM_GETTOPINDEX, 0, 0));
  SendMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(nullptr, GetCapture());
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(from.x, client.bottom / 2));
  UIPump(50);
  EXPECT_EQ(63, list->GetRowCount());
  EXPECT_EQ(first, list->RowAt(1));
  EXPECT_EQ(nullptr, list->GetDropHighlight());
}

TEST_F(TreeListWindow, FileDragsFromOutsideSelectTheRowTheyAreDroppedOn) {
  POINT over = CellPoint(list, second, kNote);
  list->DragOver(over.x, over.y);
  EXPECT_EQ(second, list->GetDropHighlight());
  list->DragLeave();
  EXPECT_EQ(nullptr, list->GetDropHighlight());
  list->DragOver(over.x, over.y);
  list->BeforeDrop();
  EXPECT_EQ(nullptr, list->GetDropHighlight());
  EXPECT_TRUE(list->IsRowSelected(second));
  EXPECT_EQ(1, list->CountSelectedRows());
  UIPump(50);
  ASSERT_FALSE(dlog->selections.empty());
  EXPECT_EQ(nullptr, dlog->selections.back().row);   // the notice of a drop names no row
}

// Deselecting every row clears the selected rows one by one (this Wine's list would set the
// state of every item): none may be left, wherever they lie, and selecting a row clears the others.
TEST(TreeListSelection, DeselectingEveryRowAndSelectingOneLeaveNoOtherRowSelected) {
  TestDescription d(320, 300);
  AddTreeList(d, 1, {10, 10, 310, 290}, {{"Name", 100, kCellText, 0}}, 1);
  TreeDlog* dlog = OpenTreeDialog(d);
  ASSERT_NE(nullptr, dlog);
  COS_DlogItem_W2K_TreeList* list = dlog->List();
  std::vector<COS_TreeListNode*> rows;
  for (int32 i = 0; i < 6; ++i) rows.push_back(AddTextRow(list, nullptr, "row", i + 1));
  for (int32 i : {1, 3, 5}) list->AddRowToSelection(rows[i]);
  EXPECT_EQ(3, list->CountSelectedRows());
  list->DeselectAll();
  EXPECT_EQ(0, list->CountSelectedRows());
  for (int32 i : {0, 4, 5}) list->AddRowToSelection(rows[i]);
  list->SelectRow(rows[2]);
  EXPECT_EQ(1, list->CountSelectedRows());
  EXPECT_TRUE(list->IsRowSelected(rows[2]));
  dlog->Close();
  UIPump(20);
}
