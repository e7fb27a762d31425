// Hidden text in this process: objects anchored at a U+FEFF of a story with their text in a
// thread of the story, made, changed and deleted by commands that undo and redo with the story,
// kept by saving and reopening; the facade at one index.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "BridgeDocument.h"
#include "HiddenTextAccess.h"
#include "HiddenTextSuite.h"
#include "RefusingPreProcess.h"
#include "sdk/Session.h"
#include "UOS_Scoped.h"
#include "sdk/doc/Document.h"
#include "sdk/draw/DrawEvents.h"
#include "sdk/draw/ItemDrawing.h"
#include "sdk/graphics/Links.h"
#include "sdk/library/Library.h"
#include "sdk/select/Selection.h"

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

class HiddenText : public HiddenTextSuite<HiddenText> {
public:
  static constexpr const char* kName = "HiddenText";
  // The draw-event service bound to a class of its own, for the frames' crosses in the view, and
  // the test's pre-process.
  static constexpr const char* kBindings = R"(<bindings>
  <class id="0xA7153"><bind iid="0x124" impl="0xA711B"/><bind iid="0x2F30" impl="0xA711A"/></class>
  )" REFUSING_PRE_PROCESS_BINDING R"(
  <class id="0xA7154"><bind iid="0xA7108" impl="0xA711C"/><bind iid="0x26C" impl="0xA711D"/><bind iid="0x271" impl="0xA711E"/>
    <bind iid="0x282" impl="0xA711F"/><bind iid="0x130" impl="0x14F"/><bind iid="0x191" impl="0xA7121"/><bind iid="0x28F" impl="0xA71F4"/></class>
</bindings>
)";
  static void SetUpTestSuite() {
    HiddenTextSuite<HiddenText>::SetUpTestSuite();
    ASSERT_TRUE(RefusingPreProcess::Register());
  }

protected:
  // The story's whole text (every thread) and each object's flag and text.
  static std::string State(IDataBase* fDoc, UID fStory = kStory) {
    InterfacePtr<ITextModel> model(QueryModel(fDoc, fStory));
    std::string out = Readable(model->GetText(0, model->TotalLength()));
    for (const auto& item : StoryObjectUtils::ItemsIn(fDoc, fStory, pixclass::kHidTxt, 0, 1000)) {
      InterfacePtr<IHidTxtModel> object(static_cast<IHidTxtModel*>(fDoc->Instantiate(item.second, pixiid::kHidTxtModel)));
      PMString hidden;
      out += " [" + std::to_string(item.first) + " in " + std::to_string(object ? object->GetInStory() : -1) + " \"" +
             (ReadHiddenText(object, hidden) ? hidden.GetUTF8() : "(none)") + "\"]";
    }
    return out;
  }
  static UIDRef Story(IDataBase* fDoc) { return {fDoc, kStory}; }
  // "from.lhd" and "to.lhd" of the story document, the first with a hidden text at index 2.
  void TwoDocuments(const char* fText, IDataBase*& fFrom, IDataBase*& fTo) {
    fFrom = Open(kStoryDoc, "from.lhd");
    fTo = Open(kStoryDoc, "to.lhd");
    int32 at2 = 2;
    ASSERT_EQ(HidTxtFacade(Story(fFrom), at2).CreateHiddenText(PMString(fText)), 0);
  }
  static constexpr UID kFrame = 30, kSpread = 20;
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
    ExpectNothingAlive(c.mWhat);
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

// Text edits over anchors reach the objects through their mementos: a deletion takes the object
// and its text, a cut and its paste move them; each step undoes and redoes whole and leaves
// nothing alive behind.
TEST_F(HiddenText, EditsOverAnchorsCarryTheObjects) {
  IDataBase* db = Open(kStoryDoc);
  int32 at1 = 1, at4 = 4;
  ASSERT_EQ(HidTxtFacade(Story(db), at1).CreateHiddenText(PMString("one")), 0);
  ASSERT_EQ(HidTxtFacade(Story(db), at4).CreateHiddenText(PMString("two")), 0);
  const std::string start = State(db);
  ASSERT_EQ(start, "a^bc^def|one|two| [1 in 1 \"one\"] [4 in 1 \"two\"]");
  struct Case {
    const char* mWhat;
    std::function<ErrorCode()> mEdit;
    const char* mAfter;
  } cases[] = {
      {"deleting text over an anchor", [&] { return TextUtils::DeleteText(db, 80, 3, 3); }, "a^bef|one| [1 in 1 \"one\"]"},
      {"replacing text over both anchors", [&] { return TextUtils::ReplaceText(db, 80, 0, 5, PMString("X")); }, "Xdef|"},
      {"a cut and its paste", [&] {
         TextDataHolder clip;
         CmdUtils::BeginCommandSequence(db, PMString("Move"));
         ErrorCode e = TextUtils::CutRange(db, 80, 0, 2, &clip);
         if (e == kSuccess) e = TextUtils::InsertData(db, 80, 3, clip);
         CmdUtils::EndCommandSequence();
         return e;
       }, "bc^a^def|two|one| [2 in 1 \"two\"] [4 in 1 \"one\"]"},
      {"a copy and its paste", [&] {
         TextDataHolder clip;
         CmdUtils::BeginCommandSequence(db, PMString("Copy"));
         ErrorCode e = TextUtils::CopyRange(db, 80, 4, 2, &clip);
         if (e == kSuccess) e = TextUtils::InsertData(db, 80, 0, clip);
         CmdUtils::EndCommandSequence();
         return e;
       }, "^da^bc^def|two|one|two| [0 in 1 \"two\"] [3 in 1 \"one\"] [6 in 1 \"two\"]"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.mEdit(), kSuccess) << c.mWhat;
    std::string after = State(db);
    EXPECT_EQ(after, c.mAfter) << c.mWhat;
    ASSERT_TRUE(DocumentUtils::Undo(db)) << c.mWhat;
    EXPECT_EQ(State(db), start) << c.mWhat << ": undone";
    ASSERT_TRUE(DocumentUtils::Redo(db)) << c.mWhat;
    EXPECT_EQ(State(db), after) << c.mWhat << ": redone";
    ASSERT_TRUE(DocumentUtils::Undo(db));
    ExpectNothingAlive(c.mWhat);
  }
}

