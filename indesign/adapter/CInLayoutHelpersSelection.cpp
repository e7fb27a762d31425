// The selection operations of CInLayoutHelpers: collecting the front window's selection through
// the plug-in's suite, iterating it, selecting for the module and measuring the selection.
#include "BridgeItems.h"
#include "BridgeSelection.h"
#include "CInLayoutHelpers.h"

#include "CInTable.h"

#include "IInSuite.h"
#include "PluginIDs.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"
#include "sdk/select/Selection.h"

namespace {

// Returned for an empty selection, apart from the -1 that means an item has no page or no
// geometry.
constexpr int16 kNothingSelected = 10104;
constexpr double kBoundsTolerance = 1e-8;

// One record for the whole program, not one for each CInLayoutHelpers object: the last collected
// table selection replaces it. CurrentTableSelection returns a reference to it, so a caller that
// keeps the reference sees later collections too.
CollectedTableSelection gTableSelection;

IInSuite* QuerySuite() { return static_cast<IInSuite*>(SelectionUtils::QueryActiveSelection(pixiid::kInSuite)); }

PMRect GeometryBounds(const UIDRef& fItem) {
  InterfacePtr<IGeometry> geometry(QueryOn<IGeometry>(fItem, hostlayoutiid::kGeometry));
  return geometry ? geometry->GetBounds() : PMRect();
}

// The item's bounds relative to the top-left corner of its page; a pasteboard item's relative
// to its spread's first page.
bool BoundsOnPage(const UIDRef& fItem, PMRect& fOut) {
  InterfacePtr<IGeometry> geometry(QueryOn<IGeometry>(fItem, hostlayoutiid::kGeometry));
  UID page = PageOfItem(fItem);
  if (!geometry || page == kInvalidUID) return false;
  // PageOfItem can yield a spread instead of a page. Only then does this query succeed, and the
  // spread's page 0 supplies the origin.
  InterfacePtr<ISpread> spread(QueryOn<ISpread>({fItem.mDataBase, page}, hostlayoutiid::kSpread));
  if (spread) page = spread->PageAt(0);
  PMRect origin = GeometryBounds({fItem.mDataBase, page});
  fOut = geometry->GetBounds();
  // The same origin is taken from both edges, so the size is unchanged. With a page at left 200,
  // an item from 250 to 300 becomes 50 to 100.
  fOut = {fOut.mLeft - origin.mLeft, fOut.mTop - origin.mTop, fOut.mRight - origin.mLeft, fOut.mBottom - origin.mTop};
  return true;
}

// An edge moves only when the item passes it by more than the tolerance, which keeps rounding
// noise out of the union. With a right edge of 100, an item ending at 100.000000001 changes
// nothing, while one ending at 100.5 moves it to 100.5.
void Widen(PMRect& fUnion, const PMRect& fItem) {
  if (fItem.mLeft < fUnion.mLeft - kBoundsTolerance) fUnion.mLeft = fItem.mLeft;
  if (fItem.mTop < fUnion.mTop - kBoundsTolerance) fUnion.mTop = fItem.mTop;
  if (fItem.mRight > fUnion.mRight + kBoundsTolerance) fUnion.mRight = fItem.mRight;
  if (fItem.mBottom > fUnion.mBottom + kBoundsTolerance) fUnion.mBottom = fItem.mBottom;
}

void SetPoints(IOS_FixedValue* fOut, double fValue) {
  if (fOut) fOut->SetDouble(fValue);
}

}  // namespace

const CollectedTableSelection& CurrentTableSelection() { return gTableSelection; }

// Returns the UID of the selected table, or of the item when exactly one is selected. Several
// items also give 0, so 0 does not mean that nothing is selected; callers that care look at
// mSelectedItems, which is filled either way.
int32 CInLayoutHelpers::CollectSelection() {
  mSelectionKind = 0;
  mCellRow = mCellColumn = -1;
  mSelectedItems = UIDList();
  InterfacePtr<IInSuite> suite(QuerySuite());
  if (!suite) return 0;
  // Cleared before the query, so that a selection without a table does not leave the previous
  // table's UID for GetSelectedCellKind.
  gTableSelection.mTable = 0;
  IPMUnknown* target = nullptr;
  suite->GetSelection(mSelectedItems, mSelectionKind, mCellRow, mCellColumn, target);
  if (target) return CollectTable(target);
  return mSelectedItems.mUIDs.size() == 1 ? static_cast<int32>(mSelectedItems.mUIDs[0]) : 0;
}

// Fills the caller's list and leaves the members alone, so an iteration in progress is not
// disturbed. An empty selection still returns 0; 1 means there was no suite or no list.
int16 CInLayoutHelpers::CollectSelectionInto(UIDList* fList) {
  InterfacePtr<IInSuite> suite(QuerySuite());
  if (!suite || !fList) return 1;
  int16 kind = 0;
  int32 row = -1, column = -1;
  IPMUnknown* table = nullptr;
  suite->GetSelection(*fList, kind, row, column, table);
  return 0;
}

