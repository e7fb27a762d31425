#include "UPlacedRows.h"

#include "UZFKObject.h"

#include <algorithm>
#include <cstring>

CPlacedRows::CPlacedRows(std::unique_ptr<CPixelRows> fFrame, uint32 fScreenW, uint32 fScreenH, uint32 fLeft,
                         uint32 fTop)
    : mFrame(std::move(fFrame)), mW(fScreenW), mH(fScreenH), mLeft(fLeft), mTop(fTop) {}

ZFKErr CPlacedRows::ReadNext(uint32 fN, uint8* fBgra) {
  if (fN > mH - mNext) return errFailed;
  const uint32 first = mNext, end = mNext + fN;
  mNext = end;
  // Transparent white, which the preview lays over white.
  memset(fBgra, 0xFF, (size_t)mW * 4 * fN);
  for (size_t i = 0, n = (size_t)mW * fN; i < n; ++i) fBgra[i * 4 + 3] = 0;
  // The frame's rows inside these screen rows, read in order as the screen's rows are.
  const uint64 frameEnd = std::min<uint64>((uint64)mTop + mFrame->Height(), mH);
  const uint32 from = std::max(first, mTop), to = (uint32)std::min<uint64>(end, frameEnd);
  if (from >= to || mLeft >= mW) return 0;
  const uint32 frameW = mFrame->Width(), count = to - from, cols = std::min(frameW, mW - mLeft);
  mFrameRows.resize((size_t)frameW * 4 * count);
  ZFKErr err = mFrame->ReadNext(count, mFrameRows.data());
  if (err) return err;
  for (uint32 r = 0; r < count; ++r)
    memcpy(fBgra + ((size_t)(from - first + r) * mW + mLeft) * 4, mFrameRows.data() + (size_t)r * frameW * 4,
           (size_t)cols * 4);
  return 0;
}