// Copied into another document, an anchor brings a new object with an equal text, which that
// document saves and reopens; the source stays as it was.
TEST_F(HiddenText, CopiedIntoAnotherDocumentAndKept) {
  IDataBase *from = nullptr, *to = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoDocuments("carried", from, to));
  std::string source = State(from);
  {
    TextDataHolder clip;
    ASSERT_EQ(TextUtils::CopyRange(from, 80, 1, 3, &clip), kSuccess);
    ASSERT_EQ(TextUtils::InsertData(to, 80, 6, clip), kSuccess);
  }
  std::string pasted = State(to);
  EXPECT_EQ(pasted, "abcdefb^c|carried| [7 in 1 \"carried\"]");
  EXPECT_EQ(State(from), source);
  ASSERT_TRUE(DocumentUtils::Undo(to));
  EXPECT_EQ(State(to), "abcdef|");
  ASSERT_TRUE(DocumentUtils::Redo(to));
  EXPECT_EQ(State(to), pasted);
  ExpectNothingAlive("after the paste");
  IDataBase* again = Reopened(to, "to.lhd");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(State(again), pasted);
}

// The memento itself: a copy of it shares its saved text (the last one frees it), and an object
// copy that fails maps nothing and leaves the memento bound to its object, so the paste drops
// the anchor instead of keeping one no object stands at; the memento still holds its copy for
// the next paste.
TEST_F(HiddenText, MementoSharesItsTextAndMapsOnlyRealCopies) {
  IDataBase* db = Open(kStoryDoc);
  int32 at2 = 2;
  ASSERT_EQ(HidTxtFacade(Story(db), at2).CreateHiddenText(PMString("kept")), 0);
  UID object = StoryObjectUtils::ItemAt(db, 80, pixclass::kHidTxt, 2);
  InterfacePtr<IOwnedItem> item(static_cast<IOwnedItem*>(db->Instantiate(object, hosttextiid::kOwnedItem)));
  ASSERT_TRUE(item);
  InterfacePtr<ITextModelMemento> memento(item->QueryMemento());
  ASSERT_TRUE(memento);
  ASSERT_EQ(memento->CopyObjectText(db), 0);
  auto* impl = static_cast<HidTxtMemento*>(memento.get());
  { HidTxtMemento copy(*impl); }
  ASSERT_NE(impl->SavedText(), nullptr);
  EXPECT_EQ(impl->SavedText()->GetText().GetUTF8(), "kept\r");

  PasteContext nowhere(db, 9999);  // no such story: the copy command fails
  memento->TransferToPasteTarget(&nowhere);
  EXPECT_EQ(nowhere.LookupUID(object), kInvalidUID);
  UID bound = kInvalidUID;
  memento->GetObjectUID(bound);
  EXPECT_EQ(bound, object);
  EXPECT_EQ(impl->HoldsCopy(), 1);

  // A memento with nothing saved restores nothing and answers 1.
  InterfacePtr<ITextModelMemento> fresh(item->QueryMemento());
  EXPECT_EQ(fresh->RestoreObjectText(), 1);
  EXPECT_EQ(State(db), "ab^cdef|kept| [2 in 1 \"kept\"]");

  // A holder whose memento maps nothing (the object is gone, and no copied text kept it) pastes
  // its text without the anchor.
  ASSERT_EQ(HidTxtFacade(Story(db), at2).DeleteHiddenText(), 0);
  TextDataHolder clip;
  clip.mText = PMString(L"x\xFEFFy");
  clip.mMementos.push_back({1, object, db, memento, nullptr});  // nothing kept of the object
  ASSERT_EQ(TextUtils::InsertData(db, 80, 0, clip), kSuccess);
  EXPECT_EQ(State(db), "xyabcdef|");
}

// One copy pasted twice into its own document and twice into another: each paste makes objects
// of its own with the copied text, kept through undo, redo, saving and reopening.
TEST_F(HiddenText, EveryPasteOfOneCopyMakesItsOwnObjects) {
  IDataBase *from = nullptr, *to = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoDocuments("twice", from, to));
  const std::string source = State(from);
  {
    TextDataHolder clip;
    ASSERT_EQ(TextUtils::CopyRange(from, 80, 1, 3, &clip), kSuccess);  // "b^c"
    for (IDataBase* db : {from, to})
      for (bool atEnd : {false, true}) {
        InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
        ASSERT_EQ(TextUtils::InsertData(db, 80, atEnd ? model->PrimaryLength() - 1 : 0, clip), kSuccess);
      }
  }
  const std::string inFrom = "b^cab^cdefb^c|twice|twice|twice| [1 in 1 \"twice\"] [5 in 1 \"twice\"] [11 in 1 \"twice\"]";
  const std::string inTo = "b^cabcdefb^c|twice|twice| [1 in 1 \"twice\"] [10 in 1 \"twice\"]";
  EXPECT_EQ(State(from), inFrom);
  EXPECT_EQ(State(to), inTo);
  // Objects of their own: changing one text leaves the others.
  int32 at1 = 1;
  ASSERT_EQ(HidTxtFacade(Story(to), at1).ModifyHiddenText(PMString("own")), 0);
  EXPECT_EQ(State(to), "b^cabcdefb^c|own|twice| [1 in 1 \"own\"] [10 in 1 \"twice\"]");
  ASSERT_TRUE(DocumentUtils::Undo(to));
  for (IDataBase* db : {from, to}) {
    const std::string pasted = State(db);
    for (bool undo : {true, false}) {  // both pastes taken back, then both again
      for (int paste = 0; paste < 2; ++paste) ASSERT_TRUE(undo ? DocumentUtils::Undo(db) : DocumentUtils::Redo(db));
      EXPECT_EQ(State(db), !undo ? pasted : db == from ? source : "abcdef|");
    }
  }
  ExpectNothingAlive("after both pastes");
  IDataBase* again = Reopened(to, "to.lhd");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(State(again), inTo);
}

