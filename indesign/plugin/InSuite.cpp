/*
 * Answers what is selected, as page items, a text range or a table, by passing one set of output
 * variables down through two levels. The abstract suite walks the active concrete selections, and
 * the layout, text or table suite it finds there fills the outputs from its own target. In the
 * other direction SelectionExt forwards the program's selection events to the suite on the same
 * object, where InSuiteCSB passes on only changes to the plug-in's data on selected items.
 */
#include "InSuite.h"

#include <algorithm>

#include "PluginIDs.h"
#include "sdk/select/Selection.h"

void InSuiteASB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) {
  InterfacePtr<IConcreteSelections> concrete(this, hostselectiid::kConcreteSelections);
  // The walk has no count: it ends at the first index that yields no suite. All suites write to
  // the same outputs, so a later selection overwrites an earlier one, and with no concrete
  // selection the caller's values stay as they were.
  for (int32_t i = 0; concrete; ++i) {
    InterfacePtr<IInSuite> suite(static_cast<IInSuite*>(concrete->QueryConcrete(i, pixiid::kInSuite)));
    if (!suite) break;
    suite->GetSelection(fItems, fKind, fStart, fEnd, fHostObject);
  }
}

void InSuiteCSB::HandleSelectionMessage(const SelectionChange& fChange, SelectionMessageList& fMessages) {
  // The intersection test stands last because it has to query the target and build the item list;
  // the cheap comparisons drop unrelated messages first.
  if (fChange.mMessage != kSelectionItemsChangedMessage || fChange.mProtocol != pixiid::kKVData ||
      fChange.mKind != kSelectionChangeOfData || !IntersectsSelection(fChange.mItems))
    return;
  fMessages.EntryOf(pixiid::kInSuite).push_back(fChange);
}

K2Vector<PMIID> InSuiteCSB::GetWatchedProtocols() {
  K2Vector<PMIID> protocols;
  protocols.push_back(pixiid::kKVData);
  return protocols;
}

bool InSuiteCSB::IntersectsSelection(const UIDList& fItems) {
  int32_t start = 0, end = 0;
  UIDList own = GetItems(start, end);
  // A UID is unique only within its database, so equal UIDs from two databases must not count as a
  // match. The null test comes first because two lists without a database would otherwise compare
  // equal.
  if (!fItems.mDataBase || fItems.mDataBase != own.mDataBase) return false;
  for (UID uid : fItems.mUIDs)
    if (std::find(own.mUIDs.begin(), own.mUIDs.end(), uid) != own.mUIDs.end()) return true;
  return false;
}

template <class Call>
void SelectionExt::OnSuite(Call fCall) {
  InterfacePtr<IInSuite> suite(this, pixiid::kInSuite);
  // The program adds only the plug-in's concrete suites to the selections this extension sits on.
  if (suite) fCall(static_cast<InSuiteCSB*>(suite.get()));
}

void SelectionExt::Startup() {
  OnSuite([](InSuiteCSB* fSuite) { fSuite->Startup(); });
}

void SelectionExt::Shutdown() {
  OnSuite([](InSuiteCSB* fSuite) { fSuite->Shutdown(); });
}

void SelectionExt::SelectionChanged(int32_t fReason, const PMIID& fProtocol, void* fData) {
  OnSuite([&](InSuiteCSB* fSuite) { fSuite->SelectionChanged(fReason, fProtocol, fData); });
}

void SelectionExt::HandleSelectionMessage(const SelectionChange& fChange, SelectionMessageList& fMessages) {
  OnSuite([&](InSuiteCSB* fSuite) { fSuite->HandleSelectionMessage(fChange, fMessages); });
}

void SelectionExt::SelectionAttributeChanged(ClassID fChange, ISubject* fSubject, const PMIID& fProtocol, void* fChangedBy,
                                             int32_t fFlags) {
  OnSuite([&](InSuiteCSB* fSuite) { fSuite->SelectionAttributeChanged(fChange, fSubject, fProtocol, fChangedBy, fFlags); });
}

K2Vector<PMIID> SelectionExt::GetWatchedProtocols() {
  K2Vector<PMIID> protocols;
  OnSuite([&](InSuiteCSB* fSuite) { protocols = fSuite->GetWatchedProtocols(); });
  return protocols;
}

void InSuiteLayoutCSB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*&) {
  // Without a layout target this replaces the caller's items with an empty list; the range is
  // never written for a layout selection.
  fItems = GetItems(fStart, fEnd);
  fKind = kInSuiteItems;
}

UIDList InSuiteLayoutCSB::GetItems(int32_t&, int32_t&) {
  InterfacePtr<ILayoutTarget> target(this, hostselectiid::kLayoutTarget);
  return target ? target->GetItemList() : UIDList();
}

void InSuiteTextCSB::GetSelection(UIDList& fItems, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*&) {
  fKind = kInSuiteText;
  fItems = GetItems(fStart, fEnd);
}

UIDList InSuiteTextCSB::GetItems(int32_t& fStart, int32_t& fEnd) {
  InterfacePtr<ITextTarget> target(this, hostselectiid::kTextTarget);
  IDataBase* db = nullptr;
  UID story = kInvalidUID;
  // The range goes into locals first, so a failure at any of the three queries leaves the caller's
  // start and end unchanged.
  int32_t start = 0, end = 0;
  if (!target || !target->GetTextModel(db, story) || !target->GetFocusRange(start, end)) return UIDList();
  fStart = start;
  fEnd = end;
  UIDList items(db);
  UID frame = target->FindFrameAt(start);
  // With no frame at the start the list is empty but still carries the database, unlike the
  // failure result above.
  if (frame != kInvalidUID) items.mUIDs.push_back(frame);
  return items;
}

void InSuiteTableCSB::GetSelection(UIDList&, int16_t& fKind, int32_t& fStart, int32_t& fEnd, IPMUnknown*& fHostObject) {
  fKind = kInSuiteItems;
  fStart = fEnd = -1;
  fHostObject = QueryInterface(hostselectiid::kTableTarget);
}

// GetSelection does not use this; it serves IntersectsSelection, which compares changed items with
// the table's UID.
UIDList InSuiteTableCSB::GetItems(int32_t&, int32_t&) {
  InterfacePtr<ITableTarget> target(this, hostselectiid::kTableTarget);
  IDataBase* db = nullptr;
  UID table = kInvalidUID;
  if (!target || !target->GetTable(db, table)) return UIDList();
  UIDList items(db);
  items.mUIDs.push_back(table);
  return items;
}

bool InSuiteTableCSB::HasCellRange() {
  InterfacePtr<ITableTarget> target(this, hostselectiid::kTableTarget);
  if (!target) return false;
  TableArea area = target->GetRange();
  // Both comparisons are strict: left 2 and right 2 answers false, while left 2, right 3, top 0,
  // bottom 1 answers true.
  return area.mLeft < area.mRight && area.mTop < area.mBottom;
}
