// Stories and text frames: the program's text edits as undo steps (refused ones change
// nothing), inlines that follow their index, threading and overset by the composer's fixed
// metrics; the host adapter's text frames (kind 6) and the layout helpers over inlines and
// text frames, in-process.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HooksModuleSuite.h"
#include "InProcessSuite.h"
#include "RefusingPreProcess.h"
#include "TestFiles.h"
#include "UString.h"
#include "UWString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/Commands.h"
#include "sdk/HostRuntime.h"
#include "sdk/Session.h"
#include "sdk/table/Table.h"
#include "sdk/text/StoryObjects.h"
#include "sdk/text/TaggedText.h"
#include "sdk/text/Text.h"

namespace {

// Frame 30 (60 x 40 points: ten characters a line, two lines) holds the 24 characters of story
// 80, so "eeee" is overset; frame 32 shows the empty story 81, frame 34 (first state flag set)
// story 82 with a second thread. Frame 40 is a picture frame whose file is missing.
const char kTextDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="text" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <styles><para-style uid="15" name="Body"/><para-style uid="16" name="Head&gt;1"/></styles>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 140 160"><text uid="31" story="80"/></frame>
    <frame uid="32" layer="10" bounds="200 100 240 160"><text uid="33" story="81"/></frame>
    <frame uid="34" layer="10" bounds="300 100 340 160"><text uid="35" story="82" flags="1"/></frame>
    <frame uid="40" layer="10" bounds="400 100 450 150"><image uid="41" format="PNG"><link uid="42" path="missing.png" stored="linked"/></image></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p style="15">aaaa bbbb cccc dddd eeee</p></story>
    <story uid="81"/>
    <story uid="82"><p>kept</p><thread dict="90" key="1">cell</thread></story>
  </stories>
</layout-document>
)";

const wchar_t kStory80[] = L"aaaa bbbb cccc dddd eeee";

std::wstring Text(IDataBase* fDoc, UID fStory) {
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(fDoc->Instantiate(fStory, hosttextiid::kTextModel)));
  return model ? model->GetText(0, model->TotalLength()).Text() : L"(no story)";
}

// The paragraph style of each paragraph of the primary thread.
std::vector<UID> ParagraphStyles(IDataBase* fDoc, UID fStory) {
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(fDoc->Instantiate(fStory, hosttextiid::kTextModel)));
  std::vector<UID> out;
  std::wstring text = model->GetText(0, model->PrimaryLength()).Text();
  for (size_t i = 0; i < text.size(); i = text.find(L'\r', i) + 1) out.push_back(model->GetParaStyle(static_cast<int32_t>(i), nullptr));
  return out;
}

// A plug-in object of the test's own whose memento hands back a command that fails, as a
// plug-in's follow-up command may; bound by the stage's bindings, registered by the test.
constexpr ClassID kFailingObjectClass(0xA7160), kFailingMementoClass(0xA7161), kFailingCmdClass(0xA7162);
constexpr uint32_t kFailingObjectImpl = 0xA71F1, kFailingMementoImpl = 0xA71F2, kFailingCmdImpl = 0xA71F3;
const char kFailingBindings[] = R"(<bindings>
  <class id="0xA7160"><bind iid="0x282" impl="0xA71F1"/></class>
  <class id="0xA7161"><bind iid="0x296" impl="0xA71F2"/></class>
  <class id="0xA7162"><bind iid="0x1001" impl="0xA71F3"/></class>
  )" REFUSING_PRE_PROCESS_BINDING R"(
</bindings>
)";

class FailingCmd : public Command {
public:
  explicit FailingCmd(IBoss* fBoss) : Command(fBoss) {}

protected:
  void Do() override { ErrorUtils::PMSetGlobalErrorCode(kFailure); }
};

class FailingMemento : public CPMUnknown<ITextModelMemento> {
public:
  explicit FailingMemento(IBoss* fBoss) : CPMUnknown<ITextModelMemento>(fBoss) {}
  void GetObjectUID(UID& fObject) override { fObject = kInvalidUID; }
  int32_t DeleteObjectText(IDataBase*, UID, int32_t, int32_t, int32_t, K2Vector<ICommand*>& fCommands) override {
    if (ICommand* command = CmdUtils::CreateCommand(kFailingCmdClass)) fCommands.push_back(command);
    return 0;
  }
  int32_t DetachObjectText(IDataBase*, UID, int32_t, int32_t) override { return 0; }
  int32_t CopyObjectText(IDataBase*) override { return 1; }
  int32_t CutObjectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fLength, int32_t fReserved,
                        K2Vector<ICommand*>& fCommands) override {
    return DeleteObjectText(fDoc, fStory, fStart, fLength, fReserved, fCommands);
  }
  int32_t TransferToPasteTarget(PasteContext*) override { return 1; }
  int32_t RestoreObjectText() override { return 0; }
  int32_t Reserved8() override { return 0; }
};

class FailingObject : public COwnedItem {
public:
  explicit FailingObject(IBoss* fBoss) : COwnedItem(fBoss) {}
  ITextModelMemento* QueryMemento() override {
    return static_cast<ITextModelMemento*>(CreateObject(kFailingMementoClass, hosttextiid::kTextModelMemento));
  }
};

