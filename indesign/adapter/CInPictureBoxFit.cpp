// CInPictureBox: the picture's offset and scale in its frame, and fitting picture and frame to
// each other. Every change runs in one command sequence, so a fit that fails half-way is
// taken back whole.
#include <cmath>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "CInPictureBox.h"
#include "IUNI_FitCalculator.h"
#include "ModuleObjects.h"
#include "sdk/doc/Document.h"

namespace {

// Shifts up to this size count as rounding noise, and no move is issued for them.
const double kNoDistance = 1e-8;

// Also turns away a frame without a picture, as its kInvalidUID content has no transform to find.
bool HasTransform(const UIDRef& fItem) {
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(fItem, hostlayoutiid::kTransform));
  return transform != nullptr;
}

// The picture's bounds with the frame's top-left corner as origin.
bool RelativeBounds(const UIDRef& fFrame, const UIDRef& fContent, FitBounds& fOut) {
  // With the frame's corner at top 100, left 50 and the picture from top 90, left 60 to bottom
  // 290, right 260, the result is top -10, left 10, bottom 190, right 210. Negative values mean
  // the picture sticks out past that corner.
  PMRect frame, content;
  if (!GetItemBounds(fFrame, frame) || !GetItemBounds(fContent, content)) return false;
  fOut = {content.mTop - frame.mTop, content.mLeft - frame.mLeft, content.mBottom - frame.mTop, content.mRight - frame.mLeft};
  return true;
}

// When several flags are set, left wins over centre and centre over right; with none the axis is
// kept.
int32 HorizontalAnchor(int32 fFlags) {
  return (fFlags & kFitAnchorLeft) ? kFitAnchorStart
         : (fFlags & kFitAnchorCentreX) ? kFitAnchorCentre
         : (fFlags & kFitAnchorRight) ? kFitAnchorEnd
                                        : kFitAnchorKeep;
}

int32 VerticalAnchor(int32 fFlags) {
  return (fFlags & kFitAnchorTop) ? kFitAnchorStart
         : (fFlags & kFitAnchorMiddle) ? kFitAnchorCentre
         : (fFlags & kFitAnchorBottom) ? kFitAnchorEnd
                                       : kFitAnchorKeep;
}

}  // namespace

// All arguments and reads are checked before the first value is written, so a failure leaves the
// caller's three values untouched. Only the horizontal scale is reported.
int16 CInPictureBox::GetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) {
  UIDRef content{mDataBase, Content()};
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(content, hostlayoutiid::kTransform));
  double x = 0, y = 0;
  if (!fTop || !fLeft || !fScale || !transform || !GetContentOffset({mDataBase, mFrame}, x, y)) return -1;
  fTop->SetDouble(y);
  fLeft->SetDouble(x);
  fScale->SetDouble(transform->GetScaleX());
  return 0;
}

// The scale is set, not multiplied, so that what GetPictureOffset read puts the picture back.
int16 CInPictureBox::SetPictureOffset(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fScale) {
  UIDRef content{mDataBase, Content()};
  if (!fTop || !fLeft || !fScale || !HasTransform(content)) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "Picture offset");
  double scale = fScale->GetDouble();
  // Scaling comes first because it can shift the picture; the offset set afterwards is then the
  // final one.
  ErrorCode result = LayoutUtils::SetContentScale(mDataBase, content.mUID, scale, scale);
  if (result == kSuccess) result = SetContentOffset({mDataBase, mFrame}, fLeft->GetDouble(), fTop->GetDouble());
  sequence.SetCode(result);
  return result == kSuccess ? 0 : -1;
}

int16 CInPictureBox::FitPicture(int32 fFlags) {
  if (!IsOpenDocument(mDataBase)) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "Fit picture");
  ErrorCode result = kFailure;
  // This flag excludes all others: the frame changes and FitSteps is not run. Otherwise an empty
  // frame leaves kFailure standing.
  if (fFlags & kFitFrameToPicture) result = LayoutUtils::FitFrameToContent(mDataBase, mFrame);
  else if (UID content = Content(); content != kInvalidUID) result = FitSteps(fFlags, content);
  sequence.SetCode(result);
  return result == kSuccess ? 0 : -1;
}

