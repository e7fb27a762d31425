/*
 * Exercises an intrusive doubly linked list whose items link themselves in on construction and
 * unlink on deletion. Most tests build a list of numbered items, change it, then compare the ids
 * from a walk that also checks owners and back links. That walk follows the items' own links,
 * while the cursor tests go through the position kept in the list itself. Destructors log ids to
 * one global vector, which a test must clear before it reads it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UB_LLList.h"

namespace {

std::vector<int> gDestroyed;

struct Item : CB_LLItem {
  Item(CB_LLList* owner, int id, int16 atEnd = 1) : CB_LLItem(owner, atEnd), id(id) {}
  ~Item() override { gDestroyed.push_back(id); }
  int id;
};

// Null maps to -1, which no item here uses as its id, so a missing item can be compared like any
// other. The cast holds because the lists contain only Item objects.
int Id(CB_LLItem* item) { return item ? static_cast<Item*>(item)->id : -1; }

// The ids from first to last, after checking every link in both directions.
std::vector<int> Ids(CB_LLList& list) {
  std::vector<int> ids;
  CB_LLItem* prev = nullptr;
  for (CB_LLItem* item = list.GetFirst(); item; item = item->GetNext()) {
    EXPECT_EQ(item->GetOwner(), &list);
    EXPECT_EQ(item->GetPrev(), prev);
    ids.push_back(Id(item));
    prev = item;
  }
  EXPECT_EQ(list.GetLast(), prev);
  return ids;
}

// Fills the list with ids 0 to n-1 in order. The list deletes what is still linked when it is
// destroyed, so the plain new needs no matching delete.
struct ListOf : CB_LLList {
  explicit ListOf(int n) {
    for (int i = 0; i < n; ++i) new Item(this, i);
  }
};

}  // namespace

TEST(LLList, AppendAndInsertFirstKeepBothDirections) {
  CB_LLList list;
  new Item(&list, 1);
  new Item(&list, 2);
  new Item(&list, 0, 0);  // at the front
  Item* free = new Item(nullptr, 9);
  EXPECT_EQ(free->GetOwner(), nullptr);
  free->InsertFirst(&list);
  free->Unlink();
  free->AppendTo(&list);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 9}));
}

TEST(LLList, UnlinkRepairsTheEnds) {
  {
    ListOf list(1);
    delete list.GetFirst();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
  }
  {
    ListOf list(2);
    delete list.GetFirst();
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
    EXPECT_EQ(list.GetFirst(), list.GetLast());
  }
  {
    ListOf list(3);
    CB_LLItem* middle = list.GetNth(1);
    middle->Unlink();
    EXPECT_EQ(middle->GetOwner(), nullptr);
    EXPECT_EQ(middle->GetPrev(), nullptr);
    EXPECT_EQ(middle->GetNext(), nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2}));
    // Once unlinked, the item has no owner to delete it, so the test must.
    delete middle;
    delete list.GetLast();
    EXPECT_EQ(Ids(list), (std::vector<int>{0}));
  }
}

TEST(LLList, MovingALinkedItemLeavesTheOldListIntact) {
  ListOf a(3), b(1);
  CB_LLItem* moved = a.GetNth(1);
  moved->AppendTo(&b);
  EXPECT_EQ(Ids(a), (std::vector<int>{0, 2}));
  EXPECT_EQ(Ids(b), (std::vector<int>{0, 1}));
  a.GetFirst()->InsertFirst(&b);
  EXPECT_EQ(Ids(a), (std::vector<int>{2}));
  // The first 0 came from a, the second is b's own item.
  EXPECT_EQ(Ids(b), (std::vector<int>{0, 0, 1}));
}

TEST(LLList, GetNthAndCountUseTheSharedCursor) {
  CB_LLList empty;
  EXPECT_EQ(empty.GetNth(0), nullptr);
  EXPECT_EQ(empty.Count(), 0);

  ListOf list(3);
  struct Case { int32 n; int id; } cases[] = {{0, 0}, {2, 2}, {3, -1}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(Id(list.GetNth(c.n)), c.id) << c.n;

  list.GetNth(1);
  EXPECT_EQ(Id(list.GetCursor()), 2);  // the cursor stands behind the answer

  // Counting moves the cursor too and leaves it past the last item, hence the null from the next
  // call.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Next(), nullptr);  // until the caller rewinds
  list.Rewind();
  EXPECT_EQ(Id(list.Next()), 0);
}

TEST(LLList, WalkingWhileUnlinking) {
  // Deleting the item just returned, and deleting the item the cursor stands on.
  ListOf list(6);
  std::vector<int> seen;
  list.Rewind();
  while (CB_LLItem* item = list.Next()) {
    seen.push_back(Id(item));
    if (Id(item) == 1) delete item;                // already passed
    else if (Id(item) == 2) delete list.GetCursor();    // item 3, not yet seen
  }
  // When 2 is returned the cursor is on 3; deleting 3 moves it on to 4, so the walk skips only the
  // deleted item.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 4, 5}));

  // Deleting the cursor item when it is the last one ends the walk.
  list.GetNth(2);
  // With 0, 2, 4, 5 left, index 2 answers 4 and the cursor is on 5.
  delete list.GetCursor();
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 4}));
}

TEST(LLList, DeleteFirstAndDestructionDeleteEachItemOnceInOrder) {
  {
    ListOf list(5);
    gDestroyed.clear();
    list.DeleteFirst(2);
    EXPECT_EQ(gDestroyed, (std::vector<int>{0, 1}));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 4}));
    // A negative count deletes all the remaining items.
    list.DeleteFirst(-1);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    list.DeleteFirst(3);  // on an empty list
  }
  // Drops the ids 2, 3 and 4 logged by the block above.
  gDestroyed.clear();
  { ListOf list(4); }
  EXPECT_EQ(gDestroyed, (std::vector<int>{0, 1, 2, 3}));
}

TEST(LLList, SetPrevAndSetNextRepairTheOwnersEnds) {
  ListOf list(2);
  CB_LLItem* a = list.GetFirst();
  CB_LLItem* b = list.GetLast();
  // Swap the two by hand: detach both, then link b before a.
  a->SetNext(nullptr);
  b->SetPrev(nullptr);
  b->SetNext(a);
  a->SetPrev(b);
  EXPECT_EQ(list.GetFirst(), b);
  EXPECT_EQ(list.GetLast(), a);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 0}));

  Item free(nullptr, 7);  // a free item only takes the pointer
  free.SetNext(a);
  EXPECT_EQ(free.GetNext(), a);
  EXPECT_EQ(list.GetFirst(), b);
  // This local is destroyed before the list, so its pointer into the list is cleared first.
  free.SetNext(nullptr);
}
