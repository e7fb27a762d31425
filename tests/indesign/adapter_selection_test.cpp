// The host adapter's selection and swatches in this process: what the front layout window has
// selected as the module reads it (nothing, frames, a group, a text range), iterating it,
// selecting a frame the way the tool's go-to-frame does, the selection's measured bounds, the
// swatch names of the active workspace and the lookup by name, and the text-selection push; the
// program's delete, group and ungroup commands as the bridge runs them; the plug-in's selection
// extensions, bound to the layout and text selections by the test overlay.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "BridgeSelection.h"
#include "CInColor.h"
#include "IOS_HostAction.h"
#include "IUNI_PointerList.h"
#include "InProcessSuite.h"
#include "PluginInProcess.h"
#include "TestFiles.h"
#include "TestModuleApp.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/doc/LhdDocument.h"
#include "InSuite.h"
#include "PluginIDs.h"
#include "sdk/select/Selection.h"
#include "sdk/select/SelectionExtension.h"

namespace {

// Page 31 on spread 30, pages 61 and 62 on spread 60 (600 points wide each). Frame 43 shows
// story 80 ("Harbour light" and its return: 14 units); 46 groups 47 and 50; 65 lies on the
// pasteboard left of spread 60; 48 is a picture, no page item.
const char kPickDoc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="pick" next-uid="120">
  <setup page-width="600" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads>
    <spread uid="30"><page uid="31"/>
      <frame uid="40" layer="10" bounds="100 10 200 110"/>
      <frame uid="41" layer="10" bounds="300 10.000000001 350 60"/>
      <frame uid="43" layer="10" bounds="400 50 500 300"><text uid="44" story="80"/></frame>
      <group uid="46" layer="10"><frame uid="47" layer="10" bounds="520 72 600 200"><image uid="48" format="PNG"/></frame>
        <frame uid="50" layer="10" bounds="520 220 600 300"/></group>
    </spread>
    <spread uid="60"><page uid="61"/><page uid="62"/>
      <frame uid="64" layer="10" bounds="100 700 200 800"/>
      <frame uid="65" layer="10" bounds="50 -200 150 -100"/>
    </spread>
  </spreads>
  <stories><story uid="80"><p>Harbour light</p></story></stories>
  <workspace uid="100">
    <swatch uid="101" name="Registration" kind="colour" reserved="1"/>
    <swatch uid="102" name="Gr&#xFC;n &quot;alt&quot;" kind="colour"/>
    <swatch uid="103" name="  " kind="tint"/>
    <swatch uid="104" name="Duotone" kind="mixed-ink"/>
    <swatch uid="105" name="Sunset" kind="gradient"/>
    <swatch uid="106" name="Sea" kind="tint"/>
  </workspace>
</layout-document>
)";

// The saved document but for the blanks between elements, which a step taken back may not keep.
std::string Content(IDataBase* fDoc) { return std::regex_replace(DocumentUtils::FileOf(fDoc)->ToText(std::wstring()), std::regex(">\\s+<"), "><"); }

