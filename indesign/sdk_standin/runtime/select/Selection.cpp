// The selections of the layout windows: one state per open document, kept by its handle (never
// reused, so a closed document's state can never reach a new one), and the three selection
// bosses the plug-ins' suites sit on. The bosses read the front document's state whenever they
// are asked, so they are made once, when the plug-ins' classes are known.
#include "sdk/select/Selection.h"

#include <cstring>
#include <map>

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "core/ObjectModel.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"

namespace rt {

namespace {

// What one document has selected. At most one of items, story and table is set, because each
// selecting method assigns a whole new state and carries over mShownPage alone.
struct SelectionState {
  K2Vector<UID> mItems;      // a layout selection
  UID mStory = kInvalidUID;  // a text selection: the story and [start, end)
  // Equal values are an insertion point.
  int32_t mStart = 0, mEnd = 0;
  UID mShownPage = kInvalidUID;
  UID mTable = kInvalidUID;  // a table selection: the table and its area
  TableArea mCells = {0, 0, 0, 0};
};

// Keyed by handle. A map keeps its elements in place when others are added, so a pointer from
// StateOf stays good while further documents get a state; DropSelections ends them all.
std::map<int32_t, SelectionState>& States() {
  static std::map<int32_t, SelectionState> states;
  return states;
}

// The state of an open document, made on first use; null for anything else.
SelectionState* StateOf(IDataBase* fDoc) {
  // A negative handle means the database is not an open document. Otherwise the lookup itself
  // creates an empty state: no items, no story, no table and no shown page.
  int32_t handle = DocumentUtils::HandleOf(fDoc);
  return handle < 0 ? nullptr : &States()[handle];
}

// Looked up anew at each call, so the answer follows a change of the front document.
SelectionState* FrontState() { return StateOf(DocumentUtils::Front()); }

// Finds the story's element by its uid among the children of <stories>, reading the document's
// tree directly. Null when the database has no file or no story has that uid.
mxml_node_t* StoryNode(IDataBase* fDoc, UID fStory) {
  const LhdDocument* file = DocumentUtils::FileOf(fDoc);
  mxml_node_t* stories = file ? Child(mxmlFindElement(file->Tree(), file->Tree(), "layout-document", nullptr, nullptr, MXML_DESCEND), "stories") : nullptr;
  for (mxml_node_t* s = stories ? mxmlGetFirstChild(stories) : nullptr; s; s = mxmlGetNextSibling(s))
    if (mxmlGetType(s) == MXML_ELEMENT && AttrUID(s, "uid") == fStory) return s;
  return nullptr;
}

// UTF-16 units of the story's text: its paragraphs, each ended by a return.
int32_t StoryLength(mxml_node_t* fStory) {
  int32_t length = 0;
  for (mxml_node_t* p = mxmlGetFirstChild(fStory); p; p = mxmlGetNextSibling(p)) {
    // Only the <p> children count towards the length.
    if (mxmlGetType(p) != MXML_ELEMENT || strcmp(mxmlGetElement(p), "p") != 0) continue;
    mxml_node_t* text = mxmlGetFirstChild(p);
    // A paragraph without text counts as an empty string and still adds 1 for its return.
    const char* utf8 = text && mxmlGetType(text) == MXML_OPAQUE ? mxmlGetOpaque(text) : "";
    // "Hi" counts 3, so a story of "Hi" and an empty paragraph has length 4. A character outside
    // the basic plane counts as two units.
    length += MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);  // with the terminator: its units and the return
  }
  return length;
}

// The first frame whose text content shows the story.
UID FrameOfStory(IDataBase* fDoc, UID fStory) {
  LayoutDoc* doc = DocOf(fDoc);
  const LhdDocument* file = DocumentUtils::FileOf(fDoc);
  if (!doc || !file) return kInvalidUID;
  // Goes through the <text> elements in document order, resuming behind the last one found. The
  // frame is the parent of the element that names the story.
  for (mxml_node_t* t = mxmlFindElement(file->Tree(), file->Tree(), "text", nullptr, nullptr, MXML_DESCEND); t;
       t = mxmlFindElement(t, file->Tree(), "text", nullptr, nullptr, MXML_DESCEND))
    if (AttrUID(t, "story") == fStory) return doc->UIDOf(mxmlGetParent(t));
  return kInvalidUID;
}

bool IsPageItem(IDataBase* fDoc, UID fUID) {
  // The node is looked up first, so the class is not asked of a UID the document does not hold.
  // Pages, stories and the like have other classes and are refused.
  ClassID cls = NodeOf(fDoc, fUID) ? fDoc->GetClass(fUID) : kInvalidClass;
  return cls == hostlayoutclass::kFrame || cls == hostlayoutclass::kGroup;
}

// Call this after the new state is in place: whoever reacts to the notice by asking for the
// selection must find the new one.
void Changed(const std::string& fWhat) {
  Journal::Line(fWhat);
  HostRuntime::ActiveSelectionChanged();
}

// The bosses shared by all documents. mAbstract is the one handed to callers; it leads to one of
// the other three.
struct SelectionBosses {
  IBoss* mAbstract = nullptr;
  IBoss* mLayout = nullptr;
  IBoss* mText = nullptr;
  IBoss* mTable = nullptr;
};
// Filled by MakeBosses on first need, emptied by DropSelections.
SelectionBosses gBosses;

// Makes a boss that belongs to no document, hence the null database and invalid UID, and marks it
// as held by the host. Null when the class cannot be made.
IBoss* HeldBoss(ClassID fClass) {
  IBoss* boss = MakeBoss(fClass, nullptr, kInvalidUID);
  if (boss) MarkHostHeld(boss);
  return boss;
}

// Makes the bosses once; a set mAbstract shows that it is done. If mAbstract could not be made,
// the next call tries again. The list in braces must follow the member order of SelectionBosses.
bool MakeBosses() {
  if (!gBosses.mAbstract) gBosses = {HeldBoss(hostselectclass::kAbstractSelection), HeldBoss(hostselectclass::kLayoutSelection),
                                     HeldBoss(hostselectclass::kTextSelection), HeldBoss(hostselectclass::kTableSelection)};
  return gBosses.mAbstract != nullptr;
}

// Sits on the abstract selection and passes a request on to the boss of the selection now active.
class ConcreteSelectionsImpl : public CPMUnknown<IConcreteSelections> {
public:
  using CPMUnknown::CPMUnknown;
  // One concrete selection is active at a time: the text selection while a story has the
  // focus, the table selection while cells are selected.
  IPMUnknown* QueryConcrete(int32_t fIndex, PMIID fIID) override {
    // Index 0 is the one selection there is; any other index gives null.
    SelectionState* state = FrontState();
    if (!state || fIndex != 0) return nullptr;
    // A story wins over a table, and the layout boss is the fallback, so it also answers when
    // nothing at all is selected.
    IBoss* active = state->mStory != kInvalidUID   ? gBosses.mText
                    : state->mTable != kInvalidUID ? gBosses.mTable
                                                   : gBosses.mLayout;
    return active ? active->QueryInterface(fIID) : nullptr;
  }
};

// The item list comes from SelectedItems, so items deleted since the selection are already left
// out.
class LayoutTargetImpl : public CPMUnknown<ILayoutTarget> {
public:
  using CPMUnknown::CPMUnknown;
  UIDList GetItemList() override { return SelectionUtils::SelectedItems(DocumentUtils::Front()); }
};

class TextTargetImpl : public CPMUnknown<ITextTarget> {
public:
  using CPMUnknown::CPMUnknown;
  // Returns 0 and leaves both results untouched when the front document has no text selection.
  bool16 GetTextModel(IDataBase*& fDataBase, UID& fStory) override {
    SelectionState* state = FrontState();
    if (!state || state->mStory == kInvalidUID) return 0;
    fDataBase = DocumentUtils::Front();
    fStory = state->mStory;
    return 1;
  }
  // The range is half open: start 2 and end 5 cover units 2, 3 and 4.
  bool16 GetFocusRange(int32_t& fStart, int32_t& fEnd) override {
    SelectionState* state = FrontState();
    if (!state || state->mStory == kInvalidUID) return 0;
    fStart = state->mStart;
    fEnd = state->mEnd;
    return 1;
  }
  // Positions from 0 to the story's length are accepted, the end included, since an insertion
  // point may stand there. With a length of 3, position 4 gives kInvalidUID.
  UID FindFrameAt(int32_t fIndex) override {
    SelectionState* state = FrontState();
    IDataBase* doc = DocumentUtils::Front();
    if (!state || state->mStory == kInvalidUID || fIndex < 0 || fIndex > StoryLength(StoryNode(doc, state->mStory)))
      return kInvalidUID;
    return FrameOfStory(doc, state->mStory);
  }
};

class TableTargetImpl : public CPMUnknown<ITableTarget> {
public:
  using CPMUnknown::CPMUnknown;
  // Like GetTextModel, it leaves the results untouched when it returns 0.
  bool16 GetTable(IDataBase*& fDataBase, UID& fTable) override {
    SelectionState* state = FrontState();
    if (!state || state->mTable == kInvalidUID) return 0;
    fDataBase = DocumentUtils::Front();
    fTable = state->mTable;
    return 1;
  }
  // The area 0, 0, 0, 0 means no cells. It cannot be mistaken for a selection, because SelectCells
  // refuses an area without at least one row and one column.
  TableArea GetRange() override {
    SelectionState* state = FrontState();
    return state && state->mTable != kInvalidUID ? state->mCells : TableArea{0, 0, 0, 0};
  }
};

// The table's model, or null when the UID is no table of the document.
ITableModel* QueryTable(IDataBase* fDoc, UID fTable) {
  // The callers put the result into an InterfacePtr, which releases it.
  return fDoc && NodeOf(fDoc, fTable) ? static_cast<ITableModel*>(fDoc->Instantiate(fTable, hosttableiid::kTableModel)) : nullptr;
}

}  // namespace

