#pragma once
// CInBox (host object kind 14): one page item of the front document, its bounds in points
// relative to the page it lies on, and the changes that move it, resize it, extend it
// vertically, move it to another page or layer; each change is one undo step and a refused
// one changes nothing. The page is looked up afresh for every operation, so after a move to
// another page the bounds are relative to the new page. Owned by its caller.
#include "BridgeDocument.h"
#include "IOS_Application.h"

class CInBox : public IOS_Box {
public:
  void Release() override { delete this; }
  int16 AttachBox(int32 fUID) override;
  int16 GetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom, IOS_FixedValue* fRight) override;
  int16 SetBounds(IOS_FixedValue* fTop, IOS_FixedValue* fLeft, IOS_FixedValue* fBottom, IOS_FixedValue* fRight) override;
  int16 MoveTo(IOS_FixedValue* fTop, IOS_FixedValue* fLeft) override { return SetBounds(fTop, fLeft, nullptr, nullptr); }
  int16 MoveToPage(int32 fPage) override;
  int16 ExtendBy(int32 fEdge, IOS_FixedValue* fDistance) override;
  int16 IsOnMasterPage() override;
  int16 MoveToLayer(const char* fLayerName) override;

  // The bounds of GetBounds as a rectangle (left, top, right, bottom); 0 or -1.
  int16 GetBoundsRect(PMRect& fRect);

private:
  UIDRef Page() const;

  UIDRef mItem;
};
