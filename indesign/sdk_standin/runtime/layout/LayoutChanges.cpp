// Changes of page items: moving, resizing, moving to a page or a layer, creating, deleting and
// fitting frames. Each change checks everything first, so a refused one leaves the document as
// it was, and then runs as one step; steps snapshot the spreads whose items change.
#include "layout/LayoutChanges.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/ContentPlacement.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "sdk/Commands.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"
#include "sdk/text/Text.h"

namespace rt {
namespace {

// A page item: a frame or a group lying in a spread (directly or inside a group).
mxml_node_t* ItemNode(LayoutDoc* fDoc, UID fItem) {
  // A null document or an unknown UID ends here as nullptr, so callers that test the returned node
  // need no check of their own on the document.
  mxml_node_t* n = fDoc ? fDoc->NodeOf(fItem) : nullptr;
  return (Is(n, "frame") || Is(n, "group")) && SpreadOf(n) ? n : nullptr;
}

// Ten significant digits, so 1/3 is kept as 0.3333333333; the longest such text is far shorter
// than the buffer.
std::string Number(double fValue) {
  char text[40];
  snprintf(text, sizeof text, "%.10g", fValue);
  return text;
}

// The attribute's order is top, left, bottom, right, unlike PMRect's left, top, right, bottom:
// {10, 20, 110, 70} is written as "20 10 70 110".
void SetBounds(mxml_node_t* fFrame, const PMRect& fBounds) {
  std::string b = Number(fBounds.mTop) + " " + Number(fBounds.mLeft) + " " + Number(fBounds.mBottom) + " " + Number(fBounds.mRight);
  mxmlElementSetAttr(fFrame, "bounds", b.c_str());
}

// Every frame of an item (itself, or the frames inside a group) with the action applied.
template <class F>
void EachFrame(mxml_node_t* fItem, F fAction) {
  // The frame itself comes before the frames inside it. The action must leave the tree as it is,
  // since the walk goes on from the same nodes afterwards.
  if (Is(fItem, "frame")) fAction(fItem);
  for (mxml_node_t* c = mxmlGetFirstChild(fItem); c; c = mxmlGetNextSibling(c))
    if (Is(c, "group") || Is(c, "frame")) EachFrame(c, fAction);
}

mxml_node_t* Root(LayoutDoc* fDoc) { return fDoc->NodeOf(kDocumentRootUID); }

// The page an item counts as lying on; for a pasteboard item the first page of its spread.
mxml_node_t* HomePage(LayoutDoc* fDoc, mxml_node_t* fItem) {
  mxml_node_t* page = fDoc->NodeOf(LayoutUtils::GetPageOfItem(fDoc->mDataBase, fDoc->UIDOf(fItem)));
  // Whatever is not a page element falls through to the spread's first page; a spread without
  // pages gives nullptr, which MoveItemToPage refuses.
  if (Is(page, "page")) return page;
  std::vector<mxml_node_t*> pages = Elements(SpreadOf(fItem), "page");
  return pages.empty() ? nullptr : pages.front();
}

}  // namespace

// Only frames get new bounds; nothing is written on a group, whose frames move one by one by the
// same distance. Opens no step and announces no change: the caller does both first.
void Shift(mxml_node_t* fItem, mxml_node_t* fRoot, double fDX, double fDY) {
  EachFrame(fItem, [&](mxml_node_t* f) {
    PMRect b = BoundsOf(f, fRoot);
    SetBounds(f, {b.mLeft + fDX, b.mTop + fDY, b.mRight + fDX, b.mBottom + fDY});
  });
}

// Takes the layers in document order; a layer without a `locked` attribute counts as unlocked.
// Gives nullptr when every layer is locked.
mxml_node_t* FirstUnlockedLayer(LayoutDoc* fDoc) {
  for (mxml_node_t* l : Elements(Child(Root(fDoc), "layers"), "layer"))
    if (AttrText(l, "locked") != "1") return l;
  return nullptr;
}

}  // namespace rt

using namespace rt;

