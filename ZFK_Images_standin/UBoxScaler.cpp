#include "UBoxScaler.h"

#include <algorithm>
#include <cstring>

uint32 CBoxScaler::SAxis::End(uint64 fI) const {
  return std::max(First(fI) + 1, (uint32)((fI + 1) * out / n));
}

CBoxScaler::CBoxScaler(uint32 fW, uint32 fH, uint32 fOutW, uint32 fOutH)
    : mX{fW, fOutW}, mY{fH, fOutH}, mSums((size_t)fOutW * fOutH * 4, 0) {
  if (mX.out <= mX.n) {
    mColumnStarts.resize((size_t)mX.out + 1);
    for (uint32 ox = 0; ox <= mX.out; ++ox) mColumnStarts[ox] = mX.FirstSource(ox);
  }
}

// A source pixel (or run of them) adds to every preview row its row covers.
void CBoxScaler::Add(uint32 fOy0, uint32 fOy1, uint32 fOx, uint64 fS0, uint64 fS1, uint64 fS2, uint64 fAlpha) {
  for (uint32 oy = fOy0; oy < fOy1; ++oy) {
    uint64* s = &mSums[((size_t)oy * mX.out + fOx) * 4];
    s[0] += fS0;
    s[1] += fS1;
    s[2] += fS2;
    s[3] += fAlpha;
  }
}

void CBoxScaler::Put(uint32 fY, uint32 fX, uint32 fStep, uint32 fCount, const uint8* fBgra) {
  if (fY >= mY.n || fX >= mX.n) return;
  fCount = (uint32)std::min<uint64>(fCount, (mX.n - fX + fStep - 1) / fStep);
  const uint32 oy0 = mY.First(fY), oy1 = mY.End(fY);
  if (mX.out > mX.n) {
    // Enlarging: each source pixel fills the preview columns it covers.
    for (uint32 i = 0; i < fCount; ++i) {
      const uint8* p = fBgra + (size_t)i * 4;
      const uint64 x = fX + (uint64)i * fStep;
      const uint32 alpha = p[3];
      for (uint32 ox = mX.First(x), end = mX.End(x); ox < end; ++ox)
        Add(oy0, oy1, ox, p[0] * alpha, p[1] * alpha, p[2] * alpha, alpha);
    }
    return;
  }
  // Shrinking: the pixels of the run that fall into one preview column are summed at once, the
  // column's end taken from the table, so no pixel costs a division.
  for (uint32 i = 0, ox = mX.First(fX); i < fCount; ++ox) {
    const uint64 next = mColumnStarts[ox + 1];
    const uint32 end = (uint32)std::min<uint64>(fCount, (next - fX + fStep - 1) / fStep);
    uint64 s0, s1, s2, a;
    // Most pictures are opaque: their runs are summed as they are and weighed by 255 at once;
    // a run with any other alpha is summed again, each pixel weighed by its own.
    SumRun(fBgra + (size_t)i * 4, end - i, s0, s1, s2, a);
    if (a == (uint64)(end - i) * 255) {
      s0 *= 255;
      s1 *= 255;
      s2 *= 255;
    } else {
      SumRunWeighed(fBgra + (size_t)i * 4, end - i, s0, s1, s2, a);
    }
    i = end;
    // Transparent pixels add nothing a preview shows.
    if (a) Add(oy0, oy1, ox, s0, s1, s2, a);
  }
}

// Two pixels a step as one 64-bit word, each channel in a 16-bit lane of one of two words
// (blue and red, green and alpha), emptied into the sums before a lane can pass 65535.
void CBoxScaler::SumRun(const uint8* fBgra, uint32 fN, uint64& fS0, uint64& fS1, uint64& fS2, uint64& fA) {
  const uint64 kLanes = 0x00FF00FF00FF00FFull;
  const uint32 kWordsPerEmptying = 256;
  fS0 = fS1 = fS2 = fA = 0;
  auto empty = [&](uint64 fBr, uint64 fGa) {
    fS0 += (fBr & 0xFFFF) + (fBr >> 32 & 0xFFFF);
    fS2 += (fBr >> 16 & 0xFFFF) + (fBr >> 48);
    fS1 += (fGa & 0xFFFF) + (fGa >> 32 & 0xFFFF);
    fA += (fGa >> 16 & 0xFFFF) + (fGa >> 48);
  };
  uint32 i = 0;
  while (i + 1 < fN) {
    uint64 br = 0, ga = 0;
    for (uint32 w = 0; w < kWordsPerEmptying && i + 1 < fN; ++w, i += 2) {
      uint64 two;
      memcpy(&two, fBgra + (size_t)i * 4, 8);
      br += two & kLanes;
      ga += two >> 8 & kLanes;
    }
    empty(br, ga);
  }
  if (i < fN) {
    const uint8* p = fBgra + (size_t)i * 4;
    fS0 += p[0];
    fS1 += p[1];
    fS2 += p[2];
    fA += p[3];
  }
}

void CBoxScaler::SumRunWeighed(const uint8* fBgra, uint32 fN, uint64& fS0, uint64& fS1, uint64& fS2, uint64& fA) {
  fS0 = fS1 = fS2 = fA = 0;
  for (const uint8 *p = fBgra, *end = fBgra + (size_t)fN * 4; p < end; p += 4) {
    const uint32 alpha = p[3];
    fS0 += p[0] * alpha;
    fS1 += p[1] * alpha;
    fS2 += p[2] * alpha;
    fA += alpha;
  }
}

std::vector<uint8> CBoxScaler::Result() const {
  std::vector<uint8> out((size_t)mX.out * mY.out * 4);
  for (uint32 oy = 0; oy < mY.out; ++oy) {
    const uint64 rows = mY.Covering(oy);
    for (uint32 ox = 0; ox < mX.out; ++ox) {
      const size_t at = (size_t)oy * mX.out + ox;
      const uint64* s = &mSums[at * 4];
      // Each covered pixel weighs 255 units; what its alpha leaves is white.
      const uint64 count = rows * mX.Covering(ox), units = count * 255, white = 255 * (count * 255 - s[3]);
      for (int k = 0; k < 3; ++k) out[at * 4 + k] = (uint8)((s[k] + white + units / 2) / units);
      out[at * 4 + 3] = 255;
    }
  }
  return out;
}
