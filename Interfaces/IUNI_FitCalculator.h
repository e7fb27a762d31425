#pragma once
// The fitting calculator (factory kind 26): given a frame's content bounds and the frame's
// size, it works out where the content goes. One calculation at a time: a Compute call, then
// the two Get calls read its results. Bounds are top, left, bottom, right in points; the
// frame-relative bounds are the content's bounds with the frame's top-left corner as origin.
// Compute answers 0 when it has a result. No code of this system makes one; holders free it
// with its first operation.
#include "UZFKTypes.h"

struct FitBounds {
  double mTop = 0, mLeft = 0, mBottom = 0, mRight = 0;
};

// The anchors of a fit: 0 start (left, top), 1 centre, 2 end (right, bottom), 3 where it is.
enum { kFitAnchorStart = 0, kFitAnchorCentre = 1, kFitAnchorEnd = 2, kFitAnchorKeep = 3 };

class IUNI_FitCalculator {
public:
  virtual void Release() = 0;  // 1
  // 2: fit by a mode of the calling module's (switch off); fOut receives the mode's value.
  virtual int16 ComputeByMode(const FitBounds& fContent, double fFrameWidth, double fFrameHeight, int32 fMode,
                              int32* fOut) = 0;
  // 3: fit by the three fit options (switch on).
  virtual int16 ComputeByOptions(const FitBounds& fContent, double fFrameWidth, double fFrameHeight, int32 fOption1,
                                 int32 fOption2, int32 fOption3) = 0;
  // 4: the content scaled proportionally into the frame and placed by the two anchors.
  virtual int16 ComputeAnchored(const FitBounds& fContent, double fFrameWidth, double fFrameHeight,
                                int32 fHorizontal, int32 fVertical) = 0;
  virtual FitBounds GetContentBounds() = 0;        // 5
  virtual FitBounds GetFrameRelativeBounds() = 0;  // 6
};

enum { kFitCalculatorKind = 26 };
