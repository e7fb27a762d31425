/*
 * Lists the assets of the open libraries, places them in the front document, stores the selection
 * as an asset and copies a page's frames from another document. Lookups by name first rebuild
 * mAssets and then search it. Placing and copying each run in one command sequence, move the new
 * items to the wanted position and, on success, replace the list that GetNextPlacedItem and
 * GetPlacedBounds read. Hidden links pass through a library as marker text: storing turns them
 * into markers for the moment, and placing turns the markers back into links.
 */
#include "CInLibrary.h"

#include <windows.h>

#include <string>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "BridgeSelection.h"
#include "BridgeTexts.h"
#include "CInDocument.h"
#include "CInHiddenLink.h"
#include "CInLayoutHelpers.h"
#include "CInSpecial.h"
#include "CInTextBox.h"
#include "IUNI_PointerList.h"
#include "UString.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Pages.h"

namespace {

void SetPoints(IOS_FixedValue* fOut, double fValue) {
  if (fOut) fOut->SetDouble(fValue);
}

// The page's bounds, in spread coordinates; false when it has no geometry.
bool PageBounds(const UIDRef& fPage, PMRect& fBounds) { return GetItemBounds(fPage, fBounds); }

// The open document of that file, or null.
IDataBase* OpenDocumentOf(const char* fPath) {
  wchar_t full[MAX_PATH * 4] = {};
  std::wstring wanted = PMString(fPath).Text();
  // Relative paths and ".." parts are resolved before comparing, and case is ignored. The function
  // returns 0 on failure and the needed size when the buffer is too short; in both cases the path
  // is compared as it was given.
  DWORD n = GetFullPathNameW(wanted.c_str(), MAX_PATH * 4, full, nullptr);
  if (n > 0 && n < MAX_PATH * 4) wanted = full;
  for (IDataBase* d : DocumentUtils::OpenDocuments())
    if (_wcsicmp(DocumentUtils::PathOf(d).c_str(), wanted.c_str()) == 0) return d;
  return nullptr;
}

bool AnchoredInText(const UIDRef& fItem) {
  // A frame anchored in text has an inline object as its hierarchy parent, which is what tells it
  // from a frame standing on the page.
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(fItem, hostlayoutiid::kHierarchy));
  return hierarchy && fItem.mDataBase->GetClass(hierarchy->GetParentUID()) == hosttextclass::kInline;
}

// The frames of the page, in the page-item walk's order. A table is left out (its frame is
// listed itself), and so is a frame anchored in text (it belongs to its story's text).
UIDList FramesOfPage(IDataBase* fDoc, int32 fPage) {
  UIDList out(fDoc);
  // The walk and the helpers take bare UIDs without a database, so fDoc must be the front document
  // while this runs.
  CInSpecial walk;
  CInLayoutHelpers helpers;
  walk.StartPageItems(fPage, fPage, 0, kIterEverything);
  while (walk.NextPageItem()) {
    int32 item = walk.GetPageItem();
    if (helpers.IsFrameOrTable(item) && !helpers.IsTable(item) && !AnchoredInText({fDoc, static_cast<UID>(item)}))
      out.mUIDs.push_back(static_cast<UID>(item));
  }
  return out;
}

// The text frames among the items, groups as their members, frames anchored in text included.
K2Vector<UID> TextFramesOf(const UIDList& fItems) {
  // A copy is expanded, because the caller still needs its own list with the groups whole, to
  // store or move them.
  UIDList all = fItems;
  CInSpecial::ExpandItemList(all, 1);
  K2Vector<UID> out;
  for (UID uid : all.mUIDs)
    if (CInSpecial::Accepts({all.mDataBase, uid}, kIterTextFrames)) out.push_back(uid);
  return out;
}

}  // namespace

// Rebuilds the list from nothing and returns 0 on success. It fails without a front document,
// without an open library, or when a library has no asset collection; the list may then be
// incomplete, so callers stop on a nonzero result.
int CInLibrary::CollectAssets() {
  mAssets.clear();
  if (!FrontDocumentDataBase() || LibraryUtils::Count() == 0) return 1;
  for (int32 i = 0; i < LibraryUtils::Count(); ++i) {
    ILibrary* library = LibraryUtils::At(i);
    IAssetCollection* assets = library ? library->GetAssets() : nullptr;
    if (!assets) return 1;
    for (int32 a = 0; a < assets->Count(); ++a) mAssets.push_back({library, assets->At(a)->GetID(), assets->At(a)->GetName()});
  }
  return 0;
}

