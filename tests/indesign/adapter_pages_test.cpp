// The spreads-and-pages adapter in this process, against documents of the program's runtime:
// page numbering across spreads, page sizes and masters, new, moved and deleted pages checked
// on the saved file, undo, and master items brought onto pages, by the module hooks of the test
// module (kind 20) and without them. Beside them the plug-in's host hooks that only the test
// overlay binds: the idle task and the drop record of the text pre-process; and the undo and redo
// hooks of a command of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "CInSpreadAndPages.h"
#include "HiddenLinkKeys.h"
#include "HooksModuleSuite.h"
#include "InProcessSuite.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/layout/Layout.h"
#include "sdk/Commands.h"
#include "sdk/Services.h"
#include "sdk/Session.h"
#include "sdk/layout/Pages.h"

namespace {

// Spreads of one, two and two pages (31 | 41 42 | 51 52); masters A (one page, frames 22 and
// 23 on it) and B. Frame 60 lies on page 41, frame 61 on page 51.
const char kPagesDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="pages" next-uid="100">
  <setup page-width="500" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <masters>
    <spread uid="20" name="A-Master" prefix="A"><page uid="21"/>
      <frame uid="22" layer="10" bounds="50 50 100 100"/><frame uid="23" layer="10" bounds="200 50 300 100"/></spread>
    <spread uid="25" name="B-Master" prefix="B"><page uid="26"/></spread>
  </masters>
  <spreads>
    <spread uid="30"><page uid="31" master="20"/></spread>
    <spread uid="40"><page uid="41" master="20"/><page uid="42" master="20"/>
      <frame uid="60" layer="10" bounds="10 10 50 50"/></spread>
    <spread uid="50"><page uid="51" master="20"/><page uid="52"/>
      <frame uid="61" layer="10" bounds="10 10 50 50"/></spread>
  </spreads>
</layout-document>
)";

// The overlay binds the idle task and the text pre-process to classes of their own, and the
// test's command (registered by the test) to a command class.
constexpr ClassID kIdleTaskClass(0xA7151), kPreProcessClass(0xA7152), kHookedCmdClass(0xA7153), kResponderClass(0xA7155);
constexpr uint32_t kHookedCmdImpl = 0xA71F0;
const char kBindings[] = R"(<bindings>
  <class id="0xA7151"><bind iid="0x12C" impl="0xA713C"/></class>
  <class id="0xA7152"><bind iid="0x12D" impl="0xA713B"/></class>
  <class id="0xA7153"><bind iid="0x1001" impl="0xA71F0"/></class>
  <class id="0xA7155"><bind iid="0x12B" impl="0xA7139"/></class>
</bindings>
)";

// Moves frame 60 by 5 points; its hooks record the frame's left edge as they find it.
std::vector<std::string> gHookCalls;
class HookedMoveCmd : public Command {
public:
  explicit HookedMoveCmd(IBoss* fBoss) : Command(fBoss) {}
  void Undo() override { Record("undo"); }
  void Redo() override { Record("redo"); }

protected:
  void Do() override {
    K2Vector<UID> items;
    items.push_back(60);
    ErrorUtils::PMSetGlobalErrorCode(LayoutUtils::MoveItemsBy(GetItemList().mDataBase, items, 5, 0));
  }
  PMString* CreateName() override { return new PMString("Hooked move"); }

private:
  void Record(const char* fWhat) {
    InterfacePtr<IGeometry> frame(static_cast<IGeometry*>(GetItemList().mDataBase->Instantiate(60, hostlayoutiid::kGeometry)));
    gHookCalls.push_back(std::string(fWhat) + " " + std::to_string(static_cast<int>(frame ? frame->GetBounds().mLeft : -1)));
  }
};

