#pragma once
// What the first bytes of a GIF, BMP or PNG say, read before any decoder is given the file, and
// whether the system decoder (WIC) may be: Wine's decoders keep the whole picture (the GIF's as
// they open it), and some fault on headers a real picture never has (a GIF without any colour
// table, a BMP of height -2^31), so it gets only pictures of at most kMaxWholePixels that a
// check of their headers passes (TIFFs: graphics/TiffFit). PNGs are read by libpng here
// (graphics/PngFit) and never by WIC.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/graphics/Links.h"

namespace rt {

// Reads up to fCount bytes of the file from fAt (fewer at its end; empty on a read error).
using ReadBytesAt = std::function<std::string(uint64_t fAt, uint32_t fCount)>;

struct RasterHead {
  bool mKnown = false;    // the header is a GIF's, BMP's or PNG's (of size 0 when damaged)
  bool mWicSafe = false;  // WIC may decode the picture
  PictureData mData = {hostimageclass::kOther};  // size, resolution and colour as the header states them
};

RasterHead ReadRasterHead(const ReadBytesAt& fRead, uint64_t fFileSize);

}  // namespace rt