ErrorCode LayoutUtils::MoveItemsBy(IDataBase* fDoc, const K2Vector<UID>& fItems, double fDX, double fDY) {
  LayoutDoc* d = DocOf(fDoc);
  std::vector<mxml_node_t*> items;
  // All UIDs are resolved before the step opens, so one bad UID among many refuses the whole move
  // with nothing shifted.
  for (UID uid : fItems) {
    mxml_node_t* n = ItemNode(d, uid);
    if (!n) return kFailure;
    items.push_back(n);
  }
  if (items.empty()) return kFailure;
  ChangeStep step(fDoc, "Move");
  for (mxml_node_t* n : items) d->WillChange(SpreadOf(n));
  for (mxml_node_t* n : items) Shift(n, Root(d), fDX, fDY);
  return kSuccess;
}

ErrorCode LayoutUtils::ResizeItem(IDataBase* fDoc, UID fItem, double fWidth, double fHeight) {
  LayoutDoc* d = DocOf(fDoc);
  // Pictures are handled first because ItemNode accepts only frames and groups and would turn them
  // away.
  if (d && Is(d->NodeOf(fItem), "image")) return ResizeContent(fDoc, fItem, fWidth, fHeight);
  mxml_node_t* frame = ItemNode(d, fItem);
  // Written as !(x > 0) so that a NaN is refused along with zero and negative sizes. Groups are
  // refused too.
  if (!Is(frame, "frame") || !(fWidth > 0) || !(fHeight > 0)) return kFailure;
  ChangeStep step(fDoc, "Resize");
  d->WillChange(SpreadOf(frame));
  PMRect b = BoundsOf(frame, Root(d));
  SetBounds(frame, {b.mLeft, b.mTop, b.mLeft + fWidth, b.mTop + fHeight});
  return kSuccess;
}

ErrorCode LayoutUtils::MoveItemToPage(IDataBase* fDoc, UID fItem, UID fPage) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* item = ItemNode(d, fItem);
  mxml_node_t* page = d ? d->NodeOf(fPage) : nullptr;
  mxml_node_t* from = item ? HomePage(d, item) : nullptr;
  // Only an item directly in its spread can move; one inside a group would otherwise be torn out
  // of it.
  if (!item || !Is(page, "page") || !from || mxmlGetParent(item) != SpreadOf(item)) return kFailure;
  if (from == page) return kSuccess;
  ChangeStep step(fDoc, "Move to page");
  mxml_node_t* target = SpreadOf(page);
  // Both spreads are announced before the item changes, since one loses it and the other gains it.
  d->WillChange(SpreadOf(item));
  d->WillChange(target);
  // The item keeps its place relative to the page corner: from a page at left 0 to one at left
  // 612, an item at 50 goes to 662.
  PMRect a = BoundsOf(from, Root(d)), b = BoundsOf(page, Root(d));
  Shift(item, Root(d), b.mLeft - a.mLeft, b.mTop - a.mTop);
  // mxmlAdd takes the item out of its old parent and puts it last in the new spread. Within one
  // spread the item keeps its place in the order.
  if (target != SpreadOf(item)) mxmlAdd(target, MXML_ADD_AFTER, MXML_ADD_TO_PARENT, item);
  return kSuccess;
}

ErrorCode LayoutUtils::MoveItemToLayer(IDataBase* fDoc, UID fItem, UID fLayer) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* item = ItemNode(d, fItem);
  if (!item || !Is(d->NodeOf(fLayer), "layer")) return kFailure;
  ChangeStep step(fDoc, "Move to layer");
  d->WillChange(SpreadOf(item));
  std::string layer = std::to_string(fLayer);
  mxmlElementSetAttr(item, "layer", layer.c_str());
  // Frames inside a group carry a layer of their own, so each is rewritten along with the group.
  EachFrame(item, [&](mxml_node_t* f) { mxmlElementSetAttr(f, "layer", layer.c_str()); });
  return kSuccess;
}

UID LayoutUtils::CreateRectangleFrame(IDataBase* fDoc, UID fSpread, const PMRect& fBounds) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* spread = d ? d->NodeOf(fSpread) : nullptr;
  UID layer = d ? d->UIDOf(FirstUnlockedLayer(d)) : kInvalidUID;
  // Failure is told by kInvalidUID, as the return value is the new frame's UID. Empty or inverted
  // bounds are refused.
  if (!Is(spread, "spread") || layer == kInvalidUID || !(fBounds.Width() > 0) || !(fBounds.Height() > 0)) return kInvalidUID;
  ChangeStep step(fDoc, "New frame");
  d->WillChange(spread);
  UID uid = d->NextUID();
  mxml_node_t* frame = mxmlNewElement(spread, "frame");
  mxmlElementSetAttr(frame, "uid", std::to_string(uid).c_str());
  mxmlElementSetAttr(frame, "layer", std::to_string(layer).c_str());
  SetBounds(frame, fBounds);
  // The frame is adopted only once its uid is written.
  d->Adopt(frame);
  return uid;
}

