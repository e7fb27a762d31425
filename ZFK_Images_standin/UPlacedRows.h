#pragma once
// A frame's rows placed on a larger screen at an offset (a GIF frame smaller than its screen,
// or off its corner): the rest of the screen is transparent, and what lies beyond it is cut.
#include "UPixelRows.h"

#include <memory>
#include <vector>

class CPlacedRows : public CPixelRows {
public:
  CPlacedRows(std::unique_ptr<CPixelRows> fFrame, uint32 fScreenW, uint32 fScreenH, uint32 fLeft, uint32 fTop);
  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }
  [[nodiscard]] ZFKErr ReadNext(uint32 fN, uint8* fBgra) override;

private:
  std::unique_ptr<CPixelRows> mFrame;
  uint32 mW, mH, mLeft, mTop, mNext = 0;
  std::vector<uint8> mFrameRows;
};
