#pragma once
// A picture reduced (or enlarged) to its preview as its pixels are decoded: each preview pixel
// is the area average of the source pixels it covers (the one it lies in, when enlarging), laid
// over white, summed in integers per run of source pixels. The sums take 32 bytes per preview
// pixel, whatever the size of the source; pixels never put count as transparent.
#include "UPixelRows.h"

#include <vector>

class CBoxScaler : public CRowSink {
public:
  // fW x fH source pixels into fOutW x fOutH (all at least 1).
  CBoxScaler(uint32 fW, uint32 fH, uint32 fOutW, uint32 fOutH);
  void Put(uint32 fY, uint32 fX, uint32 fStep, uint32 fCount, const uint8* fBgra) override;
  // The preview as opaque BGRA rows, top row first.
  std::vector<uint8> Result() const;

private:
  // One axis: source index i covers the preview indices [First(i), End(i)).
  struct SAxis {
    uint64 n, out;
    uint32 First(uint64 fI) const { return (uint32)(fI * out / n); }
    uint32 End(uint64 fI) const;
    // The first source index whose First() is fO or more.
    uint64 FirstSource(uint64 fO) const { return (fO * n + out - 1) / out; }
    // How many source indices cover preview index fO.
    uint64 Covering(uint32 fO) const { return out <= n ? FirstSource(fO + 1) - FirstSource(fO) : 1; }
  };
  // The sums of fN pixels: plain (SumRun), or each colour weighed by its alpha (SumRunWeighed).
  static void SumRun(const uint8* fBgra, uint32 fN, uint64& fS0, uint64& fS1, uint64& fS2, uint64& fA);
  static void SumRunWeighed(const uint8* fBgra, uint32 fN, uint64& fS0, uint64& fS1, uint64& fS2, uint64& fA);
  void Add(uint32 fOy0, uint32 fOy1, uint32 fOx, uint64 fS0, uint64 fS1, uint64 fS2, uint64 fAlpha);

  SAxis mX, mY;
  // When shrinking: the first source column of each preview column, and the width behind the last.
  std::vector<uint64> mColumnStarts;
  // Per preview pixel: the sums of blue, green and red times alpha, and of alpha.
  std::vector<uint64> mSums;
};
