/*
 * Turns rectangles in page or parent coordinates into frames that the program makes, empty,
 * holding text or holding a placed file. Placing a file and making a text frame both convert the
 * rectangle to pasteboard coordinates through the parent's transform, and give the invalid
 * reference when the parent has none. MarginRectToSpread can prepare such a rectangle from one
 * measured from the page's margins.
 */
#include "SDKLayoutHelper.h"

#include "BridgeCommands.h"
#include "BridgeItems.h"
#include "sdk/graphics/Links.h"
#include "sdk/text/Text.h"

// The rectangle is shifted by the left and top margins only, so its size stays. With margins of 36
// left and 48 top, (0, 0, 100, 50) becomes (36, 48, 136, 98) before the transform. A page without
// margins counts as having zeros.
PMRect SDKLayoutHelper::MarginRectToSpread(const PMRect& fRect, const UIDRef& fPage) {
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(fPage, hostlayoutiid::kTransform));
  InterfacePtr<IMargins> margins(QueryOn<IMargins>(fPage, hostlayoutiid::kMargins));
  if (!transform) return fRect;
  double left = 0, top = 0, right = 0, bottom = 0;
  if (margins) margins->GetMargins(&left, &top, &right, &bottom, 1);
  PMRect moved = {fRect.mLeft + left, fRect.mTop + top, fRect.mRight + left, fRect.mBottom + top};
  return transform->TransformInnerRectToParent(moved);
}

UIDRef SDKLayoutHelper::PlaceFileInFrame(const IDFile& fFile, const UIDRef& fParent, const PMRect& fRect, int32, int32, int32,
                                         int32, UID) {
  InterfacePtr<IHierarchy> hierarchy(QueryOn<IHierarchy>(fParent, hostlayoutiid::kHierarchy));
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(fParent, hostlayoutiid::kTransform));
  if (!hierarchy || !transform) return UIDRef();
  PMPoint topLeft = transform->TransformParentPointToPasteboard({fRect.mLeft, fRect.mTop});
  PMPoint bottomRight = transform->TransformParentPointToPasteboard({fRect.mRight, fRect.mBottom});
  // Making the frame and placing into it are one step: a file that cannot be placed leaves no frame.
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(fParent.mDataBase, "Place");
  UID frame = LayoutUtils::CreateRectangleFrame(fParent.mDataBase, fParent.mUID, {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
  ErrorCode placed = frame != kInvalidUID ? LinkUtils::PlaceFileInFrame(fParent.mDataBase, frame, fFile.GetPath()) : kFailure;
  UIDRef result{fParent.mDataBase, placed == kSuccess ? frame : kInvalidUID};
  InterfacePtr<IGraphicFrameData> frameData(QueryOn<IGraphicFrameData>(result, hostlayoutiid::kGraphicFrameData));
  // After a failed placing the result holds the invalid UID, so the fit is tried only on success.
  // A fit that fails also fails the whole sequence.
  if (placed == kSuccess) placed = frameData ? LayoutUtils::FitFrameToContent(result.mDataBase, result.mUID) : kFailure;
  sequence.SetCode(placed);
  sequence.End();
  return placed == kSuccess ? result : UIDRef();
}

// The rectangle goes on as it comes, without the conversion to pasteboard coordinates the other
// two frame makers do.
UIDRef SDKLayoutHelper::CreateRectangleFrame(const UIDRef& fParent, const PMRect& fRect) {
  return {fParent.mDataBase, fParent.mDataBase ? LayoutUtils::CreateRectangleFrame(fParent.mDataBase, fParent.mUID, fRect) : kInvalidUID};
}

UIDRef SDKLayoutHelper::CreateTextFrame(const UIDRef& fParent, const PMRect& fRect, int32 fColumns, int16, UIDRef* fStory) {
  InterfacePtr<ITransform> transform(QueryOn<ITransform>(fParent, hostlayoutiid::kTransform));
  if (!transform) return UIDRef();
  PMPoint topLeft = transform->TransformParentPointToPasteboard({fRect.mLeft, fRect.mTop});
  PMPoint bottomRight = transform->TransformParentPointToPasteboard({fRect.mRight, fRect.mBottom});
  UIDRef frame{fParent.mDataBase, TextUtils::CreateTextFrame(fParent.mDataBase, fParent.mUID,
                                                             {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, fColumns)};
  if (frame.mUID == kInvalidUID) return UIDRef();
  // The caller's story reference is written only once the frame exists; on failure it keeps its
  // old value.
  if (fStory) *fStory = StoryRefOfFrame(frame);
  return frame;
}
