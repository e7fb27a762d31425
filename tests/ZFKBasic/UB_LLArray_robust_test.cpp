// The binary reader on damaged data: every truncation and a few thousand seeded mutations of a
// dialog description must give a clear answer, never a crash, and leave no object behind.
#include "TreeBytes.h"
#include "TestFiles.h"
#include "TestMemory.h"
#include "UB_LLArray.h"
#include "UOS_DlogRes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <set>

// Live objects made with the allocation operator in this program.
static std::atomic<long> gLiveAllocations(0);

// Out of line, so the compiler never pairs an inlined malloc with a free of another operator.
__attribute__((noinline)) static void* TakeCounted(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++gLiveAllocations;
  return p;
}
__attribute__((noinline)) static void ReleaseCounted(void* p) {
  if (!p) return;
  --gLiveAllocations;
  free(p);
}

void* operator new(size_t size) { return TakeCounted(size); }
void* operator new[](size_t size) { return TakeCounted(size); }
void operator delete(void* p) noexcept { ReleaseCounted(p); }
void operator delete[](void* p) noexcept { ReleaseCounted(p); }
void operator delete(void* p, size_t) noexcept { ReleaseCounted(p); }
void operator delete[](void* p, size_t) noexcept { ReleaseCounted(p); }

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

namespace {
// The tree written item by item as the writer does, noting where each item that holds no
// sub-array ends.
void WriteNotingLeaves(CB_LLArray& tree, CStreamHandle& stream, std::set<size_t>& leafEnds) {
  for (CB_LLItem* i = tree.GetFirst(); i; i = i->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    int32 type = item->GetType();
    if (type != kLLType_Array && type != kLLType_ResArray) {
      item->WriteTo(stream);
      leafEnds.insert(static_cast<size_t>(stream.GetSize()));
      continue;
    }
    CB_LLArray* sub = static_cast<CB_LLArray*>(item->GetValue()->GetData());
    stream.WriteUInt32(static_cast<uint32>(type));
    WriteNotingLeaves(*sub, stream, leafEnds);
    stream.WriteUInt32(kLLType_ArrayEnd);
    if (type == kLLType_ResArray) {
      CB_LLResArray* res = static_cast<CB_LLResArray*>(sub);
      ASSERT_EQ(1, res->GetName().WriteTo(&stream));
      stream.WriteInt32(res->GetResType());
    }
    stream.WriteInt32(item->GetID());
  }
}

int32 CountLeaves(CB_LLArray& tree) {
  int32 count = 0;
  for (CB_LLItem* i = tree.GetFirst(); i; i = i->GetNext()) {
    CB_LLArrayItem* item = static_cast<CB_LLArrayItem*>(i);
    int32 type = item->GetType();
    count += type == kLLType_Array || type == kLLType_ResArray
                 ? CountLeaves(*static_cast<CB_LLArray*>(item->GetValue()->GetData()))
                 : 1;
  }
  return count;
}

}  // namespace