// The result points into mAssets and is valid only until the next CollectAssets. A null name is
// searched as empty text.
const CInLibrary::AssetEntry* CInLibrary::FindAsset(const char* fName) const {
  PMString wanted(fName ? fName : "", PMString::kDontTranslateDuringCall);
  for (const AssetEntry& e : mAssets)
    if (e.mName == wanted) return &e;
  return nullptr;
}

// Reads the libraries directly and, unlike CollectAssets, needs no front document. Duplicate names
// are listed as often as they occur, and names appended before a failure stay in fNames.
int16 CInLibrary::GetAssetNames(CString* fNames) {
  if (!fNames || LibraryUtils::Count() == 0) return -1;
  for (int32 i = 0; i < LibraryUtils::Count(); ++i) {
    IAssetCollection* assets = LibraryUtils::At(i)->GetAssets();
    if (!assets) return -1;
    for (int32 a = 0; a < assets->Count(); ++a) {
      fNames->Append(assets->At(a)->GetName().GetCString().c_str());
      fNames->AppendRowDelimiter();
    }
  }
  return 0;
}

int CInLibrary::PlaceAssetIntoList(const char* fName, UIDList& fPlaced) {
  IDataBase* front = FrontDocumentDataBase();
  if (CollectAssets() != 0) return 1;
  const AssetEntry* asset = FindAsset(fName);
  if (!asset || !front) return 1;
  DeselectAll();
  K2Vector<int32_t> ids;
  ids.push_back(asset->mID);
  return LibraryUtils::PlaceAssets(asset->mLibrary, ids, front, fPlaced);
}

int16 CInLibrary::PlaceAsset(const char* fName, int32 fPage, IOS_FixedValue* fHorizontal, IOS_FixedValue* fVertical) {
  if (!fName || !fHorizontal || !fVertical || !FrontDocumentDataBase()) return -1;
  double h = fHorizontal->GetDouble(), v = fVertical->GetDouble();
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(FrontDocumentDataBase(), "Place asset");
  // The program places into the spread its window shows: the wanted page is shown first.
  UIDRef page = FrontPageRef(fPage);
  UIDList placed;
  // A page number that gives no valid page is not an error: the asset is placed without showing a
  // page first, and the move below is skipped.
  int result = page.IsValid() && PageUtils::ShowPage(page.mDataBase, page.mUID) != kSuccess ? kFailure : PlaceAssetIntoList(fName, placed);
  if (result == 0 && !ConvertMarkersToLinks(placed)) result = kFailure;
  PMRect pageBounds, items;
  // Brings the items' common top-left corner to (h, v) on the page. With the page at left 100, the
  // items at left 130 and h = 50, the shift is 100 - 130 + 50 = 20, so they end at 150, which is
  // 50 from the page edge. When bounds are unavailable the items stay where they were placed and
  // the call still succeeds.
  if (result == 0 && page.IsValid() && PageBounds(page, pageBounds) && GetListBounds(placed, items))
    result = MoveItemsBy(placed, pageBounds.mLeft - items.mLeft + h, pageBounds.mTop - items.mTop + v);
  sequence.SetCode(result);
  sequence.End();
  if (result != 0) return -1;
  // Replaced only after success, so a failed placing keeps the earlier list and its cursor.
  mPlaced = placed;
  mCursor = 0;
  return 0;
}

int32 CInLibrary::GetNextPlacedItem() {
  if (mCursor < 0 || mCursor >= static_cast<int32>(mPlaced.mUIDs.size())) return 0;
  return static_cast<int32>(mPlaced.mUIDs[static_cast<size_t>(mCursor++)]);
}

