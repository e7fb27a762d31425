// The page structure: new, deleted and moved pages, the page shown, the page arrangement and
// the override of master items. A structural change snapshots the whole document for its undo
// step (pages and spreads come and go, and the step must bring them back with their items).
#include "sdk/layout/Pages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutChanges.h"
#include "layout/LayoutCopy.h"
#include "layout/LayoutItems.h"
#include "sdk/doc/Document.h"
#include "sdk/layout/Layout.h"
#include "sdk/select/Selection.h"

namespace rt {
namespace {

// Changes the page structure of a document and copies master items onto its pages. NewPage,
// DeletePages and MovePage follow one order: check every argument, open a StructureStep, record
// the pages and their items in PagePlaces, change the page elements, then call Apply to bring the
// items after their pages. The records hold plain node pointers, so they are good for one change
// only. DeletePages ends with AfterMove, which removes the spreads left without pages. Overriding
// master items changes single spreads and snapshots just those.
mxml_node_t* Root(LayoutDoc* fDoc) { return fDoc->NodeOf(kDocumentRootUID); }

// Gives nullptr for a null document as well as for a UID of another kind of element, so callers
// can pass on DocOf's result and test once.
mxml_node_t* Element(LayoutDoc* fDoc, UID fUID, const char* fName) {
  mxml_node_t* n = fDoc ? fDoc->NodeOf(fUID) : nullptr;
  return Is(n, fName) ? n : nullptr;
}

bool IsMaster(mxml_node_t* fSpread) { return Is(mxmlGetParent(fSpread), "masters"); }
// Master spreads are refused here, which keeps page insertion, moving and the removal of empty
// spreads away from them.
mxml_node_t* LayoutSpread(LayoutDoc* fDoc, UID fUID) {
  mxml_node_t* s = Element(fDoc, fUID, "spread");
  return s && !IsMaster(s) ? s : nullptr;
}
mxml_node_t* LayoutPage(LayoutDoc* fDoc, UID fUID) {
  mxml_node_t* p = Element(fDoc, fUID, "page");
  return p && !IsMaster(mxmlGetParent(p)) ? p : nullptr;
}

// Takes direct children only; what lies inside a group moves and is deleted with the group.
std::vector<mxml_node_t*> TopItems(mxml_node_t* fSpread) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* c = mxmlGetFirstChild(fSpread); c; c = mxmlGetNextSibling(c))
    if (Is(c, "frame") || Is(c, "group")) out.push_back(c);
  return out;
}

// Where every page of the document stands and which items lie on it, taken before a change
// and applied after it: each page's items follow it to its new spread and place.
class PagePlaces {
public:
  // Must run before the page elements change, since it stores the old bounds. Master spreads are
  // not recorded. An item whose page matches no record gets into no list and stays in its spread
  // at its place.
  explicit PagePlaces(LayoutDoc* fDoc) : mDoc(fDoc) {
    for (mxml_node_t* s : Elements(Child(Root(fDoc), "spreads"), "spread")) {
      for (mxml_node_t* p : Elements(s, "page")) mPlaces.push_back({p, BoundsOf(p, Root(fDoc)), {}});
      for (mxml_node_t* item : TopItems(s)) {
        mxml_node_t* page = fDoc->NodeOf(LayoutUtils::GetPageOfItem(fDoc->mDataBase, fDoc->UIDOf(item)));
        for (Place& pl : mPlaces)
          if (pl.mPage == page) pl.mItems.push_back(item);
      }
    }
  }
  // The page and its items leave the document.
  void Drop(mxml_node_t* fPage) {
    for (Place& pl : mPlaces)
      if (pl.mPage == fPage) {
        // The list is emptied and the page pointer cleared after the deletion, so that Apply does
        // not touch freed nodes.
        for (mxml_node_t* item : pl.mItems) Delete(item);
        pl.mItems.clear();
        pl.mPage = nullptr;
      }
    Delete(fPage);
  }
  // Moves each item by the distance its page has moved: a page that stood at left 0 and now stands
  // at 600 takes its items 600 to the right.
  void Apply() {
    for (Place& pl : mPlaces) {
      if (!pl.mPage) continue;
      PMRect now = BoundsOf(pl.mPage, Root(mDoc));
      mxml_node_t* spread = mxmlGetParent(pl.mPage);
      for (mxml_node_t* item : pl.mItems) {
        Shift(item, Root(mDoc), now.mLeft - pl.mWas.mLeft, now.mTop - pl.mWas.mTop);
        // Items that change spread are added as its last children, in their old order among
        // themselves, so they come above the items already there in a hit test.
        if (mxmlGetParent(item) != spread) mxmlAdd(spread, MXML_ADD_AFTER, MXML_ADD_TO_PARENT, item);
      }
    }
  }

private:
  void Delete(mxml_node_t* fNode) {
    // Forget needs the node while it still exists; mxmlDelete then frees it with everything below
    // it.
    mDoc->Forget(fNode);
    mxmlDelete(fNode);
  }
  // One page before the change: mWas is its old bounds, and a null mPage marks a page that has
  // been dropped.
  struct Place {
    mxml_node_t* mPage;
    PMRect mWas;
    std::vector<mxml_node_t*> mItems;
  };
  LayoutDoc* mDoc;
  std::vector<Place> mPlaces;
};

