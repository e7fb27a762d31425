/*
 * Pins the behaviour of the item tree CB_LLArray, first in memory and then in its binary form. The
 * memory tests build trees through the Add and Set calls and read them back by id, with a fallback
 * argument that shows when no value was found. The binary tests compose the expected bytes with
 * Be, read them through ReadBytes or a file in a TestTempDir, and compare with StreamBytes of the
 * tree. File calls answer 0 for success and an error code otherwise, while the stream and model
 * calls answer 1 for success. Each test makes its own trees, but the slot pool is shared, so the
 * memory test trims it before measuring.
 */
#include "TreeBytes.h"
#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UB_SlotPool.h"
#include "TestMemory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace {
int32 Count(CB_LLArray& tree) { return tree.Count(); }
}  // namespace

// ---- model -----------------------------------------------------------------------------------

TEST(ItemTreeModel, DuplicateIdsAnswerTheFirstAndDeleteInOrder) {
  CB_LLArray tree;
  tree.AddInt32(5, 7);
  tree.AddInt32(5, 9);
  EXPECT_EQ(7, tree.GetValue<int32>(5, 0));
  EXPECT_EQ(1, tree.DeleteItem(5));
  EXPECT_EQ(9, tree.GetValue<int32>(5, 0));
  // Id 5 now stands for two items again, 9 and 11. DeleteItems removes both and still answers 1,
  // so its result is a success flag and not a number of items.
  tree.AddInt32(5, 11);
  EXPECT_EQ(1, tree.DeleteItems(5));
  EXPECT_EQ(0, Count(tree));
  EXPECT_EQ(0, tree.DeleteItem(5));
  EXPECT_EQ(-1, tree.GetValue<int32>(5, -1));
}

TEST(ItemTreeModel, InsertionArrayTakesAddsAndReplacements) {
  CB_LLArray tree;
  tree.AddInt32(7, 1);
  // The second argument 1 makes the new sub-array the insertion array: the following adds are
  // called on tree but land in sub until LeaveArray.
  CB_LLArray* sub = tree.AddCB_LLArray(10, 1);
  ASSERT_NE(nullptr, sub);
  tree.AddInt32(1, 3);
  // A replacement removes the old item here but adds the new one to the current sub-array.
  tree.SetInt32(7, 2);
  // The first call steps out of sub; the second finds the top already current and answers 0.
  EXPECT_EQ(1, tree.LeaveArray());
  EXPECT_EQ(0, tree.LeaveArray());
  // The one item left at the top is sub-array 10, because replacing item 7 took it out of the top
  // and put it into sub.
  EXPECT_EQ(1, Count(tree));
  EXPECT_EQ(sub, tree.GetCB_LLArray(10));
  EXPECT_EQ(3, sub->GetValue<int32>(1, 0));
  EXPECT_EQ(2, sub->GetValue<int32>(7, 0));
  tree.AddInt32(8, 8);  // after leaving, adds go to the top again
  EXPECT_EQ(8, tree.GetValue<int32>(8, 0));
}

TEST(ItemTreeModel, SetMovesTheItemToTheEnd) {
  CB_LLArray tree;
  tree.AddInt32(1, 3);
  tree.AddCString(2, "x");
  // Replacing is a removal followed by an add, so the order changes from 1, 2 to 2, 1 while the
  // count stays 2. Code that depends on item order must not treat a Set as an update in place.
  EXPECT_EQ(1, tree.SetInt32(1, 4));
  CB_LLArrayItem* last = static_cast<CB_LLArrayItem*>(tree.GetLast());
  EXPECT_EQ(1, last->GetID());
  EXPECT_EQ(4, tree.GetValue<int32>(1, 0));
  EXPECT_EQ(2, Count(tree));
}