class TextFrames : public InProcessSuite<TextFrames> {
public:
  static constexpr const char* kName = "TextFrames";
  static void PrepareStage(const std::string& fRoot) { ASSERT_TRUE(TestWriteText(fRoot + "\\bindings.xml", kFailingBindings)); }
  static void SetUpTestSuite() {
    InProcessSuite<TextFrames>::SetUpTestSuite();
    InterfacePtr<IRegistration> registration(GetExecutionContextSession(), hostiid::kRegistration);
    ASSERT_TRUE(registration);
    registration->RegisterImplementation(MakeImpl<FailingObject>(kFailingObjectImpl));
    registration->RegisterImplementation(MakeImpl<FailingMemento>(kFailingMementoImpl));
    registration->RegisterImplementation(MakeImpl<FailingCmd>(kFailingCmdImpl));
    ASSERT_TRUE(RefusingPreProcess::Register());
  }

protected:
  template <class T>
  T* Make(int32 fKind) { return static_cast<T*>(sMain->NewObject(fKind, 0)); }
  IOS_TextBox* Box(int32 fUID) {
    IOS_TextBox* box = Make<IOS_TextBox>(kHostObjTextBox);
    EXPECT_EQ(box->AttachBox(fUID), 0) << fUID;
    return box;
  }
  static std::string Plain(IOS_TextBox* fBox, int32 fFlags = kTextPlain) {
    CString s;
    return fBox->GetText(&s, fFlags) == 0 ? std::string(s.Get()) : "(failed)";
  }
  static std::vector<int32> Items(int32 fFlags) {
    IOS_Special* special = static_cast<IOS_Special*>(sMain->NewObject(kHostObjSpecial, 0));
    std::vector<int32> out;
    special->StartPageItems(1, 1, 0, fFlags);
    while (special->NextPageItem() == 1) out.push_back(special->GetPageItem());
    special->Release();
    return out;
  }
};

TEST_F(TextFrames, EditsAreUndoStepsAndRefusedEditsChangeNothing) {
  IDataBase* db = Open(kTextDoc);
  InterfacePtr<ITextModel> threaded(static_cast<ITextModel*>(db->Instantiate(82, hosttextiid::kTextModel)));
  ASSERT_TRUE(threaded);
  int32_t start = 0, length = 0;
  EXPECT_EQ(threaded->PrimaryLength(), 5);
  EXPECT_EQ(threaded->TotalLength(), 10);
  EXPECT_TRUE(threaded->GetThreadRange(6, &start, &length));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(length, 5);

  struct {
    const char* mWhat;
    UID mStory;
    int32_t mStart, mCount;
  } refused[] = {
      {"the final return", 80, 24, 1},
      {"across the end of the primary thread", 82, 3, 3},
      {"a negative start", 80, -1, 2},
      {"past the story", 80, 20, 10},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(TextUtils::DeleteText(db, r.mStory, r.mStart, r.mCount), kFailure) << r.mWhat;
  }
  EXPECT_EQ(TextUtils::InsertText(db, 80, 25, PMString("x")), kFailure) << "after the final return";
  {
    RefusalScope refusing([](ITextModel*, int32_t, int32_t) { return true; });
    EXPECT_EQ(TextUtils::InsertText(db, 80, 0, PMString("x")), kFailure) << "a pre-process refuses";
  }
  EXPECT_EQ(DocumentUtils::UndoCount(db), 0);
  EXPECT_EQ(Text(db, 80), std::wstring(kStory80) + L"\r");
  EXPECT_EQ(Text(db, 82), L"kept\rcell\r");

  // A new paragraph takes the style where it was typed; the file keeps both paragraphs.
  ASSERT_EQ(TextUtils::InsertText(db, 80, 0, PMString("New\r")), kSuccess);
  ASSERT_EQ(TextUtils::InsertText(db, 82, 5, PMString("my ")), kSuccess);
  EXPECT_EQ(Text(db, 82), L"kept\rmy cell\r");
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  int32_t run = 0;
  EXPECT_EQ(model->GetParaStyle(0, &run), 15u);
  EXPECT_EQ(run, 29);
  std::string saved = DocumentUtils::FileOf(db)->ToText(TestWideText(mDir.Path()));
  EXPECT_NE(saved.find("<p style=\"15\">New</p><p style=\"15\">aaaa bbbb"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<thread dict=\"90\" key=\"1\">my cell</thread>"), std::string::npos) << saved;
  EXPECT_EQ(DocumentUtils::UndoCount(db), 2);
  EXPECT_EQ(DocumentUtils::LastUndoName(db), PMString("Insert Text"));
  ASSERT_TRUE(DocumentUtils::Undo(db));
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Text(db, 80), std::wstring(kStory80) + L"\r");
  EXPECT_EQ(Text(db, 82), L"kept\rcell\r");
}

TEST_F(TextFrames, InlineFramesFollowTheirIndexAndAreListedBeforeTheirTextFrame) {
  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  ASSERT_EQ(box->InsertInlineFrame(40, 5), 0);
  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 5), 40);
  InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(20, hostlayoutiid::kSpread)));
  EXPECT_EQ(spread->Items(), K2Vector<UID>({30, 32, 34})) << "the frame left the spread";

  // Text typed before the inline moves it; the file keeps it where it went.
  ASSERT_EQ(box->ReplaceRange("xx", 0, 0, kTextPlain), 0);
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 7), 40);
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 5), 0);
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  int32 inlineItem = static_cast<int32>(model->GetOwnedItem(7));
  EXPECT_EQ(helpers->GetPageOfOwnedItem(inlineItem), 21);
  EXPECT_EQ(helpers->GetOwnedItemRankOnPage(30, 7), 1);
  EXPECT_EQ(helpers->GetOwnedItemRankOnPage(30, 6), -1);
  // The page walk lists the anchored picture frame, as the frame scan needs it.
  EXPECT_EQ(Items(0x402), std::vector<int32>({40}));
  std::string path = mDir.File("saved.lhd"), error;
  ASSERT_TRUE(DocumentUtils::Save(db, TestWideText(path), error)) << error;
  std::string saved = DocumentUtils::FileOf(db)->ToText(TestWideText(mDir.Path()));
  EXPECT_NE(saved.find("<owned at=\"7\" class=\"0x208\""), std::string::npos) << saved;

  // Deleting its character deletes the inline; the step taken back brings it again.
  ASSERT_EQ(box->ReplaceRange("", 6, 8, kTextPlain), 0);
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 6), 0);
  EXPECT_EQ(Items(0x402), std::vector<int32>());
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 7), 40);
  ASSERT_TRUE(DocumentUtils::Undo(db));
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 5), 0);
  spread.reset(static_cast<ISpread*>(db->Instantiate(20, hostlayoutiid::kSpread)));
  EXPECT_EQ(spread->Items(), K2Vector<UID>({30, 32, 34, 40}));

  IDataBase* reopened = DocumentUtils::Open(TestWideText(path), error);
  ASSERT_NE(reopened, nullptr) << error;
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 7), 40) << "after reading the saved file";
  helpers->Release();
  box->Release();
}

