// The tree-list model on a real list window: rows, closing and opening, iteration, cells,
// images, bounds, and a randomized walk checked against a plain tree after every step.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include "TreeListTestSupport.h"

namespace {

// The list is 400 pixels wide and 280 high, and the column widths expected below are worked out
// from that.
const RECT kListRect = {10, 10, 410, 290};

// Columns: a tree column, a check box and a plain text.
std::vector<TestColumn> ThreeColumns() {
  // Flag 2 makes a column sortable and flag 1 makes it the stretch column, as the first test
  // checks. The key column is the one the random walk sorts by.
  return {{"Name", 50, kCellTree, 2}, {"Use", 20, kCellCheck, 0}, {"Key", 30, kCellText, 2}};
}

class TreeListModel : public ::testing::Test {
protected:
  // Opening is a call of its own and not part of SetUp, because some tests need other columns.
  void Open(std::vector<TestColumn> fColumns = ThreeColumns(), int32 fFlags2 = 1) {
    TestDescription d(420, 300);
    AddTreeList(d, 1, kListRect, fColumns, fFlags2);
    dlog = OpenTreeDialog(d);
    ASSERT_NE(nullptr, dlog);
    list = dlog->List();
    ASSERT_NE(nullptr, list);
  }
  void TearDown() override {
    // TearDown also runs when opening failed or was never reached, so dlog may still be null.
    if (dlog) dlog->Close();
  }
  TreeDlog* dlog = nullptr;
  COS_DlogItem_W2K_TreeList* list = nullptr;
};

}  // namespace

// The two shares add up to 106 percent on purpose, to show that the last column takes what is left
// over and not its own share.
TEST_F(TreeListModel, ColumnsComeFromTheDescriptionAndStopAt128) {
  Open({{"Name", 88, kCellTree, 1}, {"Size", 18, kCellText, 2}});
  RECT client;
  GetClientRect(list->GetWindow(), &client);
  ASSERT_EQ(400 - 4, client.right);   // the client edge takes two pixels a side
  // The stretch column makes room for the vertical bar, so that no horizontal bar comes with it.
  EXPECT_EQ(client.right * 88 / 100 - GetSystemMetrics(SM_CXVSCROLL), list->GetColumnWidth(0));
  // With a client width of 396, column 0 is reckoned at 348 before the bar is taken off, which
  // leaves 48 here; 18 percent would have been 71.
  EXPECT_EQ(client.right - client.right * 88 / 100, list->GetColumnWidth(1));   // the rest, not 18 %
  EXPECT_EQ(0, list->GetStretchColumn());
  EXPECT_EQ(kCellTree, list->GetColumnKind(0));
  EXPECT_TRUE(list->IsColumnSortable(1));
  EXPECT_FALSE(list->IsColumnSortable(0));

  COS_TreeListNode* early = list->AddRow(nullptr, kTreeRowLast, 0, nullptr);   // made before the columns below
  // Redrawing is off while the columns are added, so that the window need not repaint for each of
  // them.
  list->EnableRedraw(0);
  while (list->GetColumnCount() < kTreeListMaxColumns) ASSERT_GE(list->AddColumn("more", kCellText, 10, 0), 0);
  list->EnableRedraw(1);
  EXPECT_EQ(-1, list->AddColumn("one too many", kCellText, 10, 0));
  EXPECT_EQ(kTreeListMaxColumns, list->GetColumnCount());
  COS_TreeListNode* row = list->AddRow(nullptr, kTreeRowLast, 0, nullptr);
  // The highest valid index is one below the maximum. Outside the range, setting is refused with
  // -1 and reading gives 0.
  EXPECT_EQ(-1, list->SetCellRaw(row, kTreeListMaxColumns, 5));
  EXPECT_EQ(-1, list->SetCellText("x", row, -1, 0));
  EXPECT_EQ(0, list->GetCellValue(row, kTreeListMaxColumns));
  // The row is older than this column, so its cells have to cope with columns added later: the
  // cell reads as 0 at first and can then be set like any other.
  EXPECT_EQ(0, list->GetCellValue(early, kTreeListMaxColumns - 1));
  EXPECT_EQ(0, list->SetCellValue(9, early, kTreeListMaxColumns - 1));
  EXPECT_EQ(9, list->GetCellValue(early, kTreeListMaxColumns - 1));
}