TEST(ItemTreeModel, ValueOfTextsAndWrongTypes) {
  CB_LLArray tree;
  // Expected result of reading a text as int32 with fallback -1. Digits up to 2147483647 are
  // converted and an empty text counts as 0; a sign, a space or a letter makes the whole text
  // invalid, so "-5" gives the fallback and not -5.
  struct Case {
    const char* text;
    int32 expected;
  } cases[] = {{"42", 42}, {"-5", -1}, {"4a", -1}, {"", 0}, {" 7", -1}, {"2147483647", INT32_MAX},
               // Digits beyond 32 bits used to wrap ("99999999999" read as 1215752191).
               {"2147483648", -1}, {"4294967296", -1}, {"99999999999", -1}};
  for (const Case& c : cases) {
    // Setting replaces the text of the round before. An add would leave the first text in front,
    // and every later case would read that one.
    tree.SetCStringText(1, c.text);
    EXPECT_EQ(c.expected, tree.GetValue<int32>(1, -1)) << '"' << c.text << '"';
  }
  // Wide texts follow the same rule as narrow ones, including the range check, while a rectangle
  // has no integer value and gives the fallback.
  tree.AddCWStringItem(2, L"17");
  tree.AddRect(3, 0, 0, 1, 1);
  tree.AddCWStringItem(4, L"99999999999");
  EXPECT_EQ(-1, tree.GetValue<int32>(4, -1));
  EXPECT_EQ(17, tree.GetValue<int32>(2, -1));
  EXPECT_EQ(-1, tree.GetValue<int32>(3, -1));
}

TEST(ItemTreeModel, GettersOfMissingOrWrongTypedItems) {
  CB_LLArray tree;
  tree.AddInt32(1, 5);
  EXPECT_STREQ("", tree.GetCStringText(9));
  EXPECT_STREQ("", tree.GetCStringText(1));
  // Indexing the result shows that a wrong type yields an empty text and not a null pointer.
  EXPECT_EQ(0, tree.GetCWStringText(1)[0]);
  // The text is a sentinel: a getter that answers 0 must leave the caller's variable as it was.
  CString out("keep");
  EXPECT_EQ(0, tree.GetCString(1, out));
  EXPECT_STREQ("keep", out.Get());
  EXPECT_EQ(nullptr, tree.GetCB_LLArray(1));
  EXPECT_EQ(nullptr, tree.GetInt32Ptr(9));
  ASSERT_NE(nullptr, tree.GetInt32Ptr(1));
  // GetInt32Ptr hands out the stored item, so the number itself is reached through GetData.
  EXPECT_EQ(5, *static_cast<int32*>(tree.GetInt32Ptr(1)->GetData()));
  EXPECT_EQ(0, tree.GetAsText(9, out));
  EXPECT_STREQ("keep", out.Get());
  EXPECT_EQ(1, tree.GetAsText(1, out));
  EXPECT_STREQ("5", out.Get());
}

TEST(ItemTreeModel, GetOrAddBehindAWrongTypedItemGrowsOnce) {
  CB_LLArray tree;
  tree.AddInt32(3, 1);
  // The int32 under id 3 does not count as a match, so this call adds an array behind it. The next
  // call has to look past the int32 and find that array, or the tree would grow with each call.
  CB_LLArray* first = tree.GetOrAddCB_LLArray(3);
  CB_LLArray* second = tree.GetOrAddCB_LLArray(3);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(2, Count(tree));
  EXPECT_EQ(1, tree.GetValue<int32>(3, 0)) << "the int32 stays where it was";
}

TEST(ItemTreeModel, DeletingTheCursorItemKeepsIterationSafe) {
  CB_LLArray tree;
  // With 0 as second argument the insertion array stays at the top, which makes the four arrays
  // siblings.
  for (int32 i = 1; i <= 4; ++i) tree.AddCB_LLArray(i, 0);
  tree.Rewind();
  int32 id = 0;
  // Id 0 does not filter here: the walk delivers arrays 1 and 3, and the id found comes back
  // through the second argument.
  ASSERT_NE(nullptr, tree.GetNextCB_LLArray(0, &id));
  EXPECT_EQ(1, id);
  // The cursor now stands on item 2: deleting it moves the cursor on.
  EXPECT_EQ(1, tree.DeleteCB_LLArray(tree.GetCB_LLArray(2)));
  ASSERT_NE(nullptr, tree.GetNextCB_LLArray(0, &id));
  EXPECT_EQ(3, id);
  // After array 3 was delivered the cursor stands on item 4. Deleting that last item leaves
  // nothing to move on to, so the walk ends with null.
  EXPECT_EQ(1, tree.DeleteItem(4));
  EXPECT_EQ(nullptr, tree.GetNextCB_LLArray(0, &id));
}

