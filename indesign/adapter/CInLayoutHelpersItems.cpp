// CInLayoutHelpers: questions about single page items of the front document, changes of items
// and lists of items, new frames, and whether the program can place a file. Lists cross as
// the module's pointer lists of UIDs.
#include <algorithm>
#include <cstdint>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "BridgeSelection.h"
#include "CIndesignMain.h"
#include "CInLayoutHelpers.h"
#include "CInSpecial.h"
#include "CInTable.h"
#include "CInTextBox.h"
#include "IUNI_PointerList.h"
#include "IUNI_WString.h"
#include "SDKLayoutHelper.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/LayoutView.h"
#include "sdk/text/Text.h"

namespace {

// AlignItems takes an item as further left only when it beats the current leftmost by more than
// this, so rounding noise does not change which item, and thus which page, is chosen.
const double kLeftTolerance = 1e-8;

UIDList FrontList(IUNI_PointerList* fItems) {
  UIDList out;
  ListObjectToUIDList(fItems, out);
  return out;
}

// Moves the list so that its common top-left corner lies at the page's plus (left, top).
int16 MoveListToPage(const UIDList& fItems, const UIDRef& fPage, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) {
  PMRect page, list;
  if (!GetItemBounds(fPage, page) || !GetListBounds(fItems, list)) return -1;
  // One shift is applied to the whole list, which keeps the items' distances from each other. With
  // the page's left at 0, the list's left at 50 and fLeft at 10, everything moves by 0 - 50 + 10 =
  // -40.
  ErrorCode moved = MoveItemsBy(fItems, page.mLeft - list.mLeft + fLeft->GetDouble(), page.mTop - list.mTop + fTop->GetDouble());
  return moved == kSuccess ? 0 : -1;
}

}  // namespace

int16 CInLayoutHelpers::IsUnmarkedTextFrame(int32 fUID) {
  UIDRef item = FrontItemRef(fUID);
  if (!HasTextContent(item)) return 0;
  UID table = FirstTableOfItemStory(item);
  // Only the first table of the story decides: a text frame without a table, or whose first table
  // has no marker record, gives 1. Items without text content have already answered 0.
  return table == kInvalidUID || !TableHasMarkerRecord({item.mDataBase, table}) ? 1 : 0;
}

// The order of the tests matters. Tables and groups are answered before the graphic frame query,
// because an item without that interface ends as 0.
int16 CInLayoutHelpers::GetItemKind(int32 fUID) {
  UIDRef item = FrontItemRef(fUID);
  if (!item.IsValid() || item.mDataBase->GetClass(item.mUID) == kInvalidClass) return 0;
  if (IsTable(fUID)) return 4;
  if (item.mDataBase->GetClass(item.mUID) == hostlayoutclass::kGroup) return 5;
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(item, hostlayoutiid::kGraphicFrameData));
  if (!frame) return 0;
  // A text frame whose story begins with a marked table reports 4, the same kind as a table
  // itself; other text frames report 3.
  if (HasTextContent(item)) return IsUnmarkedTextFrame(fUID) ? 3 : 4;
  return frame->IsGraphicFrame() ? 2 : 0;
}

int16 CInLayoutHelpers::IsTable(int32 fUID) { return IsTableUID(FrontItemRef(fUID)); }

int16 CInLayoutHelpers::IsFrameOrTable(int32 fUID) {
  InterfacePtr<IGraphicFrameData> frame(QueryOn<IGraphicFrameData>(FrontItemRef(fUID), hostlayoutiid::kGraphicFrameData));
  return frame || IsTable(fUID) ? 1 : 0;
}

// Callers may pass any item: what is not a table comes back unchanged. A table that cannot be
// attached also comes back as its own UID, so the result alone does not prove that a frame was
// found.
int32 CInLayoutHelpers::GetFrameOfTable(int32 fUID) {
  if (!IsTable(fUID)) return fUID;
  CInTable table;
  return table.AttachTable(fUID) == 0 ? static_cast<int32>(table.FrameRef().mUID) : fUID;
}

