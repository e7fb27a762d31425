#pragma once
// Device-independent bitmaps (DIBs) in global memory: a 40-byte BITMAPINFOHEADER, the colour
// table (4 bytes a colour), then the pixel rows. COS_Picture holds one and draws it.
#include <windows.h>

#include <vector>

#include "UZFKObject.h"
#include "UZFKTypes.h"

class COS_Picture : public virtual CZFKObject {
public:
  explicit COS_Picture(const char* fFrameworkPath);  // unreadable file: no bitmap, last error 29002
  explicit COS_Picture(int32 fResourceId);           // missing resource: construct-failed, 29002
  ~COS_Picture() override;

  void SetData(HGLOBAL fDIB, int16 fOwned);
  HGLOBAL GetData() const { return mDIB; }
  void GetBounds(RECT* fOut) const;                   // 0, 0, width, height (all 0 without DIB)
  void Draw(HDC fDC, const RECT* fRect, int16 fFit);  // fit: keep the aspect ratio, centred

private:
  HGLOBAL mDIB;
  int16 mOwned;
};

// Colours of a DIB header (used colours, or by the bit count) and the bytes of its colour table.
int32 OS_DIBColorCount(const BITMAPINFOHEADER& fHeader);
int32 OS_DIBRowBytes(int32 fWidth, int32 fBitCount);

HGLOBAL OS_ReadDIBFile(const char* fWindowsPath);  // null when unreadable
HGLOBAL OS_ReadDIBInfo(HANDLE fFile);              // header and colour table of an open file
int16 OS_GetDIBInfo(HGLOBAL fDIB, BITMAPINFOHEADER* fOut);  // 1, or 0 without memory
int32 OS_DrawDIB(HDC fDC, int32 fX, int32 fY, int32 fWidth, int32 fHeight, HGLOBAL fDIB, int32 fSrcX,
                 int32 fSrcY, int32 fSrcWidth, int32 fSrcHeight, DWORD fRop);
HGLOBAL OS_DIBFromBitmap(HBITMAP fBitmap, DWORD fCompression, int16 fBitCount, HPALETTE fPalette);
void OS_GetBitmapSize(HBITMAP fBitmap, int32* fWidth, int32* fHeight);
// The description of top-down 32-bit BGRA rows of that size, and a device bitmap's pixels as such
// rows (false when the bitmap gave fewer).
BITMAPINFO OS_TopDown32Info(int32 fWidth, int32 fHeight);
bool OS_GetPixels32(HBITMAP fBitmap, int32 fWidth, int32 fHeight, std::vector<uint32>& fOut);
// A colour as such a row's pixel (blue in the low byte, no alpha).
uint32 OS_BGRFromColorRef(COLORREF fColor);
// Monochrome mask: key-coloured pixels 1, others 0; the key-coloured source pixels become black.
HBITMAP OS_MakeMaskBitmap(HBITMAP fBitmap, int32 fWidth, int32 fHeight, COLORREF fKey);
// A disabled look: pixels under a black mask pixel turn grey, the others keep their colour.
HBITMAP OS_MakeGreyedBitmap(HBITMAP fBitmap, int32 fWidth, int32 fHeight, HBITMAP fMask);