// A dialog's candidates are trees of 10^5 items made and freed in one run: their memory must
// leave the process at the trim after them, also when their items were freed on another thread
// and another tree lives on beside them; until then a new tree takes the freed memory again.
TEST(ItemTreeModel, AFreedLargeTreeGivesItsMemoryBackAtTheTrim) {
  // Each round adds an array holding a wide and a narrow text, so a full run makes 300,000 items.
  // When an add fails the loop stops early, and the count check on the first tree shows it.
  auto makeLarge = [] {
    auto* large = new CB_LLArray;
    for (int32 i = 0; i < 100000; ++i) {
      CB_LLArray* entry = large->AddCB_LLArray(1000, 0);
      if (!entry) break;
      entry->AddCWStringItem(1001, L"C:\\Bilder\\Katalog\\Bild.tif");
      entry->AddCString(1103, "");
    }
    return large;
  };
  // Free slots left by earlier tests would be reused by the large tree and make its growth look
  // too small, so they are given back before the baseline is taken.
  CB_SlotPool::Trim();
  CB_LLArray survivor;
  survivor.AddCWStringItem(1, L"kept");
  const double before = TestResidentBytes();
  CB_LLArray* large = makeLarge();
  EXPECT_EQ(100000, Count(*large));
  const double grown = TestResidentBytes() - before;
  // 40e6 bytes over 100,000 entries means more than 400 bytes for each entry with its two texts.
  // The bound also makes sure that the later comparisons with grown measure something substantial.
  EXPECT_GT(grown, 40e6) << "a wide-string item, a narrow one and their array";
  delete large;
  large = makeLarge();
  EXPECT_LT(TestResidentBytes() - before, grown * 1.1) << "the second tree takes the first one's memory";
  // The lambda captures nothing, which lets it convert to a plain thread function; the tree
  // travels through the thread parameter and is owned by the thread from here on.
  HANDLE freer = CreateThread(nullptr, 0, [](void* tree) -> DWORD {
    delete static_cast<CB_LLArray*>(tree);
    return 0;
  }, large, 0, nullptr);
  ASSERT_NE(nullptr, freer);
  // The delete has to be finished before the trim, since slots still in use could not be given
  // back.
  WaitForSingleObject(freer, INFINITE);
  CloseHandle(freer);
  CB_SlotPool::Trim();
  // A tenth of the growth is allowed to remain, which leaves room for the slots of survivor and
  // for noise in the measurement.
  EXPECT_LT(TestResidentBytes() - before, grown / 10);
  EXPECT_STREQ(L"kept", survivor.GetCWStringText(1));
  survivor.AddCWStringItem(2, L"again");
  EXPECT_EQ(2, Count(survivor));
}

TEST(ItemTreeModel, CopiesAreDeep) {
  CB_LLArray tree;
  MakeDialogDescription(tree);
  CB_LLArray copy(tree);
  // A constructor has no result, so a failed copy shows in this flag.
  ASSERT_EQ(0, copy.mConstructFailed);
  EXPECT_EQ(StreamBytes(tree), StreamBytes(copy));
  // Changes a nested value in the original only. A copy that shared sub-array 20 would now read 1
  // instead of 640.
  tree.GetCB_LLArray(20)->SetInt32(7, 1);
  EXPECT_EQ(640, copy.GetCB_LLArray(20)->GetValue<int32>(7, 0));

  // Without an owner the whole tree comes back wrapped in a loose item with id -1, which the
  // caller must delete.
  CB_LLArrayItem* asItem = tree.CloneAsItem(nullptr);
  ASSERT_NE(nullptr, asItem);
  EXPECT_EQ(-1, asItem->GetID());
  EXPECT_EQ(nullptr, asItem->GetOwner());
  delete asItem;

  // FindItem hands out the tree's own item, which must not be deleted here; the clones made from
  // it belong to the caller.
  CB_LLArrayItem* node = tree.FindItem(30);
  CB_LLArrayItem* clone = CB_LLArray::CloneItem(node);
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(30, clone->GetID());
  CB_LLArray* cloneSub = static_cast<CB_LLArray*>(clone->GetValue()->GetData());
  EXPECT_NE(tree.GetCB_LLArray(30), cloneSub);
  EXPECT_STREQ("kList", cloneSub->GetCStringText(2));
  delete clone;

  // The array variant also keeps the id, but it answers null for item 1 below.
  CB_LLArrayItem* arrayClone = CB_LLArray::CloneArrayItem(node);
  ASSERT_NE(nullptr, arrayClone);
  EXPECT_EQ(30, arrayClone->GetID());
  delete arrayClone;

  EXPECT_EQ(nullptr, CB_LLArray::CloneItem(tree.FindItem(41))) << "rectangles are not cloned";
  EXPECT_EQ(nullptr, CB_LLArray::CloneItem(nullptr));
  EXPECT_EQ(nullptr, CB_LLArray::CloneArrayItem(tree.FindItem(1)));
}