// A frame duplicated in its document and one copied into another: each copy's story gets
// hidden-text objects of its own, kept through undo, redo, saving and reopening; an edit of a
// copy leaves the source.
TEST_F(HiddenText, CopiedFramesGetObjectsOfTheirOwn) {
  IDataBase *from = nullptr, *to = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoDocuments("mine", from, to));
  int32 at2 = 2;
  const std::string source = State(from);
  UID duplicate = LayoutUtils::DuplicateItem(from, kFrame, 10, 10);
  K2Vector<UID> frames, copies;
  frames.push_back(kFrame);
  ASSERT_EQ(LayoutUtils::CopyItems(from, frames, to, kSpread, copies), kSuccess);
  ASSERT_EQ(copies.size(), 1u);
  struct Copy {
    IDataBase* mDoc;
    UID mFrame, mStory;
    std::string mName;
  } made[] = {{from, duplicate, TextUtils::StoryOfFrame(from, duplicate), "from.lhd"},
              {to, copies[0], TextUtils::StoryOfFrame(to, copies[0]), "to.lhd"}};
  for (Copy& c : made) {
    ASSERT_NE(c.mStory, kInvalidUID) << c.mName;
    ASSERT_NE(c.mStory, kStory) << c.mName;
    EXPECT_EQ(State(c.mDoc, c.mStory), source) << c.mName;
    auto objects = StoryObjectUtils::ItemsIn(c.mDoc, c.mStory, pixclass::kHidTxt, 0, 1000);
    ASSERT_EQ(objects.size(), 1u) << c.mName;
    EXPECT_EQ(StoryObjectUtils::StoryOf(c.mDoc, objects[0].second), c.mStory) << c.mName;
    ASSERT_EQ(HidTxtFacade({c.mDoc, c.mStory}, at2).ModifyHiddenText(PMString("theirs")), 0) << c.mName;
    EXPECT_EQ(State(c.mDoc, c.mStory), "ab^cdef|theirs| [2 in 1 \"theirs\"]") << c.mName;
    EXPECT_EQ(State(from), source) << c.mName << ": the source is untouched";
    ASSERT_TRUE(DocumentUtils::Undo(c.mDoc)) << c.mName;
    ASSERT_TRUE(DocumentUtils::Undo(c.mDoc)) << c.mName << ": the copy taken back";
    EXPECT_EQ(TextUtils::StoryOfFrame(c.mDoc, c.mFrame), kInvalidUID) << c.mName;
    EXPECT_EQ(State(c.mDoc), c.mDoc == from ? source : "abcdef|") << c.mName;
    ASSERT_TRUE(DocumentUtils::Redo(c.mDoc)) << c.mName;
    EXPECT_EQ(State(c.mDoc, c.mStory), source) << c.mName << ": redone";
  }
  ExpectNothingAlive("after the copies");
  for (Copy& c : made) {
    IDataBase* again = Reopened(c.mDoc, c.mName);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(State(again, c.mStory), source) << c.mName << ": reopened";
    EXPECT_EQ(State(again), c.mDoc == from ? source : "abcdef|") << c.mName << ": reopened";
  }
}