// Puts the page into the spread before its index'th page (at the end for the page count).
void InsertPage(mxml_node_t* fSpread, mxml_node_t* fPage, int32_t fIndex) {
  std::vector<mxml_node_t*> pages = Elements(fSpread, "page");
  // When a page moves within its own spread it is left out of the count, so the index refers to
  // the other pages. With A, B, C, moving A to index 1 gives B, A, C, and both 2 and 3 put it at
  // the end.
  pages.erase(std::remove(pages.begin(), pages.end(), fPage), pages.end());
  if (fIndex < static_cast<int32_t>(pages.size()))
    mxmlAdd(fSpread, MXML_ADD_BEFORE, pages[static_cast<size_t>(fIndex)], fPage);
  else if (!pages.empty())
    mxmlAdd(fSpread, MXML_ADD_AFTER, pages.back(), fPage);
  else
    mxmlAdd(fSpread, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, fPage);
}

int32_t CountPages(mxml_node_t* fSpread) { return static_cast<int32_t>(Elements(fSpread, "page").size()); }

// The master page that stands behind the page: the one of the same index, else the last.
mxml_node_t* MasterPageOf(LayoutDoc* fDoc, mxml_node_t* fPage) {
  mxml_node_t* master = Element(fDoc, AttrUID(fPage, "master"), "spread");
  std::vector<mxml_node_t*> pages = Elements(master, "page");
  if (pages.empty()) return nullptr;
  std::vector<mxml_node_t*> own = Elements(mxmlGetParent(fPage), "page");
  size_t index = static_cast<size_t>(std::find(own.begin(), own.end(), fPage) - own.begin());
  // The third page of a spread whose master has two pages has index 2, which is cut to 1, the
  // master's last page.
  return pages[std::min(index, pages.size() - 1)];
}


// The step of a structural change: the document is snapshotted whole.
struct StructureStep {
  // The step is opened by the initializer before the root is snapshotted in it, and stays open as
  // long as this object lives. fDoc must not be null, so callers check it first.
  StructureStep(LayoutDoc* fDoc, const char* fName) : mStep(fDoc->mDataBase, fName) { fDoc->WillChange(Root(fDoc)); }
  ChangeStep mStep;
};

}  // namespace
}  // namespace rt

using namespace rt;

