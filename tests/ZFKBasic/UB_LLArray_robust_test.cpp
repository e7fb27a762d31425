// The binary reader on damaged data: every truncation and a few thousand seeded mutations of a
// dialog description must give a clear answer, never a crash, and leave no object behind.
#include "TreeBytes.h"
#include "TestFiles.h"
#include "UB_LLArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <set>

// Live objects made with the allocation operator in this program.
static std::atomic<long> gLiveAllocations(0);

void* operator new(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++gLiveAllocations;
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (!p) return;
  --gLiveAllocations;
  free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {
// The description's stream form, with one item of each type only a reader can make in front of
// the end marker; and the offsets at which a top-level item ends.
struct Fixture {
  Bytes bytes;
  std::set<size_t> topLevelEnds;
  int32 topLevelItems = 0;
};

Fixture MakeFixture() {
  CB_LLArray tree;
  MakeDialogDescription(tree);
  Fixture f;
  f.bytes = Be().Header();
  f.topLevelEnds.insert(f.bytes.size());
  for (CB_LLItem* i = tree.GetFirst(); i; i = i->GetNext()) {
    CStreamHandle one;
    static_cast<CB_LLArrayItem*>(i)->WriteTo(one);
    f.bytes.insert(f.bytes.end(), one.GetBytes(), one.GetBytes() + one.GetSize());
    f.topLevelEnds.insert(f.bytes.size());
    ++f.topLevelItems;
  }
  Bytes extra = Be()
                    .U32(1).U16(0x8000).I32(50)
                    .U32(2).U16(0xFFFF).I32(51)
                    .U32(4).U32(0xFFFFFFFFu).I32(52)
                    .U32(500).U32(5).Text("t").I32(1).End().Text("XSTR").I32(1).I32(53)
                    .U32(1502).I32(1).I32(2).I32(3).I32(4).I32(54);
  size_t at = f.bytes.size();
  f.bytes.insert(f.bytes.end(), extra.begin(), extra.end());
  // Each extra item's end, found by reading the extra bytes item by item.
  CStreamHandle s;
  s.SetBytes(extra.data(), static_cast<int32>(extra.size()));
  while (s.GetRemaining() > 0) {
    uint32 type;
    s.ReadUInt32(type);
    CB_LLArrayItem* item = CB_LLArrayItem::New(static_cast<int32>(type));
    item->ReadFrom(s);
    delete item;
    f.topLevelEnds.insert(at + s.GetPos());
    ++f.topLevelItems;
  }
  f.bytes.insert(f.bytes.end(), {0, 0, 3, 0xE9});
  return f;
}
}  // namespace

TEST(ItemTreeRobust, EveryTruncationIsAnsweredExactly) {
  Fixture f = MakeFixture();
  long before = gLiveAllocations;
  for (size_t length = 0; length <= f.bytes.size(); ++length) {
    Bytes cut(f.bytes.begin(), f.bytes.begin() + length);
    CB_LLArray tree;
    int answer = ReadBytes(tree, cut);
    int32 items = tree.Count();
    if (length < 8) {
      EXPECT_EQ(-1, answer) << length;
    } else if (f.topLevelEnds.count(length) || length == f.bytes.size()) {
      // Cut between top-level items (or complete): success with the items before the cut.
      EXPECT_EQ(1, answer) << length;
      int32 complete = 0;
      for (size_t end : f.topLevelEnds) complete += end <= length && end > 8;
      EXPECT_EQ(complete, items) << length;
    } else {
      EXPECT_EQ(0, answer) << length;
      int32 complete = 0;
      for (size_t end : f.topLevelEnds) complete += end < length && end > 8;
      EXPECT_EQ(complete, items) << "the cut item is dropped, those before stay: " << length;
    }
  }
  EXPECT_EQ(before, gLiveAllocations.load());
}

TEST(ItemTreeRobust, SeededMutationsNeverCrashOrLeak) {
  Fixture f = MakeFixture();
  std::mt19937 random(20091215);
  const uint8 nasty[] = {0x00, 0xFF, 0x7F, 0x80, 0x03, 0xE8, 0xE9, 0x01, 0xF4, 0x05, 0xDC};
  long before = gLiveAllocations;
  int succeeded = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = f.bytes;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = 8 + random() % (bytes.size() - 8);
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<uint8>(random()); break;
        case 1: bytes[at] = nasty[random() % sizeof nasty]; break;
        case 2: bytes[at] ^= static_cast<uint8>(1u << (random() % 8)); break;
        default: bytes.erase(bytes.begin() + at, bytes.begin() + at + 1); break;
      }
    }
    CB_LLArray tree;
    int answer = ReadBytes(tree, bytes);
    ASSERT_TRUE(answer == 0 || answer == 1) << "round " << round;
    if (answer == 1) {
      // Whatever was accepted is a sound tree: written and read again, it stays the same.
      ++succeeded;
      Bytes again = StreamBytes(tree);
      CB_LLArray copy;
      ASSERT_EQ(1, ReadBytes(copy, again)) << "round " << round;
      ASSERT_EQ(again, StreamBytes(copy)) << "round " << round;
    }
  }
  EXPECT_EQ(before, gLiveAllocations.load());
  EXPECT_GT(succeeded, 0);
  EXPECT_LT(succeeded, 3000);
}

TEST(ItemTreeRobust, DamagedFilesAnswerErrorCodes) {
  Fixture f = MakeFixture();
  TestTempDir dir;
  std::string path = dir.File("dialog.xdlg");
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    Bytes bytes(f.bytes.begin(), f.bytes.begin() + 9 + random() % (f.bytes.size() - 9));
    bytes[8 + random() % (bytes.size() - 8)] ^= 0x40;
    ASSERT_TRUE(TestWriteFile(path, bytes));
    CB_LLArray tree;
    int16 err = tree.ReadFromFile(path.c_str());
    EXPECT_TRUE(err == 0 || err == -39) << err;
  }
}