// A frame with a hidden text and a hidden link copied through the selection into the program's
// scrap, then changed and cut from its document: every paste of the scrap, twice into the other
// document and once back, brings objects of its own that pair with their anchors and read as
// they were copied; each paste undoes and redoes, and the documents keep their pastes through
// saving and reopening.
TEST_F(HiddenText, EveryPasteOfACopiedFrameBringsObjectsOfItsOwn) {
  IDataBase *from = nullptr, *to = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoDocuments("scrap", from, to));
  for (IDataBase* db : {to, from}) ASSERT_TRUE(DocumentUtils::OpenLayoutWindow(db));
  DocumentUtils::SetFront(from);
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\ta\tb\t\t", 4, 6), 1);  // over "de"
  const std::vector<std::string> links = Links(link);
  link->Release();
  ASSERT_EQ(links, (std::vector<std::string>{"4-7 ZOrb1\ta\tb\t\t|de"}));
  const std::string copied = State(from);
  std::map<IDataBase*, std::set<UID>> seen;  // what each document held before: no paste may reuse it
  for (IDataBase* db : {from, to}) seen[db] = {kFrame, 31, kStory};
  for (const auto& item : StoryObjectUtils::ItemsIn(from, kStory, pixclass::kHidTxt, 0, 1000)) seen[from].insert(item.second);

  IOS_LayoutHelpers* layout = static_cast<IOS_LayoutHelpers*>(sMain->NewObject(kHostObjLayoutHelpers, 0));
  UIDList frame(from);
  frame.mUIDs.push_back(kFrame);
  ASSERT_TRUE(SelectionUtils::SelectItems(frame, kSelectReplace));
  ASSERT_EQ(layout->RunSelectionSuiteAction(), 0);
  int32 at2 = 2;
  ASSERT_EQ(HidTxtFacade(Story(from), at2).ModifyHiddenText(PMString("changed")), 0);
  ASSERT_EQ(layout->DeleteItem(kFrame), 0);

  auto name = [&](IDataBase* fDoc) { return std::string(fDoc == to ? "to.lhd" : "from.lhd"); };
  struct Paste {
    IDataBase* mDoc;
    UID mFrame, mStory;
    std::vector<std::pair<int32_t, UID>> mObjects;
  };
  std::vector<Paste> pastes;
  for (IDataBase* db : {to, to, from}) {
    const std::string what = "paste " + std::to_string(pastes.size() + 1) + " into " + name(db);
    DocumentUtils::SetFront(db);
    ASSERT_EQ(layout->RunSelectionSuiteViewAction(), 0) << what;
    UIDList selected = SelectionUtils::SelectedItems(db);
    ASSERT_EQ(selected.mUIDs.size(), 1u) << what;
    UID story = TextUtils::StoryOfFrame(db, selected.mUIDs[0]);
    pastes.push_back({db, selected.mUIDs[0], story, StoryObjectUtils::ItemsIn(db, story, pixclass::kHidTxt, 0, 1000)});
    const Paste& p = pastes.back();
    ASSERT_EQ(p.mObjects.size(), 3u) << what;
    for (UID uid : {p.mFrame, p.mStory}) EXPECT_TRUE(seen[p.mDoc].insert(uid).second) << what << ": " << uid;
    for (const auto& item : p.mObjects) {
      EXPECT_TRUE(seen[p.mDoc].insert(item.second).second) << what << ": object " << item.second;
      EXPECT_EQ(StoryObjectUtils::StoryOf(p.mDoc, item.second), p.mStory) << what;
      EXPECT_EQ(StoryObjectUtils::ItemAt(p.mDoc, p.mStory, pixclass::kHidTxt, item.first), item.second) << what;
    }
    EXPECT_EQ(State(p.mDoc, p.mStory), copied) << what;
    PMString hidden;
    EXPECT_EQ(HidTxtFacade({p.mDoc, p.mStory}, at2).GetHiddenText(hidden), 0) << what;
    EXPECT_EQ(hidden.GetUTF8(), "scrap") << what;
    IOS_HiddenLink* pastedLink = Attached(kLinkKeyFrames, static_cast<int32>(p.mFrame));
    EXPECT_EQ(Links(pastedLink), links) << what;
    pastedLink->Release();

    ASSERT_TRUE(DocumentUtils::Undo(p.mDoc)) << what;
    EXPECT_EQ(p.mDoc->GetClass(p.mFrame), kInvalidClass) << what << ": undone";
    EXPECT_EQ(StoryObjectUtils::StoryOf(p.mDoc, p.mObjects[0].second), kInvalidUID) << what << ": undone";
    ASSERT_TRUE(DocumentUtils::Redo(p.mDoc)) << what;
    EXPECT_EQ(State(p.mDoc, p.mStory), copied) << what << ": redone";
    EXPECT_EQ(StoryObjectUtils::ItemsIn(p.mDoc, p.mStory, pixclass::kHidTxt, 0, 1000), p.mObjects) << what << ": redone";
  }
  std::map<IDataBase*, IDataBase*> reopened;
  for (IDataBase* db : {to, from}) {
    IDataBase* again = reopened[db] = Reopened(db, name(db));
    ASSERT_NE(again, nullptr) << name(db);
    for (const Paste& p : pastes) {
      if (p.mDoc != db) continue;
      EXPECT_EQ(State(again, p.mStory), copied) << name(db) << ": reopened";
      EXPECT_EQ(StoryObjectUtils::ItemsIn(again, p.mStory, pixclass::kHidTxt, 0, 1000), p.mObjects) << name(db) << ": reopened";
    }
  }
  // The scrap outlives the document it was copied from.
  IDataBase* again = reopened[to];
  ASSERT_TRUE(DocumentUtils::OpenLayoutWindow(again));
  DocumentUtils::SetFront(again);
  ASSERT_EQ(layout->RunSelectionSuiteViewAction(), 0);
  UIDList selected = SelectionUtils::SelectedItems(again);
  ASSERT_EQ(selected.mUIDs.size(), 1u);
  UID story = TextUtils::StoryOfFrame(again, selected.mUIDs[0]);
  EXPECT_EQ(State(again, story), copied) << "pasted after its source was closed";
  // The next copy lets go of what the scrap held.
  UIDList plain(again);
  plain.mUIDs.push_back(kFrame);
  ASSERT_TRUE(SelectionUtils::SelectItems(plain, kSelectReplace));
  ASSERT_EQ(layout->RunSelectionSuiteAction(), 0);
  layout->Release();
  ExpectNothingAlive("after the pastes");
}

