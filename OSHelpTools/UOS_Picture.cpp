/*
 * Holds one DIB memory block and paints it into a rectangle. The block comes from a file, a
 * resource or SetData, and an ownership flag decides whether the picture frees it. The bounds are
 * read from the DIB header on each call, and Draw uses them both as the source area and as the
 * shape to fit.
 */
#include "UOS_Picture.h"

#include "UOS_FileSystem.h"
#include "UOS_HelpTools.h"
#include "UZFKGlobal.h"
#include "UZFKTrace.h"

COS_Picture::COS_Picture(const char* fFrameworkPath) : mDIB(nullptr), mOwned(1) {
  COS_FileSystem path(fFrameworkPath ? fFrameworkPath : "");
  if (!path.mConstructFailed) mDIB = OS_ReadDIBFile(path.GetText());
  if (!mDIB) {
    // An unreadable file leaves a usable picture without a bitmap.
    ZFK_TracePrintf("errPointerNULL in File: %s Line: %ld%s", __FILE__, (long)__LINE__, "\r\n");
    ZFK_SetLastError(errPointerNULL);
  }
}

COS_Picture::COS_Picture(int32 fResourceId) : mDIB(nullptr), mOwned(1) {
  mDIB = static_cast<HGLOBAL>(OS_LoadBitmap(fResourceId, "BITMAP", 3, 1));
  if (!mDIB) {
    ZFK_SetLastError(errPointerNULL);
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    mConstructFailed = 1;
  }
}

COS_Picture::~COS_Picture() {
  if (mDIB && mOwned) GlobalFree(mDIB);
}

void COS_Picture::SetData(HGLOBAL fDIB, int16 fOwned) {
  // Setting the block already held must not free it, because it is stored again below; only the
  // ownership flag may change.
  if (mDIB && mOwned && mDIB != fDIB) GlobalFree(mDIB);
  mDIB = fDIB;
  mOwned = fOwned;
}

void COS_Picture::GetBounds(RECT* fOut) const {
  if (!fOut) return;
  SetRect(fOut, 0, 0, 0, 0);
  BITMAPINFOHEADER header;
  if (OS_GetDIBInfo(mDIB, &header)) {
    fOut->right = header.biWidth;
    // Top-down DIBs carry a negative height: -48 gives a bottom of 48.
    fOut->bottom = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  }
}

void COS_Picture::Draw(HDC fDC, const RECT* fRect, int16 fFit) {
  if (!fDC || !fRect) return;
  // The background comes first, so the margins beside a fitted picture have the window colour.
  FillRect(fDC, fRect, GetSysColorBrush(COLOR_WINDOW));
  RECT picture;
  GetBounds(&picture);
  RECT to = *fRect;
  if (fFit && picture.right > 0 && picture.bottom > 0) {
    RECT fitted = picture;
    ZFK_FitRectInPlace(fRect, &fitted);
    to = fitted;
  }
  OS_DrawDIB(fDC, to.left, to.top, to.right - to.left, to.bottom - to.top, mDIB, 0, 0, picture.right,
             picture.bottom, SRCCOPY);
}
