#pragma once
// Two item kinds that act on other items. The selection frame (type 13) surrounds another
// item with eight grab handles, as a layout-editing aid. The splitter (type 18) is a bar the
// user drags; the items attached to it move and resize by their anchor flags. Neither owns
// the items it acts on: they are the dialog's.
#include <vector>
#include "UOS_DlogItem_Uni.h"

// Selection-frame hit codes: outside, inside, then the grab handles clockwise from top-left.
enum {
  kFrameOutside = 0, kFrameInside = 1, kFrameTopLeft = 2, kFrameTop = 3, kFrameTopRight = 4, kFrameRight = 5,
  kFrameBottomRight = 6, kFrameBottom = 7, kFrameBottomLeft = 8, kFrameLeft = 9
};

// Sides of the splitter's AttachItem: left of or above the bar go to the first list, right of or
// below it to the second.
enum { kSplitterSideLeft = 1, kSplitterSideRight = 2, kSplitterSideAbove = 3, kSplitterSideBelow = 4 };
enum { kFrameBand = 6 };   // width of the frame's bands and size of its handles
enum { kSplitterVertical = 0x2 };   // flags2: a vertical bar, dragged left and right

class COS_DlogItem_Uni_SelFrame : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_SelFrame(COS_Dlog* fDlog, int32 fItemID)
      : COS_DlogItem_Uni(fDlog, fItemID), mFramed(nullptr), mSelected(0) {
    mType = kItemSelFrame;
  }
  virtual int32 HitTest(int32 fVertical, int32 fHorizontal) = 0;   // 34, dialog coordinates
  virtual int16 SetSelected(int16 fSelected) = 0;                  // 35: the previous flag

  void Attach(COS_DlogItem_Uni* fItem) { mFramed = fItem; }

protected:
  COS_DlogItem_Uni* mFramed;
  int16 mSelected;
};

class COS_DlogItem_Uni_Splitter : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Splitter(COS_Dlog* fDlog, int32 fItemID)
      : COS_DlogItem_Uni(fDlog, fItemID), mHorizontal(1), mDragging(0), mCursor(nullptr),
        mColour(GetSysColor(COLOR_BTNFACE)) {}
  // Other sides than the four named ones are ignored.
  virtual void AttachItem(COS_DlogItem_Uni* fItem, int32 fSide, int32 fAnchors);   // 34

  void MoveAttachedItems(int32 fHorizontal, int32 fVertical);
  void SetColour(COLORREF fColour) { mColour = fColour; }
  int16 IsHorizontal() const { return mHorizontal; }
  int16 IsDragging() const { return mDragging; }

  // Minimum distances of the bar from the parent's client edges, in pixels; the controller
  // may change them after creation.
  int32 mMinLeft = 100;
  int32 mMinRight = 100;
  int32 mMinTop = 0;
  int32 mMinBottom = 0;

protected:
  struct Attached {
    COS_DlogItem_Uni* item;
    int32 anchors;
  };
  std::vector<Attached> mFirst;
  std::vector<Attached> mSecond;
  int16 mHorizontal;
  int16 mDragging;
  HCURSOR mCursor;
  COLORREF mColour;
};
