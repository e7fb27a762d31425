// Hidden text in this process: objects anchored at a U+FEFF of a story with their text in a
// thread of the story, made, changed and deleted by commands that undo and redo with the story,
// kept by saving and reopening; the facade at one index.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../indesign/adapter/CInHiddenLink.h"
#include "../../indesign/plugin/HidTxt.h"
#include "InProcessSuite.h"
#include "sdk/doc/Document.h"

namespace {

const char kStoryDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="hidden" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 200 300"><text uid="31" story="80"/></frame>
  </spread></spreads>
  <stories><story uid="80"><p>abcdef</p></story></stories>
</layout-document>
)";

const std::wstring kBOM(1, kAnchorCharacter);

class HiddenText : public InProcessSuite<HiddenText> {
public:
  static constexpr const char* kName = "HiddenText";

protected:
  // The story's whole text (every thread, returns as "|") and each object's flag and text.
  static std::string State(IDataBase* fDoc) {
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(fDoc->Instantiate(80, hosttextiid::kTextModel)));
    std::wstring text = model->GetText(0, model->TotalLength()).Text();
    std::string out;
    for (wchar_t c : text) out += c == L'\r' ? "|" : c == kAnchorCharacter ? "^" : std::string(1, static_cast<char>(c));
    for (const auto& item : StoryObjectUtils::ItemsIn(fDoc, 80, pixclass::kHidTxt, 0, 1000)) {
      InterfacePtr<IHidTxtModel> object(static_cast<IHidTxtModel*>(fDoc->Instantiate(item.second, pixiid::kHidTxtModel)));
      PMString hidden;
      out += " [" + std::to_string(item.first) + " in " + std::to_string(object ? object->GetInStory() : -1) + " \"" +
             (ReadHiddenText(object, hidden) ? hidden.GetUTF8() : "(none)") + "\"]";
    }
    return out;
  }
  static UIDRef Story(IDataBase* fDoc) { return {fDoc, 80}; }
};

}  // namespace

TEST_F(HiddenText, EditsUndoAndRedoWithTheStory) {
  IDataBase* db = Open(kStoryDoc);
  int32 at2 = 2;
  struct Case {
    const char* mWhat;
    std::function<int32()> mEdit;
    const char* mAfter;
  } cases[] = {
      {"create at 2", [&] { return HidTxtFacade(Story(db), at2).CreateHiddenText(PMString()); }, "ab^cdef|| [2 in 1 \"\"]"},
      {"modify the empty text: inserted", [&] { return HidTxtFacade(Story(db), at2).ModifyHiddenText(PMString("one")); },
       "ab^cdef|one| [2 in 1 \"one\"]"},
      {"modify again: all but the return replaced", [&] { return HidTxtFacade(Story(db), at2).ModifyHiddenText(PMString("two")); },
       "ab^cdef|two| [2 in 1 \"two\"]"},
      {"an empty text leaves the return", [&] { return HidTxtFacade(Story(db), at2).ModifyHiddenText(PMString()); },
       "ab^cdef|| [2 in 1 \"\"]"},
      {"a second one before it", [&] {
         int32 at0 = 0;
         return HidTxtFacade(Story(db), at0).CreateHiddenText(PMString("first"));
       }, "^ab^cdef|first|| [0 in 1 \"first\"] [3 in 1 \"\"]"},
      {"delete the anchor", [&] {
         int32 at3 = 3;
         return HidTxtFacade(Story(db), at3).DeleteHiddenText();
       }, "^abcdef|first| [0 in 1 \"first\"]"},
  };
  for (const Case& c : cases) {
    std::string before = State(db);
    ASSERT_EQ(c.mEdit(), 0) << c.mWhat;
    std::string after = State(db);
    EXPECT_EQ(after, c.mAfter) << c.mWhat;
    ASSERT_TRUE(DocumentUtils::Undo(db)) << c.mWhat;
    EXPECT_EQ(State(db), before) << c.mWhat << ": undone";
    ASSERT_TRUE(DocumentUtils::Redo(db)) << c.mWhat;
    EXPECT_EQ(State(db), after) << c.mWhat << ": redone";
  }
  // At -1 nothing is made; at an index without an anchor there is nothing to change.
  int32 none = -1, at4 = 4;
  EXPECT_EQ(HidTxtCommands().CreateHiddenTextModel(Story(db), none), nullptr);
  HidTxtFacade empty(Story(db), at4);
  PMString text("kept?");
  EXPECT_EQ(empty.HasHiddenText(), 0);
  EXPECT_EQ(empty.GetHiddenText(text), 1);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(empty.CanModifyHiddenText(), 0);
  EXPECT_EQ(empty.DeleteHiddenText(), 1);
  EXPECT_EQ(empty.CanCreateHiddenText(), 1);
  EXPECT_EQ(State(db), "^abcdef|first| [0 in 1 \"first\"]");
}