class AdapterSelection : public InProcessSuite<AdapterSelection> {
public:
  static constexpr const char* kName = "AdapterSelection";
  // The selection extensions on the layout and the text selection.
  static void PrepareStage(const std::string& fRoot) {
    ASSERT_TRUE(TestWriteText(fRoot + "\\bindings.xml", R"(<bindings>
  <add-in class="0x2C61"><bind iid="0x2F41" impl="0xA7118"/></add-in>
  <add-in class="0x2C0"><bind iid="0x2F41" impl="0xA712F"/></add-in>
</bindings>)"));
  }

protected:
  // A host object as the tool makes it: through the module's factory, which asks the host.
  template <class T>
  static T* Make(int32 fKind) { return static_cast<T*>(ZFK_NewObject(fKind, 0)); }
  static std::vector<UID> Selected(IDataBase* fDoc) { return SelectionUtils::SelectedItems(fDoc).mUIDs; }
  static bool Select(IDataBase* fDoc, std::vector<UID> fItems) {
    UIDList list(fDoc);
    list.mUIDs = fItems;
    return SelectionUtils::SelectItems(list, kSelectReplace);
  }
};

TEST_F(AdapterSelection, KindsAndIterationFollowTheWindowsSelection) {
  struct {
    const char* mWhat;
    bool mOpen;
    std::vector<UID> mItems;  // with mStory 0: the selected page items
    UID mStory;
    int32 mStart, mEnd;
    int32 mCollected;
    int16 mKind, mMultiple;
    int32 mCellRow;
    std::vector<int32> mIterated;
  } cases[] = {
      {"no document open", false, {}, 0, 0, 0, 0, 0, 0, -1, {}},
      {"nothing selected", true, {}, 0, 0, 0, 0, 0, 0, -1, {}},
      {"one frame", true, {40}, 0, 0, 0, 40, 0, 0, -1, {40}},
      {"a group as one item", true, {46}, 0, 0, 0, 46, 0, 0, -1, {46}},
      {"two frames", true, {64, 40}, 0, 0, 0, 0, 0, 1, -1, {64, 40}},
      {"a text range: its frame, kind 1, the range in the cell answers", true, {}, 80, 3, 7, 43, 1, 0, 3, {43}},
      {"an insertion point at the end of the story", true, {}, 80, 14, 14, 43, 1, 0, 14, {43}},
  };
  for (const auto& c : cases) {
    IDataBase* doc = c.mOpen ? Open(kPickDoc) : nullptr;
    if (doc) {
      bool selected = c.mStory ? SelectionUtils::SelectText(doc, c.mStory, c.mStart, c.mEnd) : Select(doc, c.mItems);
      ASSERT_TRUE(selected) << c.mWhat;
    }
    IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->CollectSelection(), c.mCollected) << c.mWhat;
    EXPECT_EQ(layout->GetSelectionKind(), c.mKind) << c.mWhat;
    EXPECT_EQ(layout->IsMultipleSelection(), c.mMultiple) << c.mWhat;
    int32 row = -2, column = -2;
    EXPECT_EQ(layout->GetSelectedTableCell(&row, &column), c.mCollected ? c.mCellRow : -1) << c.mWhat;
    EXPECT_EQ(column, c.mCollected ? (c.mStory ? c.mEnd : -1) : -2) << c.mWhat;
    EXPECT_EQ(layout->ResetSelectionIteration(), c.mCollected) << c.mWhat;
    std::vector<int32> iterated;
    for (int32 uid; (uid = layout->GetNextSelectedItem()) != 0;) iterated.push_back(uid);
    EXPECT_EQ(iterated, c.mIterated) << c.mWhat;
    EXPECT_EQ(layout->GetNextSelectedItem(), 0) << c.mWhat << ": the end stays the end";
    int32 kind = 5;
    EXPECT_EQ(layout->GetSelectedCellKind(&kind), -1) << c.mWhat << ": no table cell";
    EXPECT_EQ(kind, 5) << c.mWhat;
    layout->Release();
    TearDown();
  }
}

