// Hidden links in this process, with the test module's hooks held by the plug-in's main object:
// link markers of tagged text made links whose text the module gives, link text replaced and
// read in tagged form, links written back as markers, links kept across an object library, and
// the repair of a story after an edit cut a link (the text pre-process bound by the test overlay).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CInHiddenLink.h"
#include "CInTextBox.h"
#include "HiddenTextSuite.h"
#include "HooksModuleSuite.h"
#include "InVerifyHiddenLinksCmd.h"
#include "IUNI_ModuleHooks.h"
#include "UString.h"
#include "sdk/HostRuntime.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"
#include "sdk/library/Library.h"
#include "sdk/select/Selection.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/TaggedText.h"
#include "sdk/text/Text.h"

namespace {

// Frame 30 shows story 80; frame 40 in the second document shows story 90.
const char kLinkDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="links" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 400 500"><text uid="31" story="80"/></frame>
  </spread></spreads>
  <stories><story uid="80"><p>abcdefgh</p></story></stories>
</layout-document>
)";

// A library holding a plain frame "Frame".
const char kLibrary[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-library format="1" name="Parts" next-id="2">
  <asset id="1" name="Frame"><scrap origin="0 0"><frame uid="5" layer="7" bounds="0 0 30 30"/></scrap></asset>
</layout-library>
)";

class HiddenLinks : public HiddenTextSuite<HiddenLinks, HooksModuleSuite<HiddenLinks>> {
public:
  static constexpr const char* kName = "HiddenLinks";
  // The overlay binds the text pre-process to a class of its own.
  static constexpr const char* kBindings = R"(<bindings>
  <class id="0xA7156"><bind iid="0x12D" impl="0xA713B"/></class>
</bindings>
)";

protected:
  // The story's text up to its primary thread's end.
  static std::string Text(IDataBase* fDoc, UID fStory = kStory) {
    InterfacePtr<ITextModel> model(QueryModel(fDoc, fStory));
    return Readable(model->GetText(0, model->PrimaryLength() - 1));
  }
  IOS_TextBox* Box(int32 fFrame = 30) {
    IOS_TextBox* box = static_cast<IOS_TextBox*>(sMain->NewObject(kHostObjTextBox, 0));
    EXPECT_EQ(box->AttachBox(fFrame), 0);
    return box;
  }
};

}  // namespace

