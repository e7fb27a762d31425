/*
 * Wraps the caller's sink for one decode, so that the frame's runs reach it shifted and clipped
 * without a buffer, and returns the frame's own result.
 */
#include "UPlacedRows.h"

namespace {

// Moves the frame's runs to their place on the screen, cut at its edges.
class COffsetSink : public CRowSink {
public:
  COffsetSink(CRowSink& fTo, uint32 fW, uint32 fH, uint32 fLeft, uint32 fTop)
      : mTo(fTo), mW(fW), mH(fH), mLeft(fLeft), mTop(fTop) {}
  void Put(uint32 fY, uint32 fX, uint32 fStep, uint32 fCount, const uint8* fBgra) override {
    // Summed in 64 bits, as a 32-bit sum could wrap back onto the screen.
    const uint64 y = (uint64)mTop + fY, x = (uint64)mLeft + fX;
    if (y >= mH || x >= mW) return;
    // Rounded up to count the columns left: mW 10, x 3, step 4 gives 10 / 4 = 2, columns 3 and 7.
    const uint64 fits = (mW - x + fStep - 1) / fStep;
    mTo.Put((uint32)y, (uint32)x, fStep, (uint32)(fCount < fits ? fCount : fits), fBgra);
  }

private:
  CRowSink& mTo;
  uint32 mW, mH, mLeft, mTop;
};

}  // namespace

CPlacedRows::CPlacedRows(std::unique_ptr<CPixelRows> fFrame, uint32 fScreenW, uint32 fScreenH, uint32 fLeft,
                         uint32 fTop)
    : mFrame(std::move(fFrame)), mW(fScreenW), mH(fScreenH), mLeft(fLeft), mTop(fTop) {}

ZFKErr CPlacedRows::SendTo(CRowSink& fSink) {
  COffsetSink placed(fSink, mW, mH, mLeft, mTop);
  return mFrame->SendTo(placed);
}
