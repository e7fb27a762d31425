#pragma once
// SDKLayoutHelper: the program calls that create frames and place files in page coordinates,
// for the picture-frame, layout-helper and text-frame adapters. No state: made on the stack
// for one or two calls. Rectangles are in points (left, top, right, bottom); a failure answers
// the invalid reference (or the rectangle unchanged) and leaves what the program already made.
#include "BridgeDocument.h"
#include "sdk/IDFile.h"
#include "sdk/layout/Layout.h"

class SDKLayoutHelper {
public:
  virtual ~SDKLayoutHelper() {}
  // A rectangle relative to the top-left corner of the page's margins, in the page's parent's coordinates.
  PMRect MarginRectToSpread(const PMRect& fRect, const UIDRef& fPage);
  // Places the file as a new frame under the parent (a spread) and fits the frame to it; the
  // four values and the target are the program's place options, which this program has none of.
  UIDRef PlaceFileInFrame(const IDFile& fFile, const UIDRef& fParent, const PMRect& fRect, int32 fValue1, int32 fValue2,
                          int32 fValue3, int32 fValue4, UID fTarget);
  UIDRef CreateRectangleFrame(const UIDRef& fParent, const PMRect& fRect);
  // A text frame with a new empty story; columns 0 keeps the program's default (one column).
  // The flag is the program's place option, which this program has none of.
  UIDRef CreateTextFrame(const UIDRef& fParent, const PMRect& fRect, int32 fColumns, int16 fFlag, UIDRef* fStory);
};
