#pragma once
// A frame's rows placed on a larger screen at an offset (a GIF frame smaller than its screen,
// or off its corner): the frame's pixels are put where they lie, what lies beyond the screen is
// cut, and the rest of the screen is never put, so it stays transparent at no cost.
#include "UPixelRows.h"

#include <memory>

class CPlacedRows : public CPixelRows {
public:
  CPlacedRows(std::unique_ptr<CPixelRows> fFrame, uint32 fScreenW, uint32 fScreenH, uint32 fLeft, uint32 fTop);
  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }
  [[nodiscard]] ZFKErr SendTo(CRowSink& fSink) override;

private:
  std::unique_ptr<CPixelRows> mFrame;
  uint32 mW, mH, mLeft, mTop;
};