TEST_F(TreeListModel, TheIconTableRefusesASixtyFirstBitmap) {
  Open();
  EXPECT_EQ(2, list->IconCount());   // the two expanders
  while (list->IconCount() < kTreeListMaxIcons) ASSERT_GE(list->AddIcon(CreateBitmap(1, 1, 1, 1, nullptr)), 0);
  HBITMAP extra = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_EQ(-1, list->AddIcon(extra));
  // A refused bitmap stays with the caller, so the test has to delete it itself.
  DeleteObject(extra);
}

TEST_F(TreeListModel, RowsGoWherePositionsSay) {
  Open();
  // A row made as a node starts out closed although it has no children yet. The first child added
  // below opens it.
  COS_TreeListNode* node = list->AddRow(nullptr, kTreeRowLast, 1, nullptr);
  EXPECT_EQ(kRowClosedNode, node->mKind);
  EXPECT_EQ(0, list->ViewIndexOf(node));
  COS_TreeListNode* leaf = AddTextRow(list, node, "b");
  EXPECT_EQ(kRowOpenNode, node->mKind);
  EXPECT_EQ(1, list->ViewIndexOf(leaf));
  list->SetCellText("n", node, 0, 0);
  // The children grow from "b" to "a b", then "a b c", then "a0 a b c". An index names the sibling
  // after which the new row goes, so 1 lands behind "b" and not in front of it.
  AddTextRow(list, node, "a", 0, 0, kTreeRowFirst);
  AddTextRow(list, node, "c", 0, 0, 1);      // after the second child's subtree
  AddTextRow(list, node, "a0", 0, 0, 9);     // no tenth child: directly after the parent
  AddTextRow(list, nullptr, "top", 0, 0, kTreeRowFirst);
  AddTextRow(list, nullptr, "end");
  AddTextRow(list, nullptr, "mid", 0, 0, 1);  // after the second top-level row's subtree
  EXPECT_EQ("top n a0 a b c mid end", ColumnTexts(list, 0));
  // Top-level rows have depth 1, so a child of one has depth 2. Sibling indexes count from 0: a0,
  // a, b gives 2 for the leaf.
  EXPECT_EQ(2, list->GetRowDepth(leaf));
  EXPECT_EQ(node, list->GetParentRow(leaf));
  EXPECT_EQ(2, list->GetSiblingIndex(leaf));

  // Under a closed node the earlier children come back first.
  list->ToggleNode(node);
  EXPECT_EQ("top n mid end", ColumnTexts(list, 0));
  AddTextRow(list, node, "d");
  EXPECT_EQ("top n a0 a b c d mid end", ColumnTexts(list, 0));

  // Edge values of the predicates.
  EXPECT_EQ(1, list->IsNodeRow(nullptr));
  EXPECT_EQ(0, list->IsRowShown(nullptr));
  EXPECT_EQ(0, list->GetRowDepth(nullptr));
  EXPECT_EQ(-1, list->GetSiblingIndex(nullptr));
  EXPECT_EQ(-1, list->SetRowData(nullptr, 1));
}

// A list emptied from its end in steps: each step takes the last rows of the view, a closed
// node with its hidden children, and leaves the rows above it and an iteration over them whole.
TEST_F(TreeListModel, TheLastRowsLeaveWithTheirSubtrees) {
  Open();
  // The view holds five rows, and the hidden child is not counted. Removing 3 takes c, b2 and b1;
  // 4 takes b as well. A count above the number of rows empties the list, and 0 or a negative one
  // changes nothing.
  const struct { int32 count; const char* left; } cases[] = {
      {0, "a b b1 b2 c"}, {1, "a b b1 b2"}, {3, "a b"}, {4, "a"}, {5, ""}, {9, ""}, {-1, "a b b1 b2 c"}};
  for (const auto& c : cases) {
    list->RemoveAllRows();
    COS_TreeListNode* a = AddTextRow(list, nullptr, "a", 1, 1);
    AddTextRow(list, a, "hidden", 2);
    // Adding the child opened the node, so this toggle closes it and takes "hidden" out of the
    // view.
    list->ToggleNode(a);
    COS_TreeListNode* b = AddTextRow(list, nullptr, "b", 3, 1);
    AddTextRow(list, b, "b1", 4);
    AddTextRow(list, b, "b2", 5);
    AddTextRow(list, nullptr, "c", 6);
    // The iteration begins before the removal, so it already covers rows that are about to go. It
    // must still deliver the ones that stay, in their order.
    list->BeginRows(nullptr, 0);
    list->RemoveLastRows(c.count);
    EXPECT_EQ(c.left, ColumnTexts(list, 0)) << c.count;
    if (c.count >= 4) continue;  // b was taken with them
    EXPECT_EQ(a, list->NextRow()) << c.count;
    EXPECT_EQ(b, list->NextRow()) << c.count;
  }
}