// At most one of the first four fits runs, the earliest in the chain winning; the anchored fit and
// the refit then build on its outcome. With none of these flags set nothing changes and the result
// is success.
ErrorCode CInPictureBox::FitSteps(int32 fFlags, UID fContent) {
  UIDRef frame{mDataBase, mFrame};
  ErrorCode result = kSuccess;
  if (fFlags & kFitPictureToFrame) {
    result = LayoutUtils::FitContentToFrame(mDataBase, fContent, false);
  } else if (fFlags & kFitPictureAtOrigin) {
    result = SetContentOffset(frame, 0, 0);
  } else if (fFlags & kFitPictureProportionally) {
    result = LayoutUtils::FitContentToFrame(mDataBase, fContent, true);
    PMRect f, c;
    double x = 0, y = 0;
    if (result == kSuccess && (!GetItemBounds(frame, f) || !GetItemBounds({mDataBase, fContent}, c) || !GetContentOffset(frame, x, y)))
      result = kFailure;
    // Half the difference of the edge sums is the distance between the centres: a frame from 0 to
    // 200 and a picture from 0 to 100 give (200 - 100) / 2 = 50. After a failed read the numbers
    // mean nothing, and the result check below keeps them from being used.
    double dx = (f.mLeft + f.mRight - c.mLeft - c.mRight) / 2, dy = (f.mTop + f.mBottom - c.mTop - c.mBottom) / 2;
    if (result == kSuccess && (std::fabs(dx) > kNoDistance || std::fabs(dy) > kNoDistance))
      result = SetContentOffset(frame, x + dx, y + dy);
  } else if (fFlags & kFitPictureByOptions) {
    mFitOptions[0] = mFitOptions[1] = 1;
    mFitOptions[2] = 2;
    // On for this one call only. Left on, it would make a later ScaleToFrame follow the options
    // and ignore its mode.
    mFitSwitch = true;
    result = ScaleByCalculator(0, kFitAnchorKeep, kFitAnchorKeep);
    mFitSwitch = false;
  }
  // If no anchor flag comes with kFitAnchored, both axes are kept and the calculator falls back to
  // mode 0.
  if (result == kSuccess && (fFlags & kFitAnchored))
    result = ScaleByCalculator(0, HorizontalAnchor(fFlags), VerticalAnchor(fFlags));
  if (result == kSuccess && (fFlags & kFitRefitFrame)) result = RefitFrame(fFlags);
  return result;
}

// The picture at the frame's corner, the frame fitted to it, then the frame moved so that the
// edges the flags keep stay where they were.
ErrorCode CInPictureBox::RefitFrame(int32 fFlags) {
  UIDRef frame{mDataBase, mFrame};
  PMRect before, after;
  if (!GetItemBounds(frame, before) || SetContentOffset(frame, 0, 0) != kSuccess ||
      LayoutUtils::FitFrameToContent(mDataBase, mFrame) != kSuccess || !GetItemBounds(frame, after))
    return kFailure;
  // These put the top-left corner back. If the width goes from 200 to 150, keeping the right edge
  // adds 50 to dx. Vertically the bottom edge is kept unless kFitRefitKeepTop is set, so a height
  // going from 100 to 80 adds 20 to dy.
  double dx = before.mLeft - after.mLeft, dy = before.mTop - after.mTop;
  if (fFlags & kFitRefitKeepRight) dx += before.Width() - after.Width();
  if (!(fFlags & kFitRefitKeepTop)) dy += before.Height() - after.Height();
  if (std::fabs(dx) <= kNoDistance && std::fabs(dy) <= kNoDistance) return kSuccess;
  UIDList list;
  list.mDataBase = mDataBase;
  list.mUIDs.push_back(mFrame);
  return MoveItemsBy(list, dx, dy);
}

int16 CInPictureBox::ScaleToFrame(int32 fMode) {
  if (!IsOpenDocument(mDataBase)) return -1;
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(mDataBase, "Scale to frame");
  ErrorCode result = ScaleByCalculator(fMode, kFitAnchorKeep, kFitAnchorKeep);
  sequence.SetCode(result);
  return result == kSuccess ? 0 : -1;
}

// The module's fitting calculator places the picture: by the mode (or the fit options while
// the switch is on), or by the anchors when either is given.
ErrorCode CInPictureBox::ScaleByCalculator(int32 fMode, int32 fHorizontal, int32 fVertical) {
  UIDRef frame{mDataBase, mFrame}, content{mDataBase, Content()};
  PMRect f;
  FitBounds before;
  // Checked before the calculator is created, so a missing picture or unreadable bounds fail with
  // nothing changed.
  if (!GetItemBounds(frame, f) || !HasTransform(content) || !RelativeBounds(frame, content, before)) return kFailure;
  Made<IUNI_FitCalculator> calculator(ModuleNew<IUNI_FitCalculator>(kFitCalculatorKind));
  if (!calculator) return kFailure;
  int32 out = 0;
  // An anchor on either axis takes precedence over the switch, and the switch over the mode.
  int16 computed = fHorizontal != kFitAnchorKeep || fVertical != kFitAnchorKeep
                       ? calculator->ComputeAnchored(before, f.Width(), f.Height(), fHorizontal, fVertical)
                   : mFitSwitch ? calculator->ComputeByOptions(before, f.Width(), f.Height(), mFitOptions[0], mFitOptions[1], mFitOptions[2])
                                : calculator->ComputeByMode(before, f.Width(), f.Height(), fMode, &out);
  if (computed != 0) return kFailure;
  FitBounds after = calculator->GetContentBounds();
  double x = 0, y = 0;
  // The offset moves by the change in bounds, since it need not equal the picture's left or top
  // edge: offset 12 with the left edge going from 10 to 25 becomes 27. It is read before the
  // resize, which could alter it.
  if (!GetContentOffset(frame, x, y) || ResizeItem(content, after.mRight - after.mLeft, after.mBottom - after.mTop) != kSuccess ||
      SetContentOffset(frame, x + after.mLeft - before.mLeft, y + after.mTop - before.mTop) != kSuccess)
    return kFailure;
  NotifyItemChanged(content);
  return kSuccess;
}
