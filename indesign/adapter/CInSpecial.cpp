#include "CInSpecial.h"

#include <algorithm>

#include "BridgeItems.h"
#include "sdk/doc/Document.h"
#include "sdk/text/Text.h"

int16 gMasterPageMode = 0;

int16 CInSpecial::StartPageItems(int32 fFirstPage, int32 fLastPage, int32 fOption, int32 fFlags) {
  mNextPage = fFirstPage - 1;
  mLastPage = fLastPage - 1;
  mOption = static_cast<int16>(fOption);
  mFlags = fFlags;
  mMasterMode = gMasterPageMode;
  mDataBase = FrontDocumentDataBase();
  mPending = UIDList(mDataBase);  // a restart hands out nothing of the previous range
  mCurrent = kInvalidUID;
  mCursor = SpreadCursor();
  return 0;
}

int16 CInSpecial::NextPageItem() {
  mCurrent = kInvalidUID;
  while (mCurrent == kInvalidUID) {
    if (mPending.mUIDs.empty()) {
      if (mNextPage > mLastPage || !LoadPage(mNextPage)) return 0;
      ++mNextPage;
      continue;
    }
    mCurrent = mPending.mUIDs.front();
    mPending.mUIDs.erase(mPending.mUIDs.begin());
    if (!AcceptItem(mCurrent)) mCurrent = kInvalidUID;
  }
  return 1;
}

// The spread of page p counted across the spreads of the list, and the page's index in it. The
// cursor walks on from the spread of the page before, so pages asked for in order cost one step
// each; it starts again from the first spread when p lies before it or its spread moved.
bool CInSpecial::FindPage(IUIDListData* fSpreads, int32 fPage, UID& fSpread, int32& fIndex) {
  if (fPage < mCursor.mFirstPage || fSpreads->At(mCursor.mSpread) != mCursor.mUID) mCursor = SpreadCursor();
  for (int32 n = fSpreads->Count(); mCursor.mSpread < n; mCursor.mFirstPage += mCursor.mPages, ++mCursor.mSpread) {
    mCursor.mUID = fSpreads->At(mCursor.mSpread);
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({mDataBase, mCursor.mUID}, hostlayoutiid::kSpread));
    if (!spread) return false;
    mCursor.mPages = spread->PageCount();
    if (fPage < mCursor.mFirstPage + mCursor.mPages) {
      fSpread = mCursor.mUID;
      fIndex = fPage - mCursor.mFirstPage;
      return true;
    }
  }
  mCursor = SpreadCursor();
  return false;
}

bool CInSpecial::LoadPage(int32 fIndex) {
  UIDRef doc{mDataBase, kDocumentRootUID};
  if (!IsOpenDocument(mDataBase) || fIndex < 0) return false;
  InterfacePtr<IUIDListData> spreads(
      QueryOn<IUIDListData>(doc, mMasterMode ? hostdociid::kMasterSpreadList : hostdociid::kSpreadList));
  UID spreadUID = kInvalidUID;
  int32 index = 0;
  if (!spreads || !FindPage(spreads, fIndex, spreadUID, index)) return false;
  const UID docSpread = spreadUID;
  mPending.mUIDs.clear();
  if (mFlags & kIterMasterItems) {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({mDataBase, spreadUID}, hostlayoutiid::kSpread));
    InterfacePtr<IPage> page(QueryOn<IPage>({mDataBase, spread ? spread->PageAt(index) : kInvalidUID}, hostlayoutiid::kPage));
    if (!page) return false;
    if (page->GetMasterSpread() == kInvalidUID) return true;
    spreadUID = page->GetMasterSpread();
    InterfacePtr<ISpread> master(QueryOn<ISpread>({mDataBase, spreadUID}, hostlayoutiid::kSpread));
    if (!master) return false;
    if (index >= master->PageCount()) index = 0;  // a single master serves both pages of a spread
  }
  InterfacePtr<ISpread> spread(QueryOn<ISpread>({mDataBase, spreadUID}, hostlayoutiid::kSpread));
  if (!spread) return false;
  K2Vector<UID> items = spread->Items();
  const UID pageUID = spread->PageAt(index);
  for (size_t i = items.size(); i-- > 0;) {
    UIDRef item{mDataBase, items[i]};
    // An item without hierarchy is passed over; it does not end the walk of the other pages.
    InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(item, hostlayoutiid::kHierarchy));
    UID on = hierarchy ? PageOfItem(item) : kInvalidUID;
    bool keep = hierarchy && (on == pageUID || (index == 0 && (on == docSpread || on == spreadUID)));
    if (!keep) items.erase(items.begin() + static_cast<long>(i));
  }
  mPending.mUIDs = items;  // back to front is the spread's own order
  if (!(mFlags & kIterEverything)) ExpandItemList(mPending, mOption == 0);
  return true;
}