int32 CInLayoutHelpers::CollectTable(IPMUnknown* fTarget) {
  InterfacePtr<ITableTarget> target(static_cast<ITableTarget*>(fTarget));  // the suite's reference
  IDataBase* db = nullptr;
  UID table = kInvalidUID;
  if (!target->GetTable(db, table) || !IsTableUID({db, table})) return 0;
  TableArea area = target->GetRange();
  // The range's bottom and right are exclusive: the single cell in row 2, column 3 has top 2,
  // bottom 3, left 3, right 4. mMultiColumn depends on width alone, so three rows of one column
  // give 0, and left 1 with right 3 gives 1.
  bool oneCell = area.mTop == area.mBottom - 1 && area.mLeft == area.mRight - 1;
  mMultiColumn = !oneCell && area.mRight - area.mLeft > 1 ? 1 : 0;
  gTableSelection = {static_cast<int32>(table), area.mLeft, area.mTop >= 1 ? 1 : 0};
  return static_cast<int32>(table);
}

// Since CollectSelection returns 0 for several items, they report kind 0 whatever kind the suite
// gave.
int16 CInLayoutHelpers::GetSelectionKind() { return CollectSelection() ? mSelectionKind : 0; }

int32 CInLayoutHelpers::GetSelectedTableCell(int32* fRow, int32* fColumn) {
  if (!CollectSelection()) return -1;
  if (fRow) *fRow = mCellRow;
  if (fColumn) *fColumn = mCellColumn;
  return mCellRow;
}

// The iteration walks the list collected here and does not ask the suite again. The result is
// CollectSelection's, so 0 can come back although several items are waiting to be iterated.
int32 CInLayoutHelpers::ResetSelectionIteration() {
  mIterationIndex = 0;
  return CollectSelection();
}

int32 CInLayoutHelpers::GetNextSelectedItem() {
  if (mIterationIndex < 0 || mIterationIndex >= static_cast<int32>(mSelectedItems.mUIDs.size())) return 0;
  return static_cast<int32>(mSelectedItems.mUIDs[static_cast<size_t>(mIterationIndex++)]);
}

int16 CInLayoutHelpers::IsMultipleSelection() {
  // The return value is no help here because it is 0 for several items; the list's size decides.
  CollectSelection();
  return mSelectedItems.mUIDs.size() > 1 ? 1 : 0;
}

int16 CInLayoutHelpers::SelectItem(int32 fUID) {
  UIDRef item = FrontItemRef(fUID);
  if (!item.mDataBase) return -1;
  UIDList items(item.mDataBase);
  items.mUIDs.push_back(item.mUID);
  // The leading :: reaches the free function. Without it, lookup would stop at this class's own
  // SelectItems, which takes another type.
  return ::SelectItems(items, 0);
}

int16 CInLayoutHelpers::SelectItems(IUNI_PointerList* fItems) {
  UIDList items;
  ListObjectToUIDList(fItems, items);
  return items.mDataBase ? ::SelectItems(items, 1) : -1;
}

int16 CInLayoutHelpers::GetSelectionBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fHeight,
                                           IOS_FixedValue* fWidth) {
  CollectSelection();
  if (mSelectedItems.mUIDs.empty()) return kNothingSelected;
  PMRect all;
  // Each item is measured against its own page, so items at the same place on two pages coincide
  // in the union. The first item seeds it; one that cannot be measured ends the call before an
  // output is written.
  for (size_t i = 0; i < mSelectedItems.mUIDs.size(); ++i) {
    PMRect item;
    if (!BoundsOnPage({mSelectedItems.mDataBase, mSelectedItems.mUIDs[i]}, item)) return -1;
    if (i == 0) all = item;
    else Widen(all, item);
  }
  SetPoints(fTop, all.mTop);
  SetPoints(fLeft, all.mLeft);
  SetPoints(fHeight, all.Height());
  SetPoints(fWidth, all.Width());
  return 0;
}

// What the collected table selection's cell holds: 2 text, 1 an anchored frame, 0 no text range.
int16 CInLayoutHelpers::GetSelectedCellKind(int32* fKind) {
  // Works on what the last collection left in gTableSelection and mMultiColumn and does not
  // collect by itself, so a collecting call has to come first.
  if (mMultiColumn || !fKind) return -1;
  CInTable table;
  if (int16 result = table.AttachTable(gTableSelection.mTable)) return result;
  return table.FindCellFrame(gTableSelection.mFirstColumn, gTableSelection.mFirstRow, *fKind);
}

// The selection's copy into the session's scrap (the program's own, not the system clipboard).
int16 CInLayoutHelpers::RunSelectionSuiteAction() {
  InterfacePtr<ICopyPasteSuite> suite(static_cast<ICopyPasteSuite*>(SelectionUtils::QueryActiveSelection(hostselectiid::kCopyPasteSuite)));
  InterfacePtr<IScrap> scrap(static_cast<IScrap*>(GetExecutionContextSession()->QueryInterface(hostiid::kScrap)));
  if (!suite || !scrap || !suite->CanCopy(scrap)) return -1;
  return suite->Copy(scrap) == kSuccess ? 0 : -1;
}

// The scrap pasted into the front layout window.
int16 CInLayoutHelpers::RunSelectionSuiteViewAction() {
  IDataBase* front = FrontDocumentDataBase();
  InterfacePtr<ICopyPasteSuite> suite(static_cast<ICopyPasteSuite*>(SelectionUtils::QueryActiveSelection(hostselectiid::kCopyPasteSuite)));
  InterfacePtr<IScrap> scrap(static_cast<IScrap*>(GetExecutionContextSession()->QueryInterface(hostiid::kScrap)));
  if (!front || !DocumentUtils::HasLayoutWindow(front) || !suite || !scrap || !suite->CanPaste(scrap, front)) return -1;
  // Paste's own result code is passed on, unlike the copy above, which turns a failure into -1.
  return static_cast<int16>(suite->Paste(scrap, front, 0));
}