// The answers follow the window: a change after one query shows in the next, while an
// iteration walks the list it collected.
TEST_F(AdapterSelection, EachQueryCollectsAfresh) {
  IDataBase* doc = Open(kPickDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  ASSERT_TRUE(Select(doc, {40}));
  EXPECT_EQ(layout->CollectSelection(), 40);
  ASSERT_TRUE(Select(doc, {40, 41}));
  EXPECT_EQ(layout->IsMultipleSelection(), 1);
  EXPECT_EQ(layout->ResetSelectionIteration(), 0);
  SelectionUtils::DeselectAll(doc);
  EXPECT_EQ(layout->GetNextSelectedItem(), 40);
  EXPECT_EQ(layout->GetNextSelectedItem(), 41);
  EXPECT_EQ(layout->CollectSelection(), 0);
  EXPECT_EQ(layout->GetNextSelectedItem(), 0) << "a new collection replaces the list";
  layout->Release();
}

// Go to frame, as the tool's picture list does it: the record's document in front, then its
// frame selected in that document's window and its page shown.
TEST_F(AdapterSelection, GoToFrameSelectsTheFrameInItsWindow) {
  IDataBase* pick = Open(kPickDoc);
  IDataBase* other = Open(kPickDoc, "other.lhd");
  ASSERT_EQ(DocumentUtils::Front(), other);
  IOS_Document* docs = Make<IOS_Document>(kHostObjDocument);
  ASSERT_EQ(docs->SetCurrentDoc(DocumentUtils::HandleOf(pick)), 0);
  docs->Release();
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(layout->SelectItem(64), 0);
  EXPECT_EQ(DocumentUtils::Front(), pick);
  EXPECT_EQ(Selected(pick), std::vector<UID>{64});
  EXPECT_EQ(SelectionUtils::ShownPage(pick), 62u);
  EXPECT_TRUE(Selected(other).empty());
  EXPECT_EQ(layout->CollectSelection(), 64);
  EXPECT_EQ(layout->SelectItem(47), 0) << "a frame inside a group";
  EXPECT_EQ(Selected(pick), std::vector<UID>{47});
  UIDList shown(other);
  shown.mUIDs = {40};
  ASSERT_TRUE(SelectionUtils::SelectItems(shown, kSelectReplaceAndShow));
  EXPECT_EQ(DocumentUtils::Front(), other) << "showing an item brings its document to the front";
  ASSERT_TRUE(SelectionUtils::SelectItems(UIDList(pick), kSelectReplaceAndShow));
  EXPECT_EQ(DocumentUtils::Front(), other) << "nothing to show";
  EXPECT_TRUE(Selected(pick).empty());
  DocumentUtils::SetFront(pick);
  ASSERT_TRUE(Select(pick, {47}));
  for (int32 refused : {48, 31, 9999, 0}) {
    EXPECT_EQ(layout->SelectItem(refused), -1) << refused;
    EXPECT_EQ(Selected(pick), std::vector<UID>{47}) << refused << ": the selection stays";
  }
  layout->Release();
  TearDown();
  layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  EXPECT_EQ(layout->SelectItem(64), -1) << "no document open";
  layout->Release();
}

TEST_F(AdapterSelection, SelectsTheListedItems) {
  IDataBase* doc = Open(kPickDoc);
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  IUNI_PointerList* list = static_cast<IUNI_PointerList*>(ZFK_NewObject(kObjPointerList, 0));
  ASSERT_NE(list, nullptr);
  for (intptr_t uid : {41, 64, 50}) list->Append(reinterpret_cast<void*>(uid));
  EXPECT_EQ(layout->SelectItems(list), 0);
  EXPECT_EQ(Selected(doc), (std::vector<UID>{41, 64, 50}));
  EXPECT_EQ(SelectionUtils::ShownPage(doc), 0u) << "listed items are selected where the window stands";
  list->Append(reinterpret_cast<void*>(intptr_t{44}));
  EXPECT_EQ(layout->SelectItems(list), -1) << "a text content is no page item";
  EXPECT_EQ(Selected(doc), (std::vector<UID>{41, 64, 50}));
  list->RemoveAll();
  EXPECT_EQ(layout->SelectItems(list), 0) << "an empty list clears the selection";
  EXPECT_TRUE(Selected(doc).empty());
  list->Release();
  layout->Release();
}

// The module's lists and the program's commands as the bridge helpers hand them over: a list
// goes to the module and comes back unchanged; a class that makes no command and a delete that
// meets a picture answer their failure and change nothing; the one intercepted action.
TEST_F(AdapterSelection, ListsCommandsAndTheInterceptedActionThroughTheBridge) {
  IDataBase* doc = Open(kPickDoc);
  UIDList items(doc);
  items.mUIDs = {41, 64, 50};
  IUNI_PointerList* list = static_cast<IUNI_PointerList*>(ZFK_NewObject(kObjPointerList, 0));
  ASSERT_NE(list, nullptr);
  list->Append(reinterpret_cast<void*>(intptr_t{99}));
  UIDListToListObject(items, list);
  UIDList back;
  ListObjectToUIDList(list, back);
  EXPECT_EQ(back.mUIDs, items.mUIDs) << "the old entry went first";
  list->Release();

  const std::string before = Content(doc);
  UIDList out(doc);
  EXPECT_EQ(ProcessItemCommand(kInvalidClass, items, &out), 1);
  UIDList withPicture(doc);
  withPicture.mUIDs = {41, 48};
  EXPECT_EQ(ProcessListCommand3842(withPicture), -1) << "a picture is no page item: frame 41 comes back";
  EXPECT_TRUE(out.mUIDs.empty());
  EXPECT_EQ(Content(doc), before);

  struct {
    ActionID mAction;
    int16 mIntercepted;
    int32 mCode;
  } actions[] = {{kHostInterceptableAction, 1, kHostActionRequestIntercept}, {2564, 0, 0}, {kFirstModuleAction, 0, 0}};
  for (const auto& a : actions) {
    EXPECT_EQ(IsInterceptedAction(a.mAction), a.mIntercepted) << a.mAction;
    EXPECT_EQ(InterceptedActionCode(a.mAction), a.mCode) << a.mAction;
  }
}

// Grouping takes items side by side only, and the group stands where the frontmost stood;
// ungrouping puts the items there with them selected; each is one undo step.
TEST_F(AdapterSelection, GroupsAndUngroupsItemsSideBySide) {
  IDataBase* doc = Open(kPickDoc);
  const std::string before = Content(doc);
  auto spreadItems = [doc] {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({doc, 30}, hostlayoutiid::kSpread));
    return spread ? spread->Items() : std::vector<UID>();
  };
  struct {
    std::vector<UID> mItems;
    const char* mWhy;
  } refused[] = {
      {{40}, "one item"},
      {{40, 64}, "two spreads"},
      {{40, 47}, "a spread's item and a group's"},
      {{40, 48}, "a picture is no page item"},
      {{40, 40}, "one item twice"},
  };
  for (const auto& c : refused) {
    UIDList items(doc);
    items.mUIDs = c.mItems;
    EXPECT_EQ(GroupItems(items), 1) << c.mWhy;
  }
  UIDList items(doc), out(doc);
  items.mUIDs = {43, 40};
  EXPECT_EQ(UngroupItems(items, &out), 1) << "no group in the list";
  EXPECT_EQ(Content(doc), before);

  ASSERT_EQ(GroupItems(items), 0);
  ASSERT_EQ(Selected(doc).size(), 1u);
  UIDRef group{doc, Selected(doc)[0]};
  EXPECT_EQ(IsGroupItem(group), 1);
  InterfacePtr<IHierarchy> inside(QueryOn<IHierarchy>(group, hostlayoutiid::kHierarchy));
  ASSERT_TRUE(inside);
  EXPECT_EQ((std::vector<UID>{inside->GetChildUID(0), inside->GetChildUID(1)}), (std::vector<UID>{40, 43})) << "back to front";
  EXPECT_EQ(spreadItems(), (std::vector<UID>{41, group.mUID, 46})) << "where 43 stood";

  items.mUIDs = {group.mUID, 41};
  EXPECT_EQ(UngroupItems(items, &out), 0);
  EXPECT_EQ(out.mUIDs, (std::vector<UID>{43, 40})) << "last first";
  EXPECT_EQ(Selected(doc), out.mUIDs);
  EXPECT_EQ(spreadItems(), (std::vector<UID>{41, 40, 43, 46}));
  EXPECT_EQ(IsGroupItem(group), 0);
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Ungroup");
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(spreadItems(), (std::vector<UID>{41, group.mUID, 46}));
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Group");
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(spreadItems(), (std::vector<UID>{40, 41, 43, 46}));
}

