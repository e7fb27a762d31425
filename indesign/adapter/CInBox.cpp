/*
 * Holds a reference to one page item and translates between the page-relative bounds its callers
 * use and the spread coordinates of the geometry helpers. AttachBox has to succeed first, since
 * the other operations work on the item it stores. Reading subtracts the page's top-left corner
 * and SetBounds adds it back; ExtendBy is a read, a shift of one edge and a SetBounds. Moves to a
 * page or layer first check that the target belongs to the item's own database.
 */
#include "CInBox.h"

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "CInFixedValue.h"
#include "CInLayer.h"
#include "CInTable.h"
#include "sdk/doc/Document.h"

int16 CInBox::AttachBox(int32 fUID) {
  mItem = CInTable::ItemOrTableFrame(fUID);
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(mItem, hostlayoutiid::kHierarchy));
  // A failed attach also drops the item attached before, so the box never goes on working on the
  // old one.
  if (!hierarchy) mItem = UIDRef();
  return hierarchy ? 0 : -1;
}

UIDRef CInBox::Page() const { return {mItem.mDataBase, PageOfItem(mItem)}; }

int16 CInBox::GetBoundsRect(PMRect& fRect) {
  PMRect i, p;
  if (!GetItemBounds(mItem, i) || !GetItemBounds(Page(), p)) return -1;
  // With the page's left edge at 600, an item at 700 that is 50 wide gets left 100 and right 150.
  fRect = {i.mLeft - p.mLeft, i.mTop - p.mTop, i.mLeft - p.mLeft + i.Width(), i.mTop - p.mTop + i.Height()};
  return 0;
}

int16 CInBox::GetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom, IOS_FixedValue* fRight) {
  PMRect r;
  if (!fTop || !fLeft || !fBottom || !fRight || GetBoundsRect(r) != 0) return -1;
  fTop->SetDouble(r.mTop);
  fLeft->SetDouble(r.mLeft);
  fBottom->SetDouble(r.mBottom);
  fRight->SetDouble(r.mRight);
  return 0;
}

int16 CInBox::SetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom, IOS_FixedValue* fRight) {
  PMRect i, p;
  if (!fTop || !fLeft || !GetItemBounds(mItem, i) || !GetItemBounds(Page(), p)) return -1;
  double top = fTop->GetDouble(), left = fLeft->GetDouble();
  // The stored code starts as a failure, so leaving before SetCode would roll the change back.
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mItem.mDataBase, "Set bounds");
  ErrorCode result = MoveItemToPoint(mItem, PMPoint{left + p.mLeft, top + p.mTop});
  // Resizing keeps the top-left corner, so it can follow the move. Width and height are
  // differences of page-relative values, in which the page's origin cancels out: 150 - 100 = 50.
  // If bottom or right is missing the size stays, which MoveTo relies on.
  if (result == kSuccess && fBottom && fRight) result = ResizeItem(mItem, fRight->GetDouble() - left, fBottom->GetDouble() - top);
  sequence.SetCode(result);
  sequence.End();
  return result == kSuccess ? 0 : -1;
}

int16 CInBox::ExtendBy(int32 fEdge, IOS_FixedValue* fDistance) {
  CInFixedValue top, left, bottom, right;
  int16 err = GetBounds(&top, &left, &bottom, &right);
  if (err != 0) return err;
  double distance = fDistance ? fDistance->GetDouble() : 0;
  // A positive distance enlarges the box at either edge: bottom 200 and distance 20 give 220,
  // while top 100 gives 80 with the bottom kept. A null distance counts as 0.
  if (fEdge == kBoxEdgeBottom) bottom.SetDouble(bottom.GetDouble() + distance);
  if (fEdge == kBoxEdgeTop) top.SetDouble(top.GetDouble() - distance);
  if ((err = SetBounds(&top, &left, &bottom, &right)) != 0) return err;
  NotifyItemChanged(mItem);
  return 0;
}

int16 CInBox::MoveToPage(int32 fPage) {
  UIDRef page = FrontPageRef(fPage);
  // A UID has meaning only within its database, so an item whose document is no longer the front
  // one is refused.
  if (!page.IsValid() || !mItem.IsValid() || page.mDataBase != mItem.mDataBase) return -1;
  return LayoutUtils::MoveItemToPage(mItem.mDataBase, mItem.mUID, page.mUID) == kSuccess ? 0 : -1;
}

int16 CInBox::IsOnMasterPage() {
  // For an item that lies on no page this is its spread, which matches no entry of a page list, so
  // the answer is 0.
  UIDRef page = Page();
  InterfacePtr<IUIDListData> masters(QueryOn<IUIDListData>({mItem.mDataBase, kDocumentRootUID}, hostdociid::kMasterSpreadList));
  for (int32 s = 0; masters && page.IsValid() && s < masters->Count(); ++s) {
    InterfacePtr<ISpread> spread(QueryOn<ISpread>({mItem.mDataBase, masters->At(s)}, hostlayoutiid::kSpread));
    for (int32 p = 0; spread && p < spread->PageCount(); ++p)
      if (spread->PageAt(p) == page.mUID) return 1;
  }
  return 0;
}

int16 CInBox::MoveToLayer(const char* fLayerName) {
  UIDRef layer = CInLayer::FindLayerByName(fLayerName);
  // A valid layer has a database, so this comparison also refuses a box with no item attached.
  if (!layer.IsValid() || layer.mDataBase != mItem.mDataBase) return -1;
  return LayoutUtils::MoveItemToLayer(mItem.mDataBase, mItem.mUID, layer.mUID) == kSuccess ? 0 : -1;
}