// Ties each selection class to the one interface this code implements for it. It must have run
// before MakeBosses, which makes bosses of these classes.
void RegisterSelectionClasses() {
  Registry& r = Registry::Get();
  const ImplementationID concrete(0x3C00), layout(0x3C01), text(0x3C02);
  r.RegisterImpl(MakeImpl<ConcreteSelectionsImpl>(concrete.Get()));
  r.RegisterImpl(MakeImpl<LayoutTargetImpl>(layout.Get()));
  r.RegisterImpl(MakeImpl<TextTargetImpl>(text.Get()));
  r.DefineClass(hostselectclass::kAbstractSelection, kInvalidClass);
  r.AddPair(hostselectclass::kAbstractSelection, hostselectiid::kConcreteSelections, concrete);
  r.DefineClass(hostselectclass::kLayoutSelection, kInvalidClass);
  r.AddPair(hostselectclass::kLayoutSelection, hostselectiid::kLayoutTarget, layout);
  r.DefineClass(hostselectclass::kTextSelection, kInvalidClass);
  r.AddPair(hostselectclass::kTextSelection, hostselectiid::kTextTarget, text);
  const ImplementationID tableTarget(0x3C03);
  r.RegisterImpl(MakeImpl<TableTargetImpl>(tableTarget.Get()));
  r.DefineClass(hostselectclass::kTableSelection, kInvalidClass);
  r.AddPair(hostselectclass::kTableSelection, hostselectiid::kTableTarget, tableTarget);
}