// The delete command takes its whole list as one undo step: a frame of a spread, one in a group
// and one of another spread go, and one undo brings all three back.
TEST_F(AdapterSelection, TheDeleteCommandIsOneStep) {
  IDataBase* doc = Open(kPickDoc);
  const std::string before = Content(doc);
  const int32 steps = DocumentUtils::UndoCount(doc);
  UIDList items(doc);
  items.mUIDs = {41, 50, 64};
  ASSERT_EQ(ProcessListCommand3842(items), 0);
  PMRect bounds;
  for (UID uid : items.mUIDs) EXPECT_FALSE(GetItemBounds({doc, uid}, bounds)) << uid << " is still there";
  EXPECT_EQ(DocumentUtils::UndoCount(doc), steps + 1);
  EXPECT_EQ(DocumentUtils::LastUndoName(doc).GetUTF8(), "Delete");
  ASSERT_TRUE(DocumentUtils::Undo(doc));
  EXPECT_EQ(Content(doc), before);
}

// Top, left, height and width of the union, relative to the top-left corner of each item's
// page (a pasteboard item's: its spread's first page); a left 1e-9 further right keeps 10.
TEST_F(AdapterSelection, MeasuresTheSelection) {
  IDataBase* doc = Open(kPickDoc);
  struct {
    const char* mWhat;
    std::vector<UID> mItems;
    double mTop, mLeft, mHeight, mWidth;
  } cases[] = {
      {"two frames, lefts within the tolerance", {40, 41}, 100, 10, 250, 100},
      {"a frame on the second page of a spread", {64}, 100, 100, 100, 100},
      {"a frame on the pasteboard", {65}, 50, -200, 100, 100},
      {"a group", {46}, 520, 72, 80, 228},
  };
  IOS_LayoutHelpers* layout = Make<IOS_LayoutHelpers>(kHostObjLayoutHelpers);
  std::vector<IOS_FixedValue*> out;
  for (int i = 0; i < 4; ++i) out.push_back(Make<IOS_FixedValue>(kHostObjFixedValue));
  for (const auto& c : cases) {
    ASSERT_TRUE(Select(doc, c.mItems)) << c.mWhat;
    ASSERT_EQ(layout->GetSelectionBounds(out[0], out[1], out[2], out[3]), 0) << c.mWhat;
    EXPECT_DOUBLE_EQ(out[0]->GetDouble(), c.mTop) << c.mWhat;
    EXPECT_DOUBLE_EQ(out[1]->GetDouble(), c.mLeft) << c.mWhat;
    EXPECT_DOUBLE_EQ(out[2]->GetDouble(), c.mHeight) << c.mWhat;
    EXPECT_DOUBLE_EQ(out[3]->GetDouble(), c.mWidth) << c.mWhat;
  }
  out[2]->SetDouble(-1);
  EXPECT_EQ(layout->GetSelectionBounds(nullptr, out[1], nullptr, out[3]), 0) << "missing outputs are skipped";
  EXPECT_DOUBLE_EQ(out[2]->GetDouble(), -1);
  SelectionUtils::DeselectAll(doc);
  EXPECT_EQ(layout->GetSelectionBounds(out[0], out[1], out[2], out[3]), 10104) << "nothing selected";
  for (IOS_FixedValue* v : out) v->Release();
  layout->Release();
}

