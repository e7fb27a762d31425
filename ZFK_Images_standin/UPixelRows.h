#pragma once
// The decoded rows of a picture's first frame as 32-bit BGRA (alpha not premultiplied), read
// once from top to bottom in bands, so that a large picture never needs a full copy.
#include "UZFKTypes.h"

class CPixelRows {
public:
  virtual ~CPixelRows() = default;
  virtual uint32 Width() const = 0;
  virtual uint32 Height() const = 0;
  // The next n rows into bgra (Width() * 4 bytes per row).
  [[nodiscard]] virtual ZFKErr ReadNext(uint32 n, uint8* bgra) = 0;
};

// CMYK samples to BGRA by the simple complement (the system converter leaves CMYK black).
// inverted: the samples are stored as 255 - ink, as Adobe-marked JPEGs store them.
inline void CmykToBgra(const uint8* cmyk, bool inverted, uint8* bgra) {
  unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
  if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
  bgra[0] = (uint8)(y * k / 255);
  bgra[1] = (uint8)(m * k / 255);
  bgra[2] = (uint8)(c * k / 255);
  bgra[3] = 255;
}
