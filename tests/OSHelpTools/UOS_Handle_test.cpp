/*
 * Checks a resizable byte block through its normal operations and, above all, through running out
 * of memory and bad ranges, where the old bytes have to survive. The block gets its memory through
 * a replaceable reallocator; MemoryLimit installs one that fails above gLimit bytes for the length
 * of a scope. Tests fill a block with known bytes, run one operation and compare the whole
 * content. SetSize, Append and the other byte operations answer 1 for success and 0 for failure,
 * while Allocate and CopyFromObject answer 0 for success and an error code otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IUNI_Handle.h"
#include "UB_LLArray.h"
#include "UOS_Handle.h"

namespace {

// Allocator that refuses every request above a byte limit while it is installed.
size_t gLimit = 0;
// Behaves like realloc on failure: the answer is null and the old block stays allocated and
// unchanged. Size 0 frees explicitly, because the outcome of realloc with 0 is left to the
// library. The limit applies to each request, not to a total: with 16, a resize to 16 passes and
// one to 17 fails.
void* LimitedRealloc(void* block, size_t size) {
  if (size == 0) free(block);
  return size == 0 || size > gLimit ? nullptr : realloc(block, size);
}

// The earlier reallocator comes back in the destructor, so the limit also ends when an ASSERT
// leaves the test early.
struct MemoryLimit {
  explicit MemoryLimit(size_t limit) : before(COS_Handle::SetReallocatorForTests(LimitedRealloc)) {
    gLimit = limit;
  }
  ~MemoryLimit() { COS_Handle::SetReallocatorForTests(before); }
  COS_Handle::Reallocator before;
};

// Takes a copy, so a snapshot stays valid when the block later moves. An empty block gives an
// empty vector.
std::vector<uint8> Bytes(const COS_Handle& h) {
  const uint8* p = static_cast<const uint8*>(h.GetData());
  return std::vector<uint8>(p, p + h.GetSize());
}

// A disposing block filled with 0, 1, 2, ... n-1.
struct Counted : COS_DisposeHandle {
  // Each byte equals its offset, so a result shows directly which offsets survived. The fill does
  // not check the allocation; build these before a MemoryLimit begins.
  explicit Counted(int32 n) : COS_DisposeHandle(n) {
    for (int32 i = 0; i < n; ++i) static_cast<uint8*>(GetData())[i] = uint8(i);
  }
};

}  // namespace

TEST(Handle, SetSizeKeepsPrefixFreesAtZeroAndRejectsNegative) {
  Counted h(10);
  ASSERT_EQ(h.SetSize(4), 1);
  EXPECT_EQ(Bytes(h), (std::vector<uint8>{0, 1, 2, 3}));
  ASSERT_EQ(h.SetSize(6), 1);
  EXPECT_EQ(Bytes(h).size(), 6u);
  // Only the first four bytes are compared: growing from 4 to 6 promises nothing about the two new
  // ones.
  EXPECT_EQ(0, memcmp(h.GetData(), "\0\1\2\3", 4));

  EXPECT_EQ(h.SetSize(-1), 0);
  EXPECT_EQ(ZFK_GetLastError(), 29010);
  EXPECT_EQ(h.GetSize(), 6);
  EXPECT_EQ(0, memcmp(h.GetData(), "\0\1\2\3", 4));

  EXPECT_EQ(h.SetSize(0), 1);
  EXPECT_EQ(h.GetData(), nullptr);
  EXPECT_EQ(h.GetSize(), 0);
  EXPECT_EQ(h.Dispose(), 0);  // nothing left to free
}

TEST(Handle, FailedGrowthKeepsTheOldBytesAndAnswersTheError) {
  Counted h(8);
  std::vector<uint8> before = Bytes(h);
  MemoryLimit limit(16);

  EXPECT_EQ(h.SetSize(17), 0);
  EXPECT_EQ(ZFK_GetLastError(), -108);
  EXPECT_EQ(Bytes(h), before);

  EXPECT_EQ(h.GetPtrWithSize(100), nullptr);
  // 8 held bytes plus 10 make 18, above the limit of 16; the append is refused as a whole.
  EXPECT_EQ(h.Append("0123456789", 10), 0);
  EXPECT_EQ(Bytes(h), before);

  COS_DisposeHandle big;
  EXPECT_EQ(big.SetSize(100), 0);  // first allocation fails: the block stays empty
  EXPECT_EQ(big.GetData(), nullptr);
  EXPECT_EQ(big.GetSize(), 0);

  // Growth within the limit still works, and shrinking never fails.
  EXPECT_EQ(h.Append("ab", 2), 1);
  EXPECT_EQ(h.GetSize(), 10);
  EXPECT_EQ(h.SetSize(3), 1);
  EXPECT_EQ(Bytes(h), (std::vector<uint8>{0, 1, 2}));
}

TEST(Handle, AllocateOnlyOnAnEmptyBlock) {
  COS_DisposeHandle h;
  EXPECT_EQ(h.Allocate(5), 0);
  EXPECT_EQ(h.GetSize(), 5);
  void* data = h.GetData();
  // A block that already holds memory is refused before anything changes: same pointer, same size.
  EXPECT_EQ(h.Allocate(9), 29009);
  EXPECT_EQ(h.GetData(), data);
  EXPECT_EQ(h.GetSize(), 5);

  COS_DisposeHandle other;
  MemoryLimit limit(4);
  EXPECT_NE(other.Allocate(5), 0);
  EXPECT_EQ(other.GetData(), nullptr);
  EXPECT_EQ(other.GetSize(), 0);
}

TEST(Handle, ConstructionWithoutMemoryIsFlaggedAndTheCreatorSeesIt) {
  const char source[64] = "text";
  MemoryLimit limit(16);
  COS_DisposeHandle* h = new COS_DisposeHandle(source, 64);
  EXPECT_EQ(h->mConstructFailed, 1);
  // The constructor can only set its flag; this check turns the flag into error 29000 and clears
  // the creator's pointer.
  EXPECT_EQ(ZFK_CheckNewObject(h, __FILE__, __LINE__), 29000);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(ZFK_GetLastError(), 29000);

  COS_DisposeHandle sized(64);
  EXPECT_EQ(sized.mConstructFailed, 1);
  COS_DisposeHandle fits(source, 8);
  EXPECT_EQ(fits.mConstructFailed, 0);
  // Five bytes, so the terminating NUL is compared too.
  EXPECT_EQ(memcmp(fits.GetData(), "text", 5), 0);
}

TEST(Handle, GetBytesChecksTheRange) {
  Counted h(10);
  // With 10 bytes held, 4 at offset 6 ends exactly at 10 and passes, 4 at offset 8 would end at 12
  // and fails. Zero bytes at offset 10 is still in range.
  struct Case { int32 count, offset; int16 result; } cases[] = {
      {4, 8, 0}, {4, 6, 1}, {0, 10, 1}, {1, 10, 0}, {-1, 2, 0}, {2, -1, 0}};
  for (const Case& c : cases) {
    uint8 buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // A different error is set first, so 29011 must come from this very call.
    ZFK_SetLastError(1);
    EXPECT_EQ(h.GetBytes(buffer, c.count, c.offset), c.result) << c.count << "@" << c.offset;
    if (c.result == 0) {
      EXPECT_EQ(ZFK_GetLastError(), 29011) << c.count << "@" << c.offset;
      EXPECT_EQ(buffer[0], 0xEE);
    }
  }
  uint8 buffer[4];
  ASSERT_EQ(h.GetBytes(buffer, 4, 6), 1);
  EXPECT_EQ(std::vector<uint8>(buffer, buffer + 4), (std::vector<uint8>{6, 7, 8, 9}));

  COS_DisposeHandle empty;
  // Without data even an empty read is refused, unlike the zero-byte read at the end of a filled
  // block.
  EXPECT_EQ(empty.GetBytes(buffer, 0, 0), 0);
}

TEST(Handle, RemoveBytes) {
  // Removing 3 bytes at offset 2 takes out 2, 3 and 4 and closes the gap. A range running past the
  // end, 5 + 3 = 8 of 7, is refused and not shortened.
  struct Case { int32 offset, count; int16 result; std::vector<uint8> after; } cases[] = {
      {2, 3, 1, {0, 1, 5, 6}},
      {0, 7, 1, {}},
      {5, 3, 0, {0, 1, 2, 3, 4, 5, 6}},
      {-1, 1, 0, {0, 1, 2, 3, 4, 5, 6}},
      {3, 0, 1, {0, 1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    Counted h(7);
    EXPECT_EQ(h.RemoveBytes(c.offset, c.count), c.result) << c.offset << "+" << c.count;
    EXPECT_EQ(Bytes(h), c.after) << c.offset << "+" << c.count;
  }
  Counted h(7);
  h.RemoveBytes(0, 7);
  EXPECT_EQ(h.GetData(), nullptr);
}

TEST(Handle, AppendAndSetFromBytesAlsoFromTheirOwnBytes) {
  COS_DisposeHandle h;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(h.Append("abc", 2, 1), 1);  // "bc" each time
  EXPECT_EQ(h.GetSize(), 200);
  EXPECT_EQ(memcmp(h.GetData(), "bcbc", 4), 0);

  // Appending the block to itself, although the block moves while it grows.
  COS_DisposeHandle self("0123456789", 10);
  // The source pointer goes stale once the block moves, so Append has to find its own bytes again
  // after growing. 10 + 10 bytes, then 4 from offset 2, give 24.
  ASSERT_EQ(self.Append(self.GetData(), 10), 1);
  ASSERT_EQ(self.Append(self.GetData(), 4, 2), 1);
  EXPECT_EQ(std::string(static_cast<char*>(self.GetData()), 24), "01234567890123456789" "2345");

  // The wanted bytes lie at offsets 5 to 7, beyond the new size of 3, so they must move to the
  // front before the block shrinks.
  ASSERT_EQ(self.SetFromBytes(self.GetData(), 3, 5), 1);
  EXPECT_EQ(std::string(static_cast<char*>(self.GetData()), 3), "567");
  EXPECT_EQ(self.GetSize(), 3);

  EXPECT_EQ(self.SetFromBytes(nullptr, 5), 1);  // sizes without copying
  EXPECT_EQ(self.GetSize(), 5);
  EXPECT_EQ(self.SetFromBytes("x", -2), 0);
  EXPECT_EQ(self.GetSize(), 5);
}

TEST(Handle, CopyFrom) {
  Counted target(3);
  COS_DisposeHandle empty;
  // An empty source counts as success but does not clear the target.
  EXPECT_EQ(target.CopyFrom(empty), 1);
  EXPECT_EQ(Bytes(target), (std::vector<uint8>{0, 1, 2}));

  Counted source(6);
  EXPECT_EQ(target.CopyFrom(source), 1);
  EXPECT_EQ(Bytes(target), Bytes(source));

  Counted large(40);
  MemoryLimit limit(20);
  EXPECT_EQ(target.CopyFrom(large), 0);
  EXPECT_EQ(Bytes(target), Bytes(source));
}
TEST(Handle, TreeStreamFormRoundTripsAndRejectsOtherBytes) {
  CB_LLArray tree;
  tree.AddInt32(1, 42);
  tree.AddCString(2, "text");
  tree.AddCB_LLArray(3, 0)->AddInt32(4, -7);

  COS_DisposeHandle h("old", 3);
  ASSERT_EQ(h.FromArray(&tree), 1);
  EXPECT_GT(h.GetSize(), 8);
  CB_LLArray* back = h.ToArray();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetValue<int32>(1, 0), 42);
  EXPECT_STREQ(back->GetCStringText(2), "text");
  ASSERT_NE(back->GetCB_LLArray(3), nullptr);
  EXPECT_EQ(back->GetCB_LLArray(3)->GetValue<int32>(4, 0), -7);
  // The tree built by ToArray belongs to the caller.
  delete back;

  // A failed conversion keeps the bytes the block held.
  std::vector<uint8> before = Bytes(h);
  {
    // The stream form is longer than 8 bytes, as checked above, so a limit of 4 is sure to refuse
    // it.
    MemoryLimit limit(4);
    EXPECT_EQ(h.FromArray(&tree), 0);
  }
  EXPECT_EQ(Bytes(h), before);
  EXPECT_EQ(h.FromArray(nullptr), 0);
  EXPECT_EQ(Bytes(h), before);

  COS_DisposeHandle junk("not a tree at all", 17), empty;
  EXPECT_EQ(junk.ToArray(), nullptr);
  EXPECT_EQ(empty.ToArray(), nullptr);
  // A valid header followed by a truncated item.
  COS_DisposeHandle cut(h.GetData(), h.GetSize() - 3);
  // A stream three bytes short gives no tree at all, not the part that could be read.
  EXPECT_EQ(cut.ToArray(), nullptr);
}

TEST(Handle, CopyFromObjectKeepsTheOldBytesWhenItCannotCopy) {
  Counted target(4);
  std::vector<uint8> before = Bytes(target);
  EXPECT_EQ(target.CopyFromObject(nullptr), 29002);

  IUNI_Handle* object = new IUNI_Handle;
  EXPECT_EQ(target.CopyFromObject(object), 29003);  // no data
  EXPECT_EQ(Bytes(target), before);

  object->SetFromBytes("0123456789abcdefghij", 20);
  {
    MemoryLimit limit(10);
    // The same code, 29003, covers an object without data and a copy that finds no memory.
    EXPECT_EQ(target.CopyFromObject(object), 29003);
  }
  EXPECT_EQ(Bytes(target), before);

  EXPECT_EQ(target.CopyFromObject(object), 0);
  EXPECT_EQ(std::string(static_cast<char*>(target.GetData()), 20), "0123456789abcdefghij");
  // The bytes are the target's own, so they outlive the object's release.
  EXPECT_NE(target.GetData(), object->GetData());
  object->Release();
}