std::vector<std::string> Rows(CString& fList) {
  std::vector<std::string> rows;
  std::string text = fList.Get() ? fList.Get() : "", row;
  for (char c : text)
    if (c == fList.GetRowDelimiter()) {
      rows.push_back(row);
      row.clear();
    } else {
      row.push_back(c);
    }
  EXPECT_TRUE(row.empty()) << "every row ends with the delimiter";
  return rows;
}

TEST_F(AdapterSelection, SwatchNamesOfTheActiveWorkspace) {
  IOS_Color* colours = static_cast<IOS_Color*>(sMain->NewObject(kHostObjColor, 0));
  ASSERT_NE(colours, nullptr);
  CString list;
  EXPECT_EQ(colours->GetSwatchNames(&list), 0);
  EXPECT_EQ(Rows(list), std::vector<std::string>{"None"}) << "no document open";
  std::string error;
  ASSERT_NE(DocumentUtils::Open(TestWideText(BuildPath(LH_SAMPLES_DIR) + "\\harbour\\harbour.lhd"), error), nullptr) << error;
  list.Clear();
  colours->GetSwatchNames(&list);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"None", "Paper", "Harbour Blue", "Harbour Blue 40%"}))
      << "colours and tints the program lists, in the list's order";
  Open(kPickDoc);
  list.Clear();
  colours->GetSwatchNames(&list);
  colours->GetSwatchNames(&list);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"None", "Gr\xFCn \"alt\"", "  ", "Sea", "None", "Gr\xFCn \"alt\"", "  ", "Sea"}))
      << "the front document's, in the system code page, appended to the list";
  Open(R"(<?xml version="1.0" encoding="UTF-8"?><layout-document format="1" next-uid="9"><setup page-width="600" page-height="800"/>
    <workspace uid="2"><swatch uid="3" name="Sunset" kind="gradient"/><swatch uid="4" name="Duo" kind="mixed-ink"/></workspace></layout-document>)",
       "gradients.lhd");
  list.Clear();
  colours->GetSwatchNames(&list);
  EXPECT_EQ(Rows(list), std::vector<std::string>{"None"}) << "only swatches of other classes";
  colours->Release();
}

