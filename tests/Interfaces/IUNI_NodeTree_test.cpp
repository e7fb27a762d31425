/*
 * Tests CUNI_NodeTree, mostly through its interface: slot order, numbers, texts, sub-arrays,
 * binary items, byte storage and XML. The tests that hold data build trees of their own, where a
 * null array argument means the root, a CB_LLArray pointer means that sub-array, and ids select
 * the items inside it. Calls that set, find or delete items answer 1 for done and 0 for absent or
 * refused, while storing, loading and XML answer 0 for success.
 */
#include "IUNI_Handle.h"
#include "IUNI_NodeTree.h"
#include "UUNI_NodeTree.h"
#include "IUNI_WString.h"
#include "SlotIndex.h"
#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UString.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Objects freed through Release, as callers of the factory do.
struct Releaser {
  void operator()(IUNI_Object* o) const { o->Release(); }
};
template <class T>
using Owned = std::unique_ptr<T, Releaser>;

std::vector<uint8> BytesOf(IUNI_Handle& h) {
  const uint8* p = static_cast<const uint8*>(h.GetData());
  return std::vector<uint8>(p, p + h.GetSize());
}
}  // namespace

TEST(NodeTree, SlotOrderIsTheContract) {
  typedef IUNI_NodeTree N;
  EXPECT_EQ(0, SlotIndex(&N::Release));
  // Release takes slot 0, so entry i must sit in slot i + 1: AddArray is 1 and SaveToHandle is 20.
  // Inserting or moving a virtual method among them shifts the numbers and fails here.
  long slots[] = {SlotIndex(&N::AddArray),    SlotIndex(&N::GetArray),
                  SlotIndex(&N::GetOrAddArray), SlotIndex(&N::GetLong),
                  SlotIndex(&N::SetLong),     SlotIndex(&N::SetWString),
                  SlotIndex(&N::GetWString),  SlotIndex(&N::GetString),
                  SlotIndex(&N::SetBinary),   SlotIndex(&N::GetBinary),
                  SlotIndex(&N::ResetCursor), SlotIndex(&N::NextArray),
                  SlotIndex(&N::HasItem),     SlotIndex(&N::Dump),
                  SlotIndex(&N::DeleteItem),  SlotIndex(&N::DeleteItems),
                  SlotIndex(&N::FromXML),     SlotIndex(&N::ToXML),
                  SlotIndex(&N::LoadFromHandle), SlotIndex(&N::SaveToHandle)};
  for (long i = 0; i < long(sizeof slots / sizeof slots[0]); ++i) EXPECT_EQ(i + 1, slots[i]);
}

TEST(NodeTree, NumbersTextsAndSubArrays) {
  Owned<IUNI_NodeTree> tree(new CUNI_NodeTree);
  EXPECT_EQ(0, tree->HasItem(nullptr, 5));
  EXPECT_EQ(1, tree->SetLong(nullptr, 5, 7));
  EXPECT_EQ(1, tree->HasItem(nullptr, 5));
  EXPECT_EQ(7, tree->GetLong(nullptr, 5, 0));

  CB_LLArray* sub = tree->AddArray(nullptr, 30);
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(sub, tree->GetArray(nullptr, 30));
  EXPECT_EQ(sub, tree->GetOrAddArray(nullptr, 30));
  EXPECT_EQ(1, tree->SetWString(sub, 1, L"Gr\u00fc\u00dfe"));
  EXPECT_EQ(0, tree->HasItem(nullptr, 1)) << "the sub-array got it";

  IUNI_WString wide;
  EXPECT_EQ(1, tree->GetWString(sub, 1, &wide));
  EXPECT_EQ(0, wcscmp(L"Gr\u00fc\u00dfe", wide.Get()));
  EXPECT_EQ(0, tree->GetWString(sub, 2, &wide));
  EXPECT_EQ(0, wide.GetLength()) << "emptied first";

  sub->AddCString(3, "text");
  CString narrow("old");
  EXPECT_EQ(1, tree->GetString(sub, 3, &narrow));
  EXPECT_STREQ("text", narrow.Get());
  // Item 1 holds wide text, so the narrow read answers 0, yet it still clears the old content.
  EXPECT_EQ(0, tree->GetString(sub, 1, &narrow));
  EXPECT_STREQ("", narrow.Get());

  tree->AddArray(nullptr, 31);
  // AddArray accepts a duplicate id, where GetOrAddArray above handed back the existing array.
  tree->AddArray(nullptr, 30);
  int32 id = 0, seen = 0;
  // Three arrays now stand in the root, with ids 30, 31 and 30; the walk filters by id and must
  // see two.
  tree->ResetCursor(nullptr);
  while (tree->NextArray(nullptr, 30, &id)) ++seen;
  EXPECT_EQ(2, seen);
  // DeleteItem removes just one of the two arrays, which leaves one for DeleteItems; a further
  // delete finds nothing and answers 0.
  EXPECT_EQ(1, tree->DeleteItem(nullptr, 30));
  EXPECT_EQ(1, tree->DeleteItems(nullptr, 30));
  EXPECT_EQ(nullptr, tree->GetArray(nullptr, 30));
  EXPECT_EQ(0, tree->DeleteItem(nullptr, 30));
}

