/*
 * Numbers the pages of one attached document from 1 across its spreads and changes its page
 * structure through PageUtils. AttachDocument comes first: it sets the reference that FindPage,
 * GetPageCount and the page changes start from. FindPage turns a page number into spread, page and
 * index, and showing, measuring, adding and moving pages all go through it. Since no page list is
 * kept, a number is good only until the next change of structure. The override methods work from a
 * page reference instead: MasterItemsOfPage gathers the candidates, and each method then picks by
 * its own test.
 */
#include "CInSpreadAndPages.h"

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "CInDocument.h"
#include "HiddenLinkKeys.h"
#include "IUNI_ModuleHooks.h"
#include "ModuleObjects.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Pages.h"

namespace {

constexpr int32 kFlowTargetFlag = 0x20;  // of the module hooks' item flags: the item comes onto new pages

// Every operation asks the program for each object anew and lets go of it before it returns.
template <class T>
using Ptr = InterfacePtr<T>;

// Counts by summing the spreads, the same walk that FindPage makes. A spread that cannot be
// queried adds nothing here, whereas FindPage gives up at it.
int32 PageCountOf(const UIDRef& fDoc) {
  Ptr<IUIDListData> spreads(QueryOn<IUIDListData>(fDoc, hostdociid::kSpreadList));
  int32 count = 0;
  for (int32 i = 0; spreads && i < spreads->Count(); ++i) {
    Ptr<ISpread> spread(QueryOn<ISpread>({fDoc.mDataBase, spreads->At(i)}, hostlayoutiid::kSpread));
    if (spread) count += spread->PageCount();
  }
  return count;
}

// The item has the plug-in's per-object data, and it holds a record or the item's story holds
// a hidden link of the text frames' key.
bool CarriesPluginData(const UIDRef& fItem) {
  // An item without the data interface is refused at once, so the costlier link scan runs only for
  // items that have the interface but no records.
  Ptr<IKVData> data(QueryOn<IKVData>(fItem, pixiid::kKVData));
  if (!data) return false;
  if (data->GetCount() > 0) return true;
  // Made by the plug-in's host object: the link layer is the plug-in's, wherever this runs.
  CIndesignMain* main = RunningMain();
  IOS_HiddenLink* link = main ? static_cast<IOS_HiddenLink*>(main->NewObject(kHostObjHiddenLink, 0)) : nullptr;
  // AttachStory takes a bare UID and no database, so the item must belong to the front document.
  // The && chain also fixes the order: attach, then ScanLinks, then NextLink, which answers 1 when
  // there is a link.
  bool found = link && fItem.mDataBase == FrontDocumentDataBase() &&
               link->AttachStory(static_cast<int32>(fItem.mUID), kLinkKeyFrames, kLinkKeyFrames, 0, 0) == 0 &&
               (link->ScanLinks(), link->NextLink() == 1);
  if (link) link->Release();
  return found;
}

}  // namespace

CInSpreadAndPages::~CInSpreadAndPages() {
  if (mDocument) mDocument->Release();
}

// The former document is let go before the new one is looked up, so a failed call leaves the
// object unattached, not on the old document. mDocument holds a reference that the destructor or
// the next attach releases.
int16 CInSpreadAndPages::AttachDocument(int32 fDocument) {
  if (mDocument) mDocument->Release();
  mDocument = nullptr;
  mDocRef = CInDocument::DocumentHandleToRef(fDocument);
  mDocument = QueryOn<IDocument>(mDocRef, hostdociid::kDocument);
  if (!mDocument) mDocRef = UIDRef();
  return mDocument ? 0 : -1;
}