class AdapterPages : public HooksModuleSuite<AdapterPages> {
public:
  static constexpr const char* kName = "AdapterPages";
  // The test module joins the tool's module plug-ins before the plug-in starts the module.
  static void PrepareStage(const std::string& fRoot) {
    HooksModuleSuite::PrepareStage(fRoot);
    ASSERT_TRUE(TestWriteText(fRoot + "\\bindings.xml", kBindings));
  }

protected:
  CInSpreadAndPages* Attached(IDataBase* fDoc) {
    auto* pages = static_cast<CInSpreadAndPages*>(static_cast<IOS_SpreadAndPages*>(sMain->NewObject(kHostObjSpreadAndPages, 0)));
    EXPECT_EQ(pages->AttachDocument(DocumentUtils::HandleOf(fDoc)), 0);
    return pages;
  }

  // The flagged master items onto page 3 (42) with the module hooks answering from the script.
  UIDRef OverrideFlaggedOnPage3(CInSpreadAndPages* fPages, const std::string& fAnswers) {
    Answers(fAnswers);
    UIDRef page;
    EXPECT_EQ(fPages->FindPage(3, nullptr, &page, nullptr), 0);
    EXPECT_EQ(fPages->OverrideFlaggedMasterItems(page), 0);
    return page;
  }

  template <class T>
  T* Make(int32 fKind) { return static_cast<T*>(sMain->NewObject(fKind, 0)); }

  // The pages of the spreads of the document saved as doc.lhd, in order.
  std::vector<int> SavedPageOrder(IDataBase* fDoc) {
    std::string error;
    EXPECT_TRUE(DocumentUtils::Save(fDoc, std::wstring(), error)) << error;
    std::vector<unsigned char> bytes = TestReadFile(mDir.File("doc.lhd"));
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(std::min(text.find("<spreads>"), text.size()));
    std::vector<int> out;
    std::regex page("<page uid=\"(\\d+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), page), end; it != end; ++it) out.push_back(std::stoi((*it)[1]));
    return out;
  }
};

TEST_F(AdapterPages, PagesAreNumberedAcrossSpreads) {
  IDataBase* doc = Open(kPagesDoc);
  CInSpreadAndPages* pages = Attached(doc);
  EXPECT_EQ(pages->GetPageCount(), 5);
  struct {
    int32 mPage;
    int16 mFound;
    UID mSpread, mPageUID;
    int32 mIndex, mRight;
  } cases[] = {{1, 0, 30, 31, 0, 0}, {3, 0, 40, 42, 1, 1}, {4, 0, 50, 51, 0, 0}, {5, 0, 50, 52, 1, 1}, {6, -1, 0, 0, 0, -1}, {0, -1, 0, 0, 0, -1}};
  for (const auto& c : cases) {
    UIDRef spread, page;
    int32 index = -7;
    ASSERT_EQ(pages->FindPage(c.mPage, &spread, &page, &index), c.mFound) << c.mPage;
    EXPECT_EQ(pages->IsRightPage(c.mPage), c.mRight) << c.mPage;
    if (c.mFound) continue;
    EXPECT_EQ(spread.mUID, c.mSpread) << c.mPage;
    EXPECT_EQ(page.mUID, c.mPageUID) << c.mPage;
    EXPECT_EQ(index, c.mIndex) << c.mPage;
    EXPECT_EQ(CInSpreadAndPages::GetPageIndex(page.mUID), c.mPage - 1);
  }
  IOS_FixedValue* width = Make<IOS_FixedValue>(kHostObjFixedValue);
  IOS_FixedValue* height = Make<IOS_FixedValue>(kHostObjFixedValue);
  EXPECT_EQ(pages->GetPageSize(4, width, height), 0);
  EXPECT_DOUBLE_EQ(width->GetDouble(), 500);
  EXPECT_DOUBLE_EQ(height->GetDouble(), 800);
  EXPECT_EQ(pages->GetPageSize(9, width, height), -1);
  width->Release();
  height->Release();
  pages->Release();

  // The first page stands on the right when the document's page arrangement says so.
  std::string right = kPagesDoc;
  right.replace(right.find("page-height=\"800\""), 17, "page-height=\"800\" page-arrangement=\"2\"");
  IDataBase* second = Open(right, "right.lhd");
  pages = Attached(second);
  EXPECT_EQ(pages->IsRightPage(1), 1);
  EXPECT_EQ(pages->IsRightPage(2), 0);
  pages->Release();
}

TEST_F(AdapterPages, MastersAddedPagesAndTheCurrentPage) {
  IDataBase* doc = Open(kPagesDoc);
  CInSpreadAndPages* pages = Attached(doc);
  CString names;
  EXPECT_EQ(pages->GetMasterNames(&names), 0);
  CString expected;
  for (const char* name : {"A-Master", "B-Master"}) {
    expected.Append(name);
    expected.AppendRowDelimiter();
  }
  EXPECT_STREQ(names.Get(), expected.Get());
  EXPECT_EQ(pages->GetMasterNames(nullptr), -1);

  EXPECT_EQ(pages->GetCurrentPage(), 1);  // a window shows its first page until told otherwise
  EXPECT_EQ(pages->AddPage("No-Master", 0), -1);
  EXPECT_EQ(pages->AddPage(nullptr, 0), -1);
  EXPECT_EQ(pages->GetPageCount(), 5);
  EXPECT_EQ(pages->AddPage("B-Master", 0), 0);
  EXPECT_EQ(pages->GetPageCount(), 6);
  EXPECT_EQ(pages->GetCurrentPage(), 6);
  UIDRef added;
  ASSERT_EQ(pages->FindPage(6, nullptr, &added, nullptr), 0);
  InterfacePtr<IPage> page(QueryOn<IPage>(added, hostlayoutiid::kPage));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetMasterSpread(), UID(25));
  EXPECT_EQ(pages->ShowPage(3), 0);
  EXPECT_EQ(pages->GetCurrentPage(), 3);
  EXPECT_EQ(pages->ShowPage(7), -1);
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "New page");
  pages->Release();
}