TEST(NodeTree, BinaryItemsAndHandles) {
  Owned<IUNI_NodeTree> tree(new CUNI_NodeTree);
  Owned<IUNI_Handle> bytes(new IUNI_Handle);
  bytes->SetFromBytes("\x01\x02\x03", 3);
  EXPECT_EQ(1, tree->SetBinary(nullptr, 9, bytes.get()));
  // A null handle is refused and leaves the stored item alone, as the read below shows.
  EXPECT_EQ(0, tree->SetBinary(nullptr, 9, nullptr));
  Owned<IUNI_Handle> out(new IUNI_Handle);
  out->SetFromBytes("junk", 4);
  // The read replaces the four junk bytes instead of appending to them.
  EXPECT_EQ(1, tree->GetBinary(nullptr, 9, out.get()));
  EXPECT_EQ((std::vector<uint8>{1, 2, 3}), BytesOf(*out));
  EXPECT_EQ(0, tree->GetBinary(nullptr, 8, out.get()));
  EXPECT_EQ(0, out->GetSize());

  Owned<IUNI_NodeTree> empty(new CUNI_NodeTree);
  Owned<IUNI_Handle> stored(new IUNI_Handle);
  EXPECT_EQ(0, empty->SaveToHandle(nullptr, stored.get()));
  EXPECT_EQ((std::vector<uint8>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 3, 0xE9}), BytesOf(*stored));

  EXPECT_EQ(0, tree->SaveToHandle(nullptr, stored.get()));
  Owned<IUNI_NodeTree> loaded(new CUNI_NodeTree);
  EXPECT_EQ(0, loaded->LoadFromHandle(nullptr, stored.get()));
  EXPECT_EQ(1, loaded->HasItem(nullptr, 9));

  // Bytes that are no tree leave the tree as it was.
  Owned<IUNI_Handle> junk(new IUNI_Handle);
  // The length is passed because the literal contains zero bytes. Its first eight bytes match
  // those of the stored empty tree above and only the last four differ, so a look at the start
  // alone would not reject it.
  junk->SetFromBytes("\0\0\0\1\0\0\0\2\0\0\0\6", 12);
  EXPECT_EQ(-39, loaded->LoadFromHandle(nullptr, junk.get()));
  EXPECT_EQ(1, loaded->HasItem(nullptr, 9));
}

TEST(NodeTree, AttachedTreesStayTheCallers) {
  CB_LLArray mine;
  mine.AddInt32(1, 11);
  {
    Owned<CUNI_NodeTree> tree(new CUNI_NodeTree);
    tree->Attach(&mine);
    EXPECT_EQ(11, tree->GetLong(nullptr, 1, 0));
    tree->SetLong(nullptr, 2, 22);
  }
  // Read after the tree is released: the write of 22 went into the attached array itself, and the
  // tree must not free it, since it lives on the stack.
  EXPECT_EQ(22, mine.GetValue<int32>(2, 0));
}

TEST(NodeTree, XmlAndDump) {
  Owned<IUNI_NodeTree> tree(new CUNI_NodeTree);
  tree->SetWString(nullptr, 1, L"wide");
  CString xml("untouched");
  // The tree holds one wide text, yet the XML is a bare root: such an item is left out without an
  // error.
  EXPECT_EQ(0, tree->ToXML(nullptr, &xml));
  EXPECT_STREQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<KVRoot />\n", xml.Get());
  CString in("<KVRoot><Item ID=\"4\" Type=\"int32\" Value=\"8\"/></KVRoot>");
  EXPECT_EQ(0, tree->FromXML(nullptr, &in));
  EXPECT_EQ(8, tree->GetLong(nullptr, 4, 0));
  CString bad("<nothing/>");
  EXPECT_EQ(-1, tree->FromXML(nullptr, &bad));

  TestTempDir dir;
  std::string path = dir.File("dump.txt");
  EXPECT_EQ(1, tree->Dump(nullptr, path.c_str()));
  EXPECT_FALSE(TestFileExists(path));
}