TEST(ItemTreeModel, ByteBlocksAndRectangles) {
  CB_LLArray tree;
  COS_DisposeHandle empty;
  // An empty block is a value of its own: storing and fetching it both answer 1, whereas the
  // missing id 3 further down answers 0.
  EXPECT_EQ(1, tree.SetStreamHandle(1, empty));
  COS_DisposeHandle out;
  EXPECT_EQ(1, tree.GetStreamHandle(1, out));
  COS_DisposeHandle bytes("abc", 3);
  COS_Handle* inside = tree.AddStreamHandle(2, bytes);
  ASSERT_NE(nullptr, inside);
  EXPECT_EQ(1, tree.GetStreamHandle(2, out));
  ASSERT_EQ(3, out.GetSize());
  EXPECT_EQ(0, memcmp(out.GetData(), "abc", 3));
  // The block handed out is the item's: what the caller puts into it is stored.
  ASSERT_EQ(1, inside->SetFromBytes("wxyz", 4, 0));
  EXPECT_EQ(1, tree.GetStreamHandle(2, out));
  ASSERT_EQ(4, out.GetSize());
  EXPECT_EQ(0, memcmp(out.GetData(), "wxyz", 4));
  // Copied after the block was changed through inside, so the copy must hold the four new bytes
  // and not the three first stored.
  CB_LLArray copy(tree);
  EXPECT_EQ(1, copy.GetStreamHandle(2, out));
  EXPECT_EQ(4, out.GetSize());
  EXPECT_EQ(0, tree.GetStreamHandle(3, out));

  EXPECT_EQ(1, tree.SetRect(5, 1, 2, 3, 4));
  int32 t = 0, l = 0, b = 0, r = 0;
  // The outputs come in the order top, left, bottom, right, the same order in which SetRect takes
  // them.
  EXPECT_EQ(1, tree.GetRect(5, t, l, b, r));
  EXPECT_EQ(1, t);
  EXPECT_EQ(2, l);
  EXPECT_EQ(3, b);
  EXPECT_EQ(4, r);
  // Id 2 exists but holds bytes, and a wrong type fails like a missing item.
  EXPECT_EQ(0, tree.GetRect(2, t, l, b, r));
}

// ---- binary form -----------------------------------------------------------------------------

TEST(ItemTreeBinary, WorkedExampleAndEmptyTreeOnDisk) {
  TestTempDir dir;
  CB_LLArray tree;
  tree.AddInt32(7, 5);
  std::string path = dir.File("one.bin");
  ASSERT_EQ(0, tree.WriteToFile(path.c_str(), 0));
  // Read as big-endian words: the header 1 and 2, then type 3, value 5 and id 7, and last the end
  // marker 0x3E9, which is 1001. The id stands behind the value, which decides what is lost when a
  // file is cut.
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 3, 0xE9}),
            TestReadFile(path));

  CB_LLArray empty;
  std::string emptyPath = dir.File("empty.bin");
  ASSERT_EQ(0, empty.WriteToFile(emptyPath.c_str(), 0));
  // Even a tree without items is written with header and end marker, 12 bytes in all.
  EXPECT_EQ(Be().Header().End().Get(), TestReadFile(emptyPath));
  CB_LLArray back;
  EXPECT_EQ(0, back.ReadFromFile(emptyPath.c_str()));
  EXPECT_EQ(0, Count(back));
}