TEST_F(AdapterPages, MovePagesOnTheSavedDocument) {
  const std::vector<int> kStart = {31, 41, 42, 51, 52};
  struct {
    const char* mWhat;
    int32 mFirst, mLast, mDestination;
    int16 mResult;
    std::vector<int> mOrder;
  } cases[] = {
      {"destination inside the range", 2, 4, 3, -1, kStart},
      {"destination equal to the first page", 2, 3, 2, 0, kStart},
      {"forward, clamped to the last page", 1, 2, 4, 0, {42, 51, 52, 31, 41}},
      {"forward inside the document", 1, 1, 3, 0, {41, 42, 31, 51, 52}},
      {"backward", 4, 5, 1, 0, {51, 52, 31, 41, 42}},
      {"destination past the end", 1, 1, 6, -1, kStart},
      {"range past the end", 4, 6, 1, -1, kStart},
      {"empty range", 3, 2, 1, -1, kStart},
  };
  for (const auto& c : cases) {
    IDataBase* doc = Open(kPagesDoc);
    CInSpreadAndPages* pages = Attached(doc);
    int32 steps = DocumentUtils::UndoCount(doc);
    EXPECT_EQ(pages->MovePages(c.mFirst, c.mLast, c.mDestination, 0), c.mResult) << c.mWhat;
    EXPECT_EQ(SavedPageOrder(doc), c.mOrder) << c.mWhat;
    // One undo step for a move, none for a refusal or nothing to do; undo puts the pages back.
    bool moved = c.mOrder != kStart;
    EXPECT_EQ(DocumentUtils::UndoCount(doc), steps + (moved ? 1 : 0)) << c.mWhat;
    if (moved) {
      EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Move pages");
      EXPECT_TRUE(DocumentUtils::Undo(doc));
      EXPECT_EQ(SavedPageOrder(doc), kStart) << c.mWhat;
    }
    pages->Release();
    DocumentUtils::Close(doc);
  }
}

TEST_F(AdapterPages, ItemsTravelWithTheirPages) {
  IDataBase* doc = Open(kPagesDoc);
  CInSpreadAndPages* pages = Attached(doc);
  ASSERT_EQ(pages->MovePages(4, 4, 1, 0), 0);  // page 51 with frame 61 before page 31
  EXPECT_EQ(LayoutUtils::GetPageOfItem(doc, 61), UID(51));
  EXPECT_EQ(LayoutUtils::GetPageOfItem(doc, 60), UID(41));
  pages->Release();
}

