#pragma once
// What the image module knows of one picture file, and the codes it answers them with.
#include "UZFKTypes.h"

// Colour-model codes and format codes as the host and the tool read them.
enum {
  kPicModelRGB = 1, kPicModelCMYK = 2, kPicModelGray = 3, kPicModelOther = 4
};
enum {
  kPicFmtDIB = 1, kPicFmtEPS = 2, kPicFmtGIF = 3, kPicFmtJPG = 4, kPicFmtPCX = 5,
  kPicFmtPDF = 6, kPicFmtPNG = 7, kPicFmtSC = 8, kPicFmtPSD = 9, kPicFmtTIFF = 10,
  kPicFmtOther = 11
};

// Pictures that state no resolution count as this many dots per inch.
const double kDefaultDpi = 72.0;
// Resolutions under this are not taken as stated.
const double kMinStatedDpi = 10.0;

// The most pixels the module decodes: larger pictures (or headers that claim them) get their
// information but no preview, so a forged header can never make it allocate gigabytes.
const uint64 kMaxDecodePixels = (uint64)1 << 28;
// The widest picture decoded: every reader keeps a row or two of samples (up to 8 bytes a pixel).
const uint64 kMaxDecodeWidth = (uint64)1 << 20;

// The most pixels of a picture decoded whole by the system decoder (formats the module has no
// reader of its own for): it keeps the picture and a converted copy, up to 128 MB.
const uint64 kMaxWholePixels = (uint64)1 << 24;

// The most pixels a preview, or a picture blended whole, may have: a preview is built in memory
// (32 bytes of sums a pixel), so this bounds what it takes whatever the source; 2048 x 2048.
const uint64 kMaxPreviewPixels = (uint64)1 << 22;

// The most memory libjpeg keeps for one picture as it is: what a progressive picture's
// coefficients need beyond it (128 bytes per 8 x 8 block, for the whole picture) is kept packed,
// in at most 64 MB more (scripts/patches/jmempacked.c), so the process stays within 256 MB beside
// the largest preview.
const uint64 kJpegMemory = (uint64)32 << 20;

// The coefficients a progressive picture may have, the packed part included:
// 64 MB and 1 KB per byte of the file, so that a forged header of a few hundred bytes cannot make
// it allocate or pass over gigabytes; even a flat real picture takes a few bits of the file for a block's 128 bytes.
inline uint64 JpegCoefficientLimit(uint64 fFileSize) {
  const uint64 kBase = (uint64)64 << 20, kPerFileByte = 1024;
  return kBase + fFileSize * kPerFileByte;
}

// Whether a TIFF tile is one the module decodes: each tile is decoded whole, so it holds at
// most 64 MB of samples, and a side may pass its picture's only up to the tile grid (a multiple
// of 16) or 1024 pixels, whichever is more: a larger tile is a forged claim, not a picture's.
inline bool TiffTileFits(uint64 fTileW, uint64 fTileH, uint64 fW, uint64 fH, uint64 fSamples, uint64 fBits) {
  const uint64 kMaxTileBytes = (uint64)64 << 20, kMaxBeyond = 1024;
  auto sideFits = [&](uint64 fTile, uint64 fSide) { return fTile <= ((fSide + 15) & ~(uint64)15) || fTile <= kMaxBeyond; };
  if (fTileW == 0 || fTileH == 0 || fSamples > 64 || fBits > 64 || !sideFits(fTileW, fW) || !sideFits(fTileH, fH))
    return false;
  return (fTileW * fSamples * fBits + 7) / 8 <= kMaxTileBytes / fTileH;
}

// The largest side libjpeg decodes.
const uint32 kMaxJpegSide = 65500;

struct SPictureInfo {
  int32 width = 0;         // pixels (points for vector formats)
  int32 height = 0;
  double dpiX = 0;         // 0 for vector formats
  double dpiY = 0;
  int32 colourModel = kPicModelOther;
  int32 format = kPicFmtOther;
  bool hasPreview = false; // whether the pixels can be decoded here
  double widthMM = 0;      // physical size, for every format
  double heightMM = 0;
};

// Sets the resolution (kDefaultDpi where none is stated) and the physical size from it.
void SetRasterResolution(SPictureInfo& fInfo, double fDpiX, double fDpiY);
