// Copying, dropping and sorting whole subtrees of tree lists.
#include <windows.h>
#include <gtest/gtest.h>
#include <map>
#include "TreeListTestSupport.h"

namespace {

class TreeListRows : public ::testing::Test {
protected:
  // Two lists side by side: a tree column, an image column and a key column.
  void SetUp() override {
    TestDescription d(620, 300);
    std::vector<TestColumn> columns = {{"Name", 60, kCellTree, 2}, {"Pic", 15, kCellImage, 0}, {"Key", 25, kCellText, 2}};
    AddTreeList(d, 1, {10, 10, 300, 290}, columns, 1);
    AddTreeList(d, 2, {320, 10, 610, 290}, columns, 1);
    dlog = OpenTreeDialog(d);
    ASSERT_NE(nullptr, dlog);
    a = dlog->List(1);
    b = dlog->List(2);
    ASSERT_TRUE(a && b);
    dlog->compare = [](COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) -> int16 {
      return fA->Cell(fColumn) < fB->Cell(fColumn) ? 1 : 0;   // by the cell value of the column
    };
  }
  void TearDown() override {
    if (dlog) dlog->Close();
  }
  // "p" node with children "c1", "c2" (and "g" under "c1") in list a.
  COS_TreeListNode* Family() {
    COS_TreeListNode* p = AddTextRow(a, nullptr, "p\t\tkp", 1, 1);
    COS_TreeListNode* c1 = AddTextRow(a, p, "c1\t\tk1", 2);
    AddTextRow(a, c1, "g\t\tkg", 3);
    AddTextRow(a, p, "c2\t\tk2", 4);
    return p;
  }
  void Drop(COS_DlogItem_Uni_TreeList* fTarget, COS_DlogItem_Uni_TreeList* fSource, std::vector<COS_TreeListNode*> fRows,
            COS_TreeListNode* fOnto, int16 fCopy) {
    CB_Array<COS_TreeListNode*> rows;
    for (COS_TreeListNode* r : fRows) rows.Add(r);
    fTarget->DropRows(fSource, rows, fOnto, fCopy);
  }
  TreeDlog* dlog = nullptr;
  COS_DlogItem_W2K_TreeList* a = nullptr;
  COS_DlogItem_W2K_TreeList* b = nullptr;
};

}  // namespace

TEST_F(TreeListRows, SortingKeepsChildrenUnderTheirParents) {
  COS_TreeListNode* x = AddTextRow(a, nullptr, "x", 0, 1);
  COS_TreeListNode* y = AddTextRow(a, nullptr, "y", 0, 1);
  std::map<std::string, intptr_t> keys = {{"x", 2}, {"y", 1}, {"x1", 3}, {"x2", 1}, {"y1", 5}, {"y2", 4}, {"y21", 1}};
  for (const char* name : {"x1", "x2"}) AddTextRow(a, x, name);
  COS_TreeListNode* y2 = nullptr;
  for (const char* name : {"y1", "y2"}) y2 = AddTextRow(a, y, name);
  AddTextRow(a, y2, "y21");
  for (int32 i = 0; i < a->GetRowCount(); ++i) {
    CString name;
    a->GetCellText(name, a->RowAt(i), 0);
    a->RowAt(i)->SetCell(2, keys[name.Get()]);
  }
  a->SortByColumn(nullptr, 2, 0);
  EXPECT_EQ("y y2 y21 y1 x x2 x1", ColumnTexts(a, 0));
  a->SortByColumn(nullptr, 2, 1);
  EXPECT_EQ("x x1 x2 y y1 y2 y21", ColumnTexts(a, 0));
  a->SortByColumn(y, 2, 0);   // only y's subtree moves
  EXPECT_EQ("x x1 x2 y y2 y21 y1", ColumnTexts(a, 0));

  // A controller without an opinion: direction 1 turns every sibling order round.
  dlog->compare = nullptr;
  a->SortByColumn(nullptr, 2, 1);
  EXPECT_EQ("y y1 y2 y21 x x2 x1", ColumnTexts(a, 0));

  // Closed nodes keep their hidden children's order, and the header sorts only sortable columns.
  a->ToggleNode(y);
  dlog->compare = [](COS_TreeListNode* fA, COS_TreeListNode* fB, int32 fColumn) -> int16 {
    return fA->Cell(fColumn) < fB->Cell(fColumn) ? 1 : 0;
  };
  a->SortByColumn(nullptr, 2, 0);
  a->ToggleNode(y);
  EXPECT_EQ("y y1 y2 y21 x x2 x1", ColumnTexts(a, 0));
}