int16 CInLayoutHelpers::DeleteItem(int32 fUID) {
  UIDRef item = FrontItemRef(fUID);
  if (fUID == 0 || !item.IsValid()) return -1;
  UIDList items(item.mDataBase);
  items.mUIDs.push_back(item.mUID);
  return ProcessListCommand3842(items);
}

int16 CInLayoutHelpers::NotifyItemChange(int32 fUID) {
  NotifyItemChanged(FrontItemRef(fUID));
  return 0;
}

int16 CInLayoutHelpers::SetItemText(int32 fUID, const char* fText, int32) {
  CInTextBox box;
  return box.AttachBox(fUID) == 0 ? box.SetText(fText, kTextFromFile) : -1;
}

// The list is moved as one block, and the page it is placed against is that of its leftmost item.
// MoveItems differs only in taking the page of the first item in the list.
int16 CInLayoutHelpers::AlignItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) {
  if (!fItems || !fTop || !fLeft) return -1;
  UIDList items = FrontList(fItems);
  if (!items.mDataBase) return -1;
  UID leftmost = kInvalidUID;
  double left = 0;
  for (UID uid : items.mUIDs) {
    PMRect b;
    if (!GetItemBounds({items.mDataBase, uid}, b)) return -1;
    // With left edges 30, 12 and 12 - 1e-9 the second item stays the leftmost, since the third is
    // smaller by less than the tolerance.
    if (leftmost == kInvalidUID || b.mLeft < left - kLeftTolerance) {
      leftmost = uid;
      left = b.mLeft;
    }
  }
  // An empty list leaves leftmost at kInvalidUID; the query then has no item to work on, and the
  // call is refused before a page is looked up.
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>({items.mDataBase, leftmost}, hostlayoutiid::kHierarchy));
  if (!hierarchy) return -1;
  return MoveListToPage(items, {items.mDataBase, PageOfItem({items.mDataBase, leftmost})}, fTop, fLeft);
}

int16 CInLayoutHelpers::MoveItems(IUNI_PointerList* fItems, IOS_FixedValue* fTop, IOS_FixedValue* fLeft) {
  if (!fItems || !fTop || !fLeft) return -1;
  UIDList items = FrontList(fItems);
  if (!items.mDataBase || items.mUIDs.empty()) return -1;
  return MoveListToPage(items, {items.mDataBase, PageOfItem({items.mDataBase, items.mUIDs.front()})}, fTop, fLeft);
}

int16 CInLayoutHelpers::ExpandItems(IUNI_PointerList* fItems) {
  if (!fItems) return -1;
  UIDList items = FrontList(fItems);
  if (!items.mDataBase) return -1;
  CInSpecial::ExpandItemList(items, 1);
  // The caller's own list object receives the result, so it serves as both input and output.
  UIDListToListObject(items, fItems);
  return 0;
}

namespace {

// The inline at the index of the frame's story, kInvalidUID when none.
UID InlineAt(const UIDRef& fFrame, int32 fIndex) {
  InterfacePtr<ITextModel> model(QueryOn<ITextModel>(StoryRefOfItem(fFrame), hosttextiid::kTextModel));
  return model ? model->GetOwnedItem(fIndex) : kInvalidUID;
}

// The anchored frame of an inline: its hierarchy child 0.
UID AnchoredFrame(const UIDRef& fInline) {
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(fInline, hostlayoutiid::kHierarchy));
  return hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
}

}  // namespace

int32 CInLayoutHelpers::GetItemOfTextIndex(int32 fUID, int32 fIndex) {
  UIDRef frame = FrontItemRef(fUID);
  UID inlineItem = InlineAt(frame, fIndex);
  return inlineItem != kInvalidUID ? static_cast<int32>(AnchoredFrame({frame.mDataBase, inlineItem})) : 0;
}