// Each out pointer may be null, and none is written unless the page is found. A number below 1 or
// beyond the last page gives -1.
int16 CInSpreadAndPages::FindPage(int32 fPage, UIDRef* fSpread, UIDRef* fPageRef, int32* fIndex) {
  Ptr<IUIDListData> spreads(QueryOn<IUIDListData>(mDocRef, hostdociid::kSpreadList));
  if (!spreads || fPage < 1) return -1;
  for (int32 i = 0, number = 0; i < spreads->Count(); ++i) {
    UIDRef spreadRef{mDocRef.mDataBase, spreads->At(i)};
    Ptr<ISpread> spread(QueryOn<ISpread>(spreadRef, hostlayoutiid::kSpread));
    if (!spread) return -1;
    // number is the count of pages in the spreads already passed. With spreads of 1, 2 and 2
    // pages, page 4 passes the first two (number 3) and gets index 4 - 3 - 1 = 0 in the third.
    if (fPage > number + spread->PageCount()) {
      number += spread->PageCount();
      continue;
    }
    int32 index = fPage - number - 1;
    if (fSpread) *fSpread = spreadRef;
    if (fPageRef) *fPageRef = {mDocRef.mDataBase, spread->PageAt(index)};
    if (fIndex) *fIndex = index;
    return 0;
  }
  return -1;
}

int16 CInSpreadAndPages::ShowPage(int32 fPage) {
  UIDRef page;
  if (FindPage(fPage, nullptr, &page, nullptr) != 0) return -1;
  Ptr<IGeometry> geometry(QueryOn<IGeometry>(page, hostlayoutiid::kGeometry));
  return geometry && PageUtils::ShowPage(page.mDataBase, page.mUID) == kSuccess ? 0 : -1;
}

int32 CInSpreadAndPages::GetPageCount() { return PageCountOf(mDocRef); }

int32 CInSpreadAndPages::GetCurrentPage() {
  int32 page = CurrentPageNumber();
  return page >= 1 ? page : -1;
}

// Answers with the index in the spread, so 0 is the first page of a spread and 1 the second. Page
// 1 is special: it may stand alone at index 0 and still be a right page, which the front
// document's preference decides.
int32 CInSpreadAndPages::IsRightPage(int32 fPage) {
  int32 index = 0;
  if (FindPage(fPage, nullptr, nullptr, &index) != 0) return -1;
  if (fPage != 1) return index;
  UIDRef doc = FrontDocumentRef();
  if (!doc.IsValid()) return -1;
  return QueryObjectPreferences(doc) == kPagesFirstRight ? 1 : index;
}

int16 CInSpreadAndPages::GetPageSize(int32 fPage, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight) {
  UIDRef page;
  if (FindPage(fPage, nullptr, &page, nullptr) != 0) return -1;
  Ptr<IGeometry> geometry(QueryOn<IGeometry>(page, hostlayoutiid::kGeometry));
  if (!geometry) return -1;
  PMRect bounds = geometry->GetBounds();
  if (fWidth) fWidth->SetDouble(bounds.Width());
  if (fHeight) fHeight->SetDouble(bounds.Height());
  return 0;
}

// Each name is closed by a row delimiter, the last one too. A master that cannot be queried ends
// the call with -1, and the rows before it stay in the table.
int16 CInSpreadAndPages::GetMasterNames(CString* fTable) {
  Ptr<IUIDListData> masters(QueryOn<IUIDListData>(mDocRef, hostdociid::kMasterSpreadList));
  if (!masters || !fTable) return -1;
  for (int32 i = 0; i < masters->Count(); ++i) {
    Ptr<ISpread> master(QueryOn<ISpread>({mDocRef.mDataBase, masters->At(i)}, hostlayoutiid::kSpread));
    if (!master) return -1;
    fTable->Append(master->Name().GetCString().c_str());
    fTable->AppendRowDelimiter();
  }
  return 0;
}

int16 CInSpreadAndPages::FindMasterSpread(UIDRef& fOut, const PMString& fName) {
  Ptr<IUIDListData> masters(QueryOn<IUIDListData>(mDocRef, hostdociid::kMasterSpreadList));
  if (!masters) return -1;
  for (int32 i = 0; i < masters->Count(); ++i) {
    UIDRef ref{mDocRef.mDataBase, masters->At(i)};
    Ptr<ISpread> master(QueryOn<ISpread>(ref, hostlayoutiid::kSpread));
    // The first master of that name wins, and fOut is written only then.
    if (master && master->Name() == fName) {
      fOut = ref;
      return 1;
    }
  }
  return 0;
}