TEST_F(AdapterSelection, FindsASwatchByName) {
  Open(kPickDoc);
  struct {
    const char* mName;
    int16 mResult;
    UID mUID;
  } cases[] = {
      {"Sea", 0, 106},          {"Gr\xFCn \"alt\"", 0, 102}, {"  ", 0, 103},     {"Sunset", 0, 105},
      {"Registration", 0, 101}, {"sea", -1, 0},              {"Sea ", -1, 0},    {"", -1, 0},
      {nullptr, -1, 0},         {"Nowhere", -1, 0},
  };
  for (const auto& c : cases) {
    UID uid = 77;
    EXPECT_EQ(FindSwatchByName(uid, c.mName), c.mResult) << (c.mName ? c.mName : "null");
    EXPECT_EQ(uid, c.mUID) << (c.mName ? c.mName : "null");
  }
  TearDown();
  UID uid = 77;
  EXPECT_EQ(FindSwatchByName(uid, "Sea"), -1) << "no document open";
  EXPECT_EQ(uid, kInvalidUID);
}

TEST_F(AdapterSelection, PushingATextSelectionChangesNothing) {
  IDataBase* doc = Open(kPickDoc);
  ASSERT_TRUE(SelectionUtils::SelectText(doc, 80, 2, 5));
  IOS_PushTxtSelection* push = static_cast<IOS_PushTxtSelection*>(sMain->NewObject(kHostObjPushTxtSelection, 0));
  ASSERT_NE(push, nullptr);
  for (int32 argument : {0, 1, -1}) EXPECT_EQ(push->PushTextSelection(argument), 0);
  push->Release();
  UID story = kInvalidUID;
  EXPECT_EQ(SelectionUtils::SelectedItems(doc, &story).mUIDs, std::vector<UID>{43});
  EXPECT_EQ(story, 80u);
}

}  // namespace

// A change of the plug-in data of items reaches the selection's observers through the extension
// only when the items meet the selection: the same database, a list not empty, a selected item.
// The table selection's suite has a cell range while cells are selected; held past the end of
// the selection, it has none.
TEST_F(AdapterSelection, TheTableSuiteHasACellRangeWhileCellsAreSelected) {
  // The pick document's story 80 holding a table of one row and two cells.
  std::string cells = kPickDoc;
  const std::string story = "<p>Harbour light</p>";
  cells.replace(cells.find(story), story.size(),
                "<p>&#xE016;</p><table uid=\"90\" at=\"0\" widths=\"100 100\"><row><cell uid=\"91\">a</cell><cell uid=\"92\">b</cell></row></table>");
  IDataBase* doc = Open(cells, "cells.lhd");
  ASSERT_TRUE(SelectionUtils::SelectCells(doc, 90, TableArea{0, 0, 1, 2}));
  InterfacePtr<IConcreteSelections> concrete(static_cast<IConcreteSelections*>(SelectionUtils::QueryActiveSelection(hostselectiid::kConcreteSelections)));
  ASSERT_TRUE(concrete);
  InterfacePtr<IInSuite> suite(static_cast<IInSuite*>(concrete->QueryConcrete(0, pixiid::kInSuite)));
  ASSERT_TRUE(suite);
  InSuiteTableCSB* table = static_cast<InSuiteTableCSB*>(suite.get());
  EXPECT_TRUE(table->HasCellRange());
  SelectionUtils::DeselectAll(doc);
  EXPECT_FALSE(table->HasCellRange());
}