// Every type code, pinned byte by byte in both directions.
TEST(ItemTreeBinary, LayoutOfEveryType) {
  // An item is its type word, its payload and its id. Type 500 closes its nested items with an end
  // marker and then adds a name and a resource type before the id. The same two bytes 0xFFFE read
  // as -2 under type 1 and as 65534 under type 2. Wide text is stored as UTF-8 with its closing
  // zero counted, so one letter of two bytes has length 3.
  Bytes fixture = Be()
                      .Header()
                      .U32(1).U16(0xFFFE).I32(11)                     // int16 -2
                      .U32(2).U16(0xFFFE).I32(12)                     // uint16 65534
                      .U32(3).I32(-3).I32(13)
                      .U32(4).U32(0xFFFFFFF0u).I32(14)
                      .U32(5).Text("abc").I32(15)
                      .U32(7).Raw({0, 0, 0, 3, 0xC3, 0xA4, 0}).I32(16)  // CWString "ä"
                      .U32(500).U32(3).I32(9).I32(1).End().Text("XDLG").I32(0x58444C47).I32(17)
                      .U32(1000).U32(5).Text("in").I32(1).End().I32(18)
                      .U32(1500).U32(2).Raw({0xAB, 0xCD}).I32(19)
                      .U32(1501).I32(1).I32(-2).I32(3).I32(-4).I32(20)
                      .U32(1502).I32(5).I32(-6).I32(7).I32(-8).I32(21)
                      .End();
  CB_LLArray tree;
  ASSERT_EQ(1, ReadBytes(tree, fixture));
  CString text;
  // The type column repeats the type word from the fixture, and text is what GetAsText makes of
  // the value. Item 16 is stored as the two bytes C3 A4 and comes out as the single byte E4.
  struct Case {
    int32 id;
    int32 type;
    const char* text;
  } cases[] = {{11, 1, "-2"}, {12, 2, "65534"}, {13, 3, "-3"}, {14, 4, "4294967280"},
               {15, 5, "abc"}, {16, 7, "\xE4"}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, tree.FindItem(c.id)) << c.id;
    EXPECT_EQ(c.type, tree.FindItem(c.id)->GetType());
    EXPECT_EQ(1, tree.GetAsText(c.id, text));
    EXPECT_STREQ(c.text, text.Get()) << c.id;
  }
  // GetData is untyped, so this cast is right only because the fixture gives id 17 the type 500.
  // The same holds for id 21 with type 1502 below.
  CB_LLResArray* res = static_cast<CB_LLResArray*>(tree.FindItem(17)->GetValue()->GetData());
  EXPECT_STREQ("XDLG", res->GetName().Get());
  EXPECT_EQ(0x58444C47, res->GetResType());
  EXPECT_EQ(9, res->GetValue<int32>(1, 0));
  EXPECT_STREQ("in", tree.GetCB_LLArray(18)->GetCStringText(1));
  xrectfix* fix = static_cast<xrectfix*>(tree.FindItem(21)->GetValue()->GetData());
  // Type 1502 stores 32-bit integers in the file but holds doubles in memory.
  EXPECT_EQ(-8.0, fix->right);

  EXPECT_EQ(fixture, StreamBytes(tree)) << "writing gives the same bytes back";
}

TEST(ItemTreeBinary, RectangleOfDoublesIsWrittenTruncatedTowardZero) {
  CB_LLArray tree;
  ASSERT_EQ(1, ReadBytes(tree, Be().Header().U32(1502).I32(0).I32(0).I32(0).I32(0).I32(1).End()));
  // The item is read as zeros and then overwritten in place, which puts fractions into it that the
  // file form cannot express.
  xrectfix* fix = static_cast<xrectfix*>(tree.FindItem(1)->GetValue()->GetData());
  *fix = xrectfix{1.9, -1.9, 1e12, -0.5};
  // 1.9 becomes 1, -1.9 becomes -1 and -0.5 becomes 0. 1e12 does not fit 32 bits and is held at
  // INT32_MAX.
  EXPECT_EQ(Be().Header().U32(1502).I32(1).I32(-1).I32(INT32_MAX).I32(0).I32(1).End().Get(),
            StreamBytes(tree));
}