// The text document with story 80 (frame 30's) as given.
std::string WithStory80(const std::string& fStory) {
  std::string doc = kTextDoc;
  const std::string old = "<story uid=\"80\"><p style=\"15\">aaaa bbbb cccc dddd eeee</p></story>";
  return doc.replace(doc.find(old), old.size(), fStory);
}

// Story 80: a table of one row ("a", "b"), then a thread with an inline frame between "x" and
// "y", after the table's cells.
const std::string kTableThenThreadDoc = WithStory80(R"(<story uid="80"><p>&#xE016;</p>
    <table uid="90" at="0" widths="100 100"><row height="20"><cell uid="91">a</cell><cell uid="92">b</cell></row></table>
    <thread dict="95" key="1">x&#xFFFC;y</thread>
    <owned at="7" class="0x208" uid="70"><frame uid="60" layer="10" bounds="0 0 10 10"/></owned>
  </story>)");

// A table's rows and columns added or removed move the inline anchored in the thread after the
// table with its character (it kept its old index, naming another character).
TEST_F(TextFrames, TableRestructuresMoveWhatIsAnchoredAfterTheTable) {
  IDataBase* db = Open(kTableThenThreadDoc);
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  struct {
    const char* mWhat;
    std::function<ErrorCode()> mChange;
    int32_t mAt;
  } changes[] = {
      {"a row added", [&] { return TableUtils::InsertRows(db, 90, 1, 1, 20); }, 9},
      {"a column added", [&] { return TableUtils::InsertColumns(db, 90, 0, 1, 50); }, 11},
      {"a row removed", [&] { return TableUtils::DeleteRows(db, 90, 0, 1); }, 6},
      {"a column removed", [&] { return TableUtils::DeleteColumns(db, 90, 2, 1); }, 5},
  };
  for (const auto& c : changes) {
    ASSERT_EQ(c.mChange(), kSuccess) << c.mWhat;
    EXPECT_EQ(model->GetOwnedItem(c.mAt), UID(70)) << c.mWhat;
    EXPECT_EQ(model->GetText(c.mAt - 1, 3).Text(), L"x\xFFFCy") << c.mWhat;
  }
}

// Story 80 "ab" U+FEFF "cd", the anchor of an object whose memento's command fails.
const std::string kFailingObjectDoc = WithStory80(R"(<story uid="80"><p>ab&#xFEFF;cd</p><owned at="2" class="0xA7160" uid="70"/></story>)");

// An edit over an object's character whose memento's command fails is taken back: the edit
// answers the failure (it answered success), and the story and the undo steps are as they were.
TEST_F(TextFrames, AnEditTakenBackAnswersItsFailure) {
  IDataBase* db = Open(kFailingObjectDoc);
  const int32_t steps = DocumentUtils::UndoCount(db);
  EXPECT_EQ(TextUtils::DeleteText(db, 80, 1, 3), kFailure);
  EXPECT_EQ(TextUtils::ReplaceText(db, 80, 2, 1, PMString("x")), kFailure);
  EXPECT_EQ(Text(db, 80), L"ab\xFEFF" L"cd\r");
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  EXPECT_EQ(model->GetOwnedItem(2), UID(70));
  EXPECT_EQ(DocumentUtils::UndoCount(db), steps);
}

TEST_F(TextFrames, SetTextByFlags) {
  std::string textFile = mDir.File("words.txt");
  ASSERT_TRUE(TestWriteText(textFile, "line one\nline two"));
  std::string missing = mDir.File("missing.txt");
  struct {
    const char* mWhat;
    const char* mText;
    int32 mFlags;
    int16 mResult;
    const char* mWant;  // the text afterwards, UTF-8
  } cases[] = {
      {"a null text", nullptr, kTextPlain, -1, "aaaa bbbb cccc dddd eeee"},
      {"plain", "Hello", kTextPlain, 0, "Hello"},
      {"plain UTF-8", "K\xC3\xA4se", kTextPlain | kTextUTF8, 0, "K\xC3\xA4se"},
      {"empty plain text clears", "", kTextPlain, 0, ""},
      {"a file's text", textFile.c_str(), kTextFromFile, 0, "line one\rline two"},
      {"a missing file keeps the text", missing.c_str(), kTextFromFile, -1, "aaaa bbbb cccc dddd eeee"},
      {"tagged text", "<ASCII-WIN>x", kTextTagged, 0, "x"},
  };
  int n = 0;
  for (const auto& c : cases) {
    IDataBase* db = Open(kTextDoc, "set" + std::to_string(n++) + ".lhd");
    IOS_TextBox* box = Box(30);
    EXPECT_EQ(box->SetText(c.mText, c.mFlags), c.mResult) << c.mWhat;
    EXPECT_EQ(Plain(box, kTextPlain | kTextUTF8), c.mWant) << c.mWhat;
    EXPECT_EQ(DocumentUtils::UndoCount(db), c.mResult == 0 ? 1 : 0) << c.mWhat << ": one undo step, or none";
    box->Release();
    DocumentUtils::Close(db);
  }
}