int16 CInSpreadAndPages::AddPage(const char* fMasterName, int32) {
  UIDRef master, spread;
  int32 last = GetPageCount(), index = 0;
  if (!fMasterName || FindMasterSpread(master, PMString(fMasterName, PMString::kDontTranslateDuringCall)) != 1) return -1;
  if (FindPage(last, &spread, nullptr, &index) != 0) return -1;
  // index + 1 is the place right behind the last page, in that page's spread. Once this call
  // succeeds the page exists, so a -1 from the checks below does not mean that nothing was added.
  if (PageUtils::NewPage(spread.mDataBase, spread.mUID, index + 1, master.mUID) == kInvalidUID) return -1;
  if (ShowPage(last + 1) != 0) return -1;
  return FindPage(last + 1, nullptr, nullptr, nullptr) == 0 ? 0 : -1;
}

int16 CInSpreadAndPages::MovePage(int32 fPage, int32 fTarget, int32 fAfter) {
  UIDRef page, target, targetSpread;
  int32 index = 0;
  if (FindPage(fPage, nullptr, &page, nullptr) != 0 || FindPage(fTarget, &targetSpread, &target, &index) != 0) return 1;
  // index + fAfter is the insert place in the target's spread: for a target at index 1, 1 puts the
  // page before it and 2 behind it.
  if (PageUtils::MovePage(page.mDataBase, page.mUID, targetSpread.mUID, index + fAfter) != kSuccess) return 1;
  // The program tidies the spreads of both page numbers, found again after the move.
  UIDRef low, high;
  // The lower page number goes first. Both numbers may fall into one spread, which is then in the
  // list twice.
  if (FindPage(std::min(fPage, fTarget), &low, nullptr, nullptr) != 0 || FindPage(std::max(fPage, fTarget), &high, nullptr, nullptr) != 0)
    return 1;
  K2Vector<UID> spreads;
  spreads.push_back(low.mUID);
  spreads.push_back(high.mUID);
  return PageUtils::AfterMove(mDocRef.mDataBase, spreads) == kSuccess ? 0 : 1;
}

// One undo step, and checked before anything moves: a bad destination or range moves nothing.
int16 CInSpreadAndPages::MovePages(int32 fFirst, int32 fLast, int32 fDestination, int32) {
  int32 n = fLast - fFirst + 1, count = GetPageCount();
  if (n < 1 || fFirst < 1 || fLast > count || fDestination < 1 || fDestination > count) return -1;
  if (fDestination == fFirst) return 0;
  // A destination inside the moved range has no meaning; only its first page is accepted, above,
  // as nothing to do.
  if (fDestination >= fFirst && fDestination <= fLast) return -1;
  // Used for forward moves only: the page behind which the block ends up, at most the last one.
  // Moving 2 to 3 onto 5 of 10 pages gives 3 + 5 - 2 = 6; a destination of 10 is held at 10.
  int32 target = fDestination + n > count ? count : fLast + fDestination - fFirst;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDocRef.mDataBase, "Move pages");
  for (int32 i = 0; i < n; ++i) {
    // Forward, each move closes the gap, so the next page of the block slides into fFirst and the
    // same call is repeated. Backward, each page put in front pushes the others up by one, so both
    // numbers advance: 5 to 6 onto 2 moves 5 before 2, then 6 before 3.
    int16 failed = fFirst < fDestination ? MovePage(fFirst, target, 1) : MovePage(fFirst + i, fDestination + i, 0);
    if (failed) return -1;
  }
  // The guard starts with kFailure, so a return from within the loop leaves that code; only a
  // complete move reaches this line.
  sequence.SetCode(kSuccess);
  return 0;
}

