// Copies of page items without the user's clipboard: inside a document (duplicates, master
// items brought onto pages), and across documents through a scrap, a self-contained copy of
// the items with their stories and the layers and paragraph styles of their document, so the
// copies can go into any document (the copy command, the program's own scrap).
#include "layout/LayoutCopy.h"

#include <cstdlib>
#include <string>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutChanges.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "core/ObjectModel.h"
#include "core/XmlLoad.h"
#include "sdk/Commands.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"
#include "sdk/layout/Pages.h"
#include "sdk/select/Selection.h"

namespace rt {

namespace {

void Renumber(LayoutDoc* fDoc, mxml_node_t* fNode) {
  if (mxmlElementGetAttr(fNode, "uid")) mxmlElementSetAttr(fNode, "uid", std::to_string(fDoc->NextUID()).c_str());
  for (mxml_node_t* c = mxmlGetFirstChild(fNode); c; c = mxmlGetNextSibling(c))
    if (mxmlGetType(c) == MXML_ELEMENT) Renumber(fDoc, c);
}

// The element (attributes and inner elements) as the parent's last child.
mxml_node_t* CopyElement(mxml_node_t* fItem, mxml_node_t* fParent) {
  mxml_node_t* copy = mxmlNewElement(fParent, mxmlGetElement(fItem));
  for (int a = 0; a < mxmlElementGetAttrCount(fItem); ++a) {
    const char* name = nullptr;
    const char* value = mxmlElementGetAttrByIndex(fItem, a, &name);
    mxmlElementSetAttr(copy, name, value);
  }
  LoadXMLString(copy, InnerXML(fItem));
  return copy;
}

mxml_node_t* ElementByUID(mxml_node_t* fList, const char* fName, UID fUID) {
  for (mxml_node_t* e : Elements(fList, fName))
    if (AttrUID(e, "uid") == fUID) return e;
  return nullptr;
}

// The scrap's layer and style UIDs become the target's of the same names: a layer the target
// lacks becomes its first unlocked layer, a style it lacks no style.
void ResolveReferences(LayoutDoc* fTo, mxml_node_t* fScrap, mxml_node_t* fCopy) {
  mxml_node_t* root = fTo->NodeOf(kDocumentRootUID);
  auto same = [&](const char* fList, const char* fName, UID fUID) {
    mxml_node_t* theirs = ElementByUID(Child(fScrap, fList), fName, fUID);
    for (mxml_node_t* mine : Elements(Child(root, fList), fName))
      if (theirs && AttrText(mine, "name") == AttrText(theirs, "name")) return fTo->UIDOf(mine);
    return kInvalidUID;
  };
  for (mxml_node_t* n = fCopy; n; n = mxmlWalkNext(n, fCopy, MXML_DESCEND)) {
    if (mxmlGetType(n) != MXML_ELEMENT) continue;
    mxmlElementDeleteAttr(n, "overrides");  // a master item of the other document
    if (mxmlElementGetAttr(n, "layer")) {
      UID layer = same("layers", "layer", AttrUID(n, "layer"));
      if (layer == kInvalidUID) layer = fTo->UIDOf(FirstUnlockedLayer(fTo));
      mxmlElementSetAttr(n, "layer", std::to_string(layer).c_str());
    }
    mxml_node_t* text = Is(n, "text") ? fTo->NodeOf(AttrUID(n, "story")) : nullptr;
    for (mxml_node_t* p : Elements(text, "p")) {
      UID style = mxmlElementGetAttr(p, "style") ? same("styles", "para-style", AttrUID(p, "style")) : kInvalidUID;
      if (style != kInvalidUID) mxmlElementSetAttr(p, "style", std::to_string(style).c_str());
      else mxmlElementDeleteAttr(p, "style");
    }
  }
}

// The page whose top-left corner the scrap's places are kept against: the first item's page,
// else its spread's first page.
PMRect OriginPage(LayoutDoc* fDoc, mxml_node_t* fItem) {
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  mxml_node_t* page = fDoc->NodeOf(LayoutUtils::GetPageOfItem(fDoc->mDataBase, fDoc->UIDOf(fItem)));
  if (!Is(page, "page")) page = Child(SpreadOf(fItem), "page");
  return page ? BoundsOf(page, root) : PMRect();
}

// The session's scrap: one scrap at a time, replaced by every copy.
class ScrapImpl : public CPMUnknown<IScrap> {
public:
  using CPMUnknown::CPMUnknown;
  ~ScrapImpl() override { Set(nullptr); }
  int32_t ItemCount() override {
    int32_t n = 0;
    for (mxml_node_t* c = mTree ? mxmlGetFirstChild(mTree) : nullptr; c; c = mxmlGetNextSibling(c)) n += Is(c, "frame") || Is(c, "group");
    return n;
  }
  // fHeld: the plug-in objects of the tree's stories, for each paste's own copies.
  void Set(mxml_node_t* fTree, HeldObjects fHeld = {}) {
    if (mTree) mxmlDelete(mTree);
    mTree = fTree;
    mHeld = std::move(fHeld);
  }
  mxml_node_t* Tree() const { return mTree; }
  const HeldObjects& Held() const { return mHeld; }

private:
  mxml_node_t* mTree = nullptr;
  HeldObjects mHeld;
};

// The selected frames and groups of the front window (a layout selection only).
std::vector<mxml_node_t*> SelectedSpreadItems(LayoutDoc*& fDoc) {
  std::vector<mxml_node_t*> out;
  fDoc = DocOf(DocumentUtils::Front());
  UID story = kInvalidUID;
  UIDList items = fDoc ? SelectionUtils::SelectedItems(fDoc->mDataBase, &story) : UIDList();
  if (story != kInvalidUID) return out;
  for (UID uid : items.mUIDs) {
    mxml_node_t* n = fDoc->NodeOf(uid);
    if (!IsSpreadItem(n)) return {};
    out.push_back(n);
  }
  return out;
}

class CopyPasteSuiteImpl : public CPMUnknown<ICopyPasteSuite> {
public:
  using CPMUnknown::CPMUnknown;
  bool16 CanCopy(IScrap* fScrap) override {
    LayoutDoc* d = nullptr;
    return fScrap && !SelectedSpreadItems(d).empty();
  }
  ErrorCode Copy(IScrap* fScrap) override {
    LayoutDoc* d = nullptr;
    std::vector<mxml_node_t*> items = SelectedSpreadItems(d);
    if (!fScrap || items.empty()) return kFailure;
    HeldObjects held;
    for (mxml_node_t* item : items) HoldObjects(d, item, held);
    static_cast<ScrapImpl*>(fScrap)->Set(MakeScrap(d, items), std::move(held));
    return kSuccess;
  }
  bool16 CanPaste(IScrap* fScrap, IDataBase* fDoc) override { return fScrap && fScrap->ItemCount() > 0 && DocOf(fDoc); }
  ErrorCode Paste(IScrap* fScrap, IDataBase* fDoc, int32_t) override {
    LayoutDoc* d = DocOf(fDoc);
    mxml_node_t* page = d ? d->NodeOf(PageUtils::CurrentPage(fDoc)) : nullptr;
    if (!CanPaste(fScrap, fDoc) || !Is(page, "page") || !FirstUnlockedLayer(d)) return kFailure;
    UIDList pasted(fDoc);
    {
      ChangeStep step(fDoc, "Paste");
      auto* scrap = static_cast<ScrapImpl*>(fScrap);
      for (UID uid : PasteScrap(d, scrap->Tree(), mxmlGetParent(page), BoundsOf(page, d->NodeOf(kDocumentRootUID)), &scrap->Held()))
        pasted.mUIDs.push_back(uid);
    }
    SelectionUtils::SelectItems(pasted, kSelectReplace);
    return kSuccess;
  }
};

}  // namespace

bool IsSpreadItem(mxml_node_t* fNode) { return (Is(fNode, "frame") || Is(fNode, "group")) && SpreadOf(fNode); }

void RegisterCopyClasses() {
  Registry& r = Registry::Get();
  r.RegisterImpl(MakeImpl<ScrapImpl>(hostlayoutimpl::kScrap.Get()));
  r.RegisterImpl(MakeImpl<CopyPasteSuiteImpl>(hostlayoutimpl::kCopyPasteSuite.Get()));
  r.AddPair(hostclass::kSession, hostiid::kScrap, hostlayoutimpl::kScrap);
  r.AddPair(hostselectclass::kAbstractSelection, hostselectiid::kCopyPasteSuite, hostlayoutimpl::kCopyPasteSuite);
}

mxml_node_t* CopyWithNewUIDs(LayoutDoc* fDoc, mxml_node_t* fItem, mxml_node_t* fParent) {
  mxml_node_t* copy = CopyElement(fItem, fParent);
  Renumber(fDoc, copy);
  GiveOwnStories(fDoc, copy);
  return copy;
}

mxml_node_t* MakeScrap(LayoutDoc* fFrom, const std::vector<mxml_node_t*>& fItems) {
  mxml_node_t* scrap = mxmlNewElement(MXML_NO_PARENT, "scrap");
  mxml_node_t* root = fFrom->NodeOf(kDocumentRootUID);
  PMRect origin = fItems.empty() ? PMRect() : OriginPage(fFrom, fItems[0]);
  mxmlElementSetAttr(scrap, "origin", (std::to_string(origin.mLeft) + " " + std::to_string(origin.mTop)).c_str());
  mxml_node_t* stories = mxmlNewElement(scrap, "stories");
  for (const char* list : {"layers", "styles"})
    if (mxml_node_t* l = Child(root, list)) CopyElement(l, scrap);
  for (mxml_node_t* item : fItems) {
    mxml_node_t* copy = CopyElement(item, scrap);
    for (mxml_node_t* t = mxmlFindElement(copy, copy, "text", nullptr, nullptr, MXML_DESCEND); t;
         t = mxmlFindElement(t, copy, "text", nullptr, nullptr, MXML_DESCEND)) {
      mxml_node_t* story = fFrom->NodeOf(AttrUID(t, "story"));
      if (Is(story, "story") && !ElementByUID(stories, "story", AttrUID(t, "story"))) CopyElement(story, stories);
    }
  }
  return scrap;
}

std::vector<UID> PasteScrap(LayoutDoc* fTo, mxml_node_t* fScrap, mxml_node_t* fSpread, const PMRect& fPage, const HeldObjects* fHeld) {
  std::vector<UID> out;
  mxml_node_t* root = fTo->NodeOf(kDocumentRootUID);
  double dx = fPage.mLeft - AttrNumber(fScrap, "origin", 0), dy = fPage.mTop - AttrNumber(fScrap, "origin", 1);
  fTo->WillChange(fSpread);
  for (mxml_node_t* c = mxmlGetFirstChild(fScrap); c; c = mxmlGetNextSibling(c)) {
    if (!Is(c, "frame") && !Is(c, "group")) continue;
    mxml_node_t* copy = CopyElement(c, fSpread);
    Renumber(fTo, copy);
    GiveOwnStories(fTo, copy, Child(fScrap, "stories"), fHeld);
    ResolveReferences(fTo, fScrap, copy);
    Shift(copy, root, dx, dy);
    fTo->Adopt(copy);
    out.push_back(fTo->UIDOf(copy));
  }
  return out;
}

}  // namespace rt