// Tagged text through SetText: the header completed, "<ParaStyleCur:>" resolved to the style
// at the insert position (Body, which the emptied story keeps), escapes, skipped tags.
TEST_F(TextFrames, TaggedTextImportedWithItsHeaderAndStyles) {
  struct {
    const char* mWhat;
    const char* mText;
    int32 mFlags;
    const char* mWant;
    std::vector<UID> mStyles;
  } cases[] = {
      {"a header right before a style tag", "<ASCII-WIN><ParaStyle:Head\\>1>Title", 0, "Title", {16}},
      {"no header, no tags: the current style", "plain words", 0, "plain words", {15}},
      {"text before the first tag stays", "<ASCII-WIN>Hello<ParaStyle:Head\\>1>World", 0, "HelloWorld", {16}},
      {"a version tag: no current style", "<Version:5>no style", 0, "no style", {0}},
      {"only a Mac header", "<ASCII-MAC>\r<ParaStyle:Body>mac", 0, "mac", {15}},
      {"UTF-16, escapes", "<UNICODE-WIN>\r\nK\xC3\xA4se \\<b\\> \\\\", kTextUTF8, "K\xC3\xA4se <b> \\", {15}},
      {"paragraphs and their styles", "<ParaStyle:Body>one\r\n<ParaStyle:Head\\>1>two\rthree", kTextUTF8, "one\rtwo\rthree", {15, 16, 16}},
      {"other tags skipped", "a<CharStyle:x>b<cTracking:5>c", 0, "abc", {15}},
  };
  int n = 0;
  for (const auto& c : cases) {
    IDataBase* db = Open(kTextDoc, "tagged" + std::to_string(n++) + ".lhd");
    IOS_TextBox* box = Box(30);
    EXPECT_EQ(box->SetText(c.mText, kTextTagged | c.mFlags), 0) << c.mWhat;
    EXPECT_EQ(Plain(box, kTextPlain | kTextUTF8), c.mWant) << c.mWhat;
    EXPECT_EQ(ParagraphStyles(db, 80), c.mStyles) << c.mWhat;
    EXPECT_EQ(DocumentUtils::UndoCount(db), 1) << c.mWhat;
    box->Release();
    DocumentUtils::Close(db);
  }

  // The export escapes style names and leaves the user's export setting as it was; what it
  // wrote reads back the same.
  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  ASSERT_EQ(box->SetText("<ParaStyle:Body>one\r<ParaStyle:Head\\>1>t\\<o", kTextTagged), 0);
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<ITaggedTextPrefs> prefs(workspace, hosttextiid::kTaggedTextPrefs);
  ASSERT_TRUE(prefs);
  prefs->SetEncoding(ITaggedTextPrefs::kUTF16);
  CString tagged;
  ASSERT_EQ(box->GetText(&tagged, kTextTagged), 0);
  EXPECT_STREQ(tagged.Get(), "<ASCII-WIN>\r\n<Version:5><ParaStyle:Body>one\r\n<ParaStyle:Head\\>1>t\\<o");
  EXPECT_EQ(prefs->GetEncoding(), ITaggedTextPrefs::kUTF16);
  ASSERT_EQ(box->SetText("", kTextPlain), 0);
  ASSERT_EQ(box->SetText(tagged.Get(), kTextTagged), 0);
  EXPECT_EQ(Plain(box), "one\rt<o");
  EXPECT_EQ(ParagraphStyles(db, 80), std::vector<UID>({15, 16}));
  prefs->SetEncoding(ITaggedTextPrefs::kEightBit);
  box->Release();
}

// A filter that loses the check marker fails the import: 29043, and the old text stays. Here
// no module gave hooks: no alert, nothing to report to, no crash.
TEST_F(TextFrames, LostCheckMarkerFailsTheImportAndKeepsTheText) {
  std::wstring journal = TestWideText(mDir.File("journal.txt"));
  HostRuntime::SetJournalFile(journal);
  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  TaggedTextUtils::SetDropCheckText(1);
  EXPECT_EQ(box->SetText("<ParaStyle:Body>new", kTextTagged | kTextUTF8), 29043);
  EXPECT_EQ(box->ReplaceRange("<ParaStyle:Body>new", 0, 4, kTextTagged | kTextUTF8), -108);
  EXPECT_EQ(box->SetText("8-bit text has no marker", kTextTagged), 0);
  TaggedTextUtils::SetDropCheckText(0);
  HostRuntime::SetJournalFile(L"");
  EXPECT_EQ(Plain(box), "8-bit text has no marker");
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1) << "the failed imports left no step";
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Plain(box), "aaaa bbbb cccc dddd eeee");
  EXPECT_EQ(TestReadTextW(journal).find("alert"), std::string::npos) << TestReadTextW(journal);
  box->Release();
}

