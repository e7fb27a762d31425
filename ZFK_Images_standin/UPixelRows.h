#pragma once
// The decoded rows of a picture's first frame as 32-bit BGRA (alpha not premultiplied), read
// once from top to bottom in bands, so that a large picture never needs a full copy.
#include "UZFKTypes.h"

class CPixelRows {
public:
  virtual ~CPixelRows() = default;
  virtual uint32 Width() const = 0;
  virtual uint32 Height() const = 0;
  // The next fN rows into fBgra (Width() * 4 bytes per row).
  [[nodiscard]] virtual ZFKErr ReadNext(uint32 fN, uint8* fBgra) = 0;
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