// Releases the bosses and forgets the selections of all documents. gBosses is reset so that no
// released pointer is used again and the next MakeBosses starts afresh.
void DropSelections() {
  for (IBoss* boss : {gBosses.mAbstract, gBosses.mLayout, gBosses.mText, gBosses.mTable})
    if (boss) boss->Release();
  gBosses = SelectionBosses();
  States().clear();
}

}  // namespace rt

using namespace rt;

// Where the bosses are made on first demand. Without a front document there is no active
// selection, and the result is null.
IPMUnknown* SelectionUtils::QueryActiveSelection(PMIID fIID) {
  if (!DocumentUtils::Front() || !MakeBosses()) return nullptr;
  return gBosses.mAbstract->QueryInterface(fIID);
}

bool SelectionUtils::SelectItems(const UIDList& fItems, int32_t fMode) {
  SelectionState* state = StateOf(fItems.mDataBase);
  if (!state) return false;
  // Checked in full before the state changes: one UID that is no frame or group leaves the old
  // selection standing. An empty list passes and clears the selection.
  for (UID uid : fItems.mUIDs)
    if (!IsPageItem(fItems.mDataBase, uid)) return false;
  *state = SelectionState{fItems.mUIDs, kInvalidUID, 0, 0, state->mShownPage};
  std::string what = "select";
  for (UID uid : fItems.mUIDs) what += " " + std::to_string(uid);
  // In this mode the document also comes to the front and the page of the first item becomes the
  // shown page. Items 12 and 15 on page 4 are journalled as "select 12 15 show 4". In other modes
  // the shown page stays.
  if (fMode == kSelectReplaceAndShow && !fItems.mUIDs.empty()) {
    DocumentUtils::SetFront(fItems.mDataBase);
    state->mShownPage = LayoutUtils::GetPageOfItem(fItems.mDataBase, fItems.mUIDs[0]);
    what += " show " + std::to_string(state->mShownPage);
  }
  Changed(what);
  return true;
}