// The attached document's pages go, not the front document's; a range outside the document or
// one that would leave no page deletes nothing.
TEST_F(AdapterPages, DeletePagesOfTheAttachedDocument) {
  IDataBase* background = Open(kPagesDoc, "background.lhd");
  IDataBase* front = Open(kPagesDoc, "front.lhd");
  DocumentUtils::SetFront(front);
  CInSpreadAndPages* pages = Attached(background);
  for (auto range : std::vector<std::pair<int32, int32>>{{0, 1}, {5, 2}, {2, 0}, {6, 1}, {1, 5}})
    EXPECT_EQ(pages->DeletePages(range.first, range.second), -1) << range.first << " " << range.second;
  EXPECT_EQ(pages->GetPageCount(), 5);
  EXPECT_EQ(pages->DeletePages(2, 2), 0);  // the whole second spread, with frame 60
  EXPECT_EQ(pages->GetPageCount(), 3);
  EXPECT_EQ(background->GetClass(60), kInvalidClass);
  CInSpreadAndPages* frontPages = Attached(front);
  EXPECT_EQ(frontPages->GetPageCount(), 5);
  frontPages->Release();
  pages->Release();
  std::string error;
  ASSERT_TRUE(DocumentUtils::Save(background, std::wstring(), error)) << error;
  LhdDocument saved;
  ASSERT_TRUE(saved.Read(TestWideText(mDir.File("background.lhd")), error)) << error;
  EXPECT_EQ(saved.SpreadCount(), 2);
}

TEST_F(AdapterPages, OverrideMasterItemsOnPageAnswersThroughThePages) {
  IDataBase* doc = Open(kPagesDoc);
  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(0), -1);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(9), -1);
  // No master item carries the plug-in's data here: nothing comes onto the page.
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(2), 0);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(5), 0);  // a page without master
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 0);
  DocumentUtils::Close(doc);

  // Frame 22 carries a record, 23 an empty record list: only 22 comes onto page 2, once.
  std::string withData = kPagesDoc;
  auto carry = [&](const std::string& fBounds, const std::string& fData) {
    std::string empty = "bounds=\"" + fBounds + "\"/>";
    withData.replace(withData.find(empty), empty.size(),
                     "bounds=\"" + fBounds + "\"><data impl=\"0xA7104\">" + fData + "</data></frame>");
  };
  carry("50 50 100 100", "01000100125146420400000001020304");
  carry("200 50 300 100", "01000000");
  doc = Open(withData, "data.lhd");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(2), 0);
  EXPECT_TRUE(PageUtils::IsOverridden(doc, 22, 41));
  EXPECT_FALSE(PageUtils::IsOverridden(doc, 23, 41));
  EXPECT_FALSE(PageUtils::IsOverridden(doc, 22, 42));
  int32 steps = DocumentUtils::UndoCount(doc);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(2), 0);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), steps);
  helpers->Release();
}

// A master frame whose record list is empty comes onto the page when its story holds a hidden
// link of the text frames' key (22), not one of another key (23).
TEST_F(AdapterPages, MasterFramesWithAHiddenLinkComeOntoThePage) {
  std::string doc = kPagesDoc;
  const std::vector<std::pair<std::string, UID>> frames = {{"50 50 100 100", 27}, {"200 50 300 100", 28}};
  for (const auto& f : frames) {
    std::string empty = "bounds=\"" + f.first + "\"/>";
    doc.replace(doc.find(empty), empty.size(), "bounds=\"" + f.first + "\"><data impl=\"0xA7104\">01000000</data><text uid=\"" +
                                                  std::to_string(f.second) + "\" story=\"" + std::to_string(f.second + 60) + "\"/></frame>");
  }
  doc.replace(doc.find("</layout-document>"), 0, "<stories><story uid=\"87\"><p>linked</p></story><story uid=\"88\"><p>nested</p></story></stories>\n");
  IDataBase* db = Open(doc);
  for (const auto& key : std::vector<std::pair<UID, int32>>{{22, kLinkKeyFrames}, {23, kLinkKeyNested}}) {
    IOS_HiddenLink* link = Make<IOS_HiddenLink>(kHostObjHiddenLink);
    ASSERT_EQ(link->AttachStory(static_cast<int32>(key.first), key.second, key.second, -1, -1), 0);
    ASSERT_EQ(link->CreateLink("ZOrb1\ta", 0, 3), 1);
    link->Release();
  }
  IOS_LayoutHelpers* helpers = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(helpers->OverrideMasterItemsOnPage(2), 0);
  EXPECT_TRUE(PageUtils::IsOverridden(db, 22, 41));
  EXPECT_FALSE(PageUtils::IsOverridden(db, 23, 41));
  helpers->Release();
}