// Closing a node takes its descendants out of the view, but their records live on with texts,
// values and node kinds, and opening brings them back. While hidden they cannot be read or written
// through the list.
TEST_F(TreeListModel, ClosingParksCellsAndOpeningRestoresThem) {
  Open();
  COS_TreeListNode* node = AddTextRow(list, nullptr, "n\t\tk0", 10, 1);
  // Added as a plain row; it turns into an open node when "deep" is put under it.
  COS_TreeListNode* sub = AddTextRow(list, node, "open sub\t\tk1", 11);
  COS_TreeListNode* deep = AddTextRow(list, sub, "deep \xe4\t\tk2", 12);
  COS_TreeListNode* closedSub = AddTextRow(list, node, "closed sub\t\tk3", 13);
  COS_TreeListNode* hidden = AddTextRow(list, closedSub, "hidden\t\tk4", 14);
  list->SetCellValue(1, deep, 1);
  CWString wide(L"\x263A smile");   // outside the code page: kept whole
  list->SetCellTextW(wide, deep, 2, 0);
  // This inner node is closed first, so that reopening the outer one can show that it stays closed
  // and keeps its own child hidden.
  list->ToggleNode(closedSub);
  ASSERT_EQ("n open sub deep \xe4 closed sub", ColumnTexts(list, 0));

  list->ToggleNode(node);
  EXPECT_EQ(1, list->GetRowCount());
  CString text;
  // Reading a hidden row fails and also empties the string passed in, so a caller does not go on
  // with an old text. The refused write below must leave no trace once the row is back.
  EXPECT_EQ(-1, list->GetCellText(text, deep, 0));
  EXPECT_STREQ("", text.Get());
  EXPECT_EQ(-1, list->SetCellText("lost", deep, 0, 0));
  EXPECT_FALSE(list->IsRowShown(deep));
  EXPECT_EQ(kRowOpenNode, sub->mKind);   // sub-nodes keep their kinds

  list->ToggleNode(node);
  EXPECT_EQ("n open sub deep \xe4 closed sub", ColumnTexts(list, 0));
  // 14 is missing because its row lies under the inner node, which is still closed.
  EXPECT_EQ((std::vector<intptr_t>{10, 11, 12, 13}), RowDatas(list));
  EXPECT_EQ(1, list->GetCellValue(deep, 1));
  CWString back;
  list->GetCellTextW(back, deep, 2);
  EXPECT_STREQ(L"\x263A smile", back.Get());
  EXPECT_EQ(kRowClosedNode, closedSub->mKind);
  list->ToggleNode(closedSub);
  EXPECT_EQ("n open sub deep \xe4 closed sub hidden", ColumnTexts(list, 0));
  EXPECT_EQ(hidden, list->RowAt(4));
  // The controller heard about every row that came back.
  EXPECT_EQ((std::vector<COS_TreeListNode*>{sub, deep, closedSub, hidden}), dlog->added);
}