// Anchored-box markers become inline frames of their size at the marker's place; a path may
// hold commas; a malformed marker (zero width) ends the scan and stays as text.
TEST_F(TextFrames, AnchoredBoxMarkersBecomeInlineFrames) {
  std::string textFile = mDir.File("box, text.txt");
  ASSERT_TRUE(TestWriteText(textFile, "inner"));
  std::string text = "A ANCHBOX_1(pict,30,20," + mDir.File("missing, 1.png") + ",PROP|EMBED,1)dropBOXEND B ANCHBOX_1(TEXT,40,24," +
                     textFile + ",,1)BOXEND C ANCHBOX_1(PICT,0,10,,,1)BOXEND";
  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  ASSERT_EQ(box->SetText(text.c_str(), kTextTagged), 0);
  EXPECT_EQ(Plain(box, kTextPlain | kTextUTF8), "A \xEF\xBF\xBC B \xEF\xBF\xBC C ANCHBOX_1(PICT,0,10,,,1)BOXEND");
  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  int32 picture = helpers->GetItemOfTextIndex(30, 2), inner = helpers->GetItemOfTextIndex(30, 6);
  ASSERT_NE(picture, 0);
  ASSERT_NE(inner, 0);
  InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(db->Instantiate(static_cast<UID>(picture), hostlayoutiid::kGeometry)));
  ASSERT_TRUE(geometry);
  EXPECT_DOUBLE_EQ(geometry->GetBounds().Width(), 30);
  EXPECT_DOUBLE_EQ(geometry->GetBounds().Height(), 20);
  InterfacePtr<IGraphicFrameData> frame(static_cast<IGraphicFrameData*>(db->Instantiate(static_cast<UID>(picture), hostlayoutiid::kGraphicFrameData)));
  EXPECT_TRUE(frame && frame->IsGraphicFrame()) << "an empty picture frame: the file is missing";
  IOS_TextBox* innerBox = Box(inner);
  EXPECT_EQ(Plain(innerBox), "inner");
  innerBox->Release();
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1) << "the import and its boxes are the user's one change";
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(helpers->GetItemOfTextIndex(30, 2), 0);
  EXPECT_EQ(Text(db, 80), std::wstring(kStory80) + L"\r") << "one undo puts the text back as it was";
  helpers->Release();
  box->Release();
}

// Paragraph-style runs (kind 30): one per run of a style, none crossing a thread's end.
// The path a frame's picture links, "" when it has none.
std::string PicturePath(IOS_PictureBox* fBox, int32 fFrame) {
  char path[MAX_PATH * 3] = {};
  return fBox->AttachBox(fFrame) == 0 && fBox->GetPicturePathA(path, sizeof path) == 0 ? path : "";
}

// Without module hooks (as the program ships) a picture box places its file into its frame,
// and a box of another type naming a picture becomes a picture frame holding it; a text file
// still gives a text frame its text.
TEST_F(TextFrames, BoxesWithoutModuleHooksPlaceTheirPictures) {
  const std::string picture = mDir.File("quay.png"), textFile = mDir.File("note.txt");
  ASSERT_TRUE(ImageUtils::WritePNG(TestWideText(picture), 4, 2, std::string(4 * 2 * 4, '\x80')));
  ASSERT_TRUE(TestWriteText(textFile, "inner"));
  std::string text = "A ANCHBOX_1(PICT,30,20," + picture + ",,1)BOXEND B ANCHBOX_1(TEXT,40,24," + picture +
                     ",,0)BOXEND C ANCHBOX_1(TEXT,40,24," + textFile + ",,0)BOXEND";
  Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  ASSERT_EQ(box->SetText(text.c_str(), kTextTagged), 0);
  EXPECT_EQ(Plain(box, kTextPlain | kTextUTF8), "A \xEF\xBF\xBC B \xEF\xBF\xBC C \xEF\xBF\xBC");
  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  IOS_PictureBox* frame = Make<IOS_PictureBox>(kHostObjPictureBox);
  EXPECT_EQ(PicturePath(frame, helpers->GetItemOfTextIndex(30, 2)), picture) << "the picture box";
  EXPECT_EQ(PicturePath(frame, helpers->GetItemOfTextIndex(30, 6)), picture) << "a text box naming a picture";
  IOS_TextBox* inner = Box(helpers->GetItemOfTextIndex(30, 10));
  EXPECT_EQ(Plain(inner), "inner");
  inner->Release();
  frame->Release();
  helpers->Release();
  box->Release();
}

// SetText with a picture file places it and puts it into the frame, which becomes a picture
// frame holding it (its empty story goes, no placed frame is left over), in one undo step that
// brings the text back. A frame whose story holds more than its own text (a second thread) keeps
// its text and fails.
TEST_F(TextFrames, SetTextWithAPictureFileMakesAPictureFrame) {
  const std::string picture = mDir.File("quay.png");
  ASSERT_TRUE(ImageUtils::WritePNG(TestWideText(picture), 4, 2, std::string(4 * 2 * 4, '\x80')));
  IDataBase* db = Open(kTextDoc);
  const std::vector<int32> items = Items(0);
  const int32 undo = DocumentUtils::UndoCount(db);
  IOS_TextBox* box = Box(30);
  IOS_PictureBox* frame = Make<IOS_PictureBox>(kHostObjPictureBox);
  ASSERT_EQ(box->SetText(picture.c_str(), kTextFromFile), 0);
  EXPECT_EQ(PicturePath(frame, 30), picture);
  EXPECT_EQ(TextUtils::StoryOfFrame(db, 30), kInvalidUID);
  EXPECT_EQ(Text(db, 80), L"(no story)");
  EXPECT_EQ(Items(0), items);
  EXPECT_EQ(DocumentUtils::UndoCount(db), undo + 1);
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Text(db, 80), std::wstring(kStory80) + L"\r");
  EXPECT_EQ(TextUtils::StoryOfFrame(db, 30), 80u);

  IOS_TextBox* threaded = Box(34);
  EXPECT_EQ(threaded->SetText(picture.c_str(), kTextFromFile), -1);
  EXPECT_EQ(Text(db, 82), L"kept\rcell\r");
  EXPECT_EQ(Items(0), items);
  EXPECT_EQ(DocumentUtils::UndoCount(db), undo);
  threaded->Release();
  frame->Release();
  box->Release();
}