// How many inlines, this one included, stand on its page without an inline of another page
// between them.
int32 CInLayoutHelpers::GetOwnedItemRankOnPage(int32 fUID, int32 fIndex) {
  UIDRef frame = FrontItemRef(fUID);
  UID inlineItem = InlineAt(frame, fIndex);
  if (inlineItem == kInvalidUID) return -1;
  // This is the UID of the page and not its number, which is enough here because pages are only
  // compared for equality.
  UID page = static_cast<UID>(GetPageOfOwnedItem(static_cast<int32>(inlineItem)));
  if (page == kInvalidUID) return 1;
  InterfacePtr<ITextModel> model(QueryItemTextModel(frame));
  K2Vector<int32_t> indices = model->OwnedIndices();
  int32 count = 1;
  // The walk starts just before fIndex and goes backwards, so it relies on the indices being in
  // text order. With indices 4, 9 and 15, fIndex 15 and the inlines on pages B, A and A, it counts
  // 9, stops at 4 and returns 2.
  for (size_t i = std::find(indices.begin(), indices.end(), fIndex) - indices.begin(); i-- > 0;) {
    UID before = static_cast<UID>(GetPageOfOwnedItem(static_cast<int32>(model->GetOwnedItem(indices[i]))));
    // An earlier inline without a page ends the walk with 1, whatever was counted so far.
    if (before == kInvalidUID) return 1;
    if (before != page) break;
    ++count;
  }
  return count;
}

// Goes from the inline to its anchored frame and from there to the page. The child must carry
// graphic frame data, otherwise the answer is kInvalidUID. Unlike GetPageOfItem, this returns a
// page UID and no page number.
int32 CInLayoutHelpers::GetPageOfOwnedItem(int32 fInline) {
  UIDRef owned = FrontItemRef(fInline);
  UIDRef frame{owned.mDataBase, AnchoredFrame(owned)};
  InterfacePtr<IGraphicFrameData> frameData(QueryOn<IGraphicFrameData>(frame, hostlayoutiid::kGraphicFrameData));
  return frameData ? static_cast<int32>(PageOfItem(frame)) : static_cast<int32>(kInvalidUID);
}

// Type 2 makes a rectangle frame and type 1 a text frame. The result is the new frame's UID, or 0
// for a wrong type, a missing measure, an unusable page or a failed creation.
int32 CInLayoutHelpers::CreateFrame(int32 fType, IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fWidth,
                                    IOS_FixedValue* fHeight, int32 fPage) {
  if ((fType != 1 && fType != 2) || !fTop || !fLeft || !fWidth || !fHeight) return 0;
  UIDRef page = FrontPageRef(fPage);
  InterfacePtr<IPage> pageData(QueryOn<IPage>(page, hostlayoutiid::kPage));
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(page, hostlayoutiid::kTransform));
  if (!pageData || !transform) return 0;
  double top = fTop->GetDouble(), left = fLeft->GetDouble();
  // The measures are relative to the page, while the frame is created in the spread, so the
  // rectangle is converted first. Top 10, left 10, width 20 and height 20 give the page rectangle
  // (10, 10, 30, 30) before the transform.
  PMRect bounds = transform->TransformInnerRectToParent({left, top, left + fWidth->GetDouble(), top + fHeight->GetDouble()});
  // New items go into the page's spread, the parent this program gives them.
  UIDRef parent{page.mDataBase, pageData->GetSpread()};
  SDKLayoutHelper helper;
  UIDRef frame = fType == 2 ? helper.CreateRectangleFrame(parent, bounds) : helper.CreateTextFrame(parent, bounds, 0, 0, nullptr);
  return frame.IsValid() ? static_cast<int32>(frame.mUID) : 0;
}

// Only asks whether the image utilities recognise the file; nothing is placed.
// TemporaryFrameInformation calls this before it makes its trial frame.
int16 CInLayoutHelpers::CanPlaceFile(IUNI_WStringInterface* fPath) {
  const uchar16* units = fPath ? fPath->Get() : nullptr;
  PictureData data;
  return units && ImageUtils::Recognise(reinterpret_cast<const wchar_t*>(units), data) ? 0 : -1;
}

