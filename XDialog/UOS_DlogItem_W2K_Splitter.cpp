/*
 * Implements two controls for arranging a dialog by mouse: a frame with eight handles around
 * another item, and a bar that shifts the items attached to its sides. The frame is painted when
 * the dialog passes on WM_DRAWITEM, and HitTest uses the same square geometry as the painting, so
 * what is seen is what is hit. The bar is subclassed and handles its own messages: a button press
 * captures the mouse, each move goes through Drag, and releasing the button redraws the dialog.
 * Drag limits the position, then moves the attached items and the bar by the same distance.
 */
#include "UOS_DlogItem_W2K_Splitter.h"
#include <algorithm>
#include "UOS_Dlog.h"
#include "UOS_Scoped.h"

namespace {

const COLORREF kBandColour = RGB(240, 240, 240);
const int32 kGrooveGap = 4;
const int32 kDarken = 30;

// Inside the rectangle, its right and bottom edges included.
bool Contains(const RECT& fRect, int32 fV, int32 fH) {
  return fH >= fRect.left && fH <= fRect.right && fV >= fRect.top && fV <= fRect.bottom;
}

RECT Square(int32 fLeft, int32 fTop) {
  RECT r = {fLeft, fTop, fLeft + kFrameBand, fTop + kFrameBand};
  return r;
}

// The eight handle squares in hit-code order (top-left first, clockwise).
void HandleSquares(const RECT& fFrame, RECT fOut[8]) {
  int32 cx = (fFrame.left + fFrame.right) / 2 - kFrameBand / 2;
  int32 cy = (fFrame.top + fFrame.bottom) / 2 - kFrameBand / 2;
  int32 right = fFrame.right - kFrameBand, bottom = fFrame.bottom - kFrameBand;
  fOut[0] = Square(fFrame.left, fFrame.top);
  fOut[1] = Square(cx, fFrame.top);
  fOut[2] = Square(right, fFrame.top);
  fOut[3] = Square(right, cy);
  fOut[4] = Square(right, bottom);
  fOut[5] = Square(cx, bottom);
  fOut[6] = Square(fFrame.left, bottom);
  fOut[7] = Square(fFrame.left, cy);
}

// Each channel stops at 0: 240 becomes 210, but 20 becomes 0. Without the limit, -10 would wrap to
// 246 in the BYTE and turn a dark colour bright.
COLORREF Darkened(COLORREF fColour) {
  auto down = [](int32 c) { return static_cast<BYTE>(std::max(0, c - kDarken)); };
  return RGB(down(GetRValue(fColour)), down(GetGValue(fColour)), down(GetBValue(fColour)));
}

void FillArea(HDC fDC, int32 fLeft, int32 fTop, int32 fWidth, int32 fHeight, COLORREF fColour) {
  RECT r = {fLeft, fTop, fLeft + fWidth, fTop + fHeight};
  CGdiObject<HBRUSH> brush(CreateSolidBrush(fColour));
  FillRect(fDC, &r, brush.Get());
}

}  // namespace

// Selection frame

int16 COS_DlogItem_W2K_SelFrame::Create(const char*, int32, int32, int32 fTop, int32 fLeft, int32 fWidth,
                                        int32 fHeight) {
  return CreateControl(0, "STATIC", "", SS_OWNERDRAW, fTop, fLeft, fWidth, fHeight);
}

// Works in the frame's own coordinates, so only the size of fArea counts. The four strips leave
// the middle unpainted, since the framed item lies there. The handles come last, on top of the
// strips.
void COS_DlogItem_W2K_SelFrame::Paint(HDC fDC, const RECT& fArea) {
  int32 w = fArea.right - fArea.left, h = fArea.bottom - fArea.top;
  FillArea(fDC, 0, 0, w, kFrameBand, kBandColour);
  FillArea(fDC, w - kFrameBand, 0, kFrameBand, h, kBandColour);
  FillArea(fDC, 0, h - kFrameBand, w, kFrameBand, kBandColour);
  FillArea(fDC, 0, 0, kFrameBand, h, kBandColour);
  RECT local = {0, 0, w, h};
  RECT squares[8];
  HandleSquares(local, squares);
  CGdiObject<HBRUSH> fill(CreateSolidBrush(mSelected ? RGB(0, 0, 0) : kBandColour));
  CSelectObject pen(fDC, GetStockObject(BLACK_PEN));
  // Declared after fill and therefore destroyed before it: GDI does not delete a brush that is
  // still selected into a device context.
  CSelectObject brush(fDC, fill.Get());
  for (const RECT& s : squares) Rectangle(fDC, s.left, s.top, s.right, s.bottom);
}