// The mode is a set of bits. 0 visits the direct children of the start row, 8 goes down through
// whole subtrees, and 2 leaves out rows that are not shown. The start row itself is not delivered,
// and null starts from the top level.
TEST_F(TreeListModel, IterationModes) {
  Open();
  COS_TreeListNode* node = AddTextRow(list, nullptr, "n", 1, 1);
  COS_TreeListNode* a = AddTextRow(list, node, "a", 2);
  COS_TreeListNode* a1 = AddTextRow(list, a, "a1", 3);
  COS_TreeListNode* b = AddTextRow(list, node, "b", 4);
  COS_TreeListNode* top = AddTextRow(list, nullptr, "top", 5);
  auto walk = [&](COS_TreeListNode* fStart, int32 fMode) {
    std::vector<COS_TreeListNode*> rows;
    list->BeginRows(fStart, fMode);
    while (COS_TreeListNode* r = list->NextRow()) rows.push_back(r);
    return rows;
  };
  EXPECT_EQ((std::vector<COS_TreeListNode*>{node, top}), walk(nullptr, 0));
  EXPECT_EQ((std::vector<COS_TreeListNode*>{node, a, a1, b, top}), walk(nullptr, 8));
  EXPECT_EQ((std::vector<COS_TreeListNode*>{a, b}), walk(node, 2));
  list->ToggleNode(node);
  // 10 joins 8 and 2: the whole subtree, but limited to shown rows, of which a closed node has
  // none.
  EXPECT_TRUE(walk(node, 10).empty());                                       // hidden rows are not shown
  EXPECT_EQ((std::vector<COS_TreeListNode*>{a, a1, b}), walk(node, 8));     // the hidden subtree
  list->ToggleNode(node);

  // The rows are selected in the order b, node but are delivered in list order, node first.
  list->SelectRow(b);
  list->AddRowToSelection(node);
  EXPECT_EQ(2, list->CountSelectedRows());
  EXPECT_EQ((std::vector<COS_TreeListNode*>{node, b}), walk(nullptr, kCollectSelected));
  list->DeselectRow(node);
  EXPECT_TRUE(list->IsRowSelected(b));
  EXPECT_FALSE(list->IsRowSelected(node));

  // A row deleted while an iteration holds it leaves the iteration.
  list->BeginRows(nullptr, 8);
  EXPECT_EQ(node, list->NextRow());
  // Deleting "a" takes its child with it, so two pending rows drop out and the next one is "b".
  list->DeleteRow(a);
  EXPECT_EQ(b, list->NextRow());
  EXPECT_EQ(top, list->NextRow());
}

TEST_F(TreeListModel, ImageCellsShareEntriesAndPopupCellsResolveTheirText) {
  Open({{"Tree", 40, kCellTree, 0}, {"Pic", 20, kCellImage, 0}, {"Kind", 40, kCellPopup, 0}});
  COS_TreeListNode* one = AddTextRow(list, nullptr, "one");
  COS_TreeListNode* two = AddTextRow(list, nullptr, "two");
  // Both cells name the same picture, so they share one entry and the bitmap exists once in the
  // list.
  EXPECT_EQ(0, list->SetCellImage(one, 1, 30002, "", -1));
  EXPECT_EQ(0, list->SetCellImage(two, 1, 30002, "", -1));
  EXPECT_EQ(1, list->ImageCount());
  ASSERT_NE(nullptr, list->CellImage(one, 1));
  EXPECT_EQ(list->CellImage(one, 1), list->CellImage(two, 1));
  EXPECT_NE(nullptr, list->CellImage(one, 1)->mBitmap);
  // The value of an image cell is kept in the shared entry, so a value set through one row is read
  // through the other as well.
  list->SetCellValue(42, one, 1);
  EXPECT_EQ(42, list->GetCellValue(two, 1));
  // Checks two things in one line: the value is accepted for the tree column, and a null row is
  // refused with -1. If the first call fails, the expression gives 0 and the comparison fails too.
  EXPECT_EQ(-1, list->SetCellValue(1, one, 0) == 0 ? list->SetCellValue(1, nullptr, 1) : 0);
  // A different source needs an entry of its own, even when nothing can be loaded for it. The
  // first entry stays because the second row still uses it, which makes two.
  list->SetCellImage(one, 1, -1, "C:\\no such picture.bmp", -1);   // drawn as nothing
  EXPECT_EQ(nullptr, list->CellImage(one, 1)->mBitmap);
  EXPECT_EQ(2, list->ImageCount());

  // The list asks the controller for these entries to find the text that belongs to a value.
  dlog->popupEntries = {{"low", 1}, {"high", 2}};
  list->SetCellValue(2, one, 2);
  CString text;
  list->GetCellText(text, one, 2);
  EXPECT_STREQ("high", text.Get());
  list->SetCellValue(7, two, 2);   // no such entry: the text stays
  list->GetCellText(text, two, 2);
  EXPECT_STREQ("", text.Get());
}

