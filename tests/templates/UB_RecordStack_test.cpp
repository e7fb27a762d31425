// Record stacks, the sorted record list and the named dictionary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "UB_NamedList.h"
#include "UB_RecordStack.h"
#include "TestMemory.h"
#include "UOS_Handle.h"

namespace {

// A dictionary value that counts how it was freed.
struct Counted : CB_NamedListBase {
  explicit Counted(int* fDeleted, int* fCleared) : mDeleted(fDeleted), mCleared(fCleared) {}
  ~Counted() override { ++*mDeleted; }
  void Clear() override { ++*mCleared; }
  int* mDeleted;
  int* mCleared;
};

}  // namespace

TEST(RecordStack, PushPopAndGetNth) {
  CB_RecordStack stack;
  int16 ok;
  stack.Push("A", 1, 1, ok);
  EXPECT_EQ(1, ok);
  stack.Push("BB", 2, 2, ok);
  int32 tag, length;
  EXPECT_EQ(9, stack.GetNth(1, tag, length, ok));
  EXPECT_EQ(2, tag);
  EXPECT_EQ(2, length);
  EXPECT_EQ(0, stack.GetNth(2, tag, length, ok));
  EXPECT_EQ(-1, stack.GetNth(3, tag, length, ok));
  EXPECT_EQ(0, ok);

  char out[4] = {0};
  stack.Pop(out, tag, ok);
  EXPECT_EQ(1, ok);
  EXPECT_EQ(2, tag);
  EXPECT_STREQ("BB", out);
  memset(out, 0, sizeof out);
  stack.Pop(out, tag, ok);
  EXPECT_EQ(1, tag);
  EXPECT_STREQ("A", out);
  EXPECT_EQ(1, stack.IsEmpty());
  stack.Pop(out, tag, ok);
  EXPECT_EQ(0, ok);

  CB_RecordStack pointers(ZFK_FourCC("cstr"), 8);
  void* value = &stack;
  pointers.PushObject(&value, ok);
  void* back = nullptr;
  pointers.Pop(&back, tag, ok);
  EXPECT_EQ(&stack, back);
  EXPECT_EQ(ZFK_FourCC("cstr"), tag);
}

TEST(RecordStack, FailedGrowthKeepsEveryRecordWhole) {
  CB_RecordStack stack;
  int16 ok;
  stack.Push("first", 5, 7, ok);
  char second[200] = "second";  // beyond the memory the first push took
  {
    TestFailingAllocations failing;
    stack.Push(second, sizeof second, 8, ok);
  }
  EXPECT_EQ(0, ok);
  EXPECT_EQ(13, stack.GetSize());
  char out[8] = {0};
  int32 tag;
  stack.Pop(out, tag, ok);
  EXPECT_EQ(1, ok);
  EXPECT_EQ(7, tag);
  EXPECT_STREQ("first", out);
}

// The stack keeps spare memory behind its records; bytes set from outside leave a block of
// exactly their size, and the next push must grow it rather than write past it.
TEST(RecordStack, BytesReplacedFromOutsideAreNeverWrittenPast) {
  TestGuardedAllocations guard;
  CB_RecordStack stack;
  int16 ok;
  stack.Push("", 0, 1, ok);  // 8 bytes of a larger block
  ASSERT_EQ(1, ok);
  int32 trailer[2] = {2, 0};  // a record of tag 2 and no bytes
  stack.Dispose();
  ASSERT_TRUE(stack.SetFromBytes(trailer, sizeof trailer));  // the same size, a block of 8
  char record[40] = "pushed after";
  stack.Push(record, sizeof record, 3, ok);
  ASSERT_EQ(1, ok);
  char out[40] = {0};
  int32 tag;
  stack.Pop(out, tag, ok);
  EXPECT_EQ(3, tag);
  EXPECT_STREQ("pushed after", out);
  stack.Pop(out, tag, ok);
  EXPECT_EQ(2, tag);
  stack.Dispose();
}