TEST_F(HiddenText, SavedAndReopenedObjectsKeepTheirTextAndFlag) {
  IDataBase* db = Open(kStoryDoc);
  int32 at1 = 1, at5 = 5;
  ASSERT_EQ(HidTxtFacade(Story(db), at1).CreateHiddenText(PMString("alpha")), 0);
  ASSERT_EQ(HidTxtFacade(Story(db), at5).CreateHiddenText(PMString("beta")), 0);
  std::string state = State(db), error;
  EXPECT_EQ(state, "a^bcd^ef|alpha|beta| [1 in 1 \"alpha\"] [5 in 1 \"beta\"]");
  ASSERT_TRUE(DocumentUtils::Save(db, L"", error)) << error;
  DocumentUtils::Close(db);
  IDataBase* again = DocumentUtils::Open(TestWideText(mDir.File("doc.lhd")), error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(State(again), state);
  // The object reopened is the one its thread is keyed by: its text changes in place.
  ASSERT_EQ(HidTxtFacade(Story(again), at5).ModifyHiddenText(PMString("gamma")), 0);
  EXPECT_EQ(State(again), "a^bcd^ef|alpha|gamma| [1 in 1 \"alpha\"] [5 in 1 \"gamma\"]");
}

TEST(HiddenAnchorText, ReadsNumbersKeysKindsAndData) {
  struct {
    const wchar_t* mText;
    int16 mKind;
    int32 mKey;
    const wchar_t* mData;
  } cases[] = {
      {L"33", kLinkKindEnd, kLinkKeyFrames, L""},
      {L"32", kLinkKindEnd, kLinkKeyFrames, L""},
      {L"1:a:b", kLinkKindBegin, kLinkKeyFrames, L"a:b"},
      {L"BFQT", kLinkKindBegin, kLinkKeyFrames, L"BFQT"},  // no ":" on a begin anchor: all of it
      {L"BFQ4", kLinkKindEnd, kLinkKeyFrames, L""},
      {L"BFQD:x", kLinkKindBegin, kLinkKeyNested, L"x"},
      {L"ab", kLinkKindBegin, 0, L"ab"},  // too short for a key: none in use
  };
  for (const auto& c : cases) {
    PMString data;
    int16 kind = -1;
    int32 key = -1;
    EXPECT_EQ(HiddenAnchorList::ParseLinkData(PMString(std::wstring(c.mText)), data, kind, key), 1);
    EXPECT_EQ(kind, c.mKind) << PMString(std::wstring(c.mText)).GetUTF8();
    EXPECT_EQ(key, c.mKey) << PMString(std::wstring(c.mText)).GetUTF8();
    EXPECT_EQ(data.Text(), c.mData) << PMString(std::wstring(c.mText)).GetUTF8();
  }
  for (int32 key : {kLinkKeyFrames, kLinkKeyNested})
    for (int16 kind : {kLinkKindBegin, kLinkKindEnd}) {
      PMString text, data;
      HiddenAnchorList::FormatAnchorText(PMString("ZOrb1\ta"), kind, key, text);
      int16 readKind = -1;
      int32 readKey = -1;
      HiddenAnchorList::ParseLinkData(text, data, readKind, readKey);
      EXPECT_EQ(readKind, kind);
      EXPECT_EQ(readKey, key);
      EXPECT_EQ(data.GetUTF8(), kind == kLinkKindBegin ? "ZOrb1\ta" : "");
    }
}

namespace {
class HiddenLinks : public HiddenText {
protected:
  IOS_HiddenLink* Attached(int32 fKey = kLinkKeyFrames) {
    IOS_HiddenLink* link = static_cast<IOS_HiddenLink*>(sMain->NewObject(kHostObjHiddenLink, 0));
    EXPECT_EQ(link->AttachStory(30, fKey, fKey, -1, -1), 0);
    return link;
  }
  static std::vector<std::pair<int32, int32>> Links(IOS_HiddenLink* fLink) {
    std::vector<std::pair<int32, int32>> out;
    fLink->ScanLinks();
    while (fLink->NextLink()) out.push_back({fLink->GetLinkStart(), fLink->GetLinkEnd()});
    return out;
  }
};
}  // namespace

TEST_F(HiddenLinks, MadeFoundChangedAndDeleted) {
  IDataBase* db = Open(kStoryDoc);
  IOS_HiddenLink* link = Attached();
  IOS_HiddenLink* wrong = static_cast<IOS_HiddenLink*>(sMain->NewObject(kHostObjHiddenLink, 0));
  EXPECT_EQ(wrong->AttachStory(30, kLinkKeyFrames | 0x20000000, 0, -1, -1), -1) << "a key whose top byte has a kind bit";
  EXPECT_EQ(wrong->AttachStory(31, kLinkKeyFrames, 0, -1, -1), -1) << "no frame with a story";
  wrong->Release();

  ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 1, 3), 1);  // "bc"
  EXPECT_EQ(State(db).substr(0, 9), "a^bc^def|");
  EXPECT_EQ(Links(link), (std::vector<std::pair<int32, int32>>{{1, 4}}));
  std::string before = State(db);
  EXPECT_EQ(link->CreateLink("x", 2, 5), 0) << "over an anchor of the same key";
  EXPECT_EQ(State(db), before);
  // Found from its begin anchor to its end anchor, not before it.
  for (int32 index : {1, 2, 4}) EXPECT_EQ(link->FindLink(index), 1) << index;
  EXPECT_EQ(link->FindLink(0), 0);
  EXPECT_EQ(link->FindLink(5), 0);

  ASSERT_EQ(link->FindLink(2), 1);
  const char data[] = "ZOrb1\ta\tb\t\t";
  char buffer[sizeof data] = {};
  EXPECT_EQ(link->GetLinkData(buffer, sizeof data - 1), 0) << "no room for the zero";
  EXPECT_EQ(link->GetLinkData(buffer, sizeof data), 1);
  EXPECT_STREQ(buffer, data);
  EXPECT_EQ(link->GetLinkTextLength(), 2);
  EXPECT_EQ(link->SetLinkData("ZOrb1\tnew"), 1);
  ASSERT_EQ(link->FindLink(2), 1);
  EXPECT_EQ(link->GetLinkData(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "ZOrb1\tnew");

  EXPECT_EQ(link->SetLinkText("XYZ", kTextPlain), 1);
  EXPECT_EQ(State(db).substr(0, 10), "a^XYZ^def|");
  ASSERT_EQ(link->FindLink(2), 1);
  char text[16] = {};
  EXPECT_EQ(link->GetLinkedText(text, sizeof text, kTextPlain), 1);
  EXPECT_STREQ(text, "XYZ");

  // A link of another key may lie inside.
  IOS_HiddenLink* nested = Attached(kLinkKeyNested);
  EXPECT_EQ(nested->CreateLink("n", 3, 4), 1);
  EXPECT_EQ(Links(nested).size(), 1u);
  EXPECT_EQ(Links(link), (std::vector<std::pair<int32, int32>>{{1, 7}}));
  nested->Release();

  ASSERT_EQ(link->FindLink(1), 1);
  std::string linked = State(db);
  EXPECT_EQ(link->DeleteLink(), 1);
  EXPECT_TRUE(Links(link).empty());
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(State(db), linked) << "one undo step brings both anchors back";
  link->Release();
}

TEST_F(HiddenLinks, SurviveSaveAndReopen) {
  IDataBase* db = Open(kStoryDoc);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\tkept", 0, 2), 1);
  ASSERT_EQ(link->CreateLink("ZOrb1\ttoo", 4, 6), 1);
  std::string error;
  ASSERT_TRUE(DocumentUtils::Save(db, L"", error)) << error;
  DocumentUtils::Close(db);
  ASSERT_NE(DocumentUtils::Open(TestWideText(mDir.File("doc.lhd")), error), nullptr) << error;
  EXPECT_EQ(link->AttachStory(30, kLinkKeyFrames, 0, -1, -1), 0);
  EXPECT_EQ(Links(link), (std::vector<std::pair<int32, int32>>{{4, 7}, {0, 3}})) << "in reverse text order";
  char buffer[32] = {};
  ASSERT_EQ(link->FindLink(6), 1);
  EXPECT_EQ(link->GetLinkData(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "ZOrb1\ttoo");
  link->Release();
}