TEST_F(TreeListModel, RowDataAndCellsArePointerSized) {
  Open();
  COS_TreeListNode* row = AddTextRow(list, nullptr, "wide");
  // The value needs more than 32 bits; a cell cut to 32 bits would return 0x56789ABC.
  const intptr_t high = static_cast<intptr_t>(0x123456789ABCLL);
  list->SetRowData(row, high);
  list->SetCellValue(high, row, 2);
  COS_TreeListNode* node = AddTextRow(list, nullptr, "node", 0, 1);
  // The node is toggled and given a child after the values were stored, so they also have to
  // survive changes to other rows.
  list->ToggleNode(node);
  list->AddRow(node, kTreeRowLast, 0, nullptr);
  EXPECT_EQ(high, list->GetRowData(row));
  EXPECT_EQ(high, list->GetCellValue(row, 2));
}

// A plain tree beside the list: random inserts, deletes, closes, opens, sorts and selections,
// and after every step the view must be that tree's shown rows in tree order.
namespace {

// The parent owns its children, and the raw pointers to rows stay valid while the owning vectors
// grow or are sorted, because only the unique_ptrs move and not the rows.
struct PlainRow {
  int id;
  bool node = false;
  bool open = false;
  bool selected = false;
  int check = 0;
  int key = 0;
  std::vector<std::unique_ptr<PlainRow>> children;
  PlainRow* parent = nullptr;
};

void Shown(std::vector<std::unique_ptr<PlainRow>>& fRows, std::vector<PlainRow*>& fOut) {
  for (auto& row : fRows) {
    fOut.push_back(row.get());
    // Going down only into open nodes yields the order of the view: a row, then its shown subtree,
    // then its next sibling.
    if (row->open) Shown(row->children, fOut);
  }
}

// Clears the selection below a row but not on the row itself, which stays shown when it is closed.
void Deselect(PlainRow* fRow) {
  for (auto& child : fRow->children) {
    child->selected = false;
    Deselect(child.get());
  }
}

void SortShown(std::vector<std::unique_ptr<PlainRow>>& fRows, int16 fDirection) {
  // Reversing before a stable sort turns round the order of equal keys: two rows A, B with key 5
  // come out as B, A. Without it they would keep their order, and the model would part from the
  // list.
  if (fDirection == 1) std::reverse(fRows.begin(), fRows.end());
  std::stable_sort(fRows.begin(), fRows.end(), [fDirection](const std::unique_ptr<PlainRow>& fA,
                                                            const std::unique_ptr<PlainRow>& fB) {
    return fDirection == 1 ? fA->key > fB->key : fA->key < fB->key;
  });
  for (auto& row : fRows)
    if (row->open) SortShown(row->children, fDirection);
}

}  // namespace

