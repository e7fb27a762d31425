#pragma once
// The decoded pixels of a picture's first frame, handed as they are decoded to a sink in runs of
// 32-bit BGRA (alpha not premultiplied): whole rows, parts of rows (tiles) or every n-th pixel of
// a row (interlaced passes), in any order, so that a large picture never needs a full copy.
#include "UZFKTypes.h"

#include <cstring>

class CRowSink {
public:
  virtual ~CRowSink() = default;
  // fCount pixels of row fY at the columns fX, fX + fStep, ... (fStep >= 1).
  virtual void Put(uint32 fY, uint32 fX, uint32 fStep, uint32 fCount, const uint8* fBgra) = 0;
};

class CPixelRows {
public:
  virtual ~CPixelRows() = default;
  virtual uint32 Width() const = 0;
  virtual uint32 Height() const = 0;
  // Decodes the frame into fSink, each pixel once; pixels a damaged file does not hold are left out.
  [[nodiscard]] virtual ZFKErr SendTo(CRowSink& fSink) = 0;
};

// CMYK samples to BGRA by the simple complement (the system converter leaves CMYK black).
// fInverted: the samples are stored as 255 - ink, as Adobe-marked JPEGs store them.
inline void CmykToBgra(const uint8* fCmyk, bool fInverted, uint8* fBgra) {
  unsigned c = fCmyk[0], m = fCmyk[1], y = fCmyk[2], k = fCmyk[3];
  if (!fInverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
  fBgra[0] = (uint8)(y * k / 255);
  fBgra[1] = (uint8)(m * k / 255);
  fBgra[2] = (uint8)(c * k / 255);
  fBgra[3] = 255;
}

// fN pixels of 8-bit RGB samples, fStride bytes from one pixel to the next, to opaque BGRA: a
// word a pixel, as byte stores cost twice as much.
inline void RgbToBgra(const uint8* fRgb, size_t fStride, uint32 fN, uint8* fBgra) {
  for (uint32 x = 0; x < fN; ++x, fRgb += fStride, fBgra += 4) {
    const uint32 bgra = 0xFF000000u | (uint32)fRgb[0] << 16 | (uint32)fRgb[1] << 8 | fRgb[2];
    memcpy(fBgra, &bgra, 4);
  }
}