TEST_F(AdapterSelection, TheExtensionsPassOnDataChangesOfSelectedItemsOnly) {
  IDataBase* other = Open(kPickDoc, "other.lhd");
  IDataBase* doc = Open(kPickDoc);  // in front
  auto extension = [] {
    InterfacePtr<IConcreteSelections> concrete(static_cast<IConcreteSelections*>(SelectionUtils::QueryActiveSelection(hostselectiid::kConcreteSelections)));
    return concrete ? static_cast<ISelectionExtension*>(concrete->QueryConcrete(0, hostselectiid::kSelectionExtension)) : nullptr;
  };
  ASSERT_TRUE(Select(doc, {40, 41}));
  InterfacePtr<ISelectionExtension> layout(extension());
  ASSERT_TRUE(layout);
  K2Vector<PMIID> watched = layout->GetWatchedProtocols();
  EXPECT_TRUE(watched.size() == 1 && watched[0] == pixiid::kKVData);
  struct {
    const char* mWhat;
    IDataBase* mDoc;
    std::vector<UID> mItems;
    ClassID mMessage;
    PMIID mProtocol;
    int32 mKind;
    bool mPassed;
  } cases[] = {
      {"a selected item among others", doc, {64, 41}, kSelectionItemsChangedMessage, pixiid::kKVData, kSelectionChangeOfData, true},
      {"the same UID in another database", other, {41}, kSelectionItemsChangedMessage, pixiid::kKVData, kSelectionChangeOfData, false},
      {"an empty list", doc, {}, kSelectionItemsChangedMessage, pixiid::kKVData, kSelectionChangeOfData, false},
      {"no selected item", doc, {64}, kSelectionItemsChangedMessage, pixiid::kKVData, kSelectionChangeOfData, false},
      {"another kind of change", doc, {41}, kSelectionItemsChangedMessage, pixiid::kKVData, 1, false},
      {"another protocol", doc, {41}, kSelectionItemsChangedMessage, pixiid::kInSuite, kSelectionChangeOfData, false},
      {"another message", doc, {41}, ClassID(11363), pixiid::kKVData, kSelectionChangeOfData, false},
  };
  for (const auto& c : cases) {
    UIDList items(c.mDoc);
    items.mUIDs = c.mItems;
    SelectionMessageList messages;
    layout->HandleSelectionMessage({c.mMessage, c.mProtocol, items, c.mKind}, messages);
    const std::vector<SelectionChange>* passed = messages.Find(pixiid::kInSuite);
    ASSERT_EQ(passed != nullptr, c.mPassed) << c.mWhat;
    if (passed) {
      EXPECT_EQ(passed->size(), 1u) << c.mWhat;
    }
  }

  // A text selection's suite has the frame of the focus as its item.
  ASSERT_TRUE(SelectionUtils::SelectText(doc, 80, 3, 7));
  InterfacePtr<ISelectionExtension> text(extension());
  ASSERT_TRUE(text);
  UIDList frame(doc);
  frame.mUIDs.push_back(43);
  SelectionMessageList messages;
  text->HandleSelectionMessage({kSelectionItemsChangedMessage, pixiid::kKVData, frame, kSelectionChangeOfData}, messages);
  EXPECT_NE(messages.Find(pixiid::kInSuite), nullptr);
}