// fIndex may equal the page count, which appends. A master of kInvalidUID makes a page without
// one; any other value must name a master spread. Failure returns kInvalidUID before anything is
// changed.
UID PageUtils::NewPage(IDataBase* fDoc, UID fSpread, int32_t fIndex, UID fMaster) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* spread = LayoutSpread(d, fSpread);
  mxml_node_t* master = fMaster == kInvalidUID ? nullptr : Element(d, fMaster, "spread");
  if (!spread || fIndex < 0 || fIndex > CountPages(spread) || (fMaster != kInvalidUID && !(master && IsMaster(master))))
    return kInvalidUID;
  StructureStep step(d, "New page");
  // Recorded before the new page exists, so Apply shifts only the items of the pages that were
  // there already.
  PagePlaces places(d);
  mxml_node_t* page = mxmlNewElement(MXML_NO_PARENT, "page");
  UID uid = d->NextUID();
  mxmlElementSetAttr(page, "uid", std::to_string(uid).c_str());
  if (master) mxmlElementSetAttr(page, "master", std::to_string(fMaster).c_str());
  InsertPage(spread, page, fIndex);
  d->Adopt(page);
  places.Apply();
  return uid;
}

// All or nothing: an unknown page, a master page or a page listed twice fails the call before the
// document is touched.
ErrorCode PageUtils::DeletePages(IDataBase* fDoc, const K2Vector<UID>& fPages) {
  LayoutDoc* d = DocOf(fDoc);
  std::vector<mxml_node_t*> pages;
  for (UID uid : fPages) {
    mxml_node_t* p = LayoutPage(d, uid);
    if (!p || std::find(pages.begin(), pages.end(), p) != pages.end()) return kFailure;
    pages.push_back(p);
  }
  // Counts layout pages only, so master pages do not help to meet the minimum of one page. Of
  // three pages, two can go but not three.
  int32_t all = 0;
  for (mxml_node_t* s : d ? Elements(Child(Root(d), "spreads"), "spread") : std::vector<mxml_node_t*>()) all += CountPages(s);
  // A document keeps at least one page.
  if (pages.empty() || static_cast<int32_t>(pages.size()) >= all) return kFailure;
  StructureStep step(d, "Delete pages");
  PagePlaces places(d);
  K2Vector<UID> spreads;
  for (mxml_node_t* p : pages) {
    // The spread is noted before Drop, as the page has no parent to ask afterwards. A spread may
    // be noted more than once; AfterMove sorts that out.
    spreads.push_back(d->UIDOf(mxmlGetParent(p)));
    places.Drop(p);
  }
  // Comes before AfterMove, which deletes emptied spreads with whatever is still in them.
  places.Apply();
  return AfterMove(fDoc, spreads);
}

// The page leaves its old spread even if it was the last one there; removing the empty spread is
// left to a call of AfterMove with its UID.
ErrorCode PageUtils::MovePage(IDataBase* fDoc, UID fPage, UID fSpread, int32_t fIndex) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* page = LayoutPage(d, fPage);
  mxml_node_t* spread = LayoutSpread(d, fSpread);
  if (!page || !spread || fIndex < 0 || fIndex > CountPages(spread)) return kFailure;
  StructureStep step(d, "Move page");
  PagePlaces places(d);
  InsertPage(spread, page, fIndex);
  places.Apply();
  return kSuccess;
}

ErrorCode PageUtils::AfterMove(IDataBase* fDoc, const K2Vector<UID>& fSpreads) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return kFailure;
  std::vector<mxml_node_t*> empty;
  for (UID uid : fSpreads) {
    mxml_node_t* s = LayoutSpread(d, uid);
    // A spread named twice is taken once, as the loop below would otherwise free it twice. Spreads
    // that still have pages are passed over.
    if (s && CountPages(s) == 0 && std::find(empty.begin(), empty.end(), s) == empty.end()) empty.push_back(s);
  }
  // With nothing to remove no undo step is opened.
  if (empty.empty()) return kSuccess;
  StructureStep step(d, "Remove empty spreads");
  for (mxml_node_t* s : empty) {
    d->Forget(s);
    mxmlDelete(s);
  }
  return kSuccess;
}

// A master page may be shown too: the window then shows its master spread.
ErrorCode PageUtils::ShowPage(IDataBase* fDoc, UID fPage) {
  LayoutDoc* d = DocOf(fDoc);
  return d && Element(d, fPage, "page") && SelectionUtils::SetShownPage(fDoc, fPage) ? kSuccess : kFailure;
}