// The module hooks flag frame 22 (0x20) and not 23: only 22 comes onto the page, once, where it
// stands on the master page; the hooks object is let go after the call.
TEST_F(AdapterPages, FlaggedMasterItemsComeOntoThePageThroughTheModuleHooks) {
  IDataBase* doc = Open(kPagesDoc);
  CInSpreadAndPages* pages = Attached(doc);
  UIDRef page = OverrideFlaggedOnPage3(pages, "GetValue 22 -> 1 32\nGetValue 23 -> 1 16\n");
  EXPECT_TRUE(PageUtils::IsOverridden(doc, 22, 42));
  EXPECT_FALSE(PageUtils::IsOverridden(doc, 23, 42));
  std::string calls = Calls();
  EXPECT_NE(calls.find("New ModuleHooks\nGetValue 22\nGetValue 23\nRelease\n"), std::string::npos) << calls;
  // The copy stands on page 42 as 22 stands on its master page.
  std::string error;
  ASSERT_TRUE(DocumentUtils::Save(doc, std::wstring(), error)) << error;
  std::string text = DocumentUtils::FileOf(doc)->ToText(TestWideText(mDir.Path()));
  EXPECT_NE(text.find("bounds=\"50 550 100 600\" overrides=\"22\""), std::string::npos) << text;
  // Already overridden: not again.
  EXPECT_EQ(pages->OverrideFlaggedMasterItems(page), 0);
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 1);
  pages->Release();
}

// Without a hooks object (the module makes none) nothing is flagged and nothing changes.
TEST_F(AdapterPages, WithoutModuleHooksNoMasterItemComesOntoThePage) {
  IDataBase* doc = Open(kPagesDoc);
  CInSpreadAndPages* pages = Attached(doc);
  OverrideFlaggedOnPage3(pages, "New ModuleHooks -> 1\nGetValue * -> 1 32\n");
  EXPECT_FALSE(PageUtils::IsOverridden(doc, 22, 42));
  EXPECT_EQ(DocumentUtils::UndoCount(doc), 0);
  EXPECT_EQ(Calls().find("GetValue"), std::string::npos);
  pages->Release();
}

// Busy program states give "again at the next idle moment" without running the module; an idle
// program runs it once and keeps the task's delay. Neither answer is a delay in milliseconds.
TEST_F(AdapterPages, TheIdleTaskRunsTheModuleOnlyWhenTheProgramIsIdle) {
  InterfacePtr<IIdleTask> task(static_cast<IIdleTask*>(CreateObject(kIdleTaskClass, hostiid::kIdleTask)));
  ASSERT_TRUE(task);
  PMString name;
  task->GetTaskName(&name);
  EXPECT_EQ(name.GetUTF8(), "Quorvell_Idle_Service");
  int32 before = sMain->IdleCounter();
  for (uint32_t busy : {0x1u, 0x4u, 0x8u, 0x10u, 0x1Du})
    EXPECT_EQ(task->RunTask(busy), kIdleTaskNextIdle) << busy;
  EXPECT_EQ(sMain->IdleCounter(), before);
  EXPECT_EQ(task->RunTask(0x2), kIdleTaskKeepDelay);
  EXPECT_EQ(sMain->IdleCounter(), before - 1);
}