TEST_F(TreeListModel, RandomWalkMatchesAPlainTree) {
  Open();
  // The fixed seed makes each run take the same steps, so the step number in a failure message can
  // be reached again.
  std::mt19937 random(20261215);
  std::vector<std::unique_ptr<PlainRow>> top;
  std::map<int, COS_TreeListNode*> records;
  // Entries of deleted rows are left behind. A new record may get the address of an old one, and
  // the assignment at insertion then replaces the stale entry.
  std::map<COS_TreeListNode*, PlainRow*> plainOf;
  int nextID = 1;
  dlog->compare = [&](COS_TreeListNode* fA, COS_TreeListNode* fB, int32) -> int16 {
    // 1 means that the first row belongs before the second. The answer comes from the plain tree's
    // keys, so the comparison does not depend on the cell texts.
    return plainOf[fA]->key < plainOf[fB]->key ? 1 : 0;
  };
  auto pick = [&](std::vector<PlainRow*>& fRows) { return fRows[random() % fRows.size()]; };
  auto childrenOf = [&](PlainRow* fParent) -> std::vector<std::unique_ptr<PlainRow>>& {
    return fParent ? fParent->children : top;
  };

  list->EnableRedraw(0);   // the walk is about the rows, not the painting
  for (int step = 0; step < 500; ++step) {
    std::vector<PlainRow*> shown;
    Shown(top, shown);
    int what = random() % 10;
    // Below 40 shown rows the step becomes an insertion, so that the other operations have a tree
    // of some size to work on.
    if (shown.size() < 40) what = 0;
    if (what <= 4 || shown.empty()) {   // insert a leaf or a closed node
      // A quarter of the insertions go to the top level, and so does the first. Any shown row can
      // become the parent, also a leaf, which then turns into a node.
      PlainRow* parent = shown.empty() || random() % 4 == 0 ? nullptr : pick(shown);
      auto row = std::make_unique<PlainRow>();
      row->id = nextID++;
      row->key = static_cast<int>(random() % 100000);
      row->check = static_cast<int>(random() % 2);
      row->node = random() % 3 == 0;
      row->parent = parent;
      int position = static_cast<int>(random() % 4) - 4;   // -4 last, -2 first, -1 and -3 become a sibling index
      auto& siblings = childrenOf(parent);
      // Inserting under a closed node opens it, so its earlier children become shown again along
      // with the new one.
      if (parent) parent->node = parent->open = true;
      size_t at = siblings.size();
      if (position == kTreeRowFirst) at = 0;
      if (position == -1 || position == -3) {
        // The index may be one past the last sibling, to reach the fallback. With three siblings,
        // 1 inserts at place 2; 3 finds no sibling and goes to the front under a parent but to the
        // end at the top level.
        position = siblings.empty() ? 0 : static_cast<int>(random() % (siblings.size() + 1));
        at = position < static_cast<int>(siblings.size()) ? position + 1 : (parent ? 0 : siblings.size());
      }
      COS_TreeListNode* record = list->AddRow(parent ? records[parent->id] : nullptr, position, row->node ? 1 : 0, nullptr);
      ASSERT_NE(nullptr, record);
      list->SetCellText(("r" + std::to_string(row->id)).c_str(), record, 0, 0);
      list->SetCellText(std::to_string(row->key).c_str(), record, 2, 0);
      list->SetCellValue(row->check, record, 1);
      list->SetRowData(record, row->id);
      records[row->id] = record;
      // The pointer has to be taken before the next line moves the row into its parent's children
      // and leaves the local owner empty.
      plainOf[record] = row.get();
      siblings.insert(siblings.begin() + static_cast<long>(at), std::move(row));
    } else if (what == 5) {   // delete
      PlainRow* row = pick(shown);
      list->DeleteRow(records[row->id]);
      auto& siblings = childrenOf(row->parent);
      // Erasing the owner frees the whole plain subtree, matching the list, which removes the
      // descendants together with the row.
      siblings.erase(std::find_if(siblings.begin(), siblings.end(), [row](auto& fRow) { return fRow.get() == row; }));
    } else if (what <= 7) {   // toggle a node
      PlainRow* row = pick(shown);
      // A leaf has nothing to open or close, so the step ends here without a comparison.
      if (!row->node) continue;
      list->ToggleNode(records[row->id]);
      row->open = !row->open;
      // Closing takes the selection away from hidden rows, and opening the node again does not
      // bring it back.
      if (!row->open) Deselect(row);
    } else if (what == 8) {   // select
      PlainRow* row = pick(shown);
      if (random() % 2) {
        // Clearing the shown rows is enough, because hidden ones lost their selection when their
        // node was closed.
        for (PlainRow* r : shown) r->selected = false;
        list->SelectRow(records[row->id]);
      } else {
        list->AddRowToSelection(records[row->id]);
      }
      row->selected = true;
    } else {   // sort everything
      int16 direction = static_cast<int16>(random() % 2);
      list->SortByColumn(nullptr, 2, direction);
      SortShown(top, direction);
    }

    // The rows are gathered anew because the step may have deleted some, and the pointers
    // collected before it could lead to freed rows.
    shown.clear();
    Shown(top, shown);
    // The counts are compared first and stop the test when they differ, so the loop below cannot
    // ask the list for a row it does not have.
    ASSERT_EQ(static_cast<int32>(shown.size()), list->GetRowCount()) << "step " << step;
    for (size_t i = 0; i < shown.size(); ++i) {
      COS_TreeListNode* record = list->RowAt(static_cast<int32>(i));
      // The row data carries the ID and shows that the right record stands at this place; the
      // text, check value and selection then show that its contents moved along with it.
      ASSERT_EQ(shown[i]->id, list->GetRowData(record)) << "step " << step << " row " << i;
      CString name;
      list->GetCellText(name, record, 0);
      ASSERT_EQ("r" + std::to_string(shown[i]->id), name.Get()) << "step " << step;
      ASSERT_EQ(shown[i]->check, list->GetCellValue(record, 1)) << "step " << step;
      ASSERT_EQ(shown[i]->selected, list->IsRowSelected(record) == 1) << "step " << step << " row " << i;
    }
  }
  list->EnableRedraw(1);
}