namespace {

// Blocks that a resize keeps in place up to a slot of 4 KiB, as an allocator may: the bytes
// behind a block's size are marked, and a write past the block is caught at its next resize.
struct InPlaceBlocks {
  enum { kSlot = 4096, kSlots = 8 };
  static unsigned char sSlots[kSlots][kSlot];
  static size_t sSizes[kSlots];
  static bool sWrittenPast;
  static int SlotOf(void* fBlock) {
    for (int i = 0; i < kSlots; ++i)
      if (sSlots[i] == fBlock) return i;
    return -1;
  }
  static void* Reallocate(void* fBlock, size_t fSize) {
    int slot = SlotOf(fBlock ? fBlock : FreeSlot());
    if (slot < 0 || fSize > kSlot) return nullptr;
    for (size_t at = sSizes[slot]; at < kSlot; ++at) sWrittenPast |= sSlots[slot][at] != 0xCD;
    memset(sSlots[slot] + fSize, 0xCD, kSlot - fSize);
    sSizes[slot] = fSize;
    return fSize ? sSlots[slot] : nullptr;
  }
  static void Reset() {
    memset(sSlots, 0xCD, sizeof sSlots);
    for (size_t& size : sSizes) size = 0;
    sWrittenPast = false;
  }
  static void* FreeSlot() {
    for (int i = 0; i < kSlots; ++i)
      if (sSizes[i] == 0) return sSlots[i];
    return nullptr;
  }
};
unsigned char InPlaceBlocks::sSlots[kSlots][kSlot];
size_t InPlaceBlocks::sSizes[kSlots];
bool InPlaceBlocks::sWrittenPast = false;

}  // namespace

// Regression: a block resized in place from outside back to the size the stack last knew kept
// the stack's old capacity, and the next push wrote past the block.
TEST(RecordStack, ABlockResizedInPlaceFromOutsideIsNeverWrittenPast) {
  InPlaceBlocks::Reset();
  COS_Handle::Reallocator before = COS_Handle::SetReallocatorForTests(InPlaceBlocks::Reallocate);
  {
    CB_RecordStack stack;
    int16 ok;
    stack.Push("1234", 4, 1, ok);  // 12 bytes of a block of 64
    ASSERT_EQ(1, ok);
    ASSERT_TRUE(stack.SetSize(4));
    ASSERT_TRUE(stack.SetSize(12));  // the same place, a block of 12 again
    char record[40] = "pushed after";
    stack.Push(record, sizeof record, 3, ok);
    ASSERT_EQ(1, ok);
    stack.Dispose();
  }
  COS_Handle::SetReallocatorForTests(before);
  EXPECT_FALSE(InPlaceBlocks::sWrittenPast);
}

TEST(SortedRecordList, IndexAndSearch) {
  int16 ok;
  CB_SortedRecordList list(4, ok, 1);
  EXPECT_EQ(0, list.Count());
  const char* names[] = {"pear", "Apple", "fig", "apple"};
  for (int32 i = 0; i < 4; i++) {
    char record[32] = {0};
    memcpy(record, &i, 4);
    strcpy(record + 4, names[i]);
    list.AddRecord(record, 4 + (int32)strlen(names[i]) + 1, 1, ok);
  }
  ASSERT_EQ(4, list.Count());
  EXPECT_STREQ("Apple", (const char*)list.GetByIndex(0) + 4);
  EXPECT_STREQ("pear", (const char*)list.GetByIndex(3) + 4);
  EXPECT_EQ(nullptr, list.GetByIndex(4));
  int32 index;
  memcpy(&index, list.FindByKey("fig"), 4);
  EXPECT_EQ(2, index);
  EXPECT_EQ(nullptr, list.FindByKey("Fig"));
  CB_SortedRecordList folded(4, ok, 0);
  char record[16] = {0};
  strcpy(record + 4, "Photo");
  folded.AddRecord(record, 10, 1, ok);
  EXPECT_NE(nullptr, folded.FindByKey("photo"));
}

// The key used to be read at its offset whatever the record's length.
TEST(SortedRecordList, RefusesARecordWhoseKeyIsNotInsideIt) {
  int16 ok;
  CB_SortedRecordList list(8, ok, 1);
  const char record[12] = "12345678key";  // the key "key" at 8, its NUL at 11
  struct Case {
    int32 length;
    int16 ok;
  } cases[] = {{12, 1}, {11, 0}, {8, 0}, {4, 0}, {0, 0}};
  for (const Case& c : cases) {
    list.AddRecord(record, c.length, 1, ok);
    EXPECT_EQ(c.ok, ok) << c.length;
  }
  EXPECT_EQ(1, list.Count());
  EXPECT_NE(nullptr, list.FindByKey("key"));
  CB_SortedRecordList before(-1, ok, 1);
  EXPECT_EQ(0, ok);
  before.AddRecord(record, 12, 1, ok);
  EXPECT_EQ(0, ok);
}