// Two link markers and a box marker: two links and an inline frame, no marker text. The module
// gives the text of the kind it knows; the other keeps the marker's text, and the module is told.
TEST_F(HiddenLinks, TaggedTextMarkersBecomeLinksAndAnInline) {
  IDataBase* db = Open(kLinkDoc);
  Answers("GetValue * -> 1 0\nHandlesLinkKind pic -> 1\nGetLinkText 1 pic b1 c1 -> 0 2 \"Quay\"\n");
  IOS_TextBox* box = Box();
  ASSERT_EQ(box->SetText("A ZORB3_B(pic,b1,c1)oldZORB_E B ZORB3_B(db,7,)ownZORB_E C ANCHBOX_1(pict,30,20,,,1)BOXEND", kTextTagged | kTextUTF8), 0);
  EXPECT_EQ(Text(db), "A ^Quay^ B ^own^ C #");
  IOS_HiddenLink* link = Attached();
  EXPECT_EQ(Links(link), (std::vector<std::string>{"11-15 ZOrb1\tdb\t7\t\t|own", "2-7 ZOrb1\tpic\tb1\t\tc1|Quay"}));
  std::string calls = Calls();
  EXPECT_NE(calls.find("ReportLinkKind db"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("GetLinkText 1 db"), std::string::npos) << calls;
  link->Release();
  box->Release();
}

// Without an answer from the module a marker stays as it was, and the conversion says so.
TEST_F(HiddenLinks, AMarkerTheModuleFailsStaysText) {
  IDataBase* db = Open(kLinkDoc);
  Answers("GetValue * -> 1 0\nHandlesLinkKind * -> 1\nGetLinkText * * * * -> 1\n");
  IOS_TextBox* box = Box();
  ASSERT_EQ(box->SetText("x ZORB3_B(pic,b,c)tZORB_E", kTextPlain), 0);
  EXPECT_EQ(box->ConvertLinkMarkers(), 0);
  EXPECT_EQ(Text(db), "x ZORB3_B(pic,b,c)tZORB_E");
  IOS_HiddenLink* link = Attached();
  EXPECT_TRUE(Links(link).empty());
  link->Release();
  box->Release();
}

// A link's text in tagged form: replaced in one step (a failed import keeps the old text), its
// link markers made nested links, read back without the begin anchor.
TEST_F(HiddenLinks, LinkTextIsReplacedWholeAndReadWithoutItsAnchors) {
  IDataBase* db = Open(kLinkDoc);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 2, 5), 1);  // "cde"
  ASSERT_EQ(link->FindLink(3), 1);
  char text[256] = {};
  ASSERT_EQ(link->GetLinkedText(text, sizeof text, kTextTagged | kTextUTF8), 1);
  std::string tagged = text;
  EXPECT_NE(tagged.find("cde"), std::string::npos) << tagged;
  EXPECT_EQ(tagged.find("\xEF\xBB\xBF"), std::string::npos) << "no anchor in the export: " << tagged;

  TaggedTextUtils::SetDropCheckText(1);
  EXPECT_EQ(link->SetLinkText("lost", kTextTagged | kTextUTF8), 0);
  TaggedTextUtils::SetDropCheckText(0);
  EXPECT_EQ(Text(db), "ab^cde^fgh") << "the failed import kept the old text";

  Answers("HandlesLinkKind * -> 0\n");
  ASSERT_EQ(link->FindLink(3), 1);
  EXPECT_EQ(link->SetLinkText("x ZORB3_B(n,1,)inZORB_E y", kTextTagged | kTextUTF8), 1);
  EXPECT_EQ(Text(db), "ab^x ^in^ y^fgh");
  IOS_HiddenLink* nested = Attached(kLinkKeyNested);
  EXPECT_EQ(Links(nested), (std::vector<std::string>{"5-8 ZOrb1\tn\t1\t\t|in"}));
  EXPECT_EQ(Links(link), (std::vector<std::string>{"2-11 ZOrb1\ta\tb\t\t|x \xEF\xBB\xBFin\xEF\xBB\xBF y"}));
  nested->Release();

  // An empty text is set as plain text, whatever the flags say.
  ASSERT_EQ(link->FindLink(3), 1);
  EXPECT_EQ(link->SetLinkText("", kTextTagged), 1);
  EXPECT_EQ(Text(db), "ab^^fgh");
  link->Release();
}