// A range of a table cell's text is replaced like one of the primary thread's (cell texts are
// threads of the story); the inline picture beside it moves with its character, and the other
// cell and the text after the table stay as they were.
TEST_F(TextFrames, ARangeOfATableCellIsReplaced) {
  IDataBase* db = Open(kTableThenThreadDoc);
  IOS_TextBox* box = Box(30);
  // "x" "#" "y" of the thread after the table: its cells' texts are "a" at 2 and "b" at 4.
  ASSERT_EQ(box->ReplaceRange("XYZ", 4, 5, kTextPlain), 0);
  EXPECT_EQ(Text(db, 80), L"\xE016\ra\rXYZ\rx\xFFFCy\r");
  InterfacePtr<ITextModel> model(static_cast<ITextModel*>(db->Instantiate(80, hosttextiid::kTextModel)));
  EXPECT_EQ(model->GetOwnedItem(9), UID(70)) << "the inline moved with its character";
  EXPECT_EQ(box->ReplaceRange("Q", 9, 9, kTextPlain), -1) << "the thread after the table is no cell";
  EXPECT_EQ(Text(db, 80), L"\xE016\ra\rXYZ\rx\xFFFCy\r");
  box->Release();
}

TEST_F(TextFrames, StyleRunsOfAStory) {
  Open(kTextDoc);
  IOS_Styles* styles = Make<IOS_Styles>(kHostObjStyles);
  ASSERT_NE(styles, nullptr);
  int32 start = -1, end = -1;
  CWString name;
  EXPECT_EQ(styles->GetNextStyleRun(&start, &end, &name.mString), 0) << "before any collection";
  EXPECT_EQ(styles->Reserved2(1), 29015);
  auto runs = [&](int32 fFrame) {
    styles->CollectStyleRuns(fFrame);
    std::string out;
    while (styles->GetNextStyleRun(&start, &end, &name.mString) == 1)
      out += std::to_string(start) + "-" + std::to_string(end) + ":" + PMString(std::wstring(reinterpret_cast<const wchar_t*>(name.Get()))).GetUTF8() + " ";
    return out;
  };
  IOS_TextBox* box = Box(30);
  ASSERT_EQ(box->SetText("<ParaStyle:Body>one\r<ParaStyle:Head\\>1>two\rthree", kTextTagged), 0);
  box->Release();
  struct {
    int32 mFrame;
    const char* mWant;
  } cases[] = {
      {30, "0-4:Body 4-14:Head>1 "},
      {34, "0-5: 5-10: "},  // no style; the second thread is a run of its own
      {32, "0-1: "},        // an empty story: its final return
      {40, ""},             // no story
  };
  for (const auto& c : cases) EXPECT_EQ(runs(c.mFrame), c.mWant) << c.mFrame;
  styles->CollectStyleRuns(30);
  EXPECT_EQ(styles->GetNextStyleRun(nullptr, &end, &name.mString), 0);
  ASSERT_EQ(styles->GetNextStyleRun(&start, &end, nullptr), 1) << "the reading starts again";
  EXPECT_EQ(start, 0);
  styles->Release();
}

TEST_F(TextFrames, RangesReplacedAndRead) {
  struct {
    const char* mWhat;
    const char* mText;
    int32 mStart, mEnd, mFlags;
    int16 mResult;
    const char* mWant;
  } cases[] = {
      {"start = end inserts", "XY", 5, 5, kTextPlain, 0, "aaaa XYbbbb cccc dddd eeee"},
      {"an empty text deletes", "", 0, 5, kTextPlain, 0, "bbbb cccc dddd eeee"},
      {"up to the final return", "Q", 0, 24, kTextPlain, 0, "Q"},
      {"end past the text", "Z", 0, 25, kTextPlain, -1, "aaaa bbbb cccc dddd eeee"},
      {"a negative start", "Z", -1, 2, kTextPlain, -1, "aaaa bbbb cccc dddd eeee"},
      {"tagged", "<ParaStyle:Body>Z", 0, 4, kTextTagged, 0, "Z bbbb cccc dddd eeee"},
  };
  int n = 0;
  for (const auto& c : cases) {
    IDataBase* db = Open(kTextDoc, "range" + std::to_string(n++) + ".lhd");
    IOS_TextBox* box = Box(30);
    EXPECT_EQ(box->ReplaceRange(c.mText, c.mStart, c.mEnd, c.mFlags), c.mResult) << c.mWhat;
    EXPECT_EQ(Plain(box), c.mWant) << c.mWhat;
    box->Release();
    DocumentUtils::Close(db);
  }

  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  CString s;
  EXPECT_EQ(box->GetTextRange(&s, 5, 9, kTextPlain), 0);
  EXPECT_STREQ(s.Get(), "bbbb ") << "plain ranges include their end";
  EXPECT_EQ(box->GetTextRange(&s, 9, 5, kTextPlain), -108);
  EXPECT_EQ(box->GetTextRange(&s, 0, 3, 0), 0);
  EXPECT_STREQ(s.Get(), "");
  EXPECT_EQ(box->GetTextLength(), 24);
  EXPECT_EQ(box->GetText(&s, 0), -1) << "no text produced";
  EXPECT_EQ(box->GetTextRange(&s, 5, 9, kTextTagged), 0);
  EXPECT_STREQ(s.Get(), "<ASCII-WIN>\r\n<Version:5><ParaStyle:Body>bbbb") << "tagged ranges end before their end";
  box->Release();

  // Never attached: every answer is a failure or nothing, and no document changes.
  IOS_TextBox* loose = Make<IOS_TextBox>(kHostObjTextBox);
  EXPECT_EQ(loose->AttachBox(40), -1) << "a picture frame has no story";
  EXPECT_EQ(loose->SetText("x", kTextPlain), -1);
  EXPECT_EQ(loose->ReplaceRange("x", 0, 0, kTextPlain), -1);
  EXPECT_EQ(loose->GetTextRange(&s, 0, 1, kTextPlain), -1);
  EXPECT_EQ(loose->GetText(&s, kTextPlain), -1);
  EXPECT_EQ(loose->ClearText(), -1);
  EXPECT_EQ(loose->LinkToFrame(32), -1);
  EXPECT_EQ(loose->InsertInlineFrame(40, 0), -1);
  EXPECT_EQ(loose->GetTextLength(), 0);
  EXPECT_EQ(loose->IsOverset(), 0);
  EXPECT_EQ(loose->GetTextFromIndex(&s), 0);
  EXPECT_EQ(loose->AutoFlowText(), -1) << "no hooks object";
  EXPECT_EQ(loose->Reserved16(7), 7);
  loose->Release();
  EXPECT_EQ(DocumentUtils::UndoCount(db), 0);
}