// The index used to be rebuilt and sorted on the first lookup after every add. Now it follows
// the adds: every name is found right after it was added, across the store's moves and the
// merges of the newest names, and the sorted order stays whole.
TEST(NamedList, IndexFollowsAddsBetweenLookups) {
  int deleted = 0, cleared = 0;
  {
    CB_NamedList list(0);
    const int32 count = 5000;
    char name[32];
    for (int32 i = 0; i < count; i++) {
      int32 n = (i * 7919) % count;  // a scrambled order
      snprintf(name, sizeof name, "Name_%05ld", (long)n);
      ASSERT_EQ(0, list.Contains(name)) << name;
      ASSERT_EQ(1, list.AddObject(name, new Counted(&deleted, &cleared)));
      snprintf(name, sizeof name, "NAME_%05ld", (long)n);
      ASSERT_EQ(1, list.Contains(name)) << name;
      if (i % 1000 == 999) {
        snprintf(name, sizeof name, "name_%05ld", (long)((i * 7919 - 7919 * 500) % count + count) % count);
        EXPECT_EQ(1, list.Contains(name)) << name;
      }
    }
    ASSERT_EQ(count, list.BeginIteration());
    int32 at = 0;
    while (list.Next()) {
      snprintf(name, sizeof name, "Name_%05ld", (long)at++);
      ASSERT_STREQ(name, list.GetName(-1));
    }
    list.AddObject("zz_late", new Counted(&deleted, &cleared));
    EXPECT_STREQ("zz_late", list.GetName(count));
  }
  EXPECT_EQ(5001, deleted);
}

TEST(NamedList, LookupsIterationAndOwnership) {
  int deleted = 0, cleared = 0;
  CB_NamedList folded(0);
  EXPECT_EQ(0, folded.BeginIteration());
  EXPECT_EQ(0, folded.AddObject("x", nullptr));
  EXPECT_EQ(1, folded.AddObject("Photo", new Counted(&deleted, &cleared)));
  EXPECT_EQ(1, folded.Contains("photo"));
  EXPECT_NE(nullptr, folded.GetObject("PHOTO"));
  EXPECT_EQ(nullptr, folded.GetObject("other"));
  folded.AddObject("b", new Counted(&deleted, &cleared));
  folded.AddObject("a", new Counted(&deleted, &cleared));
  EXPECT_EQ(nullptr, folded.GetName(-1));
  EXPECT_EQ(3, folded.BeginIteration());
  std::string order;
  while (folded.Next()) order += std::string(folded.GetName(-1)) + ",";
  EXPECT_EQ("a,b,Photo,", order);
  EXPECT_EQ(nullptr, folded.GetName(3));

  folded.Clear();  // frees every value: Clear, then delete
  EXPECT_EQ(3, deleted);
  EXPECT_EQ(3, cleared);
  EXPECT_EQ(0, folded.Count());
  folded.AddObject("Photo", new Counted(&deleted, &cleared));
  EXPECT_EQ(0, folded.Contains("photo"));  // after Clear names compare byte by byte
  EXPECT_EQ(1, folded.Contains("Photo"));

  CB_NamedList exact(1);
  exact.AddObject("Photo", new Counted(&deleted, &cleared));
  EXPECT_EQ(0, exact.Contains("photo"));

  Counted borrowed(&deleted, &cleared);
  int before = deleted;
  {
    CB_NamedList lender(1);
    lender.AddObject("kept", &borrowed);
    lender.bNotOwner = 1;
  }
  EXPECT_EQ(before, deleted);  // a borrowed value is never freed
}

TEST(NamedList, LongNamesAreCut) {
  int deleted = 0, cleared = 0;
  CB_NamedList list(1);
  std::string name(300, 'n');
  list.AddObject(name.c_str(), new Counted(&deleted, &cleared));
  list.BeginIteration();
  ASSERT_EQ(1, list.Next());
  EXPECT_EQ(std::string(256, 'n'), list.GetName(-1));
  EXPECT_NE(nullptr, list.GetObject(std::string(256, 'n').c_str()));
}