UID PageUtils::CurrentPage(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d) return kInvalidUID;
  UID shown = SelectionUtils::ShownPage(fDoc);
  // The remembered page may be gone by now; then the first page of the layout spreads is given
  // instead. A shown master page is returned as it is.
  if (Element(d, shown, "page")) return shown;
  for (mxml_node_t* s : Elements(Child(Root(d), "spreads"), "spread"))
    for (mxml_node_t* p : Elements(s, "page")) return d->UIDOf(p);
  return kInvalidUID;
}

int32_t PageUtils::PageArrangement(IDataBase* fDoc) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* setup = d ? Child(Root(d), "setup") : nullptr;
  return setup && mxmlElementGetAttr(setup, "page-arrangement") ? static_cast<int32_t>(AttrNumber(setup, "page-arrangement"))
                                                                 : kPagesSingle;
}

// Looks for a top item that names the master item in its "overrides" attribute and lies on this
// very page; a copy moved to the facing page no longer counts for this one.
bool16 PageUtils::IsOverridden(IDataBase* fDoc, UID fMasterItem, UID fPage) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* page = LayoutPage(d, fPage);
  if (!page) return 0;
  for (mxml_node_t* item : TopItems(mxmlGetParent(page)))
    if (AttrUID(item, "overrides") == fMasterItem && LayoutUtils::GetPageOfItem(fDoc, d->UIDOf(item)) == fPage) return 1;
  return 0;
}

UID PageUtils::OverrideMasterItem(IDataBase* fDoc, UID fMasterItem, UID fPage) {
  K2Vector<UID> items, pages;
  items.push_back(fMasterItem);
  pages.push_back(fPage);
  LayoutDoc* d = DocOf(fDoc);
  // Read before the copy is made, since the batch call returns no UIDs. This relies on the copied
  // item itself taking the first new UID: with next-uid at 120 the result is 120.
  UID next = d ? AttrUID(Root(d), "next-uid") : kInvalidUID;
  return OverrideMasterItems(fDoc, items, pages) == kSuccess ? next : kInvalidUID;
}

ErrorCode PageUtils::OverrideMasterItems(IDataBase* fDoc, const K2Vector<UID>& fItems, const K2Vector<UID>& fPages) {
  LayoutDoc* d = DocOf(fDoc);
  if (!d || fItems.empty() || fItems.size() != fPages.size()) return kFailure;
  struct Job {
    mxml_node_t *mItem, *mPage, *mMasterPage;
  };
  // Every pair is checked and collected first, so one bad pair fails the call with no copy made
  // and no step opened.
  std::vector<Job> jobs;
  for (size_t i = 0; i < fItems.size(); ++i) {
    mxml_node_t* page = LayoutPage(d, fPages[i]);
    mxml_node_t* item = d->NodeOf(fItems[i]);
    mxml_node_t* masterPage = page ? MasterPageOf(d, page) : nullptr;
    // The item must lie directly on the master spread behind the page, and not be overridden there yet.
    if (!masterPage || !(Is(item, "frame") || Is(item, "group")) || mxmlGetParent(item) != mxmlGetParent(masterPage) ||
        IsOverridden(fDoc, fItems[i], fPages[i]))
      return kFailure;
    jobs.push_back({item, page, masterPage});
  }
  ChangeStep step(fDoc, "Override master items");
  for (const Job& j : jobs) {
    mxml_node_t* spread = mxmlGetParent(j.mPage);
    d->WillChange(spread);
    mxml_node_t* copy = CopyWithNewUIDs(d, j.mItem, spread);
    // This link is what IsOverridden searches for, so it must name the master item and not the
    // copy.
    mxmlElementSetAttr(copy, "overrides", std::to_string(d->UIDOf(j.mItem)).c_str());
    PMRect from = BoundsOf(j.mMasterPage, Root(d)), to = BoundsOf(j.mPage, Root(d));
    // The copy still has its place on the master spread. With the master page at left 0 and the
    // page at left 600 it moves by 600, and so keeps its place relative to the page.
    Shift(copy, Root(d), to.mLeft - from.mLeft, to.mTop - from.mTop);
    d->Adopt(copy);
  }
  return kSuccess;
}