// A locked story allows no hidden-text change; a creation whose last step fails is taken back whole.
TEST_F(HiddenText, LockedStoriesAndFailedCreations) {
  IDataBase* db = Open(kStoryDoc);
  int32 at2 = 2;
  ASSERT_EQ(HidTxtFacade(Story(db), at2).CreateHiddenText(PMString("in")), 0);
  const std::string made = State(db);
  ASSERT_EQ(TextUtils::SetStoryLocked(db, 80, true), kSuccess);
  HidTxtFacade locked(Story(db), at2);
  EXPECT_EQ(locked.HasHiddenText(), 1);
  EXPECT_EQ(locked.IsStoryLocked(), 1);
  EXPECT_EQ(locked.IsHiddenTextEditable(), 0);
  EXPECT_EQ(locked.CanCreateHiddenText(), 0);
  EXPECT_EQ(locked.CanModifyHiddenText(), 0);
  EXPECT_NE(locked.CreateHiddenText(PMString("no")), 0);
  EXPECT_EQ(State(db), made);
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(HidTxtFacade(Story(db), at2).IsHiddenTextEditable(), 1) << "unlocked again";

  {
    // Edits of the hidden threads refused, as a pre-process may refuse them.
    RefusalScope refusing([](ITextModel* fModel, int32_t fStart, int32_t) { return fModel && fStart >= fModel->PrimaryLength(); });
    int32 at0 = 0;
    EXPECT_EQ(HidTxtFacade(Story(db), at0).CreateHiddenText(PMString("refused")), 1);
  }
  EXPECT_EQ(State(db), made) << "the anchor and the object made before the refused text are gone";
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 1);
}

namespace {

// A hidden-text object whose composer lays its whole thread as one line of frame 30 (class
// 0xA7154 of the bindings): what the program lays of an object's thread is its composer's doing.
constexpr ClassID kLayingObjectClass(0xA7154);
constexpr uint32_t kLayingComposerImpl = 0xA71F4;

class LayingComposer : public CPMUnknown<ITextParcelListComposer> {
public:
  explicit LayingComposer(IBoss* fBoss) : CPMUnknown<ITextParcelListComposer>(fBoss) {}
  void RecomposeThruTextIndex(int32_t fIndex, K2Vector<WaxLine>& fLines) override {
    InterfacePtr<ITextStoryThread> thread(this, hosttextiid::kTextStoryThread);
    fLines.push_back({thread->GetTextStart(nullptr), fIndex, 30, 0, 0, 24, 14.4, 12});
  }
  void RecomposeThruParcel(ParcelKey, K2Vector<WaxLine>&) override {}
  void InvalidateText(int32_t, int32_t) override {}
};

class HiddenThreads : public HiddenText {
public:
  static void SetUpTestSuite() {
    HiddenText::SetUpTestSuite();
    InterfacePtr<IRegistration> registration(GetExecutionContextSession(), hostiid::kRegistration);
    ASSERT_TRUE(registration);
    registration->RegisterImplementation(MakeImpl<LayingComposer>(kLayingComposerImpl));
  }

protected:
  template <class T>
  static T* On(IDataBase* fDoc, UID fObject, PMIID fIID) {  // a reference added
    return static_cast<T*>(fDoc->Instantiate(fObject, fIID));
  }
  // The object at the index of story 80.
  static UID ObjectAt(IDataBase* fDoc, int32 fIndex) { return StoryObjectUtils::ItemAt(fDoc, kStory, pixclass::kHidTxt, fIndex); }
  static std::string Range(ITextStoryThreadDict* fDict) {
    int32_t start = -1, end = -1;
    fDict->GetTextRange(start, end);
    return std::to_string(start) + "-" + std::to_string(end);
  }
};

}  // namespace

// The thread of any key is the object's one thread, where its model says; the dictionary's
// range is the thread's while the object is in its story, else the empty range where its thread
// would go: before the next object's thread, or at the end of the story.
TEST_F(HiddenThreads, TheThreadAndItsRangeAsTheObjectReportsThem) {
  IDataBase* db = Open(kStoryDoc);
  int32 at1 = 1, at5 = 5;
  ASSERT_EQ(HidTxtFacade(Story(db), at1).CreateHiddenText(PMString("alpha")), 0);
  ASSERT_EQ(HidTxtFacade(Story(db), at5).CreateHiddenText(PMString("beta")), 0);  // "a^bcd^ef|alpha|beta|"
  UID first = ObjectAt(db, 1), second = ObjectAt(db, 5);
  InterfacePtr<ITextStoryThreadDict> dict(On<ITextStoryThreadDict>(db, first, hosttextiid::kTextStoryThreadDict));
  ASSERT_TRUE(dict);
  InterfacePtr<ITextStoryThread> thread(dict->QueryThread(7));
  ASSERT_TRUE(thread);
  int32_t span = 0, start = 0;
  EXPECT_EQ(thread->GetDictUID(), first);
  EXPECT_EQ(thread->GetDictKey(), 0);
  EXPECT_EQ(thread->GetTextStart(&span), 9);
  EXPECT_EQ(span, 6) << "alpha and its return";
  EXPECT_EQ(thread->GetTextEnd(&start), 15);
  EXPECT_EQ(thread->GetTextSpan(nullptr), 6);
  EXPECT_EQ(thread->GetTextStartIndex(nullptr), 9);
  InterfacePtr<ITextModel> model(thread->QueryTextModel());
  EXPECT_EQ(model.get() ? model->TotalLength() : -1, 20);
  EXPECT_EQ(Range(dict), "9-15");

  InterfacePtr<IHidTxtModel> firstModel(On<IHidTxtModel>(db, first, pixiid::kHidTxtModel));
  InterfacePtr<IHidTxtModel> secondModel(On<IHidTxtModel>(db, second, pixiid::kHidTxtModel));
  InterfacePtr<ITextStoryThreadDict> secondDict(On<ITextStoryThreadDict>(db, second, hosttextiid::kTextStoryThreadDict));
  firstModel->SetInStory(0);
  EXPECT_EQ(Range(dict), "15-15") << "before the thread of the object that follows";
  secondModel->SetInStory(0);
  EXPECT_EQ(Range(secondDict), "20-20") << "no object follows: the end of the story";
}