using namespace rt;

UID LayoutUtils::DuplicateItem(IDataBase* fDoc, UID fItem, double fDX, double fDY) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* frame = d ? d->NodeOf(fItem) : nullptr;
  bool anchored = Is(mxmlGetParent(frame), "owned");
  // An anchored frame's copy lies in the spread of the page its anchor shows on.
  mxml_node_t* spread = anchored ? SpreadOf(d->NodeOf(GetPageOfItem(fDoc, fItem))) : SpreadOf(frame);
  if (!Is(frame, "frame") || !spread || (!anchored && mxmlGetParent(frame) != spread)) return kInvalidUID;
  ChangeStep step(fDoc, "Duplicate");
  d->WillChange(spread);
  mxml_node_t* copy = CopyWithNewUIDs(d, frame, spread);
  Shift(copy, d->NodeOf(kDocumentRootUID), fDX, fDY);
  d->Adopt(copy);
  return d->UIDOf(copy);
}

ErrorCode LayoutUtils::CopyItems(IDataBase* fSource, const K2Vector<UID>& fItems, IDataBase* fTarget, UID fSpread,
                                 K2Vector<UID>& fCopies) {
  LayoutDoc *from = DocOf(fSource), *to = DocOf(fTarget);
  mxml_node_t* spread = to ? to->NodeOf(fSpread) : nullptr;
  std::vector<mxml_node_t*> items;
  for (UID uid : fItems) {
    mxml_node_t* n = from ? from->NodeOf(uid) : nullptr;
    if (!IsSpreadItem(n)) return kFailure;
    items.push_back(n);
  }
  if (items.empty() || !Is(spread, "spread") || !FirstUnlockedLayer(to)) return kFailure;
  mxml_node_t* scrap = MakeScrap(from, items);
  HeldObjects held;
  for (mxml_node_t* item : items) HoldObjects(from, item, held);
  {
    ChangeStep step(fTarget, "Copy");
    // Kept against the same corner: each copy lands at its own place in spread coordinates.
    PMRect corner;
    corner.mLeft = AttrNumber(scrap, "origin", 0);
    corner.mTop = AttrNumber(scrap, "origin", 1);
    for (UID uid : PasteScrap(to, scrap, spread, corner, &held)) fCopies.push_back(uid);
  }
  mxmlDelete(scrap);
  return kSuccess;
}