TEST(ItemTreeBinary, MacWrittenTextsGetTheirLettersRemapped) {
  Bytes macLetters{0x8A, 0x80, 0x9A, 0x85, 0x9F, 0x86, 0xA7, 0x41};
  std::string letters(macLetters.begin(), macLetters.end());
  for (uint32 mode : {1u, 2u}) {
    CB_LLArray tree;
    // The same letters are placed in a plain text and in the name of a type 500 array, because the
    // name is read after the end marker, apart from the ordinary text items.
    ASSERT_EQ(1, ReadBytes(tree, Be()
                                     .Header(mode)
                                     .U32(5).Text(letters).I32(1)
                                     .U32(500).End().Text(letters).I32(0).I32(2)
                                     .U32(7).Text("\xC3\xA4").I32(3)
                                     .End()));
    // Mode 1 swaps the first seven letters, for example 8A for E4, and leaves the ASCII byte 41
    // alone. Mode 2 must deliver the bytes unchanged.
    std::string expected = mode == 1 ? "\xE4\xC4\xF6\xD6\xFC\xDC\xDF\x41" : letters;
    EXPECT_EQ(expected, tree.GetCStringText(1)) << "mode " << mode;
    CB_LLResArray* res = static_cast<CB_LLResArray*>(tree.FindItem(2)->GetValue()->GetData());
    EXPECT_EQ(expected, res->GetName().Get()) << "mode " << mode;
    EXPECT_EQ(L'\u00e4', tree.GetCWStringText(3)[0]) << "wide texts are never remapped";
  }
}

TEST(ItemTreeBinary, ScrambledFileKeepsItsHeaderPlain) {
  TestTempDir dir;
  CB_LLArray small;
  small.AddInt32(7, 5);
  std::string smallPath = dir.File("small.prf");
  ASSERT_EQ(0, small.WriteToFile(smallPath.c_str(), 1));
  // The second header word is 6, the usual 2 plus 4 for scrambling. Behind the header each byte is
  // replaced by 256 minus itself and zero stays zero: 03 becomes FD, 05 becomes FB and E9 becomes
  // 17.
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0xFD, 0, 0, 0, 0xFB, 0, 0, 0, 0xF9, 0, 0, 0xFD,
                   0x17}),
            TestReadFile(smallPath));

  CB_LLArray tree;
  MakeDialogDescription(tree);
  std::string path = dir.File("prefs.prf");
  ASSERT_EQ(0, tree.WriteToFile(path.c_str(), 1));
  Bytes stored = TestReadFile(path);
  Bytes plain = StreamBytes(tree);
  ASSERT_EQ(plain.size(), stored.size());
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 6}), Bytes(stored.begin(), stored.begin() + 8));
  Bytes body(stored.begin() + 8, stored.end());
  // Scrambling twice gives the original bytes back, so the same call serves to undo it.
  CStream::Scramble(body.data(), static_cast<int32>(body.size()));
  EXPECT_EQ(Bytes(plain.begin() + 8, plain.end()), body);

  CB_LLArray back;
  // No flag is passed for reading: the plain header tells the reader that the body is scrambled.
  ASSERT_EQ(0, back.ReadFromFile(path.c_str()));
  EXPECT_EQ(plain, StreamBytes(back));
}

TEST(ItemTreeBinary, ReadingAppendsBehindExistingItems) {
  CB_LLArray tree;
  tree.AddInt32(1, 1);
  ASSERT_EQ(1, ReadBytes(tree, Be().Header().U32(3).I32(2).I32(2).End()));
  EXPECT_EQ(2, Count(tree));
  // Item 1 is still in front, so a caller who wants only the file's contents has to read into an
  // empty tree.
  EXPECT_EQ(1, static_cast<CB_LLArrayItem*>(tree.GetFirst())->GetID());
}