// A cut used to drop the whole half-read top-level item with every complete item inside it.
TEST(ItemTreeRobust, EveryTruncationKeepsEveryCompleteItem) {
  Fixture f = MakeFixture();
  CB_LLArray whole;
  ASSERT_EQ(1, ReadBytes(whole, f.bytes));
  std::set<size_t> leafEnds;
  CStreamHandle written;
  ASSERT_EQ(1, written.OpenWrite(nullptr));
  WriteNotingLeaves(whole, written, leafEnds);
  ASSERT_EQ(Bytes(f.bytes.begin(), f.bytes.end() - 4),
            Bytes(written.GetBytes(), written.GetBytes() + written.GetSize()));
  long before = gLiveAllocations;
  for (size_t length = 0; length <= f.bytes.size(); ++length) {
    Bytes cut(f.bytes.begin(), f.bytes.begin() + length);
    CB_LLArray tree;
    int answer = ReadBytes(tree, cut);
    if (length < 8) {
      EXPECT_EQ(-1, answer) << length;
      continue;
    }
    bool between = f.topLevelEnds.count(length) || length == f.bytes.size();
    EXPECT_EQ(between ? 1 : 0, answer) << length;
    int32 complete = 0;
    for (size_t end : leafEnds) complete += end <= length;
    EXPECT_EQ(complete, CountLeaves(tree)) << length;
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

// Under a failing allocation the file reader used to crash on the very first one and answer
// success with a wrong tree on others; the XML reader stored emptied texts with success.
TEST(ItemTreeRobust, EveryFailingAllocationWhileReadingIsAnErrorThatChangesNothing) {
  Fixture f = MakeFixture();
  TestTempDir dir;
  std::string path = dir.File("dialog.xdlg");
  ASSERT_TRUE(TestWriteFile(path, f.bytes));
  CString xml;
  {
    CB_LLArray whole;
    ASSERT_EQ(0, whole.ReadFromFile(path.c_str()));
    ASSERT_EQ(0, whole.ToXMLString(xml));
  }
  struct Reader {
    const char* name;
    std::function<int16(CB_LLArray&)> read;
  } readers[] = {
      {"binary file", [&](CB_LLArray& t) { return t.ReadFromFile(path.c_str()); }},
      {"XML form", [&](CB_LLArray& t) { return t.FromXMLString(xml); }},
  };
  // A run either gets around its failed allocation and reads the whole tree, or answers an
  // error with the tree as it was and nothing left behind.
  for (Reader& r : readers) {
    CB_LLArray reference;
    reference.AddInt32(77, 7);
    Bytes before = StreamBytes(reference);
    ASSERT_EQ(0, r.read(reference));
    Bytes after = StreamBytes(reference);
    CB_LLArray tree;
    tree.AddInt32(77, 7);
    long objects = gLiveAllocations;
    int16 answer = 0;
    int errors = 0;
    long runs = TestEveryAllocationFailing([&] { answer = r.read(tree); },
                                           [&](long n, bool failed, long blocks) {
      if (answer == 0) {
        ASSERT_EQ(after, StreamBytes(tree)) << r.name << ", allocation " << n;
        if (failed) {  // read again from the tree as it was
          tree.DeleteFirst(-1);
          tree.AddInt32(77, 7);
        }
        return;
      }
      ++errors;
      EXPECT_TRUE(failed) << r.name << ", allocation " << n;
      EXPECT_EQ(0, blocks) << r.name << ", allocation " << n;
      EXPECT_EQ(objects, gLiveAllocations.load()) << r.name << ", allocation " << n;
      EXPECT_EQ(before, StreamBytes(tree)) << r.name << ", allocation " << n;
    });
    // The walk met failures inside the reader (short texts live inside their strings and need
    // no block, so the binary reader has only a few failure points left).
    EXPECT_GT(runs, 3) << r.name;
    EXPECT_GT(errors, 2) << r.name;
  }
}

namespace {
// One seeded mutation of the bytes after the first fKeep: 1 to 4 bytes changed, set to values
// the formats give meaning to, flipped, dropped, or a UTF-16 byte-order mark put in.
void Mutate(Bytes& fBytes, size_t fKeep, std::mt19937& fRandom) {
  const uint8 nasty[] = {0x00, 0xFF, 0xFE, 0x7F, 0x80, 0x03, 0xE8, 0xE9, 0x01, 0xF4, 0x05, 0xDC, '<', '>', '"', '/', '='};
  int edits = 1 + static_cast<int>(fRandom() % 4);
  for (int e = 0; e < edits && fBytes.size() > fKeep + 2; ++e) {
    size_t at = fKeep + fRandom() % (fBytes.size() - fKeep - 1);
    switch (fRandom() % 5) {
      case 0: fBytes[at] = static_cast<uint8>(fRandom()); break;
      case 1: fBytes[at] = nasty[fRandom() % sizeof nasty]; break;
      case 2: fBytes[at] ^= static_cast<uint8>(1u << (fRandom() % 8)); break;
      case 3: fBytes.erase(fBytes.begin() + at); break;
      default: fBytes[at] = 0xFF; fBytes[at + 1] = 0xFE; break;
    }
  }
}

// The fixture's XML form; empty when it cannot be made.
Bytes XmlFormOf(const Fixture& fFixture) {
  CB_LLArray whole;
  CString text;
  if (ReadBytes(whole, fFixture.bytes) != 1 || whole.ToXMLString(text) != 0) return Bytes();
  return Bytes(text.Get(), text.Get() + text.GetLength());
}

// Reads an XML form (mutated or not) into a tree that is then dropped.
void ReadXmlForm(const Bytes& fBytes) {
  std::string text(fBytes.begin(), fBytes.end());
  CString in(text.c_str());
  CB_LLArray tree;
  (void)tree.FromXMLString(in);  // a mutated text may well be refused
}

// Seeded mutations of the input for about a second (at least 20 rounds on a slow machine).
template <class Read>
int MutateForASecond(const Bytes& original, size_t keep, uint32 seed, Read read) {
  std::mt19937 random(seed);
  ULONGLONG end = GetTickCount64() + 1000;
  int rounds = 0;
  for (; rounds < 20 || (rounds < 20000 && GetTickCount64() < end); ++rounds) {
    Bytes bytes = original;
    Mutate(bytes, keep, random);
    read(bytes);
  }
  return rounds;
}
}  // namespace

// Every block under a page guard: a reader going past the bytes it was given faults at once.
// Bytes FF FE inside an XML text used to switch Mini-XML to two-byte units past the text's end.
TEST(ItemTreeRobust, MutatedInputsAreReadWithinTheirBytes) {
  Fixture f = MakeFixture();
  const Bytes xml = XmlFormOf(f);
  ASSERT_FALSE(xml.empty());
  long objects = gLiveAllocations;
  int binaryRounds = MutateForASecond(f.bytes, 8, 1215, [](const Bytes& bytes) {
    TestGuardedAllocations guard;
    CB_LLArray tree;
    if (ReadBytes(tree, bytes) < 0) return;
    COS_DlogRes description(tree);
    for (int32 id : description.ItemIDs()) {
      CString text;
      int32 value;
      description.GetItemText(id, text, 2);
      description.GetItemLong(id, kItemKeyType, value);
    }
  });
  int xmlRounds = MutateForASecond(xml, 0, 1216, [](const Bytes& bytes) {
    TestGuardedAllocations guard;
    ReadXmlForm(bytes);  // mutated text: only reading within its bytes counts here
  });
  EXPECT_EQ(objects, gLiveAllocations.load());
  EXPECT_GE(binaryRounds, 20);
  EXPECT_GE(xmlRounds, 20);
}

// Every block the C library hands out while a mutated input is read (objects, memory blocks
// and the XML library's nodes) must be freed with the tree: the readers used to leave a few
// behind on about one in 10^4 inputs.
TEST(ItemTreeRobust, SeededMutationsOfBothFormsLeaveNoBlockBehind) {
  Fixture f = MakeFixture();
  const Bytes xml = XmlFormOf(f);
  ASSERT_FALSE(xml.empty());
  struct {
    const char* name;
    const Bytes& bytes;
    size_t keep;
    std::function<void(const Bytes&)> read;
  } forms[] = {
      {"binary", f.bytes, 8, [](const Bytes& b) { CB_LLArray tree; (void)ReadBytes(tree, b); }},
      {"XML", xml, 0, ReadXmlForm},
  };
  const int kRounds = 20000;
  for (const auto& form : forms) {
    form.read(form.bytes);  // what the libraries set up once
    std::mt19937 random(20261216);
    int leaking = 0;
    for (int round = 0; round < kRounds; ++round) {
      Bytes bytes = form.bytes;
      Mutate(bytes, form.keep, random);
      long live;
      {
        TestFailingNthMalloc counting(0);
        form.read(bytes);
        live = counting.LiveBlocks();
      }
      if (live != 0 && ++leaking <= 3)
        ADD_FAILURE() << form.name << " round " << round << " left " << live << " block(s)";
    }
    EXPECT_EQ(0, leaking) << form.name;
  }
}