int16 CInLibrary::GetPlacedBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fWidth, IOS_FixedValue* fHeight) {
  if (!fWidth || !fHeight) return -1;
  PMRect items, page;
  if (!mPlaced.mUIDs.empty()) {
    UIDRef first{mPlaced.mDataBase, mPlaced.mUIDs[0]};
    // mPlaced outlives the call that filled it, and its document may have been closed since, so
    // the database is checked before it is used. The first item's page serves as the origin for
    // the whole list.
    UID onPage = IsOpenDocument(mPlaced.mDataBase) ? PageOfItem(first) : kInvalidUID;
    if (onPage == kInvalidUID || !GetListBounds(mPlaced, items) || !PageBounds({mPlaced.mDataBase, onPage}, page)) return -1;
  }
  SetPoints(fTop, items.mTop - page.mTop);
  SetPoints(fLeft, items.mLeft - page.mLeft);
  SetPoints(fWidth, items.Width());
  SetPoints(fHeight, items.Height());
  return 0;
}

// Any nonzero result is a failure; the callers do not tell 1 from -1. The new asset is found again
// by the ID that the storing reported, then named, and the collection is stored.
int CInLibrary::AddSelectionToLibrary(ILibrary* fLibrary, const char* fName) {
  if (!fLibrary || !FrontDocumentDataBase()) return -1;
  UIDList selection(FrontDocumentDataBase());
  CInLayoutHelpers helpers;
  if (helpers.CollectSelectionInto(&selection) != 0) return -1;
  K2Vector<int32_t> ids;
  if (AddItemsWithMarkers(fLibrary, selection, ids) != kSuccess) return 1;
  IAssetCollection* assets = fLibrary->GetAssets();
  ILibraryAsset* asset = assets ? assets->Find(ids[0]) : nullptr;
  if (!asset) return -1;
  asset->SetName(PMString(NonNullText(fName), PMString::kDontTranslateDuringCall));
  return assets->Store() == kSuccess ? 0 : -1;
}

ErrorCode CInLibrary::AddItemsWithMarkers(ILibrary* fLibrary, const UIDList& fItems, K2Vector<int32_t>& fIDs) {
  ErrorCode stored = kFailure;
  {
    // The inner block sets how long the trial lasts: the asset is stored while the text still
    // holds markers, and the sequence ends at the closing brace, before the result is returned.
    // One frame that cannot be converted stops the storing altogether.
    TrialSequence conversion(fItems.mDataBase, "Store asset");
    bool converted = true;
    for (UID frame : TextFramesOf(fItems)) {
      CInHiddenLink links;
      if (links.LinksToMarkers(static_cast<int32>(frame)) != 0) {
        converted = false;
        break;
      }
    }
    if (converted) stored = LibraryUtils::AddItemsAsAsset(fLibrary, fItems, fIDs);
  }
  return stored;
}

bool CInLibrary::ConvertMarkersToLinks(const UIDList& fPlaced) {
  for (UID frame : TextFramesOf(fPlaced)) {
    CInTextBox box;
    // The success values differ: AttachBox and RemoveStrayMarks report 0, ConvertLinkMarkers
    // reports 1.
    if (box.AttachBox(static_cast<int32>(frame)) != 0 || box.RemoveStrayMarks() != 0 || box.ConvertLinkMarkers() != 1) return false;
  }
  return true;
}

// The asset goes into the first open library; a null library is refused by AddSelectionToLibrary.
int16 CInLibrary::AddSelectionAsAsset(const char* fName) { return AddSelectionToLibrary(LibraryUtils::At(0), fName) == 0 ? 0 : -1; }

int16 CInLibrary::StoreSelectionAsAsset(const char* fName) {
  if (CollectAssets() != 0) return -1;
  const AssetEntry* old = FindAsset(fName);
  if (!old) return -1;
  AssetEntry replaced = *old;
  if (AddSelectionToLibrary(replaced.mLibrary, fName) != 0) return -1;
  IAssetCollection* assets = replaced.mLibrary->GetAssets();
  // Removed by ID, not by name: at this point the old and the new asset have the same name, and a
  // lookup by name could hit the wrong one.
  return assets && assets->Remove(replaced.mID) == kSuccess ? 0 : -1;
}

int16 CInLibrary::HasAsset(const char* fName) { return CollectAssets() == 0 && FindAsset(fName) ? 1 : 0; }