bool SelectionUtils::SelectText(IDataBase* fDoc, UID fStory, int32_t fStart, int32_t fEnd) {
  SelectionState* state = StateOf(fDoc);
  mxml_node_t* story = state ? StoryNode(fDoc, fStory) : nullptr;
  // Start and end may be equal, and the end may stand at the story's length: for a length of 3, 0
  // to 3 passes and 0 to 4 is refused with the old selection kept.
  if (!story || fStart < 0 || fEnd < fStart || fEnd > StoryLength(story)) return false;
  *state = SelectionState{{}, fStory, fStart, fEnd, state->mShownPage};
  Changed("select text " + std::to_string(fStory) + " " + std::to_string(fStart) + " " + std::to_string(fEnd));
  return true;
}

bool SelectionUtils::SelectCells(IDataBase* fDoc, UID fTable, const TableArea& fArea) {
  SelectionState* state = StateOf(fDoc);
  // Asking for the model doubles as the check that fTable is a table of this document; the pointer
  // releases it on return.
  InterfacePtr<ITableModel> model(state ? QueryTable(fDoc, fTable) : nullptr);
  // Bottom and right are exclusive. In a table of 3 rows and 4 columns the whole is top 0, left 0,
  // bottom 3, right 4, and the single cell in row 1, column 2 is 1, 2, 2, 3.
  if (!model || fArea.mTop < 0 || fArea.mLeft < 0 || fArea.mBottom <= fArea.mTop || fArea.mRight <= fArea.mLeft ||
      fArea.mBottom > model->RowCount() || fArea.mRight > model->ColumnCount())
    return false;
  *state = SelectionState{{}, kInvalidUID, 0, 0, state->mShownPage, fTable, fArea};
  Changed("select cells " + std::to_string(fTable) + " " + std::to_string(fArea.mTop) + " " + std::to_string(fArea.mLeft) + " " +
          std::to_string(fArea.mBottom) + " " + std::to_string(fArea.mRight));
  return true;
}

// Clears items, story and table but keeps the shown page. The change is announced even when
// nothing was selected.
void SelectionUtils::DeselectAll(IDataBase* fDoc) {
  SelectionState* state = StateOf(fDoc);
  if (!state) return;
  *state = SelectionState{{}, kInvalidUID, 0, 0, state->mShownPage};
  Changed("deselect");
}

// Items deleted since they were selected drop out.
UIDList SelectionUtils::SelectedItems(IDataBase* fDoc, UID* fStory) {
  SelectionState* state = StateOf(fDoc);
  UIDList out(fDoc);
  // Set in every case, also for a document that is not open, so the caller need not preset it. It
  // is a story only for a text selection, not for cells.
  if (fStory) *fStory = state ? state->mStory : kInvalidUID;
  if (!state) return out;
  // Null as well when the selected table has since been deleted. The code then falls through to
  // mItems, which SelectCells left empty, and the list comes out empty.
  InterfacePtr<ITableModel> table(state->mTable != kInvalidUID ? QueryTable(fDoc, state->mTable) : nullptr);
  if (state->mStory != kInvalidUID || table) {
    // Text and cells are reported as the frame that shows their story, so callers that work on
    // page items have something to act on. A story no frame shows gives an empty list.
    UID frame = FrameOfStory(fDoc, table ? table->GetStory() : state->mStory);
    if (frame != kInvalidUID) out.mUIDs.push_back(frame);
    return out;
  }
  // The filter works on the copy; the stored selection keeps the deleted UIDs.
  for (UID uid : state->mItems)
    if (IsPageItem(fDoc, uid)) out.mUIDs.push_back(uid);
  return out;
}

UID SelectionUtils::ShownPage(IDataBase* fDoc) {
  SelectionState* state = StateOf(fDoc);
  return state ? state->mShownPage : kInvalidUID;
}

// Records and journals the page without the notice of a changed selection, since the selection
// stays the same. The UID is stored as given.
bool SelectionUtils::SetShownPage(IDataBase* fDoc, UID fPage) {
  SelectionState* state = StateOf(fDoc);
  if (!state) return false;
  state->mShownPage = fPage;
  Journal::Line("show page " + std::to_string(fPage));
  return true;
}