int16 CInSpreadAndPages::DeletePages(int32 fFirst, int32 fCount) {
  int32 count = GetPageCount();
  // The count is compared with the pages left from fFirst on, so a huge fCount cannot overflow a
  // sum. With 10 pages and fFirst 9, at most 2 may go.
  if (!mDocRef.IsValid() || fCount < 1 || fFirst < 1 || fFirst > count || fCount > count - fFirst + 1) return -1;
  Ptr<IUIDListData> pages(QueryOn<IUIDListData>(mDocRef, hostdociid::kPageList));
  if (!pages) return -1;
  K2Vector<UID> list;
  // All UIDs are gathered before the delete, while the numbers still hold.
  for (int32 p = fFirst; p < fFirst + fCount; ++p) list.push_back(pages->At(p - 1));
  return PageUtils::DeletePages(mDocRef.mDataBase, list) == kSuccess ? 0 : -1;
}

// Counts from 0, unlike the page numbers elsewhere in this class.
int32 CInSpreadAndPages::GetPageIndex(UID fPage) {
  Ptr<IUIDListData> pages(QueryOn<IUIDListData>(FrontDocumentRef(), hostdociid::kPageList));
  for (int32 i = 0; pages && i < pages->Count(); ++i)
    if (pages->At(i) == fPage) return i;
  return -1;
}

int16 CInSpreadAndPages::GetMasterNameOfItemPage(const UIDRef& fItem, PMString& fName) {
  UID pageUID = PageOfItem(fItem);
  Ptr<IPage> page(QueryOn<IPage>({fItem.mDataBase, pageUID}, hostlayoutiid::kPage));
  if (!page) return -1;
  Ptr<ISpread> master(QueryOn<ISpread>({fItem.mDataBase, page->GetMasterSpread()}, hostlayoutiid::kSpread));
  if (!master) return -1;
  fName = master->Name();
  return 0;
}

bool CInSpreadAndPages::MasterItemsOfPage(const UIDRef& fPage, K2Vector<UID>& fItems) {
  Ptr<IPage> page(QueryOn<IPage>(fPage, hostlayoutiid::kPage));
  UIDRef masterRef{fPage.mDataBase, page ? page->GetMasterSpread() : kInvalidUID};
  Ptr<ISpread> master(QueryOn<ISpread>(masterRef, hostlayoutiid::kSpread));
  if (!master || master->PageCount() < 1) return false;
  // A master with fewer pages than the spread serves the rest with its last page: index 1 on a
  // one-page master becomes 0.
  UID masterPage = master->PageAt(std::min(page->IndexInSpread(), master->PageCount() - 1));
  for (UID item : master->Items())
    if (PageOfItem({fPage.mDataBase, item}) == masterPage) fItems.push_back(item);
  return true;
}

int16 CInSpreadAndPages::OverrideMasterItemsWithData(const UIDRef& fPage) {
  K2Vector<UID> items;
  if (!MasterItemsOfPage(fPage, items)) return 0;
  for (UID item : items) {
    // Items already overridden on this page are passed over, so a repeated call makes no second
    // override.
    if (!CarriesPluginData({fPage.mDataBase, item}) || PageUtils::IsOverridden(fPage.mDataBase, item, fPage.mUID)) continue;
    if (PageUtils::OverrideMasterItem(fPage.mDataBase, item, fPage.mUID) == kInvalidUID) return -1;
  }
  return 0;
}

int16 CInSpreadAndPages::OverrideFlaggedMasterItems(const UIDRef& fPage) {
  K2Vector<UID> items, flagged, pages;
  if (!MasterItemsOfPage(fPage, items)) return 0;
  // Asked per use and let go at once: the module may unload its plug-ins between calls.
  IUNI_ModuleHooks* hooks = ModuleNew<IUNI_ModuleHooks>(kModuleHooksKind);
  for (UID item : items) {
    int32 flags = 0;
    if (PageUtils::IsOverridden(fPage.mDataBase, item, fPage.mUID)) continue;
    // Without hooks no item is flagged and the method answers 0.
    if (hooks && hooks->GetValue(static_cast<int32>(item), &flags) && (flags & kFlowTargetFlag)) {
      flagged.push_back(item);
      pages.push_back(fPage.mUID);
    }
  }
  if (hooks) hooks->Release();
  if (flagged.empty()) return 0;
  // The two lists run in parallel, one page entry for each item, so they must be filled together.
  return PageUtils::OverrideMasterItems(fPage.mDataBase, flagged, pages) == kSuccess ? 0 : -1;
}
