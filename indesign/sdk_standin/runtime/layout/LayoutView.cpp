// The layout windows' view of their documents, hit tests in it, and simulated drops.
#include "sdk/layout/LayoutView.h"

#include <cmath>
#include <string>

#include "core/HostState.h"
#include "core/Journal.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutItems.h"
#include "text/TextStory.h"
#include "core/ObjectModel.h"
#include "sdk/Services.h"
#include "sdk/Session.h"
#include "sdk/doc/LhdDocument.h"
#include "sdk/text/Text.h"
#include "sdk/text/TextMetrics.h"

namespace rt {
namespace {

using namespace layoutview;

// Turns a point in a document's window into a place in its contents. ViewToSpread finds the spread
// under the point and gives the point in that spread's coordinates, HitFrame takes both to find
// the frame, and HitText finds the character in that frame; DropText runs the whole chain and
// inserts text at its end. A miss travels down the chain as kInvalidUID or -1. The window is
// looked up anew on each call, and without one the screen conversions return their point unchanged
// and Redraw does nothing.
HWND ViewWindow(IDataBase* fDoc) { return State().mShell ? State().mShell->ViewOf(fDoc) : nullptr; }

UID HitIn(LayoutDoc* fDoc, mxml_node_t* fParent, const PMPoint& fPoint) {
  mxml_node_t* root = fDoc->NodeOf(kDocumentRootUID);
  std::vector<mxml_node_t*> items;
  for (mxml_node_t* c = mxmlGetFirstChild(fParent); c; c = mxmlGetNextSibling(c))
    if (Is(c, "frame") || Is(c, "group")) items.push_back(c);
  // Later siblings are tried first, so where frames overlap the one last in the tree wins.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (Is(*it, "group")) {
      // A group counts only through the frames in it: a point between them falls through to the
      // items behind, and the UID returned is a frame's, not the group's.
      UID inside = HitIn(fDoc, *it, fPoint);
      if (inside != kInvalidUID) return inside;
      continue;
    }
    PMRect b = BoundsOf(*it, root);
    // Left and top edges belong to the frame, right and bottom edges do not, so a point on the
    // border of two touching frames hits just one.
    if (fPoint.x >= b.mLeft && fPoint.x < b.mRight && fPoint.y >= b.mTop && fPoint.y < b.mBottom) return fDoc->UIDOf(*it);
  }
  return kInvalidUID;
}

}  // namespace
}  // namespace rt

using namespace rt;
using namespace layoutview;

std::vector<LONG> LayoutViewUtils::SpreadLefts(const LhdDocument& fDoc, double fScale) {
  std::vector<LONG> left;
  LONG x = kMargin;
  for (int pages : fDoc.PageCounts()) {
    left.push_back(x);
    // The page width is cut to whole pixels before it is multiplied: a width of 595.5 at scale 1
    // gives 595 a page and 1190 for two. ViewToSpread cuts its width the same way.
    x += static_cast<LONG>(fDoc.PageWidth() * fScale) * pages + kSpreadGap;
  }
  return left;
}

POINT LayoutViewUtils::ScreenToView(IDataBase* fDoc, POINT fScreen) {
  if (HWND view = ViewWindow(fDoc)) ScreenToClient(view, &fScreen);
  return fScreen;
}

POINT LayoutViewUtils::ViewToScreen(IDataBase* fDoc, POINT fView) {
  if (HWND view = ViewWindow(fDoc)) ClientToScreen(view, &fView);
  return fView;
}

// Returns kInvalidUID, with fPoint left as it was, for a point in the margin, in the gap between
// spreads or below the pages.
UID LayoutViewUtils::ViewToSpread(IDataBase* fDoc, POINT fView, PMPoint& fPoint) {
  LayoutDoc* d = DocOf(fDoc);
  const LhdDocument* file = DocumentUtils::FileOf(fDoc);
  if (!d || !file) return kInvalidUID;
  std::vector<LONG> lefts = SpreadLefts(*file);
  std::vector<int> pages = file->PageCounts();
  std::vector<mxml_node_t*> spreads = Elements(Child(d->NodeOf(kDocumentRootUID), "spreads"), "spread");
  LONG width = static_cast<LONG>(file->PageWidth() * kScale), height = static_cast<LONG>(file->PageHeight() * kScale);
  // The edges come from the file's page counts and the nodes from the tree; the loop ends with the
  // shorter list.
  for (size_t i = 0; i < lefts.size() && i < spreads.size(); ++i) {
    if (fView.x < lefts[i] || fView.x >= lefts[i] + width * pages[i] || fView.y < kMargin || fView.y >= kMargin + height) continue;
    fPoint = PMPoint{(fView.x - lefts[i]) / kScale, (fView.y - kMargin) / kScale};
    return d->UIDOf(spreads[i]);
  }
  return kInvalidUID;
}