// An object whose thread the text model no longer reports still leaves its story: the flag, the
// hierarchy entry and the anchor registration go, and the rest of the story stays.
TEST_F(HiddenThreads, DetachingAfterItsThreadIsGoneStillLeavesTheStory) {
  IDataBase* db = Open(kStoryDoc);
  int32 at1 = 1;
  ASSERT_EQ(HidTxtFacade(Story(db), at1).CreateHiddenText(PMString("alpha")), 0);
  UID object = ObjectAt(db, 1);
  ASSERT_EQ(StoryObjectUtils::DeleteThread(db, kStory, object, kHidTxtThreadKey), kSuccess);
  InterfacePtr<ITextModel> text(QueryModel(db));
  const int32 length = text->TotalLength();
  InterfacePtr<IHidTxtModel> model(On<IHidTxtModel>(db, object, pixiid::kHidTxtModel));
  ASSERT_TRUE(model);
  int32 start = -1, span = -1;
  ASSERT_EQ(model->GetThreadRange(start, span), 0) << "no thread any more";
  EXPECT_EQ(model->DetachFromStory(), 0);
  EXPECT_EQ(model->GetInStory(), 0);
  EXPECT_FALSE(StoryObjectUtils::InHierarchy(db, object));
  EXPECT_EQ(StoryObjectUtils::StoryOf(db, object), kInvalidUID);
  EXPECT_EQ(text->TotalLength(), length);
}

// An object that is neither anchored nor in a story: an invalid anchor range (0, 0), a thread
// that reports none, and a parcel list without parcels whose data forwards to the object.
TEST_F(HiddenThreads, AnObjectOutOfEveryStoryAndItsEmptyParcelList) {
  IDataBase* db = Open(kStoryDoc);
  UID object = StoryObjectUtils::CreateObject(db, pixclass::kHidTxt);
  InterfacePtr<ITextStoryThreadDict> dict(On<ITextStoryThreadDict>(db, object, hosttextiid::kTextStoryThreadDict));
  ASSERT_TRUE(dict);
  int32_t start = -1, end = -1, span = -1;
  bool16 valid = 1;
  dict->GetAnchorTextRange(start, end, &valid);
  EXPECT_EQ(std::make_tuple(start, end, valid), std::make_tuple(0, 0, bool16(0)));
  InterfacePtr<ITextStoryThread> thread(dict->QueryThread(0));
  EXPECT_EQ(thread->GetTextStart(&span), -1);
  EXPECT_EQ(span, 0);
  EXPECT_EQ(thread->GetTextEnd(nullptr), -1);
  EXPECT_EQ(thread->GetTextSpan(nullptr), 0);

  InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
  ASSERT_TRUE(parcels);
  EXPECT_EQ(parcels->GetParcelCount(), 0);
  int visited = 0;
  for (ParcelListIterator it = parcels->begin(); it != parcels->end(); ++it) ++visited;
  EXPECT_EQ(visited, 0);
  IDataBase* owner = db;
  UID ownerUID = object;
  parcels->GetOwnerRef(owner, ownerUID);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(ownerUID, kInvalidUID);
  EXPECT_FALSE(parcels->GetFirstParcelKey().IsValid());

  InterfacePtr<ITextParcelListData> data(On<ITextParcelListData>(db, object, hosttextiid::kTextParcelListData));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDataBase(), db);
  EXPECT_EQ(data->GetTextModelUID(), kInvalidUID);
  EXPECT_EQ(data->GetTextStart(), -1);
  EXPECT_EQ(data->GetTextSpan(), 0);
  int32_t first = 5, last = 5, next = 5, previous = 5;
  EXPECT_FALSE(data->GetFirstParcelKey(&first).IsValid());
  EXPECT_FALSE(data->GetLastParcelKey(&last).IsValid());
  EXPECT_FALSE(data->GetNextParcelKey(kInvalidParcelKey, &next).IsValid());
  EXPECT_FALSE(data->GetPreviousParcelKey(kInvalidParcelKey, &previous).IsValid());
  EXPECT_EQ(std::make_tuple(first, last, next, previous), std::make_tuple(-1, 0, 0, -1));
}