ErrorCode LayoutUtils::DeleteItem(IDataBase* fDoc, UID fItem) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* item = ItemNode(d, fItem);
  if (!item) return kFailure;
  ChangeStep step(fDoc, "Delete");
  d->WillChange(SpreadOf(item));
  // Forget walks from the node itself, so it must come before mxmlDelete frees it.
  d->Forget(item);
  mxmlDelete(item);
  return kSuccess;
}

ErrorCode LayoutUtils::FitFrameToContent(IDataBase* fDoc, UID fFrame) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = ItemNode(d, fFrame);
  mxml_node_t* image = Is(frame, "frame") ? Child(frame, "image") : nullptr;
  // Without pixels and resolution the picture's natural size would be taken from the frame itself,
  // leaving nothing to fit to.
  if (!image || !(AttrNumber(image, "dpi") > 0) || !(AttrNumber(image, "px", 0) > 0) || !(AttrNumber(image, "px", 1) > 0))
    return kFailure;
  PMRect content = ContentBounds(image, Root(d));
  if (!(content.Width() > 0) || !(content.Height() > 0)) return kFailure;
  ChangeStep step(fDoc, "Fit frame to content");
  d->WillChange(SpreadOf(frame));
  SetBounds(frame, content);
  // The frame's corner has moved onto the picture's, so the offset must go or it would count
  // twice: frame at left 100 with offset 10 gives a frame at 110 with offset 0. The scale stays,
  // as the bounds include it.
  if (mxmlElementGetAttr(image, "offset")) mxmlElementSetAttr(image, "offset", "0 0");
  return kSuccess;
}

namespace {

// A text content may give way only when it shows nothing: its story holds no more than its final
// return and no other frame shows it. Its story goes with it.
bool EmptyTextContent(LayoutDoc* fDoc, mxml_node_t* fText, UID& fStory) {
  fStory = AttrUID(fText, "story");
  mxml_node_t* story = fDoc->NodeOf(fStory);
  return Is(story, "story") && StoryContents(fDoc, fStory).size() == 1 && ReadStory(story).mText.size() == 1;
}

}  // namespace

ErrorCode LayoutUtils::PlaceItemIntoFrame(IDataBase* fDoc, UID fFrame, UID fItem) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = ItemNode(d, fFrame);
  mxml_node_t* item = ItemNode(d, fItem);
  mxml_node_t* image = Is(item, "frame") && item != frame ? Child(item, "image") : nullptr;
  mxml_node_t* text = Is(frame, "frame") ? Child(frame, "text") : nullptr;
  UID story = kInvalidUID;
  // The receiving frame must hold no picture yet, and the item must be another frame that has one.
  if (!image || !Is(frame, "frame") || Child(frame, "image") || (text && !EmptyTextContent(d, text, story))) return kFailure;
  ChangeStep step(fDoc, "Place Item");
  d->WillChange(SpreadOf(frame));
  d->WillChange(SpreadOf(item));
  if (text) {
    d->Forget(text);
    mxmlDelete(text);
  }
  // The picture moves, with its attributes, before its old frame is deleted; in the other order it
  // would be freed with that frame.
  mxmlAdd(frame, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, image);
  d->Forget(item);
  mxmlDelete(item);
  // The story goes last, when no text element shows it any more; its result is passed on through
  // the global error code before the step ends.
  if (story != kInvalidUID) ErrorUtils::PMSetGlobalErrorCode(TextUtils::DeleteStory(fDoc, story));
  return step.End();
}

void LayoutUtils::NotifyItemChanged(IDataBase* fDoc, UID fItem) {
  // Only a journal line is written: no step is opened, and the UID is not looked up.
  if (DocOf(fDoc)) Journal::Line("changed " + std::to_string(fItem));
}
