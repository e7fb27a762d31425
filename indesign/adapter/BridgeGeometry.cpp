// The bridge helpers of geometry: bounds, the transformation records and what applies them,
// moves, sizes, a frame's picture offset, redraws and change notices.
#include "BridgeGeometry.h"

#include <algorithm>
#include <cmath>

#include "BridgeItems.h"
#include "sdk/layout/LayoutView.h"

// fBounds is left as it was when the answer is false.
bool GetItemBounds(const UIDRef& fItem, PMRect& fBounds) {
  InterfacePtr<IGeometry> geometry(QueryOn<IGeometry>(fItem, hostlayoutiid::kGeometry));
  if (geometry) fBounds = geometry->GetBounds();
  return geometry != nullptr;
}

// The first item sets the bounds and the later ones widen them, so the caller's old value does not
// count. Items (0, 0, 10, 10) and (5, -2, 20, 8), as left, top, right, bottom, give (0, -2, 20,
// 10). When a later item has no geometry, fBounds holds the union so far and must not be used.
bool GetListBounds(const UIDList& fItems, PMRect& fBounds) {
  for (size_t i = 0; i < fItems.mUIDs.size(); ++i) {
    PMRect b;
    if (!GetItemBounds({fItems.mDataBase, fItems.mUIDs[i]}, b)) return false;
    fBounds = i == 0 ? b
                     : PMRect{std::min(fBounds.mLeft, b.mLeft), std::min(fBounds.mTop, b.mTop), std::max(fBounds.mRight, b.mRight),
                              std::max(fBounds.mBottom, b.mBottom)};
  }
  return !fItems.mUIDs.empty();
}

TransformRecord MakeScaleTransform(double fSX, double fSY) { return {1, {fSX, 0, 0, fSY, 0, 0}, kTransformScale}; }

// NormalisedRotation has already turned the sign once, and this turns it again: a wanted 90
// arrives as -90, a is a quarter turn, and the matrix is (0, 1, -1, 0).
TransformRecord MakeRotateTransform(double fDegrees) {
  const double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  double a = -fDegrees * kRadiansPerDegree;
  return {1, {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0}, kTransformRotate};
}

TransformRecord MakeMoveTransform(double fDX, double fDY) { return {0, {1, 0, 0, 1, fDX, fDY}, kTransformMove}; }

namespace {

// Absorbs the rounding of sine and cosine: the sine of a full turn comes out near 1e-16, not
// exactly 0.
const double kTolerance = 1e-8;

// Compares just the four turning and scaling terms; the shift is not looked at.
bool IsIdentity(const PMMatrix& fM) {
  return std::fabs(fM.mA - 1) < kTolerance && std::fabs(fM.mB) < kTolerance && std::fabs(fM.mC) < kTolerance &&
         std::fabs(fM.mD - 1) < kTolerance;
}

// Each item grows from its own top-left corner: 100 by 50 at a factor of 1.5 becomes 150 by 75.
// The loop stops at the first failure with the earlier items already resized, so a caller who
// wants all or nothing needs a command sequence around it.
ErrorCode ScaleEach(const UIDList& fItems, double fSX, double fSY) {
  for (UID uid : fItems.mUIDs) {
    PMRect b;
    UIDRef item{fItems.mDataBase, uid};
    if (!GetItemBounds(item, b)) return kFailure;
    if (ErrorCode e = ResizeItem(item, b.Width() * fSX, b.Height() * fSY)) return e;
  }
  return kSuccess;
}

}  // namespace

// The kind word alone picks the branch; the mode word is not read here.
ErrorCode ApplyTransform(const UIDList& fItems, const TransformRecord& fRecord) {
  if (!fItems.mDataBase) return kFailure;
  switch (fRecord.mKind) {
    case kTransformMove: return LayoutUtils::MoveItemsBy(fItems.mDataBase, fItems.mUIDs, fRecord.mMatrix.mTX, fRecord.mMatrix.mTY);
    case kTransformScale: return ScaleEach(fItems, fRecord.mMatrix.mA, fRecord.mMatrix.mD);
    // A whole turn succeeds without touching the items. A wanted 360 is normalised to 0 and a
    // wanted 720 to -360, and both give the identity matrix.
    case kTransformRotate: return IsIdentity(fRecord.mMatrix) ? kSuccess : kFailure;
  }
  return kFailure;
}

ErrorCode MoveItemsBy(const UIDList& fItems, double fDX, double fDY) { return ApplyTransform(fItems, MakeMoveTransform(fDX, fDY)); }

ErrorCode MoveItemToPoint(const UIDRef& fItem, const PMPoint& fPoint) {
  PMRect b;
  if (!GetItemBounds(fItem, b)) return kFailure;
  UIDList item(fItem.mDataBase);
  item.mUIDs.push_back(fItem.mUID);
  // The move is relative, so the target becomes a distance: an item at (30, 40) sent to (100, 100)
  // moves by 70 and 60.
  return MoveItemsBy(item, fPoint.x - b.mLeft, fPoint.y - b.mTop);
}

ErrorCode ResizeItem(const UIDRef& fItem, double fWidth, double fHeight) {
  return fItem.IsValid() ? LayoutUtils::ResizeItem(fItem.mDataBase, fItem.mUID, fWidth, fHeight) : kFailure;
}

ErrorCode SetItemHeight(const UIDRef& fItem, double fHeight) {
  PMRect b;
  return GetItemBounds(fItem, b) ? ResizeItem(fItem, b.Width(), fHeight) : kFailure;
}

ErrorCode ScaleItem(const UIDRef& fItem, double fFactor) {
  UIDList item(fItem.mDataBase);
  item.mUIDs.push_back(fItem.mUID);
  return ApplyTransform(item, MakeScaleTransform(fFactor, fFactor));
}

// 90 gives -90 and 270 gives 90, so the size of the angle stays within 180 for wanted angles from
// 0 to 360. The small margin keeps a 180 with rounding noise in the second branch, as -180.
double NormalisedRotation(double fDegrees) { return fDegrees > 180.00000001 ? 360 - fDegrees : -fDegrees; }

int16 RotateItems(const UIDList& fItems, double fDegrees) {
  return ApplyTransform(fItems, MakeRotateTransform(NormalisedRotation(fDegrees))) == kSuccess ? 0 : -1;
}

void InvalidateFrontViews() {
  if (IDataBase* db = FrontDocumentDataBase()) LayoutViewUtils::Redraw(db);
}

void NotifyItemChanged(const UIDRef& fItem) {
  if (fItem.IsValid()) LayoutUtils::NotifyItemChanged(fItem.mDataBase, fItem.mUID);
}

bool GetContentOffset(const UIDRef& fFrame, double& fX, double& fY) {
  PMRect frame, content;
  // A frame without a picture gives kInvalidUID as content, whose bounds cannot be read, so that
  // case ends here too, with fX and fY untouched.
  if (!GetItemBounds(fFrame, frame) || !GetItemBounds({fFrame.mDataBase, ContentOfFrame(fFrame)}, content)) return false;
  // Negative when the picture starts outside the frame: a frame at 100 with its picture at 90
  // gives -10.
  fX = content.mLeft - frame.mLeft;
  fY = content.mTop - frame.mTop;
  return true;
}

ErrorCode SetContentOffset(const UIDRef& fFrame, double fX, double fY) {
  UID content = fFrame.IsValid() ? ContentOfFrame(fFrame) : kInvalidUID;
  // The program is given the picture's UID, not the frame's.
  return content != kInvalidUID ? LayoutUtils::SetContentOffset(fFrame.mDataBase, content, fX, fY) : kFailure;
}