// The composed lines of a story hold none of its hidden text, which its object's composer never
// lays; an object whose composer lays its thread gets its line, so that is the composer's say.
TEST_F(HiddenThreads, ComposedLinesHoldNoHiddenText) {
  IDataBase* db = Open(kStoryDoc);
  int32 at2 = 2;
  ASSERT_EQ(HidTxtFacade(Story(db), at2).CreateHiddenText(PMString("a hidden text long enough for lines")), 0);
  InterfacePtr<ITextModel> model(QueryModel(db));
  auto beyondPrimary = [&] {
    const int32 primary = model->PrimaryLength();
    std::vector<std::pair<int32, int32>> out;
    for (const WaxLine& line : TextUtils::ComposedLines(db, kStory))
      if (line.mEnd > primary) out.push_back({line.mStart, line.mEnd});
    return out;
  };
  EXPECT_TRUE(beyondPrimary().empty());
  EXPECT_EQ(TextUtils::FirstOversetIndex(db, kStory), -1);

  UID laying = StoryObjectUtils::CreateObject(db, kLayingObjectClass);
  InterfacePtr<IHidTxtModel> object(On<IHidTxtModel>(db, laying, pixiid::kHidTxtModel));
  ASSERT_TRUE(object);
  ASSERT_EQ(TextUtils::InsertText(db, kStory, 5, PMString(std::wstring(1, kAnchorCharacter))), kSuccess);
  int32 at5 = 5;
  ASSERT_EQ(object->AttachToStory(kStory, at5), 0);
  int32 start = 0, span = 0;
  ASSERT_EQ(object->GetThreadRange(start, span), 1);
  EXPECT_EQ(beyondPrimary(), (std::vector<std::pair<int32, int32>>{{start, start + span}}));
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
  static PMString PlainText(IDataBase* fDoc, UID fStory = kStory) {
    InterfacePtr<ITextModel> model(QueryModel(fDoc, fStory));
    return model->GetText(0, model->PrimaryLength() - 1);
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

// Frame 30's story "ab#cdefgh" with an inline picture frame at index 2, and a library to store
// it in.
std::string WithInlinePicture() {
  std::string doc = kStoryDoc;
  const std::string old = "<story uid=\"80\"><p>abcdef</p></story>";
  return doc.replace(doc.find(old), old.size(), R"(<story uid="80"><p>ab&#xFFFC;cdefgh</p>
    <owned at="2" class="0x208" uid="90"><frame uid="91" layer="10" bounds="0 0 20 30"><image uid="92" format="PNG"><link uid="93" path="Links\quay.png" stored="linked"/></image></frame></owned>
  </story>)");
}
const char kEmptyLibrary[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-library format="1" name="Parts" next-id="1"/>
)";

// The shipped system makes no module hooks object. A frame stored in a library and placed into
// another document still has its two links (their texts the markers' own) and its inline
// picture, also after a save and a reopen; no marker text is left.
TEST_F(HiddenLinks, WithoutModuleHooksALibraryKeepsLinksAndTheInlinePicture) {
  IDataBase* db = Open(WithInlinePicture());
  IOS_HiddenLink* link = Attached();
  ASSERT_EQ(link->CreateLink("ZOrb1\tpic\t1\t\t", 0, 2), 1);       // "ab"
  ASSERT_EQ(link->CreateLink("ZOrb1\tdb\t2\t\tc", 6, 10), 1);      // "defg"
  EXPECT_EQ(Readable(PlainText(db)), "^ab^#c^defg^h");
  link->Release();
  const std::string path = mDir.File("parts.lhl");
  ASSERT_TRUE(TestWriteText(path, kEmptyLibrary));
  std::string error;
  ASSERT_NE(LibraryUtils::Open(TestWideText(path), error), nullptr) << error;
  UIDList frame(db);
  frame.mUIDs.push_back(kFrame);
  ASSERT_TRUE(SelectionUtils::SelectItems(frame, kSelectReplace));
  IOS_Library* library = static_cast<IOS_Library*>(sMain->NewObject(kHostObjLibrary, 0));
  ASSERT_EQ(library->AddSelectionAsAsset("Frame"), 0);

  IDataBase* other = Open(kEmptyDoc, "other.lhd");
  IOS_FixedValue* zero = static_cast<IOS_FixedValue*>(sMain->NewObject(kHostObjFixedValue, 0));
  zero->SetDouble(0);
  ASSERT_EQ(library->PlaceAsset("Frame", 1, zero, zero), 0);
  zero->Release();
  const int32 placed = library->GetNextPlacedItem();
  ASSERT_NE(placed, 0);
  library->Release();
  LibraryUtils::Close(LibraryUtils::At(0));

  other = Reopened(other, "other.lhd");
  ASSERT_NE(other, nullptr);
  UID story = TextUtils::StoryOfFrame(other, static_cast<UID>(placed));
  EXPECT_EQ(Readable(PlainText(other, story)), "^ab^#c^defg^h");
  IOS_HiddenLink* kept = Attached(kLinkKeyFrames, placed);
  EXPECT_EQ(HiddenTextSuite::Links(kept), (std::vector<std::string>{"6-11 ZOrb1\tdb\t2\t\tc|defg", "0-3 ZOrb1\tpic\t1\t\t|ab"}));
  kept->Release();
  InterfacePtr<ITextModel> model(QueryModel(other, story));
  UID inlined = model->GetOwnedItem(4);
  ASSERT_NE(inlined, kInvalidUID) << "the inline picture frame is anchored at its character";
  std::vector<unsigned char> bytes = TestReadFile(mDir.File("other.lhd"));
  std::string saved(bytes.begin(), bytes.end());
  EXPECT_NE(saved.find("path=\"Links\\quay.png\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("ZORB"), std::string::npos) << saved;
}

namespace {
class HiddenMarkers : public HiddenLinks {
protected:
  void TearDown() override {
    ShowMarkers(0);
    HiddenLinks::TearDown();
  }
  static void ShowMarkers(int16 fOn) {
    IOS_LayoutHelpers* helpers = static_cast<IOS_LayoutHelpers*>(sMain->NewObject(kHostObjLayoutHelpers, 0));
    helpers->SetShowMarkers(fOn);
    helpers->Release();
  }
  // "a^bc^d^e^f": a link of the frames' key over "bc", one of another key over "e".
  IDataBase* OpenLinked() {
    IDataBase* db = Open(kStoryDoc);
    IOS_HiddenLink* frames = Attached();
    IOS_HiddenLink* other = Attached(kLinkKeyNested);
    EXPECT_EQ(frames->CreateLink("ZOrb1\ta", 1, 3), 1);
    EXPECT_EQ(other->CreateLink("n", 6, 7), 1);
    frames->Release();
    other->Release();
    return db;
  }
};
}  // namespace

TEST_F(HiddenMarkers, TrianglesAtTheAnchorsOfADrawnLine) {
  IDataBase* db = OpenLinked();
  InterfacePtr<ITextAdornment> adornment(static_cast<ITextAdornment*>(CreateObject(pixclass::kHidTxtAnchorAdornment, hosttextiid::kTextAdornment)));
  ASSERT_TRUE(adornment);
  EXPECT_EQ(adornment->GetDrawPriority(), -1073774592);
  // A line 16 high at (5, 20): triangles 4 wide at each anchor, which takes no room (between the
  // letters around it), a begin anchor's base 1.5 above the bottom.
  WaxLine line = {0, 11, 30, 0, 5, 20, textmetrics::kLeading, textmetrics::kFirstLine};
  auto triangle = [](const char* fPoints, const char* fColour) {
    return std::string("GSave\nNewPath\n") + fPoints + "ClosePath\nSetRGBColor " + fColour + "\nFill\nGRestore\n";
  };
  std::string all = triangle("MoveTo 9 34.5\nLineTo 13 34.5\nLineTo 11 18.5\n", "1 0 0") +
                    triangle("MoveTo 21 20\nLineTo 25 20\nLineTo 23 36\n", "0 0 1") +
                    triangle("MoveTo 27 34.5\nLineTo 31 34.5\nLineTo 29 18.5\n", "0.2 0.4 0.5") +
                    triangle("MoveTo 33 20\nLineTo 37 20\nLineTo 35 36\n", "0.8 0.8 0.6");
  InterfacePtr<ITextModel> model(QueryModel(db));
  const std::wstring text = model->GetText(0, model->TotalLength()).Text();
  struct {
    const char* mWhat;
    int16 mShown;
    int32_t mStart, mSpan;
    std::string mListing;
  } cases[] = {
      {"markers off", 0, 0, 11, ""},
      {"the whole line: up red, down blue, then muted for the other key", 1, 0, 11, all},
      {"a run from index 5: positions from its start", 1, 5, 6,
       triangle("MoveTo 9 34.5\nLineTo 13 34.5\nLineTo 11 18.5\n", "0.2 0.4 0.5") +
           triangle("MoveTo 15 20\nLineTo 19 20\nLineTo 17 36\n", "0.8 0.8 0.6")},
  };
  for (const auto& c : cases) {
    ShowMarkers(c.mShown);
    WaxRun run;
    run.mDoc = db;
    run.mStory = 80;
    run.mStart = c.mStart;
    run.mSpan = c.mSpan;
    run.mText = text.substr(static_cast<size_t>(c.mStart), static_cast<size_t>(c.mSpan));
    run.mTop = 20;
    run.mBottom = 36;
    RecordingGraphicsPort port;
    adornment->Draw(port, line, run);
    EXPECT_EQ(port.Listing(), c.mListing) << c.mWhat;
  }
  struct {
    double mValue;
    int32_t mFixed;
  } fixed[] = {{-16384.5, -1073774592}, {1.0 / 131072, 1}, {-40000, INT32_MIN}, {40000, INT32_MAX}};
  for (const auto& f : fixed) EXPECT_EQ(FixedPriority(f.mValue), f.mFixed) << f.mValue;
}

// A marked frame (its record under the frames' key) with a story of two links, one of another key.
const char kMarkedStoryDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="markers" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="20 20 80 260"><data impl="0xA7104">01000100125146420400000001020304</data><text uid="31" story="80"/></frame>
  </spread></spreads>
  <stories><story uid="80"><p>Linked words and other words in a story</p></story></stories>
</layout-document>
)";

TEST_F(HiddenMarkers, TheViewShowsTheTrianglesAndTheCross) {
  IDataBase* db = Open(kMarkedStoryDoc);
  IOS_HiddenLink* frames = Attached();
  IOS_HiddenLink* other = Attached(kLinkKeyNested);
  ASSERT_EQ(frames->CreateLink("ZOrb1\ta", 0, 6), 1);  // "Linked"
  ASSERT_EQ(other->CreateLink("n", 19, 24), 1);        // "other"
  frames->Release();
  other->Release();
  InterfacePtr<IDrwEvtHandler> handler(static_cast<IDrwEvtHandler*>(CreateObject(ClassID(0xA7153), hostiid::kDrwEvtHandler)));
  ASSERT_TRUE(handler);
  handler->AttachToDispatcher(DrawEventUtils::Dispatcher());
  ShowMarkers(1);
  // The frame at twice its size on white, as the program's view draws it: its outline and
  // cross, then its story with the adornments.
  const double kScale = 2, kMargin = 10;
  const int w = 520, h = 160;
  OffscreenPicture shot(w, h, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(shot.IsValid());
  std::unique_ptr<IGraphicsPort> port = GraphicsUtils::NewGdiPort(shot.DC());
  port->Translate(kMargin - 20 * kScale, kMargin - 20 * kScale);
  port->Scale(kScale, kScale);
  ItemDrawingUtils::DrawPageItem(db, 30, *port);
  ItemDrawingUtils::DrawStories(db, {{30, PMPoint{0, 0}}}, *port);
  GdiFlush();
  handler->DetachFromDispatcher(DrawEventUtils::Dispatcher());
  // The begin anchor's triangle is red at the line's start (the anchor takes no room), just
  // above the first line's bottom.
  EXPECT_EQ(GetPixel(shot.DC(), static_cast<int>(kMargin), static_cast<int>(kMargin + kScale * 8)), RGB(255, 0, 0));
  CreateDirectoryA(BuildPath(LH_SHOT_DIR).c_str(), nullptr);
  EXPECT_TRUE(shot.WritePNG(TestWideText(BuildPath(LH_SHOT_DIR) + "\\hidden_markers.png")));
}
