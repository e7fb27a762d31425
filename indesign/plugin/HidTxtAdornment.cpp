// The hidden-text anchor adornment: a small filled triangle at each anchor of a drawn line.
#include "CInHiddenLink.h"
#include "CInLayoutHelpers.h"
#include "HidTxt.h"

namespace {

struct Marker {
  int32 mPosition;  // from the line's first character
  int16 mKind;
  int32 mKey;
};

struct RGB3 {
  double mRed, mGreen, mBlue;
};

// Begin anchors, then end anchors: strong for the frames' links, muted for any other key.
RGB3 MarkerColour(const Marker& fMarker) {
  bool frames = fMarker.mKey == kLinkKeyFrames, begin = fMarker.mKind == kLinkKindBegin;
  if (frames) return begin ? RGB3{1, 0, 0} : RGB3{0, 0, 1};
  return begin ? RGB3{0.2, 0.4, 0.5} : RGB3{0.8, 0.8, 0.6};
}

std::vector<Marker> MarkersOf(const WaxRun& fRun) {
  HiddenAnchorList anchors;
  anchors.Collect({fRun.mDoc, fRun.mStory}, -1, fRun.mStart, fRun.mStart + fRun.mSpan);
  std::vector<Marker> out;
  for (const HiddenAnchor& a : anchors.Records()) out.push_back({a.mIndex - fRun.mStart, a.mKind, a.mKey});
  return out;
}

// Where the character before the anchor ends (the first character's end for an anchor at the
// run's start): the anchor takes no room, so that is between the letters around it.
double MarkerX(const WaxLine& fLine, const WaxRun& fRun, int32 fPosition) {
  return fLine.mLeft + fRun.CharacterEnd(fPosition > 0 ? fPosition - 1 : 0);
}

// Its base on the line's bottom (a begin anchor, raised by 1.5, pointing up) or on its top
// (an end anchor, pointing down).
void DrawTriangle(IGraphicsPort& fPort, const Marker& fMarker, double fX, double fTop, double fBottom) {
  constexpr double kRaise = 1.5;
  constexpr double kHalfWidthPerHeight = 0.25 * 0.5;  // a quarter of the line height wide
  double w = (fBottom - fTop) * kHalfWidthPerHeight;
  PMPoint p[3];
  if (fMarker.mKind == kLinkKindEnd) p[0] = {fX - w, fTop}, p[1] = {fX + w, fTop}, p[2] = {fX, fBottom};
  else p[0] = {fX - w, fBottom - kRaise}, p[1] = {fX + w, fBottom - kRaise}, p[2] = {fX, fTop - kRaise};
  RGB3 c = MarkerColour(fMarker);
  fPort.GSave();
  fPort.NewPath();
  fPort.MoveTo(p[0].x, p[0].y);
  fPort.LineTo(p[1].x, p[1].y);
  fPort.LineTo(p[2].x, p[2].y);
  fPort.ClosePath();
  fPort.SetRGBColor(c.mRed, c.mGreen, c.mBlue);
  fPort.Fill();
  fPort.GRestore();
}

}  // namespace

int32_t HidTxtAnchorTextAdornment::GetDrawPriority() { return FixedPriority(kAnchorAdornmentPriority); }

void HidTxtAnchorTextAdornment::Draw(IGraphicsPort& fPort, const WaxLine& fLine, const WaxRun& fRun) {
  if (!MarkersShown() || !fRun.mDoc) return;
  // The program's runs carry no glyph matrices: x from the characters' places.
  for (const Marker& m : MarkersOf(fRun)) DrawTriangle(fPort, m, MarkerX(fLine, fRun, m.mPosition), fRun.mTop, fRun.mBottom);
}