TEST_F(TextFrames, OversetAndThreading) {
  IDataBase* db = Open(kTextDoc);
  IOS_TextBox* box = Box(30);
  // Lines of ten characters: "aaaa bbbb " and "cccc dddd "; a third would need 12 + 2 x 14.4 points.
  EXPECT_EQ(box->IsOverset(), 1);
  CString rest;
  EXPECT_EQ(box->GetTextFromIndex(&rest), 20);
  EXPECT_STREQ(rest.Get(), "eeee");

  // A target whose story keeps text in a further thread is refused before anything is cleared.
  EXPECT_EQ(box->LinkToFrame(34), -1);
  IOS_TextBox* kept = Box(34);
  EXPECT_EQ(Plain(kept), "kept");
  kept->Release();

  IOS_TextBox* next = Box(32);
  ASSERT_EQ(next->SetText("zz", kTextPlain), 0);
  next->Release();
  int32 steps = DocumentUtils::UndoCount(db);
  ASSERT_EQ(box->LinkToFrame(32), 0);
  EXPECT_EQ(DocumentUtils::UndoCount(db), steps + 1) << "clearing and threading are one step";
  EXPECT_EQ(box->IsOverset(), 0);
  EXPECT_EQ(TextUtils::FramesOfStory(db, 80), K2Vector<UID>({30, 32}));
  EXPECT_EQ(TextUtils::FrameHoldingIndex(db, 80, 21), 32u);
  EXPECT_EQ(TextUtils::StoryOfFrame(db, 32), 80u);
  EXPECT_EQ(db->GetClass(81), kInvalidClass) << "the target's old story went";

  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(box->IsOverset(), 1);
  EXPECT_EQ(TextUtils::StoryOfFrame(db, 32), 81u);
  EXPECT_EQ(Text(db, 81), L"zz\r");
  box->Release();
}

// Fitting with the fixed metrics: a column of n lines is 12 + (n - 1) x 14.4 points tall.
TEST_F(TextFrames, FramesFittedToTheirText) {
  const char kFitDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="fit" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="100 100 140 160"><text uid="31" story="80"/></frame>
    <frame uid="32" layer="10" bounds="800 100 830 160"><text uid="33" story="81"/></frame>
    <frame uid="34" layer="10" bounds="400 100 440 280"><text uid="35" story="82" columns="3"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p>aaaa bbbb cccc dddd eeee</p></story>
    <story uid="81"><p>aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa</p></story>
    <story uid="82"><p>aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa</p></story>
  </stories>
</layout-document>
)";
  struct {
    const char* mWhat;
    int32 mFrame, mFlags;
    const char* mText;  // replaces the story's when given
    double mTop, mBottom;
    int16 mOverset;
  } cases[] = {
      {"three lines, the bottom stays", 30, 0, nullptr, 140 - 40.8, 140, 0},
      {"three lines, the top stays", 30, 2, nullptr, 100, 140.8, 0},
      {"one line that already fitted shrinks the frame", 30, 0, "short", 128, 140, 0},
      {"overset at the page's bottom: it grows to the bottom, no further", 32, 2, nullptr, 800, 842, 1},
      {"three columns share seven lines 3, 3, 1", 34, 2, nullptr, 400, 440.8, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    IDataBase* db = Open(kFitDoc, "fit" + std::to_string(n++) + ".lhd");
    IOS_TextBox* box = Box(c.mFrame);
    if (c.mText) {
      ASSERT_EQ(box->SetText(c.mText, kTextPlain), 0);
    }
    int32 steps = DocumentUtils::UndoCount(db);
    EXPECT_EQ(box->FitFrameToText(c.mFlags), 0) << c.mWhat;
    InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(db->Instantiate(static_cast<UID>(c.mFrame), hostlayoutiid::kGeometry)));
    PMRect b = geometry->GetBounds();
    EXPECT_NEAR(b.mTop, c.mTop, 1e-6) << c.mWhat;
    EXPECT_NEAR(b.mBottom, c.mBottom, 1e-6) << c.mWhat;
    EXPECT_EQ(box->IsOverset(), c.mOverset) << c.mWhat;
    EXPECT_EQ(DocumentUtils::UndoCount(db), steps + 1) << c.mWhat << ": one step";
    box->Release();
    DocumentUtils::Close(db);
  }
}

TEST_F(TextFrames, LayoutHelpersMakeAndFillTextFramesAndTheFilterReadsTheirFlags) {
  IDataBase* db = Open(kTextDoc);
  EXPECT_EQ(Items(0x1), std::vector<int32>({30, 32, 34}));
  EXPECT_EQ(Items(0x21), std::vector<int32>({34})) << "first state flag set";
  EXPECT_EQ(Items(0x41), std::vector<int32>({30, 32})) << "first state flag clear";

  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  auto value = [&](double fPoints) {
    IOS_FixedValue* v = Make<IOS_FixedValue>(kHostObjFixedValue);
    v->SetDouble(fPoints);
    return v;
  };
  IOS_FixedValue *top = value(500), *left = value(72), *width = value(120), *height = value(60);
  int32 made = helpers->CreateFrame(1, top, left, width, height, 1);
  ASSERT_NE(made, 0);
  for (IOS_FixedValue* v : {top, left, width, height}) v->Release();
  EXPECT_NE(TextUtils::StoryOfFrame(db, static_cast<UID>(made)), kInvalidUID);
  std::string file = mDir.File("item.txt");
  ASSERT_TRUE(TestWriteText(file, "from a file"));
  EXPECT_EQ(helpers->SetItemText(made, file.c_str(), 0), 0);
  EXPECT_EQ(helpers->SetItemText(40, file.c_str(), 0), -1) << "a picture frame";
  IOS_TextBox* box = Box(made);
  EXPECT_EQ(Plain(box), "from a file");
  box->Release();
  helpers->Release();
}

