// CB_Array and the tree paths.
#include <gtest/gtest.h>

#include "UB_Array.h"
#include "UB_LLArray.h"
#include "UB_LLPath.h"

TEST(Array, GrowsInStepsOfTen) {
  CB_Array<int32> array;
  EXPECT_EQ(-1, array.GetCursor());
  for (int32 i = 1; i <= 10; i++) ASSERT_EQ(1, array.Add(i));
  EXPECT_EQ(10, array.GetCapacity());
  array.Add(11);
  EXPECT_EQ(20, array.GetCapacity());
  for (int32 i = 12; i <= 21; i++) array.Add(i);
  EXPECT_EQ(30, array.GetCapacity());
  EXPECT_EQ(21, array.GetCount());
  EXPECT_EQ(21, array[20]);
  array.SetAt(0, 100);
  EXPECT_EQ(100, array.GetAt(0));
  EXPECT_EQ(0, array.GetAt(21));  // out of range: reported, a zero element
  EXPECT_EQ(0, array.RemoveAll());
  EXPECT_EQ(0, array.GetCount());
  EXPECT_EQ(0, array.GetCapacity());
  EXPECT_EQ(-1, array.GetCursor());
}

TEST(Array, RemoveAtClosesTheGap) {
  CB_Array<int32> array;
  for (int32 i : {1, 2, 3}) array.Add(i);
  EXPECT_EQ(2, array.RemoveAt(0));
  EXPECT_EQ(2, array[0]);
  EXPECT_EQ(3, array[1]);
  EXPECT_EQ(9, array.GetCapacity());
  EXPECT_EQ(2, array.RemoveAt(5));  // no such element: nothing happens
}

TEST(Array, CursorAndCompare) {
  CB_Array<int32> one;
  one.Add(0x01020304);
  EXPECT_EQ(1, one.Next());
  EXPECT_EQ(0, one.GetCursor());
  EXPECT_EQ(0x01020304, one[-1]);  // below 0: the cursor
  EXPECT_EQ(0, one.Next());
  int32 own = -1;
  EXPECT_EQ(1, one.Next(&own));
  EXPECT_EQ(0, own);

  struct Bytes {
    uint8 bytes[4];
  };
  CB_Array<Bytes> array;
  array.Add(Bytes{{1, 2, 0x80, 4}});
  const uint8 lower[] = {1, 2, 0x7F};
  const uint8 same[] = {1, 2, 0x80};
  const uint8 higher[] = {1, 3};
  EXPECT_EQ(-1, array.CompareAt(lower, 0, 3));  // unsigned bytes in memory order
  EXPECT_EQ(0, array.CompareAt(same, 0, 3));
  EXPECT_EQ(1, array.CompareAt(higher, 0, 2));
}

TEST(TreePath, ReadingCreatesThePathAndWritingAnswersTheOldValue) {
  CB_LLArray tree;
  EXPECT_EQ(7, ZFK_LLGetValueByPath(7, &tree, 100, 5, 0));
  CB_LLArray* node = tree.GetCB_LLArray(100);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(0, node->Count());
  EXPECT_EQ(3, ZFK_LLSetValueByPath(3, &tree, 100, 5, 0));
  EXPECT_EQ(3, ZFK_LLSetValueByPath(4, &tree, 100, 5, 0));
  EXPECT_EQ(4, ZFK_LLGetValueByPath(0, &tree, 100, 5, 0));
  EXPECT_EQ(1, tree.Count());  // the path's node was reused, not added again
  EXPECT_EQ(0, ZFK_LLGetValueByPath(7, &tree, 0));
  EXPECT_EQ(0, ZFK_LLSetValueByPath(9, &tree, 0));
  EXPECT_EQ(&tree, ZFK_LLGetArrayByPath(&tree, 0));
  EXPECT_EQ(node, ZFK_LLGetArrayByPath(&tree, 100, 0));
  CB_LLArray* deep = ZFK_LLGetArrayByPath(&tree, 1, 2, 3, 0);
  EXPECT_EQ(deep, tree.GetCB_LLArray(1)->GetCB_LLArray(2)->GetCB_LLArray(3));
}

// A path write used to delete the first item with the id and append the new one, so a node
// holding the id twice answered the old second item on the next read.
TEST(TreePath, WritingReplacesTheFirstItemWithTheIdWhereItStands) {
  CB_LLArray tree;
  CB_LLArray* node = tree.AddCB_LLArray(100, 0);
  node->AddCString(5, "was text");
  node->AddInt32(6, 60);
  node->AddInt32(5, 50);
  EXPECT_EQ(1, ZFK_LLSetValueByPath(1, &tree, 100, 5, 0)) << "the text held no number";
  EXPECT_EQ(1, ZFK_LLGetValueByPath(0, &tree, 100, 5, 0));
  EXPECT_EQ(1, ZFK_LLSetValueByPath(2, &tree, 100, 5, 0));
  EXPECT_EQ(2, ZFK_LLGetValueByPath(0, &tree, 100, 5, 0));
  int32 order[3], i = 0;
  for (CB_LLItem* item = node->GetFirst(); item; item = item->GetNext())
    order[i++] = static_cast<CB_LLArrayItem*>(item)->GetID();
  ASSERT_EQ(3, i);
  EXPECT_EQ(5, order[0]);
  EXPECT_EQ(6, order[1]);
  CB_LLArrayItem* last = static_cast<CB_LLArrayItem*>(node->GetLast());
  EXPECT_EQ(50, *static_cast<int32*>(last->GetValue()->GetData())) << "the second 5 is left alone";
}