// The first check of the idle counter installs the plug-in's idle task with the session's
// manager; the program runs it once its delay has passed and it is idle, and the next check sees
// the counter move, once.
TEST_F(AdapterPages, TheFirstIdleCheckInstallsTheIdleTask) {
  sMain->CheckIdleCounter();
  EXPECT_EQ(sMain->CheckIdleCounter(), 1) << "nothing ran yet";
  const int32 before = sMain->IdleCounter();
  const ULONGLONG start = GetTickCount64();
  while (sMain->IdleCounter() == before && GetTickCount64() - start < 2000) {
    HostRuntime::RunIdleTasks();
    Sleep(HostRuntime::IdleWait() == INFINITE ? 1 : HostRuntime::IdleWait());
  }
  ASSERT_EQ(sMain->IdleCounter(), before - 1) << "the idle task did not run within 2 s";
  EXPECT_EQ(sMain->CheckIdleCounter(), 0);
  EXPECT_EQ(sMain->CheckIdleCounter(), 1);
}

// An armed drop is recorded once and cancels its text command; an unarmed one cancels nothing.
TEST_F(AdapterPages, TheTextPreProcessRecordsAnArmedDropOnce) {
  InterfacePtr<ITextCommandPreProcess> hooks(static_cast<ITextCommandPreProcess*>(CreateObject(kPreProcessClass, hostiid::kTextCommandPreProcess)));
  ASSERT_TRUE(hooks);
  EXPECT_EQ(hooks->PreProcessRange(nullptr, 0, 4), 1);  // no table in this program: every edit is allowed
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  sMain->Notify(kNotifyDropArmed, nullptr, nullptr, 0, 0);  // the module arms a drop
  EXPECT_EQ(hooks->PreProcessDrop(), 0);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), ErrorCode(2));
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(hooks->PreProcessDrop(), 0);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

// A signal as the program sends it.
class TestSignal : public ISignalMgr {
public:
  TestSignal(uint32_t fID, IDataBase* fDoc) : mID(fID), mDoc(fDoc) {}
  ServiceID GetServiceID() override { return mID; }
  IDataBase* GetDocument() override { return mDoc; }

private:
  ServiceID mID;
  IDataBase* mDoc;
};

// The path remembered before a save under another path serves the one signal after it: a later
// "saved under another path" without its "about to" has no earlier path, never the stale one.
TEST_F(AdapterPages, TheRememberedPathServesOneSaveAs) {
  InterfacePtr<IResponder> responder(static_cast<IResponder*>(CreateObject(kResponderClass, hostiid::kResponder)));
  ASSERT_TRUE(responder);
  IDataBase* doc = Open(kPagesDoc);
  TestSignal before(3602, doc), after(3603, doc);
  responder->Respond(&before);
  std::string path;
  ASSERT_TRUE(sMain->TakeRememberedDocumentPath(path));
  EXPECT_EQ(path, mDir.File("doc.lhd"));
  responder->Respond(&before);
  responder->Respond(&after);
  EXPECT_FALSE(sMain->TakeRememberedDocumentPath(path));
  responder->Respond(&after);  // without its 3602: nothing is remembered, nothing breaks
  EXPECT_FALSE(sMain->TakeRememberedDocumentPath(path));
}

// Undo calls the command's hook before the document is put back, redo after it is put again;
// the command lives as long as its step.
TEST_F(AdapterPages, UndoAndRedoCallTheHooksOfTheStepsCommands) {
  InterfacePtr<IRegistration> registration(GetExecutionContextSession(), hostiid::kRegistration);
  ASSERT_TRUE(registration);
  registration->RegisterImplementation(MakeImpl<HookedMoveCmd>(kHookedCmdImpl));
  IDataBase* doc = Open(kPagesDoc);
  gHookCalls.clear();
  {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kHookedCmdClass));
    ASSERT_TRUE(command);
    UIDList items(doc);
    items.mUIDs.push_back(60);
    command->SetItemList(items);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  }
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Hooked move");
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  ASSERT_TRUE(DocumentUtils::Redo(doc));
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(gHookCalls, (std::vector<std::string>{"undo 15", "redo 15", "undo 15"}));
}

}  // namespace