// With the module's hooks (the test module, answering from its script).

// Page 31 shows frame 32 (60 x 40 points: two lines of ten characters) with nine lines of
// text; master A's frame 22 is where the story goes on on each new page.
const char kFlowDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="flow" next-uid="200">
  <setup page-width="500" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <masters>
    <spread uid="20" name="A-Master" prefix="A"><page uid="21"/>
      <frame uid="22" layer="10" bounds="100 100 140 160"><text uid="23" story="90" flags="1"/></frame></spread>
  </masters>
  <spreads><spread uid="30"><page uid="31" master="20"/>
    <frame uid="32" layer="10" bounds="100 100 140 160"><text uid="33" story="80"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p>aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa</p></story>
    <story uid="90"/>
  </stories>
</layout-document>
)";

class TextFlow : public HooksModuleSuite<TextFlow> {
public:
  static constexpr const char* kName = "TextFlow";

protected:
  static int32 Pages() {
    IOS_SpreadAndPages* pages = static_cast<IOS_SpreadAndPages*>(sMain->NewObject(kHostObjSpreadAndPages, 0));
    pages->AttachDocument(DocumentUtils::HandleOf(DocumentUtils::Front()));
    int32 count = pages->GetPageCount();
    pages->Release();
    return count;
  }
  IOS_TextBox* Box(int32 fUID) {
    IOS_TextBox* box = static_cast<IOS_TextBox*>(sMain->NewObject(kHostObjTextBox, 0));
    EXPECT_EQ(box->AttachBox(fUID), 0) << fUID;
    return box;
  }
};

// Nine lines, two a frame: four new pages, each threading the story on into its copy of
// the master's frame, in one step that undo takes back whole.
TEST_F(TextFlow, AutomaticFlowAddsThePredictedPagesInOneStep) {
  IDataBase* db = Open(kFlowDoc);
  IOS_TextBox* box = Box(32);
  Answers("GetValue 32 -> 1 0\n");
  EXPECT_EQ(box->AutoFlowText(), 0) << "the frame does not flow";
  EXPECT_EQ(Pages(), 1);
  Answers("GetValue * -> 1 16\n");
  EXPECT_EQ(box->AutoFlowText(), -1) << "no flow target on the new page";
  EXPECT_EQ(Pages(), 1) << "the page without a target went again";
  EXPECT_EQ(DocumentUtils::UndoCount(db), 0);

  Answers("GetValue * -> 1 48\n");
  ASSERT_EQ(box->AutoFlowText(), 0);
  EXPECT_EQ(Pages(), 5);
  EXPECT_EQ(box->IsOverset(), 0);
  EXPECT_EQ(TextUtils::FramesOfStory(db, 80).size(), 5u);
  EXPECT_EQ(DocumentUtils::UndoCount(db), 1);
  ASSERT_TRUE(DocumentUtils::Undo(db));
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(box->IsOverset(), 1);
  box->Release();
}

// A lost check marker with hooks: the alert only when the module says it is interactive, and
// one report either way.
TEST_F(TextFlow, LostCheckMarkerIsReported) {
  std::wstring journal = TestWideText(mDir.File("journal.txt"));
  HostRuntime::SetJournalFile(journal);
  Open(kFlowDoc);
  IOS_TextBox* box = Box(32);
  TaggedTextUtils::SetDropCheckText(1);
  Answers("IsInteractive -> 0\n");
  EXPECT_EQ(box->SetText("x", kTextTagged | kTextUTF8), 29043);
  EXPECT_EQ(TestReadTextW(journal).find("warning-alert"), std::string::npos);
  Answers("IsInteractive -> 1\n");
  EXPECT_EQ(box->SetText("x", kTextTagged | kTextUTF8), 29043);
  TaggedTextUtils::SetDropCheckText(0);
  HostRuntime::SetJournalFile(L"");
  EXPECT_NE(TestReadTextW(journal).find("warning-alert \"Quorvell: InDesign Tagged Text Filter does not work properly."), std::string::npos);
  std::string calls = Calls();
  size_t first = calls.find("ReportError 2 2000");
  EXPECT_NE(first, std::string::npos) << calls;
  EXPECT_NE(calls.find("ReportError 2 2000", first + 1), std::string::npos) << calls;
  box->Release();
}

}  // namespace

// A box's path goes through the module's filter before the module places the picture.
TEST_F(TextFlow, TheModulesFilterGivesTheBoxItsPath) {
  const std::string picture = mDir.File("quay.png"), filtered = mDir.File("pier.png");
  for (const std::string& p : {picture, filtered})
    ASSERT_TRUE(ImageUtils::WritePNG(TestWideText(p), 4, 2, std::string(4 * 2 * 4, '\x80')));
  Open(kFlowDoc);
  Answers("GetValue * -> 1 0\nFilterText * -> 1 \"" + filtered + "\"\n");
  IOS_TextBox* box = Box(32);
  ASSERT_EQ(box->SetText(("A ANCHBOX_1(PICT,30,20," + picture + ",,0)BOXEND").c_str(), kTextTagged), 0);
  std::string calls = Calls();
  EXPECT_NE(calls.find("FilterText " + picture), std::string::npos) << calls;
  EXPECT_NE(calls.find(" " + filtered + " 0"), std::string::npos) << "PlacePicture with the filtered path: " << calls;
  box->Release();
}
