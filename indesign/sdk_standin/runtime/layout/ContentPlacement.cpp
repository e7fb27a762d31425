// Where a frame's picture lies inside it: an offset from the frame's top-left corner and a
// scale of the picture's printed size (pixels at its resolution), kept as the <image>'s
// `offset` and `scale`. A picture without them stands at (0, 0) at scale 1; one whose printed
// size is not known (no pixels or resolution) is as large as its frame at scale 1. Each change
// is one undo step of its name or a part of the running sequence, and checks everything first.
#include "layout/ContentPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "layout/LayoutItems.h"
#include "sdk/layout/Layout.h"

namespace rt {
namespace {

std::string Pair(double fFirst, double fSecond) {
  char text[64];
  snprintf(text, sizeof text, "%.10g %.10g", fFirst, fSecond);
  return text;
}

bool HasPair(mxml_node_t* fImage, const char* fName) { return !AttrText(fImage, fName).empty(); }

// The picture's size at scale 1.
PMPoint NaturalSize(mxml_node_t* fImage, const PMRect& fFrame) {
  double dpi = AttrNumber(fImage, "dpi"), w = AttrNumber(fImage, "px", 0), h = AttrNumber(fImage, "px", 1);
  if (dpi > 0 && w > 0 && h > 0) return {w / dpi * 72.0, h / dpi * 72.0};
  return {fFrame.Width(), fFrame.Height()};
}

PMPoint ScaleOf(mxml_node_t* fImage) {
  if (!HasPair(fImage, "scale")) return {1, 1};
  return {AttrNumber(fImage, "scale", 0), AttrNumber(fImage, "scale", 1)};
}

// The content element of a frame that lies in a spread or is anchored in text.
mxml_node_t* ContentNode(LayoutDoc* fDoc, UID fContent) {
  mxml_node_t* n = fDoc ? fDoc->NodeOf(fContent) : nullptr;
  return Is(n, "image") && Is(mxmlGetParent(n), "frame") ? n : nullptr;
}

// The element whose inner elements a change of the content touches: the frame's spread, or
// the <owned> element of a frame anchored in text.
mxml_node_t* ChangedElement(mxml_node_t* fImage) {
  mxml_node_t* frame = mxmlGetParent(fImage);
  return SpreadOf(frame) ? SpreadOf(frame) : mxmlGetParent(frame);
}

bool Usable(double fValue) { return fValue > 1e-6 && fValue < 1e6; }

class ContentChange {
public:
  ContentChange(IDataBase* fDoc, UID fContent) : mDoc(DocOf(fDoc)), mImage(ContentNode(mDoc, fContent)) {}
  bool Found() const { return mImage != nullptr; }
  PMRect Frame() const { return BoundsOf(mxmlGetParent(mImage), mDoc->NodeOf(kDocumentRootUID)); }
  PMPoint Natural() const { return NaturalSize(mImage, Frame()); }
  PMPoint Offset() const {
    return HasPair(mImage, "offset") ? PMPoint{AttrNumber(mImage, "offset", 0), AttrNumber(mImage, "offset", 1)} : PMPoint{0, 0};
  }
  PMPoint Scale() const { return ScaleOf(mImage); }
  // Writes the new place as one step; refused (nothing changed) for scales out of range.
  ErrorCode Set(IDataBase* fDoc, const char* fName, const PMPoint& fOffset, const PMPoint& fScale) {
    if (!Usable(fScale.x) || !Usable(fScale.y) || !(std::abs(fOffset.x) < 1e6) || !(std::abs(fOffset.y) < 1e6)) return kFailure;
    ChangeStep step(fDoc, fName);
    mDoc->WillChange(ChangedElement(mImage));
    mxmlElementSetAttr(mImage, "offset", Pair(fOffset.x, fOffset.y).c_str());
    mxmlElementSetAttr(mImage, "scale", Pair(fScale.x, fScale.y).c_str());
    return kSuccess;
  }

private:
  LayoutDoc* mDoc;
  mxml_node_t* mImage;
};

}  // namespace

PMRect ContentBounds(mxml_node_t* fImage, mxml_node_t* fRoot) {
  PMRect frame = BoundsOf(mxmlGetParent(fImage), fRoot);
  PMPoint size = NaturalSize(fImage, frame), scale = ScaleOf(fImage);
  double left = frame.mLeft + AttrNumber(fImage, "offset", 0), top = frame.mTop + AttrNumber(fImage, "offset", 1);
  return {left, top, left + size.x * scale.x, top + size.y * scale.y};
}

PMPoint ContentScale(mxml_node_t* fImage) { return ScaleOf(fImage); }

ErrorCode ResizeContent(IDataBase* fDoc, UID fContent, double fWidth, double fHeight) {
  ContentChange c(fDoc, fContent);
  if (!c.Found()) return kFailure;
  PMPoint natural = c.Natural();
  if (!(natural.x > 0) || !(natural.y > 0)) return kFailure;
  return c.Set(fDoc, "Resize", c.Offset(), {fWidth / natural.x, fHeight / natural.y});
}

}  // namespace rt

using namespace rt;

ErrorCode LayoutUtils::SetContentOffset(IDataBase* fDoc, UID fContent, double fX, double fY) {
  ContentChange c(fDoc, fContent);
  return c.Found() ? c.Set(fDoc, "Move content", {fX, fY}, c.Scale()) : kFailure;
}

ErrorCode LayoutUtils::SetContentScale(IDataBase* fDoc, UID fContent, double fX, double fY) {
  ContentChange c(fDoc, fContent);
  return c.Found() ? c.Set(fDoc, "Scale content", c.Offset(), {fX, fY}) : kFailure;
}

ErrorCode LayoutUtils::FitContentToFrame(IDataBase* fDoc, UID fContent, bool16 fProportional) {
  ContentChange c(fDoc, fContent);
  if (!c.Found()) return kFailure;
  PMRect frame = c.Frame();
  PMPoint natural = c.Natural();
  if (!(natural.x > 0) || !(natural.y > 0)) return kFailure;
  PMPoint scale = {frame.Width() / natural.x, frame.Height() / natural.y};
  if (fProportional) scale.x = scale.y = std::min(scale.x, scale.y);
  return c.Set(fDoc, fProportional ? "Fit content proportionally" : "Fit content to frame", {0, 0}, scale);
}
