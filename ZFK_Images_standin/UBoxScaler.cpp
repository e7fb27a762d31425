#include "UBoxScaler.h"

#include <algorithm>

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
    uint64 s0 = 0, s1 = 0, s2 = 0, a = 0;
    for (const uint8* p = fBgra + (size_t)i * 4; i < end; ++i, p += 4) {
      const uint32 alpha = p[3];
      s0 += p[0] * alpha;
      s1 += p[1] * alpha;
      s2 += p[2] * alpha;
      a += alpha;
    }
    // Transparent pixels add nothing a preview shows.
    if (a) Add(oy0, oy1, ox, s0, s1, s2, a);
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