LRESULT COS_DlogItem_W2K_SelFrame::ParentMessage(HWND, UINT fMessage, WPARAM, LPARAM fLParam) {
  if (fMessage != WM_DRAWITEM) return 0;
  const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(fLParam);
  Paint(draw->hDC, draw->rcItem);
  return 1;
}

// The framed item follows, inset by one band on each side. With a band of 6, a frame of
// 10,10,110,60 puts it at 16,16,104,54.
void COS_DlogItem_W2K_SelFrame::SetRect(RECT fRect, int16 fRepaint) {
  COS_DlogItem_Uni::SetRect(fRect, fRepaint);
  if (!mFramed) return;
  RECT inner = fRect;
  InflateRect(&inner, -kFrameBand, -kFrameBand);
  mFramed->SetRect(inner, fRepaint);
}

int32 COS_DlogItem_W2K_SelFrame::HitTest(int32 fVertical, int32 fHorizontal) {
  RECT frame;
  GetRect(frame);
  if (!Contains(frame, fVertical, fHorizontal)) return kFrameOutside;
  RECT squares[8];
  HandleSquares(frame, squares);
  // The handles are tested before the inside, as they lie within the frame. Adding i requires the
  // hit codes to run consecutively in the order of HandleSquares; where squares overlap on a tiny
  // frame, the lower index wins.
  for (int32 i = 0; i < 8; ++i)
    if (Contains(squares[i], fVertical, fHorizontal)) return kFrameTopLeft + i;
  return kFrameInside;
}

int16 COS_DlogItem_W2K_SelFrame::SetSelected(int16 fSelected) {
  int16 previous = mSelected;
  Show(0);
  // Changed while the frame is hidden, so that the painting after it reappears picks the new
  // handle fill.
  mSelected = fSelected;
  Show(1);
  return previous;
}

// Splitter

void COS_DlogItem_Uni_Splitter::AttachItem(COS_DlogItem_Uni* fItem, int32 fSide, int32 fAnchors) {
  if (!fItem) return;
  if (fSide == kSplitterSideLeft || fSide == kSplitterSideAbove) mFirst.push_back({fItem, fAnchors});
  else if (fSide == kSplitterSideRight || fSide == kSplitterSideBelow) mSecond.push_back({fItem, fAnchors});
}

void COS_DlogItem_Uni_Splitter::MoveAttachedItems(int32 fHorizontal, int32 fVertical) {
  for (const std::vector<Attached>* list : {&mFirst, &mSecond}) {
    for (const Attached& a : *list) {
      RECT r;
      a.item->GetRect(r);
      if (a.anchors & kItemAnchorRight) r.right += fHorizontal;
      if (a.anchors & kItemAnchorLeft) r.left += fHorizontal;
      if (a.anchors & kItemAnchorBottom) r.bottom += fVertical;
      if (a.anchors & kItemAnchorTop) r.top += fVertical;
      a.item->SetRect(r, 1);
      a.item->Redraw();
    }
  }
}

int16 COS_DlogItem_W2K_Splitter::Create(const char*, int32, int32 fFlags2, int32 fTop, int32 fLeft, int32 fWidth,
                                        int32 fHeight) {
  mHorizontal = (fFlags2 & kSplitterVertical) ? 0 : 1;
  int16 err = CreateControl(0, "BUTTON", "", BS_OWNERDRAW, fTop, fLeft, fWidth, fHeight);
  if (err) return -1;
  mCursor = LoadCursorA(nullptr, mHorizontal ? IDC_SIZENS : IDC_SIZEWE);
  // Create overwrites both distances, so other values have to be set after it.
  mMinLeft = mMinRight = 100;
  Subclass();
  return 0;
}

// Two grooves of 3 pixels, 4 apart, take 7 in all. A thickness of 16 gives 8 - 4 = 4, so they
// cover 4..6 and 8..10; a thickness of 8 gives 0.
int32 COS_DlogItem_W2K_Splitter::FirstGrooveOffset(int32 fThickness) {
  int32 half = fThickness / 2;
  return half < 5 ? 0 : half - 4;
}