// A library keeps a stored frame's hidden link as its marker text, and the frame placed into
// another document has the link again, with its data and text. The stored document stays as it
// was, also when the store fails (the library's file cannot be written), which keeps the old asset.
TEST_F(HiddenLinks, AFrameStoredInALibraryAndPlacedKeepsItsLinks) {
  IDataBase* db = Open(kLinkDoc);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\tpic\tb1\t\tc1", 2, 5), 1);  // "cde"
  const std::vector<std::string> links = Links(link);
  ASSERT_EQ(links, (std::vector<std::string>{"2-6 ZOrb1\tpic\tb1\t\tc1|cde"}));
  link->Release();
  const std::string path = mDir.File("parts.lhl");
  ASSERT_TRUE(TestWriteText(path, kLibrary));
  std::string error;
  ASSERT_NE(LibraryUtils::Open(TestWideText(path), error), nullptr) << error;
  UIDList frame(db);
  frame.mUIDs.push_back(30);
  ASSERT_TRUE(SelectionUtils::SelectItems(frame, kSelectReplace));
  const int32_t steps = DocumentUtils::UndoCount(db);
  const bool modified = db->IsModified();
  auto fileText = [&] {
    std::vector<unsigned char> bytes = TestReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  };
  auto expectDocumentAsItWas = [&](const char* fAfter) {
    EXPECT_EQ(Text(db), "ab^cde^fgh") << fAfter;
    IOS_HiddenLink* again = Attached();
    EXPECT_EQ(Links(again), links) << fAfter;
    again->Release();
    EXPECT_EQ(DocumentUtils::UndoCount(db), steps) << fAfter;
    EXPECT_EQ(db->IsModified(), modified) << fAfter;
    EXPECT_EQ(SelectionUtils::SelectedItems(db).mUIDs, frame.mUIDs) << fAfter;
  };
  IOS_Library* library = static_cast<IOS_Library*>(sMain->NewObject(kHostObjLibrary, 0));

  // A read-only library file: the store fails, as Windows refuses to replace it.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string kept = fileText();
  EXPECT_EQ(library->StoreSelectionAsAsset("Frame"), -1);
  EXPECT_EQ(fileText(), kept);
  EXPECT_EQ(library->HasAsset("Frame"), 1);
  expectDocumentAsItWas("a failed store");
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD(FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));

  ASSERT_EQ(library->StoreSelectionAsAsset("Frame"), 0);
  const std::string stored = fileText();
  EXPECT_EQ(stored.find(R"(<asset id="1")"), std::string::npos) << stored;
  EXPECT_NE(stored.find("<p>abZORB3_B(pic,b1,c1)cdeZORB_Efgh</p>"), std::string::npos) << stored;
  expectDocumentAsItWas("the store");

  IDataBase* other = Open(kEmptyDoc, "other.lhd");
  ASSERT_EQ(DocumentUtils::Front(), other);
  Answers("HandlesLinkKind * -> 0\n");
  IOS_FixedValue* zero = static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0));
  zero->SetDouble(0);
  ASSERT_EQ(library->PlaceAsset("Frame", 1, zero, zero), 0);
  zero->Release();
  int32 placed = library->GetNextPlacedItem();
  ASSERT_NE(placed, 0);
  UID story = TextUtils::StoryOfFrame(other, static_cast<UID>(placed));
  EXPECT_EQ(Text(other, story), "ab^cde^fgh");
  IOS_HiddenLink* kept2 = Attached(kLinkKeyFrames, placed);
  EXPECT_EQ(Links(kept2), links);
  kept2->Release();
  EXPECT_EQ(DocumentUtils::UndoCount(other), 1) << "the place and its links are one step";
  library->Release();
  LibraryUtils::Close(LibraryUtils::At(0));
}

// A delete across one anchor cuts its link: the pre-process counts it, the deletion asks for a
// repair, and the partnerless anchor goes. At the story's end the repair leaves a space that is
// deleted afterwards, unless the story changed in between.
TEST_F(HiddenLinks, ADeleteAcrossOneAnchorIsRepaired) {
  IDataBase* db = Open(kLinkDoc);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 2, 5), 1);
  ASSERT_EQ(Text(db), "ab^cde^fgh");
  ASSERT_EQ(TextUtils::DeleteText(db, 80, 1, 3), kSuccess);  // "b^c"
  while (HostRuntime::RunIdle()) {
  }
  EXPECT_EQ(Text(db), "adefgh");
  EXPECT_TRUE(Links(link).empty());

  // A deletion up to the story's end leaves the begin anchor alone: first a space takes its
  // place, then the space goes, unless the story changed in between.
  for (bool changed : {false, true}) {
    ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 2, 4), 1);
    ASSERT_EQ(Text(db), "ad^ef^gh");
    ASSERT_EQ(TextUtils::DeleteText(db, 80, 5, 3), kSuccess);  // "^gh"
    EXPECT_EQ(Text(db), "ad ef");
    if (changed) {
      ASSERT_EQ(TextUtils::InsertText(db, 80, 0, PMString("X")), kSuccess);
    }
    while (HostRuntime::RunIdle()) {
    }
    EXPECT_EQ(Text(db), changed ? "Xad ef" : "adef");
    ASSERT_EQ(TextUtils::ReplaceText(db, 80, 0, changed ? 6 : 4, PMString("adefgh")), kSuccess);
  }
  link->Release();
}