UID LayoutViewUtils::HitFrame(IDataBase* fDoc, UID fSpread, const PMPoint& fPoint) {
  LayoutDoc* d = DocOf(fDoc);
  mxml_node_t* spread = d ? d->NodeOf(fSpread) : nullptr;
  return Is(spread, "spread") ? HitIn(d, spread, fPoint) : kInvalidUID;
}

int32_t LayoutViewUtils::HitText(IDataBase* fDoc, UID fFrame, const PMPoint& fPoint) {
  LayoutDoc* d = DocOf(fDoc);
  UID story = d ? TextUtils::StoryOfFrame(fDoc, fFrame) : kInvalidUID;
  if (story == kInvalidUID) return -1;
  const ComposedLine* at = nullptr;
  const ComposedLine* first = nullptr;
  Composition c = Compose(d, story);
  for (const ComposedLine& line : c.mLines) {
    if (line.mFrame != fFrame) continue;
    if (!first) first = &line;
    // Picks the rightmost line start not right of the point, then the lowest line there. With
    // columns starting at 0 and 200 and lines at tops 0, 12 and 24, the point (250, 30) takes the
    // line at left 200, top 24.
    if (line.mLeft <= fPoint.x && line.mTop <= fPoint.y && (!at || line.mLeft > at->mLeft || (line.mLeft == at->mLeft && line.mTop > at->mTop))) at = &line;
  }
  // A point above or left of every line in the frame goes to the start of the frame's first line;
  // a frame without lines gives -1.
  if (!at) return first ? first->mStart : -1;
  // The character whose room holds the point (roomless ones hold none).
  std::wstring text = ReadStory(d->NodeOf(story)).mText;
  int32_t index = at->mStart;
  // Stops at the line's last character, so a point beyond the end still gets that one. For a line
  // of characters 10 to 14 at left 100, each 6 wide, x = 113 passes 106 and 112 and stops at 118,
  // giving index 12.
  for (double x = at->mLeft; index < at->mEnd - 1; ++index) {
    x += textmetrics::AdvanceOf(text[static_cast<size_t>(index)]);
    if (x > fPoint.x) break;
  }
  return index;
}

void LayoutViewUtils::Redraw(IDataBase* fDoc) {
  if (HWND view = ViewWindow(fDoc)) InvalidateRect(view, nullptr, TRUE);
}

ErrorCode LayoutViewUtils::DropText(IDataBase* fDoc, POINT fView, const PMString& fText) {
  std::string where = std::to_string(fView.x) + " " + std::to_string(fView.y);
  POINT screen = ViewToScreen(fDoc, fView);
  // The hooks' PreProcessDrop gets no position, so the pointer is put at the drop point before
  // they run.
  SetCursorPos(screen.x, screen.y);
  // A drop taken by a hook counts as success, although nothing is inserted here.
  if (TextHookRefuses([](ITextCommandPreProcess* fHook) { fHook->PreProcessDrop(); })) {
    Journal::Line("drop " + where + " taken by a text-command hook");
    return kSuccess;
  }
  PMPoint point;
  // HitFrame takes point by reference, so it reads what ViewToSpread has just filled in.
  UID frame = HitFrame(fDoc, ViewToSpread(fDoc, fView, point), point);
  UID story = frame != kInvalidUID ? TextUtils::StoryOfFrame(fDoc, frame) : kInvalidUID;
  int32_t index = story != kInvalidUID ? HitText(fDoc, frame, point) : -1;
  if (index < 0 || TextUtils::InsertText(fDoc, story, index, fText) != kSuccess) {
    Journal::Line("drop " + where + " refused: no text there");
    return kFailure;
  }
  Journal::Line("drop " + where + " into story " + std::to_string(story) + " at " + std::to_string(index));
  return kSuccess;
}