namespace {

constexpr int16 kNoDrop = errFailed;          // no drop, or not a drop record of kind 2
constexpr int16 kDropFailed = errPointerNULL;  // no record, no front document, no text hit
constexpr int32 kDropRecordKind = 2;

void SetPoints(IOS_FixedValue* fOut, double fValue) {
  if (fOut) fOut->SetDouble(fValue);
}

// 1-based number of the page in the front document's page list; 0 when not in it.
int32 FrontPageNumber(UID fPage) {
  // The end of the document is found by the first number without a valid page, so the numbers must
  // run from 1 without gaps.
  for (int32 n = 1; FrontPageRef(n).IsValid(); ++n)
    if (FrontPageRef(n).mUID == fPage) return n;
  return 0;
}

}  // namespace

// The drop recorded by the plug-in's text-command hook: the frame under its point, with the
// hit text (its story and index) for a text frame, else the page under it with the point's
// offsets from the page's top-left corner.
int16 CInLayoutHelpers::GetDropTarget(void* fDropRecord) {
  // Disarmed before any test, so a call that fails ends the waiting for a drop as well.
  // gDropHappened is left as it is.
  gDropArmed = 0;
  if (!gDropHappened) return kNoDrop;
  IOS_DropRecord* record = static_cast<IOS_DropRecord*>(fDropRecord);
  if (!record) return kDropFailed;
  if (record->mKind != kDropRecordKind) return kNoDrop;
  IDataBase* front = QueryFrontLayoutView();
  if (!front) return kDropFailed;
  PMPoint point;
  // The point goes from screen to view to spread coordinates; the hit tests and page bounds below
  // all work with the spread point filled in here.
  UID spread = LayoutViewUtils::ViewToSpread(front, LayoutViewUtils::ScreenToView(front, gDropPoint), point);
  if (spread == kInvalidUID) return -1;
  UID frame = LayoutViewUtils::HitFrame(front, spread, point);
  if (frame != kInvalidUID) {
    record->mFrame = static_cast<int32>(frame);
    // A frame on a page outside the document's page list, such as a master page, gets -1 here.
    record->mPage = GetPageOfItem(static_cast<int32>(frame));
    SetPoints(record->mVertical, 0);
    SetPoints(record->mHorizontal, 0);
    // For a frame without text the record's text fields keep what the caller put there, so they
    // mean something only for text frames.
    if (!HasTextContent({front, frame})) return 0;
    int32 index = LayoutViewUtils::HitText(front, frame, point);
    // The frame, page and zero offsets are already written when this failure is returned.
    if (index < 0) return kDropFailed;
    record->mText = static_cast<int32>(StoryRefOfFrame({front, frame}).mUID);
    record->mTextPosition = index;
    return 0;
  }
  InterfacePtr<ISpread> pages(QueryOn<ISpread>({front, spread}, hostlayoutiid::kSpread));
  for (int32 p = 0; pages && p < pages->PageCount(); ++p) {
    PMRect b;
    // Left and top edges belong to a page, right and bottom edges do not, so a point on a shared
    // edge matches one page only. With pages spanning 0 to 100 and 100 to 200, x = 100 falls on
    // the second with a horizontal offset of 0.
    if (!GetItemBounds({front, pages->PageAt(p)}, b) || point.x < b.mLeft || point.x >= b.mRight || point.y < b.mTop || point.y >= b.mBottom)
      continue;
    record->mFrame = static_cast<int32>(kInvalidUID);
    record->mPage = FrontPageNumber(pages->PageAt(p));
    SetPoints(record->mVertical, point.y - b.mTop);
    SetPoints(record->mHorizontal, point.x - b.mLeft);
    return 0;
  }
  return -1;
}