// In a story with a table, an edit of a range holding link anchors is the module's to allow:
// refused, the text and its link stay; allowed, the edit goes through.
TEST_F(HiddenLinks, TheModuleMayRefuseAnEditOfLinkedTextInAStoryWithATable) {
  // The link document's story with a table anchored before its text.
  std::string tableStory = kLinkDoc;
  const std::string text = "<p>abcdefgh</p>";
  tableStory.replace(tableStory.find(text), text.size(),
                     "<p>&#xE016;abcdefgh</p><table uid=\"95\" at=\"0\" widths=\"100\"><row><cell uid=\"96\">x</cell></row></table>");
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "refused");
    IDataBase* db = Open(tableStory, allowed ? "allowed.lhd" : "refused.lhd");
    IOS_HiddenLink* link = Attached();
    ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 3, 6), 1);
    const std::string before = Text(db);
    Answers(allowed ? "MayEditRange * * * -> 1\n" : "MayEditRange * * * -> 0\n");
    (void)TextUtils::DeleteText(db, 80, 2, 3);
    while (HostRuntime::RunIdle()) {
    }
    EXPECT_NE(Calls().find("MayEditRange 95 "), std::string::npos) << Calls();
    EXPECT_EQ(Text(db) == before, !allowed) << Text(db);
    EXPECT_EQ(Links(link).empty(), allowed);
    link->Release();
  }
}

// Links written back as their markers, last first: a link whose data or text the marker form
// cannot carry (a "," or ")" in A or B, a ")" in C, "ZORB_E" in its text) stays a link, as does
// a link of another key. Each link's change is one step; the markers read back give the link.
TEST_F(HiddenLinks, LinksBecomeMarkersWhereTheMarkerCanCarryThem) {
  IDataBase* db = Open(kLinkDoc);
  ASSERT_EQ(TextUtils::ReplaceText(db, 80, 0, 8, PMString("one two three four ZORB_E six")), kSuccess);
  IOS_HiddenLink* link = Attached();
  IOS_HiddenLink* nested = Attached(kLinkKeyNested);
  ASSERT_EQ(nested->CreateLink("n", 26, 29), 1);
  // From the last word to the first, so that the indexes before stay.
  struct {
    const char* mData;
    int32 mStart, mEnd;
  } words[] = {{"ZOrb1\tz\t1\t\t", 19, 25}, {"ZOrb1\ta\t4\t\tc)", 14, 18}, {"ZOrb1\ta\tx)\t\t", 8, 13},
               {"ZOrb1\ta,b\t2\t\t", 4, 7}, {"ZOrb1\tpic\tb1\t\tc1", 0, 3}};
  for (const auto& w : words) ASSERT_EQ(link->CreateLink(w.mData, w.mStart, w.mEnd), 1) << w.mData;
  const std::string linked = Text(db);
  ASSERT_EQ(linked, "^one^ ^two^ ^three^ ^four^ ^ZORB_E^ ^six^");

  auto* markers = static_cast<CInHiddenLink*>(link);
  EXPECT_EQ(markers->LinksToMarkers(21), -1) << "a page has no story";
  ASSERT_EQ(markers->LinksToMarkers(30), 0);
  const std::string written = "ZORB3_B(pic,b1,c1)oneZORB_E ^two^ ^three^ ^four^ ^ZORB_E^ ^six^";
  EXPECT_EQ(Text(db), written);
  const std::vector<std::string> kept = {"49-56 ZOrb1\tz\t1\t\t|ZORB_E", "42-47 ZOrb1\ta\t4\t\tc)|four",
                                         "34-40 ZOrb1\ta\tx)\t\t|three", "28-32 ZOrb1\ta,b\t2\t\t|two"};
  EXPECT_EQ(Links(link), kept);
  EXPECT_EQ(Links(nested), (std::vector<std::string>{"58-62 n|six"}));
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Text(db), linked) << "the marker text and the link's deletion are one step";
  ASSERT_TRUE(DocumentUtils::Redo(db));
  EXPECT_EQ(Text(db), written);

  // Read back, the marker is the link it was.
  Answers("HandlesLinkKind * -> 0\n");
  IOS_TextBox* box = Box();
  EXPECT_EQ(box->ConvertLinkMarkers(), 1);
  EXPECT_EQ(Text(db), linked);
  ASSERT_EQ(link->FindLink(1), 1);
  char data[64] = {};
  EXPECT_EQ(link->GetLinkData(data, sizeof data), 1);
  EXPECT_STREQ(data, "ZOrb1\tpic\tb1\t\tc1");
  box->Release();
  nested->Release();
  link->Release();
}

