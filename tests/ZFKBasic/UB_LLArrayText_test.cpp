/*
 * Pins down the two text forms of an item tree, its XML form and its line-by-line dump, by
 * comparing exact strings, item counts and stream bytes. Trees come from the Add calls, from XML
 * literals or from hand-built stream bytes, and small helpers carry them to text and back. Reading
 * a complete XML string replaces the tree's contents on success, while the static element readers
 * add to whichever array is currently open. The element tests share a fixture that owns the parsed
 * document, so a node is usable until the next load or the end of the test.
 */
#include "TreeBytes.h"
#include "TestFiles.h"
#include "UB_LLArray.h"
#include "UFile.h"

#include <gtest/gtest.h>
#include <mxml.h>

#include <string>

namespace {
// Ends in CR, whereas the tree text after it ends in LF. Whole strings are compared, so both line
// ends are part of the expected output.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r";

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; after a
// failed write the caller still compares whatever the string holds.
std::string Xml(CB_LLArray& tree) {
  CString out;
  EXPECT_EQ(0, tree.ToXMLString(out));
  return out.Get();
}

int16 FromXml(CB_LLArray& tree, const std::string& text) {
  CString in(text.c_str());
  return tree.FromXMLString(in);
}

// The dump of a tree as text, through a real file.
std::string DumpText(CB_LLArray& tree) {
  TestTempDir dir;
  std::string path = dir.File("dump.txt");
  {
    // The inner scope closes the file, with the answer checked, before it is read back, so the
    // bytes compared are the complete dump.
    CFile file(path.c_str());
    EXPECT_EQ(0, file.OpenReplace());
    tree.Dump(&file);
    EXPECT_EQ(0, file.Close());
  }
  Bytes bytes = TestReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

// ---- XML form --------------------------------------------------------------------------------

TEST(ItemTreeXml, WritesNumbersTextsAndArraysOnly) {
  CB_LLArray empty;
  EXPECT_EQ(kDecl + "<KVRoot />\n", Xml(empty));

  CB_LLArray tree;
  tree.AddInt32(5, -3);
  // The single byte E4 must come out as the UTF-8 pair C3 A4, and the four markup characters as
  // entities.
  tree.AddCString(6, "\xE4 <&\">");
  tree.AddCB_LLArray(7, 1);
  tree.AddInt32(1, 2);
  tree.LeaveArray();
  // The wide text and the rectangle leave no trace in the XML, yet the writer still answers 0.
  tree.AddCWStringItem(8, L"left out");
  tree.AddRect(9, 1, 2, 3, 4);
  EXPECT_EQ(kDecl + "<KVRoot><Item ID=\"5\" Type=\"int32\" Value=\"-3\" />"
                    "<Item ID=\"6\" Type=\"CString\" Value=\"\xC3\xA4 &lt;&amp;&quot;&gt;\" />"
                    "<Item ID=\"7\" Type=\"Array\"><Item ID=\"1\" Type=\"int32\" Value=\"2\" />"
                    "</Item></KVRoot>\n",
            Xml(tree));
}

TEST(ItemTreeXml, RoundTripKeepsTheNumbersTextsAndNesting) {
  CB_LLArray tree;
  MakeDialogDescription(tree);
  tree.DeleteItem(40);  // the types the XML form carries only
  tree.DeleteItem(41);
  tree.DeleteItem(42);
  tree.AddCString(43, "\xE4\xF6\xFC\xDF \t<tag> & \"q\"");
  std::string xml = Xml(tree);
  CB_LLArray back;
  ASSERT_EQ(0, FromXml(back, xml));
  // Equal stream bytes cover types, ids, values, order and nesting in one comparison.
  EXPECT_EQ(StreamBytes(tree), StreamBytes(back));
}

TEST(ItemTreeXml, ReadingFindsKVRootAnywhereAndSkipsUnknownTypes) {
  CB_LLArray tree;
  ASSERT_EQ(0, FromXml(tree, "<outer><inner><KVRoot>"
                             "<Row ID=\"3\" Type=\"int32\" Value=\"12\"/>"
                             "<Item ID=\"4\" Type=\"uint32\" Value=\"1\"/>"
                             "<Item ID=\"5\" Type=\"CString\" Value=\"\xC3\xA4\"/>"
                             "<Item ID=\"x\" Type=\"int32\" Value=\"7z\"/>"
                             "</KVRoot></inner></outer>"));
  // Four elements give three items: the Type attribute decides, so Row is read like Item, and the
  // uint32 element is passed over without an error.
  EXPECT_EQ(3, tree.Count());
  EXPECT_EQ(12, tree.GetValue<int32>(3, 0));
  EXPECT_EQ(nullptr, tree.FindItem(4));
  EXPECT_STREQ("\xE4", tree.GetCStringText(5));
  EXPECT_EQ(7, tree.GetValue<int32>(0, 0)) << "ids and values read like atol";
}

// A failed read used to empty the tree before parsing, so a text the reader refused lost the
// whole tree; ids and values beyond 32 bits used to wrap; bytes FF FE inside a text switched
// Mini-XML to two-byte units that it read past the end of the text.
TEST(ItemTreeXml, OnlyAWholeReadReplacesTheTree) {
  // The limits are tested from both sides: 2147483647 is taken and 2147483648 refused. The nested
  // ID 4294967297 would wrap to 1 in 32 bits, so it shows that the range check also reaches inside
  // sub-arrays. An empty text counts as a successful read and empties the tree.
  struct Case {
    const char* text;
    int16 expected;
    int32 items;  // afterwards; the tree held one
  } cases[] = {
      {"", 0, 0},
      {"<KVRoot/>", 0, 0},
      {"<KVRoot><Item ID=\"-2147483648\" Type=\"int32\" Value=\"2147483647\"/></KVRoot>", 0, 1},
      {"<other/>", -1, 1},
      {"<KVRoot><Item", -1, 1},
      {"<KVRoot><Item ID=\"1\" Type=\"int32\" Value=\"2\"/><Item", -1, 1},
      {"<KVRoot><Item ID=\"99999999999\" Type=\"int32\" Value=\"1\"/></KVRoot>", -1, 1},
      {"<KVRoot><Item ID=\"1\" Type=\"int32\" Value=\"2147483648\"/></KVRoot>", -1, 1},
      {"<KVRoot><Item ID=\"1\" Type=\"Array\"><Item ID=\"4294967297\" Type=\"CString\"/></Item></KVRoot>", -1, 1},
      {"<KVRoot><Item ID=\"1\" Type=\"CString\" Value=\"a\xFF\xFE\"/></KVRoot>", -1, 1},
      {"\xFE\xFF<KVRoot/>", -1, 1},
  };
  for (const Case& c : cases) {
    CB_LLArray tree;
    tree.AddInt32(77, 7);
    EXPECT_EQ(c.expected, FromXml(tree, c.text)) << c.text;
    EXPECT_EQ(c.items, tree.Count()) << c.text;
    // A count of 1 fits both an untouched tree and the one item read by the third case, so a
    // refused read must also show item 77 still holding 7.
    if (c.expected) {
      EXPECT_EQ(7, tree.GetValue<int32>(77, 0)) << c.text;
    }
  }
}

// Texts holding control characters used to be written raw, and the reader refused the result.
TEST(ItemTreeXml, ControlCharactersComeBackAsWritten) {
  std::string text = "start";
  // Starts at 1 because a zero byte would end the C string handed to AddCString.
  for (char c = 1; c < 0x20; ++c) text += c;
  text += "\xE4\xEE end";
  CB_LLArray tree;
  tree.AddCString(1, text.c_str());
  tree.AddCB_LLArray(2, 1);
  tree.AddCString(3, "\x01");
  std::string xml = Xml(tree);
  // The cast matters where char is signed: a UTF-8 byte such as C3 would be negative and wrongly
  // count as below 0x20.
  for (char c : xml.substr(kDecl.size()))
    EXPECT_TRUE(c == '\t' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  CB_LLArray back;
  ASSERT_EQ(0, FromXml(back, xml));
  EXPECT_EQ(text, back.GetCStringText(1));
  EXPECT_STREQ("\x01", back.GetCB_LLArray(2)->GetCStringText(3));
}

TEST(ItemTreeXml, DeepNestingIsRefused) {
  // Opening and closing tags match, so the refusal comes from the depth and not from broken
  // syntax.
  std::string xml = "<KVRoot>";
  for (int i = 0; i < 1000; ++i) xml += "<Item ID=\"1\" Type=\"Array\">";
  for (int i = 0; i < 1000; ++i) xml += "</Item>";
  xml += "</KVRoot>";
  CB_LLArray tree;
  EXPECT_EQ(-1, FromXml(tree, xml));
}

// The element reader on a loaded node: what a caller holding its own XML document hands in.
class ItemTreeXmlElement : public ::testing::Test {
protected:
  void TearDown() override { mxmlDelete(mDocument); }
  // The first element of the text, loaded below a document node.
  mxml_node_t* Load(const char* fText) {
    // Frees the previous document with all its nodes, so a node from an earlier Load must not be
    // used after this. On the first call the pointer is null, which mxmlDelete accepts.
    mxmlDelete(mDocument);
    mDocument = mxmlNewElement(MXML_NO_PARENT, "document");
    EXPECT_NE(nullptr, mxmlLoadString(mDocument, fText, MXML_NO_CALLBACK)) << fText;
    // With no name given any element matches, and the search stays among the document's direct
    // children. Without a match the result is null.
    return mxmlFindElement(mDocument, mDocument, nullptr, nullptr, nullptr, MXML_DESCEND_FIRST);
  }
  mxml_node_t* mDocument = nullptr;
};

TEST_F(ItemTreeXmlElement, ReadsEveryElementChildWhateverItsNameIntoTheCurrentArray) {
  mxml_node_t* node = Load("<any>text<!-- note --><Row ID=\"1\" Type=\"int32\" Value=\"5\"/>more"
                           "<Item ID=\"2\" Type=\"CString\" Value=\"\xC3\xA4\"/>"
                           "<Item ID=\"3\" Type=\"Array\"><X ID=\"4\" Type=\"int32\" Value=\"6\"/></Item></any>");
  CB_LLArray tree;
  tree.AddInt32(8, 8);
  // No LeaveArray follows, so the new sub-array stays the current one and receives the three
  // items; the outer tree keeps just items 8 and 9.
  CB_LLArray* open = tree.AddCB_LLArray(9, 1);
  ASSERT_EQ(0, CB_LLArray::FromXMLElement(node, &tree));
  EXPECT_EQ(2, tree.Count()) << "the items went into the open sub-array";
  ASSERT_NE(nullptr, open);
  EXPECT_EQ(3, open->Count());
  EXPECT_EQ(5, open->GetValue<int32>(1, 0));
  EXPECT_STREQ("\xE4", open->GetCStringText(2));
  ASSERT_NE(nullptr, open->GetCB_LLArray(3));
  EXPECT_EQ(6, open->GetCB_LLArray(3)->GetValue<int32>(4, 0));
}

// A failing child ends the walk; the items read before it stay in the target.
TEST_F(ItemTreeXmlElement, OneItemPerElementAndAFailureEndsTheWalk) {
  // Type names are case-sensitive: "Int32" is skipped as unknown, with answer 0. In the overflow
  // case item 1 stays, the second element fails and item 3 is never reached, hence a count of 1.
  struct Case {
    const char* text;
    int16 expected;
    int32 items;
  } cases[] = {
      {"<n/>", 0, 0},
      {"<n>only text</n>", 0, 0},
      {"<n><Item ID=\"1\" Type=\"uint32\" Value=\"1\"/><Item ID=\"2\" Type=\"Int32\"/></n>", 0, 0},
      {"<n><Item Type=\"int32\"/><Item Type=\"CString\"/></n>", 0, 2},  // id 0, value 0 and ""
      {"<n><Item ID=\"1\" Type=\"int32\" Value=\"1\"/><Item ID=\"99999999999\" Type=\"int32\"/>"
       "<Item ID=\"3\" Type=\"int32\"/></n>",
       -1, 1},
      {"<n><Item ID=\"1\" Type=\"int32\" Value=\"-2147483649\"/></n>", -1, 0},
  };
  for (const Case& c : cases) {
    mxml_node_t* node = Load(c.text);
    ASSERT_NE(nullptr, node) << c.text;
    CB_LLArray tree;
    EXPECT_EQ(c.expected, CB_LLArray::FromXMLElement(node, &tree)) << c.text;
    EXPECT_EQ(c.items, tree.Count()) << c.text;
  }
}

// Here the element itself becomes an item: the tree gains array 7 holding text 1, where
// FromXMLElement would have added just the children.
TEST_F(ItemTreeXmlElement, ItemReaderTakesOneElementWithItsChildren) {
  mxml_node_t* element = Load("<Item ID=\"7\" Type=\"Array\"><Item ID=\"1\" Type=\"CString\" Value=\"x\"/></Item>");
  CB_LLArray tree;
  ASSERT_EQ(0, CB_LLArray::FromXMLItem(element, &tree));
  ASSERT_EQ(1, tree.Count());
  ASSERT_NE(nullptr, tree.GetCB_LLArray(7));
  EXPECT_STREQ("x", tree.GetCB_LLArray(7)->GetCStringText(1));
}

// ---- text dump -------------------------------------------------------------------------------

TEST(ItemTreeDump, OneLinePerItemWithEscapesAndIndentation) {
  CB_LLArray tree;
  // Each record is type, payload, then id, so an array's id follows its contents and end marker;
  // the resource array puts its name and type 77 before its id. The bytes FFFE appear twice to
  // show the sign: -2 as int16, 65534 as uint16. A complete read answers 1 here, unlike the XML
  // readers' 0.
  ASSERT_EQ(1, ReadBytes(tree, Be()
                                   .Header()
                                   .U32(1).U16(0xFFFE).I32(1)
                                   .U32(2).U16(0xFFFE).I32(2)
                                   .U32(3).I32(-3).I32(3)
                                   .U32(4).U32(4000000000u).I32(4)
                                   .U32(5).Text("a\tb\nc\rd").I32(5)
                                   .U32(7).Text("\xC3\xA4").I32(7)
                                   .U32(1500).U32(1).Raw({9}).I32(8)
                                   .U32(1501).I32(1).I32(2).I32(3).I32(4).I32(9)
                                   .U32(1502).I32(-1).I32(2).I32(-3).I32(4).I32(10)
                                   .U32(500).U32(1000).U32(3).I32(1).I32(1).End().I32(2)
                                   .End().Text("Res").I32(77).I32(11)
                                   .End()));
  // The id moves to the front of each line. Each nesting level adds four spaces, and ArrayEnd
  // lines up with the line that opened its array. Tab, LF and CR are written as backslash escapes,
  // which keeps an item on one line; the stream handle's contents are not printed.
  EXPECT_EQ("[1](int16)-2\r\n"
            "[2](uint16)65534\r\n"
            "[3](int32)-3\r\n"
            "[4](uint32)4000000000\r\n"
            "[5](CString)a\\tb\\nc\\rd\r\n"
            "[7](CWString)\xC3\xA4\r\n"
            "[8](CStreamHandle)\r\n"
            "[9](xrect32)Top: 1,Left 2,Bottom 3,Right 4\r\n"
            "[10](xrectfix)Top: -1,Left 2,Bottom -3,Right 4\r\n"
            "[11](CB_LLResArray) Type=77 Name=Res\r\n"
            "    [2](CB_LLArray)\r\n"
            "        [1](int32)1\r\n"
            "    ArrayEnd\r\n"
            "ArrayEnd\r\n",
            DumpText(tree));
}