TEST_F(TreeListRows, CopyRowCopiesTheHiddenSubtree) {
  COS_TreeListNode* p = Family();
  a->ToggleNode(p);
  COS_TreeListNode* copy = a->CopyRow(p);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(kRowClosedNode, copy->mKind);
  EXPECT_EQ(1, copy->mRowData);
  ASSERT_EQ(2, copy->mHiddenChildren.GetCount());
  COS_TreeListNode* c1 = copy->mHiddenChildren[0];
  EXPECT_EQ(copy, c1->mParent);
  EXPECT_STREQ(L"c1", c1->mTexts.Get(0));
  ASSERT_EQ(1, c1->mHiddenChildren.GetCount());
  EXPECT_STREQ(L"kg", c1->mHiddenChildren[0]->mTexts.Get(2));
  EXPECT_NE(p->mHiddenChildren[0], c1);
  b->InsertRowNotify(nullptr, copy, kTreeRowLast);   // the copy lives on in the other list
  b->ToggleNode(copy);
  EXPECT_EQ("p c1 g c2", ColumnTexts(b, 0));
  EXPECT_EQ("kp k1 kg k2", ColumnTexts(b, 2));
}

TEST_F(TreeListRows, DroppingRowsFollowsTheDropRowAndTheAnswer) {
  COS_TreeListNode* p = Family();
  COS_TreeListNode* c1 = a->RowAt(1);
  COS_TreeListNode* g = a->RowAt(2);
  COS_TreeListNode* other = AddTextRow(a, nullptr, "o\t\tko", 5);

  Drop(a, a, {p}, g, 0);   // onto its own grandchild: nothing
  EXPECT_EQ("p c1 g c2 o", ColumnTexts(a, 0));
  dlog->dropAnswer = kDropCancel;
  Drop(b, a, {p}, nullptr, 1);
  EXPECT_EQ(0, b->GetRowCount());

  // Copying an open node with one of its children (pruned) onto empty space: appended, open,
  // and the source is open again.
  dlog->dropAnswer = 0;
  Drop(b, a, {p, c1}, nullptr, 1);
  EXPECT_EQ("p c1 g c2", ColumnTexts(b, 0));
  EXPECT_EQ("kp k1 kg k2", ColumnTexts(b, 2));
  EXPECT_EQ("p c1 g c2 o", ColumnTexts(a, 0));
  EXPECT_EQ(kRowOpenNode, p->mKind);
  EXPECT_EQ(1, b->CountSelectedRows());

  // Moving a leaf onto a leaf: a sibling right after it; the source row goes.
  Drop(b, a, {other}, b->RowAt(2), 0);
  EXPECT_EQ("p c1 g o c2", ColumnTexts(b, 0));
  EXPECT_EQ("p c1 g c2", ColumnTexts(a, 0));
  EXPECT_EQ(b->RowAt(1), b->GetParentRow(b->RowAt(3)));

  // Onto a node: its last child; with answer 2 a sibling after it; answer 8 turns a copy into
  // a move; no drop row and answer 2: at the top, in dragged order.
  Drop(b, a, {g}, b->RowAt(0), 1);
  EXPECT_EQ("p c1 g o c2 g", ColumnTexts(b, 0));
  dlog->dropAnswer = kDropAsSiblings | kDropMove;
  Drop(b, a, {c1}, b->RowAt(0), 1);
  EXPECT_EQ("p c1 g o c2 g c1 g", ColumnTexts(b, 0));
  EXPECT_EQ("p c2", ColumnTexts(a, 0));
  AddTextRow(a, nullptr, "q\t\tkq", 6);
  dlog->dropAnswer = kDropAsSiblings;
  Drop(b, a, {p, a->RowAt(1), a->RowAt(2)}, nullptr, 1);
  EXPECT_EQ("p c2 q p c1 g o c2 g c1 g", ColumnTexts(b, 0));
  EXPECT_EQ("p c2 q", ColumnTexts(a, 0));

  // Within one list, a selected drop row refuses the drop.
  a->SelectRow(a->RowAt(1));
  Drop(a, a, {a->RowAt(0)}, a->RowAt(1), 0);
  EXPECT_EQ("p c2 q", ColumnTexts(a, 0));
}

TEST_F(TreeListRows, CopiedImageCellsBelongToTheTargetList) {
  COS_TreeListNode* row = AddTextRow(a, nullptr, "pic\t\tk", 1);
  ASSERT_EQ(0, a->SetCellImage(row, 1, 30003, "", 7));
  Drop(b, a, {row}, nullptr, 1);
  COS_TreeListNode* copy = b->RowAt(0);
  ASSERT_NE(nullptr, b->CellImage(copy, 1));
  EXPECT_NE(a->CellImage(row, 1), b->CellImage(copy, 1));
  EXPECT_EQ(1, b->ImageCount());
  EXPECT_EQ(7, b->GetCellValue(copy, 1));
  // The source list's images go; the copy still has its own bitmap to draw.
  a->Destroy();
  EXPECT_EQ(0, a->ImageCount());
  BITMAP info;
  EXPECT_NE(0, GetObjectW(b->CellImage(copy, 1)->mBitmap, sizeof info, &info));
  UIPump(50);
}