namespace {

void CollectItem(IDataBase* fDb, UID fItem, int16 fWithAnchored, K2Vector<UID>& fNew, const K2Vector<UID>& fWhole) {
  UIDRef item{fDb, fItem};
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(item, hostlayoutiid::kHierarchy));
  if (IsGroupItem(item)) {
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      CollectItem(fDb, hierarchy->GetChildUID(i), fWithAnchored, fNew, fWhole);
    return;
  }
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(item, hostlayoutiid::kGraphicFrameData));
  // First the frames anchored in the item's story, each with what its own text anchors, then
  // the frame's content, then the frame.
  InterfacePtr<ITextModel> model(fWithAnchored && frame ? QueryItemTextModel(item) : nullptr);
  for (int32_t index : model ? model->OwnedIndices() : K2Vector<int32_t>()) {
    InterfacePtr<IHierarchy> owned(QueryOn<IHierarchy>({fDb, model->GetOwnedItem(index)}, hostlayoutiid::kHierarchy));
    if (owned && owned->GetChildCount() > 0) CollectItem(fDb, owned->GetChildUID(0), fWithAnchored, fNew, fWhole);
  }
  if (frame && hierarchy && hierarchy->GetChildCount() > 0) CollectItem(fDb, hierarchy->GetChildUID(0), fWithAnchored, fNew, fWhole);
  if (std::find(fWhole.begin(), fWhole.end(), fItem) == fWhole.end() && std::find(fNew.begin(), fNew.end(), fItem) == fNew.end())
    fNew.push_back(fItem);
}

}  // namespace

void CInSpecial::ExpandItemList(UIDList& fList, int16 fWithAnchored) {
  K2Vector<UID>& uids = fList.mUIDs;
  for (size_t i = uids.size(); i-- > 0;) {
    K2Vector<UID> collected;
    UID item = uids[i];
    CollectItem(fList.mDataBase, item, fWithAnchored, collected, uids);
    if (IsGroupItem({fList.mDataBase, item})) uids.erase(uids.begin() + static_cast<long>(i));
    uids.insert(uids.begin() + static_cast<long>(i), collected.begin(), collected.end());
  }
}

bool CInSpecial::Accepts(const UIDRef& fItem, int32 fFlags) {
  if (fFlags & kIterEverything) return true;
  IDataBase* db = fItem.mDataBase;
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(fItem, hostlayoutiid::kGraphicFrameData));
  bool table = IsTableUID(fItem) != 0;
  if (!frame && !table) return false;
  if (fFlags & kIterAllFramed) return true;
  bool text = HasTextContent(fItem) != 0;
  if (!text && !table) return IsGraphicFrame(fItem) && (fFlags & kIterGraphicFrames);
  if (table) return (fFlags & kIterTables) != 0;
  if (!(fFlags & kIterTextFrames)) return false;
  InterfacePtr<ITextFrame> textFrame(QueryOn<ITextFrame>({db, GetTextContentUID(fItem)}, hosttextiid::kTextFrame));
  InterfacePtr<ITextModel> model(QueryItemTextModel(fItem));
  if (!textFrame || !model) return false;
  bool flagged = textFrame->GetStateFlag(0) != 0;
  if ((fFlags & kIterTextFlagSet) && !flagged) return false;
  return !((fFlags & kIterTextFlagClear) && flagged);
}