// Removes the first asset of that name from its library. An unknown name returns 0, as a removal
// does; -1 means that collecting or removing failed.
int16 CInLibrary::ForwardAssetByName(const char* fName) {
  if (CollectAssets() != 0) return -1;
  const AssetEntry* asset = FindAsset(fName);
  if (!asset) return 0;
  IAssetCollection* assets = asset->mLibrary->GetAssets();
  return assets && assets->Remove(asset->mID) == kSuccess ? 0 : -1;
}


int16 CInLibrary::CopyItemsFromDocument(const char* fPath, int32 fPage, int32, int32 fTop, int32 fLeft, IUNI_PointerList* fItems) {
  IDataBase* front = FrontDocumentDataBase();
  if (!front || !fPath) return -1;
  IDataBase* source = OpenDocumentOf(fPath);
  const bool mine = source == nullptr;
  if (mine) {
    std::string error;
    source = DocumentUtils::Open(PMString(fPath).Text(), error);
    if (!source) return -1;
  }
  // The page-item walk reads the front document: the source is in front only for the walk.
  DocumentUtils::SetFront(source);
  UIDList frames = FramesOfPage(source, fPage);
  DocumentUtils::SetFront(front);
  int16 result = 0;
  K2Vector<UID> copies;
  // Looked up only now that the front document is back in front, since the page number and its
  // reference are both taken from there.
  UIDRef page = FrontPageRef(CurrentPageNumber());
  InterfacePtr<IPage> target(QueryOn<IPage>(page, hostlayoutiid::kPage));
  // A page without frames starts no sequence, so no empty undo step appears. The call then returns
  // 0 and leaves mPlaced and fItems as they were.
  if (!frames.mUIDs.empty()) {
    CommandSequenceGuard sequence(kFailure);
    sequence.Begin(front, "Copy from document");
    result = target && LayoutUtils::CopyItems(source, frames.mUIDs, front, target->GetSpread(), copies) == kSuccess ? 0 : -1;
    UIDList copied(front);
    copied.mUIDs = copies;
    PMRect bounds, pageBounds;
    if (result == 0 && (!GetListBounds(copied, bounds) || !PageBounds(page, pageBounds))) result = -1;
    // One offset moves all copies, so their arrangement is kept. With the page top at 0, the
    // copies' common top at 200 and fTop = 50, they move by -150.
    if (result == 0) result = MoveItemsBy(copied, pageBounds.mLeft + fLeft - bounds.mLeft, pageBounds.mTop + fTop - bounds.mTop) == kSuccess ? 0 : -1;
    sequence.SetCode(result == 0 ? kSuccess : kFailure);
    sequence.End();
  }
  // The source can close only here, after the copying that reads from it. The front document is
  // set again afterwards, so that it is in front whichever way the source was obtained.
  if (mine) DocumentUtils::Close(source);
  DocumentUtils::SetFront(front);
  if (result != 0 || copies.empty()) return result;
  mPlaced = UIDList(front);
  mPlaced.mUIDs = copies;
  mCursor = 0;
  if (fItems) {
    fItems->RemoveAll();
    // The list's pointer slots carry UID numbers, not addresses, and must not be dereferenced.
    for (UID uid : copies) fItems->Append(reinterpret_cast<void*>(static_cast<uintptr_t>(uid)));
  }
  return 0;
}

int16 CInLibrary::OpenLibraryFile(const char* fPath, int32* fLibrary) {
  if (!fPath || !fLibrary) return -1;
  std::string error;
  ILibrary* library = LibraryUtils::Open(PMString(fPath).Text(), error);
  if (!library) return -1;
  *fLibrary = library->GetUID();
  return 0;
}

// The document adapter's copy between documents is this adapter's, on a temporary object.
int16 CInDocument::CopyItemsFromDocument(const char* fPath, int32 fPage, int32 fUnused, int32 fTop, int32 fLeft,
                                         IUNI_PointerList* fItems) {
  // The object's own placed list is gone on return, so fItems is the caller's only way to learn
  // the copies' UIDs.
  CInLibrary library;
  return library.CopyItemsFromDocument(fPath, fPage, fUnused, fTop, fLeft, fItems);
}