void COS_DlogItem_W2K_Splitter::Paint(HWND fWindow) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(fWindow, &ps);
  RECT client;
  ::GetClientRect(fWindow, &client);
  int32 w = client.right, h = client.bottom;
  FillArea(dc, 0, 0, w, h, mColour);
  int32 length = mHorizontal ? w : h, thickness = mHorizontal ? h : w;
  COLORREF dark = Darkened(mColour), white = RGB(255, 255, 255);
  // A run along the bar at (along, across) of that length and width, in bar coordinates.
  auto run = [&](int32 fAlong, int32 fAcross, int32 fLength, int32 fWidth, COLORREF fColour) {
    if (mHorizontal) FillArea(dc, fAlong, fAcross, fLength, fWidth, fColour);
    else FillArea(dc, fAcross, fAlong, fWidth, fLength, fColour);
  };
  int32 first = FirstGrooveOffset(thickness);
  // Each groove is a white line, a row left in the bar's colour and a dark line. The dark end is
  // drawn last, so it also covers the last pixel of the white line.
  for (int32 o : {first, first + kGrooveGap}) {
    run(0, o, length, 1, white);
    run(0, o, 1, 2, white);
    run(0, o + 2, length, 1, dark);
    run(length - 1, o, 1, 3, dark);
  }
  EndPaint(fWindow, &ps);
}

void COS_DlogItem_W2K_Splitter::Drag(HWND fWindow, LPARAM fPoint) {
  HWND parent = GetParent(fWindow);
  // The casts keep the sign. With the mouse captured, the pointer can be left of or above the bar:
  // 0xFFFB must read as -5, not 65531.
  POINT pointer = {static_cast<int16>(LOWORD(fPoint)), static_cast<int16>(HIWORD(fPoint))};
  MapWindowPoints(fWindow, parent, &pointer, 1);
  RECT client;
  ::GetClientRect(parent, &client);
  // The limits in the parent's client coordinates (the same distances as on the screen).
  int32 low = mHorizontal ? client.top + mMinTop : client.left + mMinLeft;
  int32 high = mHorizontal ? client.bottom - mMinBottom : client.right - mMinRight;
  int32 wanted = mHorizontal ? pointer.y : pointer.x;
  // The lower limit wins when the parent is too small for both. At 150 wide with minimums of 100,
  // high is 50 and low is 100, so the bar goes to 100.
  int32 clamped = std::max(low, std::min(high, wanted));
  RECT bar;
  GetRect(bar);
  int32 change = clamped - (mHorizontal ? bar.top : bar.left);
  if (!change) return;
  if (mHorizontal) MoveAttachedItems(0, change);
  else MoveAttachedItems(change, 0);
  if (mHorizontal) OffsetRect(&bar, 0, change);
  else OffsetRect(&bar, change, 0);
  SetRect(bar, 1);
}

// Returns 1 when the message is dealt with and *fResult is its answer, 0 to let normal handling go
// on.
int32 COS_DlogItem_W2K_Splitter::WindowMessage(HWND fWindow, UINT fMessage, WPARAM, LPARAM fLParam,
                                               LRESULT* fResult) {
  *fResult = 0;
  switch (fMessage) {
    case WM_PAINT:
      Paint(fWindow);
      return 1;
    // Claims the erasing as done, because Paint fills the whole client area; erasing first would
    // only flicker.
    case WM_ERASEBKGND:
      *fResult = 1;
      return 1;
    case WM_SETCURSOR:
      SetCursor(mCursor);
      *fResult = TRUE;
      return 1;
    case WM_LBUTTONDOWN:
      SetCursor(mCursor);
      SetCapture(fWindow);
      mDragging = 1;
      return 1;
    case WM_MOUSEMOVE:
      if (GetCursor() != mCursor) SetCursor(mCursor);
      if (mDragging) Drag(fWindow, fLParam);
      return 1;
    case WM_LBUTTONUP:
      if (!mDragging) return 1;
      // Cleared before the release, because ReleaseCapture itself sends WM_CAPTURECHANGED, which
      // then finds the drag already over.
      mDragging = 0;
      ReleaseCapture();
      if (mDlog) mDlog->RedrawWindow();
      return 1;
    case WM_CAPTURECHANGED:
      mDragging = 0;   // another window took the mouse: the drag is over
      return 0;
    default:
      return 0;
  }
}
