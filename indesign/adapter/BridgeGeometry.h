#pragma once
// The bridge helpers of geometry, in spread coordinates: bounds, the transformation records and
// what applies them, moves, sizes, a frame's picture offset, redraws and change notices.
#include "BridgeDocument.h"
#include "sdk/PMPoint.h"

// False when an item has no geometry (or the list is empty).
bool GetItemBounds(const UIDRef& fItem, PMRect& fBounds);
bool GetListBounds(const UIDList& fItems, PMRect& fBounds);
// What the transformation helpers hand to the program: a mode word (1 scale and rotate, 0 move),
// a matrix (a, b, c, d, tx, ty) and a kind word (1 scale, 4 rotate, 0 move).
enum : int16 { kTransformMove = 0, kTransformScale = 1, kTransformRotate = 4 };
struct TransformRecord {
  int16 mMode;
  PMMatrix mMatrix;
  int16 mKind;
};
TransformRecord MakeScaleTransform(double fSX, double fSY);
TransformRecord MakeRotateTransform(double fDegrees);  // rotation by the negated angle
TransformRecord MakeMoveTransform(double fDX, double fDY);
// Applies a record to the items about their reference point, the top-left corner of each (the
// program's frames keep no angle, so a rotation other than a whole turn is refused).
[[nodiscard]] ErrorCode ApplyTransform(const UIDList& fItems, const TransformRecord& fRecord);
// Changes of items; the program's error code.
[[nodiscard]] ErrorCode MoveItemsBy(const UIDList& fItems, double fDX, double fDY);
[[nodiscard]] ErrorCode MoveItemToPoint(const UIDRef& fItem, const PMPoint& fPoint);  // its top-left to the point
[[nodiscard]] ErrorCode ResizeItem(const UIDRef& fItem, double fWidth, double fHeight);  // the top-left stays
[[nodiscard]] ErrorCode SetItemHeight(const UIDRef& fItem, double fHeight);  // the width stays; kFailure without geometry
[[nodiscard]] ErrorCode ScaleItem(const UIDRef& fItem, double fFactor);     // both directions
// The angle handed to the program for a wanted angle: 360 - a above 180.00000001, else -a.
double NormalisedRotation(double fDegrees);
int16 RotateItems(const UIDList& fItems, double fDegrees);  // 0, or -1
void InvalidateFrontViews();  // the front document's views paint again; nothing without one
void NotifyItemChanged(const UIDRef& fItem);
// A frame's picture inside it: the offset of the picture's top-left corner from the frame's.
// False (or the program's failure) when the frame has no geometry or no picture.
bool GetContentOffset(const UIDRef& fFrame, double& fX, double& fY);
[[nodiscard]] ErrorCode SetContentOffset(const UIDRef& fFrame, double fX, double fY);
