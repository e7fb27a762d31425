#pragma once
// The selection frame and the splitter on Win32: an owner-drawn static frame painted by the
// dialog's WM_DRAWITEM, and an owner-drawn button that paints itself and captures the mouse
// while the user drags it.
#include "UOS_DlogItem_Uni_Splitter.h"

class COS_DlogItem_W2K_SelFrame : public COS_DlogItem_Uni_SelFrame {
public:
  COS_DlogItem_W2K_SelFrame(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_SelFrame(fDlog, fItemID) {}

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  LRESULT ParentMessage(HWND fDlogWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) override;
  void SetRect(RECT fRect, int16 fRepaint) override;
  int32 HitTest(int32 fVertical, int32 fHorizontal) override;
  int16 SetSelected(int16 fSelected) override;

private:
  void Paint(HDC fDC, const RECT& fArea);
};

class COS_DlogItem_W2K_Splitter : public COS_DlogItem_Uni_Splitter {
public:
  COS_DlogItem_W2K_Splitter(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Splitter(fDlog, fItemID) {}

  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;

  // The offset across the bar of the first groove: half the thickness minus 4, 0 when half
  // the thickness is below 5.
  static int32 FirstGrooveOffset(int32 fThickness);

private:
  void Paint(HWND fWindow);
  void Drag(HWND fWindow, LPARAM fPoint);
};