TEST(ItemTreeBinary, FileResults) {
  TestTempDir dir;
  Bytes good = Be().Header().U32(3).I32(4).I32(1).End();
  // One damaged or odd file with the expected result and the number of top-level items that
  // remain. 0 is a good read, -39 means damage found behind a valid header, with the items
  // completed before it kept, and 29016 means the header was not accepted and nothing was read.
  struct Case {
    const char* name;
    Bytes bytes;
    int16 expected;
    int32 items;
  } cases[] = {
      {"header only", Be().Header(), 0, 0},
      {"no end marker at the top", Be().Header().U32(3).I32(4).I32(1), 0, 1},
      {"type 6", Be().Header().U32(3).I32(4).I32(1).U32(6).I32(0).I32(2).End(), -39, 1},
      {"type 1002", Be().Header().U32(1002).End(), -39, 0},
      // A cut used to drop the whole half-read top-level item with every complete item in it.
      {"sub-array without end marker", Be().Header().U32(1000).U32(3).I32(4).I32(1), -39, 1},
      {"nested, cut inside the inner id", Be().Header().U32(3).I32(1).I32(1).U32(1000).U32(1000)
                                              .U32(3).I32(4).I32(1).End().Raw({0}), -39, 2},
      {"sub-array cut before any item", Be().Header().U32(1000).U32(3).I32(4), -39, 0},
      {"id cut off", Be().Header().U32(3).I32(4).Raw({0, 0}), -39, 0},
      {"text longer than the file", Be().Header().U32(5).U32(0x7FFFFFF0).Raw({'a'}), -39, 0},
      {"bad format word", Be().U32(2).U32(2).U32(3).I32(4).I32(1).End(), 29016, 0},
      {"Mac and Windows bits", Be().Header(3).U32(3).I32(4).I32(1).End(), 29016, 0},
      {"empty file", Bytes(), 29016, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("case.bin");
    ASSERT_TRUE(TestWriteFile(path, c.bytes));
    // A new tree for each case, since reading appends and would carry items over into the next
    // count.
    CB_LLArray tree;
    EXPECT_EQ(c.expected, tree.ReadFromFile(path.c_str())) << c.name;
    EXPECT_EQ(c.items, Count(tree)) << c.name;
  }
  CB_LLArray tree;
  // A missing file gives the same code as an empty one, so the code alone does not tell them
  // apart.
  EXPECT_EQ(29016, tree.ReadFromFile(dir.File("missing.bin").c_str()));
}

TEST(ItemTreeBinary, NestingBeyondTheLimitIsRefusedWithoutCrashing) {
  Be deep;
  deep.Header();
  // Opens array after array without closing one. None of them holds a complete item, so nothing is
  // kept.
  for (int i = 0; i < 100000; ++i) deep.U32(1000);
  CB_LLArray tree;
  EXPECT_EQ(0, ReadBytes(tree, deep));
  EXPECT_EQ(0, Count(tree));

  // 100 levels, each closed: its end marker, then its id.
  Be closed;
  closed.Header();
  for (int i = 0; i < 100; ++i) closed.U32(1000);
  // The innermost array closes first and gets id 0, the outermost gets 99. Only the outermost lies
  // at the top, hence the count of 1.
  for (int i = 0; i < 100; ++i) closed.End().I32(i);
  CB_LLArray nested;
  EXPECT_EQ(1, ReadBytes(nested, closed));
  EXPECT_EQ(1, Count(nested));
}

// The cut of a preference-like file by a few bytes keeps every complete item, nested ones too,
// and still answers the damage code.
TEST(ItemTreeBinary, ACutFileKeepsEveryCompleteItem) {
  CB_LLArray tree;
  tree.AddInt32(1, 11);
  // Both array calls enter what they add: item 3 and array 4 land in array 2, items 5 and 6 in
  // array 4.
  tree.AddCB_LLArray(2, 1);
  tree.AddCString(3, "kept");
  tree.AddCB_LLArray(4, 1);
  tree.AddInt32(5, 55);
  tree.AddInt32(6, 66);
  Bytes bytes = StreamBytes(tree);
  TestTempDir dir;
  std::string path = dir.File("cut.prf");
  // The file ends with the id of array 2 and the top end marker, four bytes each. Cutting five
  // bytes removes the marker and the last byte of that id, so the array is complete except for its
  // id and is kept under id 0.
  ASSERT_TRUE(TestWriteFile(path, Bytes(bytes.begin(), bytes.end() - 5)));
  CB_LLArray back;
  EXPECT_EQ(-39, back.ReadFromFile(path.c_str()));
  ASSERT_EQ(2, Count(back));
  EXPECT_EQ(11, back.GetValue<int32>(1, 0));
  CB_LLArray* cutOuter = back.GetCB_LLArray(0);  // the outer id was cut
  ASSERT_NE(nullptr, cutOuter);
  EXPECT_STREQ("kept", cutOuter->GetCStringText(3));
  CB_LLArray* inner = cutOuter->GetCB_LLArray(4);
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(55, inner->GetValue<int32>(5, 0));
  EXPECT_EQ(66, inner->GetValue<int32>(6, 0));
}

// Adding past the depth the reader takes used to succeed, so the written tree could not be read.
TEST(ItemTreeModel, OneDepthLimitForAddingWritingAndReading) {
  CB_LLArray tree;
  CB_LLArray* at = &tree;
  // Starts at 2 because the tree itself is level 1; after the loop at is the deepest array
  // allowed.
  for (int32 level = 2; level <= CB_LLArray::kMaxDepth; ++level) {
    at = at->AddCB_LLArray(level, 0);
    ASSERT_NE(nullptr, at) << level;
  }
  EXPECT_EQ(CB_LLArray::kMaxDepth, at->GetDepth());
  EXPECT_EQ(nullptr, at->AddCB_LLArray(1, 0));
  EXPECT_EQ(29007, ZFK_GetLastError());
  // Makes the deepest array the insertion array of tree, so the limit must be checked where the
  // item lands and not where the call is made.
  tree.EnterArray(at);
  EXPECT_EQ(nullptr, tree.AddCB_LLArray(1, 1)) << "through the insertion array too";
  Bytes bytes = StreamBytes(tree);
  CB_LLArray back;
  // A tree that uses the full depth must still be readable, or the limits for adding and reading
  // would differ.
  ASSERT_EQ(1, ReadBytes(back, bytes));
  EXPECT_EQ(bytes, StreamBytes(back));
}

// Trees nested 15,000 levels (linked up by hand) used to overflow the stack when destroyed or
// written.
TEST(ItemTreeModel, FarDeeperTreesAreRefusedByTheWriterAndDestroyedWithoutRecursion) {
  CB_LLArray* tree = new CB_LLArray;
  CB_LLArray* at = tree;
  for (int level = 0; level < 15000; ++level) {
    // An item made by hand and appended does not pass the depth check of AddCB_LLArray, which is
    // how the tree gets past the limit.
    CB_LLArrayItem* item = CB_LLArrayItem::New(kLLType_Array);
    ASSERT_NE(nullptr, item);
    item->AppendTo(at);
    at->AddInt32(level, level);
    at = static_cast<CB_LLArray*>(item->GetValue()->GetData());
  }
  EXPECT_EQ(CB_LLArray::kMaxDepth + 1, at->GetDepth()) << "the walk up is bounded";
  CStreamHandle stream;
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  EXPECT_EQ(0, tree->WriteItems(stream));
  // Deletes all 15,000 levels at once. Running out of stack here would end the whole test process
  // and not just fail one expectation.
  delete tree;
}

TEST(ItemTreeBinary, ConstructionFromAPath) {
  TestTempDir dir;
  CB_LLArray tree;
  MakeDialogDescription(tree);
  std::string path = dir.File("dialog.xdlg");
  ASSERT_EQ(0, tree.WriteToFile(path.c_str(), 0));
  CString good(path.c_str());
  CB_LLArray fromFile(good);
  EXPECT_EQ(0, fromFile.mConstructFailed);
  EXPECT_EQ(StreamBytes(tree), StreamBytes(fromFile));

  CString missing(dir.File("none.xdlg").c_str());
  // A missing file gives an empty tree without the failure flag, while the damaged file below sets
  // it.
  CB_LLArray none(missing);
  EXPECT_EQ(0, none.mConstructFailed);
  EXPECT_EQ(0, Count(none));

  ASSERT_TRUE(TestWriteFile(path, Be().Header().U32(6).End()));
  CB_LLArray broken(good);
  EXPECT_EQ(1, broken.mConstructFailed);
}

// A file that replaces an existing one appears only once completely written.
TEST(ItemTreeBinary, FailedWriteLeavesTheOldFile) {
  TestTempDir dir;
  std::string path = dir.File("prefs.prf");
  CB_LLArray old;
  old.AddInt32(1, 1);
  ASSERT_EQ(0, old.WriteToFile(path.c_str(), 1));
  Bytes before = TestReadFile(path);

  // The temporary file beside the target cannot be made: a folder has its name.
  ASSERT_TRUE(CreateDirectoryA((path + "~").c_str(), nullptr));
  CB_LLArray tree;
  MakeDialogDescription(tree);
  // -47 comes from the temporary file that could not be opened; the target has not been touched by
  // then.
  EXPECT_EQ(-47, tree.WriteToFile(path.c_str(), 1));
  EXPECT_EQ(before, TestReadFile(path));
  // Frees the name again, so that the same write can now go through.
  RemoveDirectoryA((path + "~").c_str());

  EXPECT_EQ(0, tree.WriteToFile(path.c_str(), 1));
  EXPECT_FALSE(TestFileExists(path + "~"));
  CB_LLArray back;
  EXPECT_EQ(0, back.ReadFromFile(path.c_str()));
  EXPECT_EQ(StreamBytes(tree), StreamBytes(back));
}