// Markers inside a range become links over the whole marker, whose text the module gives;
// a marker only partly inside, or one the module fails, stays as it was.
TEST_F(HiddenLinks, MarkersInARangeBecomeLinksWithTheModulesText) {
  IDataBase* db = Open(kLinkDoc);
  const std::string plain = "x ZORB3_B(pic,b1,c1)oldZORB_E y ZORB3_B(pic,b2,c2)twoZORB_E";
  const char* answering = "HandlesLinkKind pic -> 1\nGetLinkText 1 pic b1 c1 -> 0 2 \"Quay\"\n";
  const char* failing = "HandlesLinkKind * -> 1\nGetLinkText * * * * -> 1\n";
  struct {
    const char* mWhat;
    const char* mAnswers;
    int32 mStart, mLength;
    int16 mResult;
    std::string mText;
    std::vector<std::string> mLinks;
  } cases[] = {
      {"a negative start", answering, -1, 5, -1, plain, {}},
      {"half a marker", answering, 0, 20, 0, plain, {}},
      {"the module fails", failing, 0, 31, -1, plain, {}},
      {"the first marker", answering, 0, 31, 0, "x ^Quay^ y ZORB3_B(pic,b2,c2)twoZORB_E", {"2-7 ZOrb1\tpic\tb1\t\tc1|Quay"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(TextUtils::ReplaceText(db, 80, 0, static_cast<int32_t>(Text(db).size()), PMString(plain.c_str())), kSuccess);
    while (HostRuntime::RunIdle()) {
    }
    Answers(c.mAnswers);
    auto* box = static_cast<CInTextBox*>(Box());
    EXPECT_EQ(box->ConvertLinkMarkersInRange(c.mStart, c.mLength), c.mResult) << c.mWhat;
    EXPECT_EQ(Text(db), c.mText) << c.mWhat;
    IOS_HiddenLink* link = Attached();
    EXPECT_EQ(Links(link), c.mLinks) << c.mWhat;
    link->Release();
    box->Release();
  }
}

// Anchor characters that anchor no hidden text go, in one step; a link's anchors stay, and so
// does a mark at index 0, the text's byte-order mark.
TEST_F(HiddenLinks, StrayMarksAreRemoved) {
  IDataBase* db = Open(kLinkDoc);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\ta", 2, 4), 1);
  const PMString mark(std::wstring(1, kAnchorCharacter));
  ASSERT_EQ(TextUtils::InsertText(db, 80, 0, mark), kSuccess);
  ASSERT_EQ(TextUtils::InsertText(db, 80, 9, mark), kSuccess);
  const std::string stray = Text(db);
  ASSERT_EQ(stray, "^ab^cd^ef^gh");
  auto* box = static_cast<CInTextBox*>(Box());
  EXPECT_EQ(box->RemoveStrayMarks(), 0);
  EXPECT_EQ(Text(db), "^ab^cd^efgh");
  EXPECT_EQ(Links(link), (std::vector<std::string>{"3-6 ZOrb1\ta|cd"}));
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Text(db), stray);
  box->Release();
  link->Release();
}