// The packed cell texts: a cell set later, longer or shorter must leave its neighbours whole.
TEST(TreeListTexts, CellsKeepTheirNeighboursWhole) {
  // The steps build on each other: one object goes through all of them, so the cells listed are
  // the state after this step and all earlier ones.
  struct Step {
    int32 column;
    const wchar_t* text;
    const wchar_t* cells[4];   // columns 0-3 afterwards
  } steps[] = {
      {2, L"c", {L"", L"", L"c", L""}},
      {0, L"first", {L"first", L"", L"c", L""}},
      {2, L"longer c", {L"first", L"", L"longer c", L""}},
      {1, L"b", {L"first", L"b", L"longer c", L""}},
      {0, L"", {L"", L"b", L"longer c", L""}},
      {2, L"", {L"", L"b", L"", L""}},
      {3, L"\x263A", {L"", L"b", L"", L"\x263A"}},
  };
  COS_TreeListTexts texts;
  for (const Step& s : steps) {
    ASSERT_EQ(1, texts.Set(s.column, s.text));
    for (int32 c = 0; c < 4; ++c) EXPECT_STREQ(s.cells[c], texts.Get(c)) << "after column " << s.column << ", cell " << c;
    // A column that was never set reads as an empty string and not as null.
    EXPECT_STREQ(L"", texts.Get(9));
  }
}

// Whoever reads the list window's cells gets the records' texts, in either width, cut to the
// reader's buffer; the model hands out at most 4096 characters.
TEST_F(TreeListModel, TheWindowAnswersTextReadsFromTheRecords) {
  Open();
  COS_TreeListNode* row = AddTextRow(list, nullptr, "name\t\tkey \xe4", 1);
  auto read = [this](int32 fColumn, int fChars, bool fWide) {
    wchar_t wide[64] = {};
    char narrow[64] = {};
    LVITEMW item = {};
    item.iSubItem = fColumn;
    item.cchTextMax = fChars;
    // LVITEMA and LVITEMW have the same layout and differ only in the type of the text pointer, so
    // one structure serves both messages and the narrow buffer just needs a cast.
    item.pszText = fWide ? wide : reinterpret_cast<wchar_t*>(narrow);
    SendMessageW(list->GetWindow(), fWide ? LVM_GETITEMTEXTW : LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
    return fWide ? std::string(CWString(wide).GetAnsi()) : std::string(narrow);
  };
  EXPECT_EQ("name", read(0, 64, true));
  EXPECT_EQ("key \xe4", read(2, 64, true));
  EXPECT_EQ("key \xe4", read(2, 64, false));
  EXPECT_EQ("", read(1, 64, true));
  // The buffer size includes the closing null, so 3 leaves room for two characters.
  EXPECT_EQ("ke", read(2, 3, true));
  EXPECT_EQ("ke", read(2, 3, false));
  // Longer than the limit on purpose: setting the text still reports success, and the cut shows up
  // in what is read back.
  std::wstring longText(5000, L'x');
  CWString text(longText.c_str());
  ASSERT_EQ(0, list->SetCellTextW(text, row, 2, 0));
  CWString back;
  list->GetCellTextW(back, row, 2);
  EXPECT_EQ(4096, back.GetLength());
}
