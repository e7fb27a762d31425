#pragma once
// The bounds within which pictures are decoded, by the image module and by the stand-in program
// alike: a forged header of a few hundred bytes must not make either allocate or pass over
// gigabytes.
#include <cstdint>

// The most pixels decoded: larger pictures (or headers that claim them) get their information
// but no preview.
const uint64_t kMaxDecodePixels = (uint64_t)1 << 28;
// The widest picture decoded: every reader keeps a row or two of samples (up to 8 bytes a pixel).
const uint64_t kMaxDecodeWidth = (uint64_t)1 << 20;

// The most pixels of a picture decoded whole by the system decoder (formats without a reader of
// their own): it keeps the picture and a converted copy, up to 128 MB.
const uint64_t kMaxWholePixels = (uint64_t)1 << 24;

// The most memory libjpeg keeps for one picture as it is: what a progressive picture's
// coefficients need beyond it (128 bytes per 8 x 8 block, for the whole picture) is kept packed,
// in at most 64 MB more (scripts/patches/jmempacked.c), so the process stays within 256 MB beside
// the largest preview.
const uint64_t kJpegMemory = (uint64_t)32 << 20;

// The coefficients a progressive picture may have, the packed part included:
// 64 MB and 1 KB per byte of the file, so that a forged header of a few hundred bytes cannot make
// it allocate or pass over gigabytes; even a flat real picture takes a few bits of the file for a block's 128 bytes.
inline uint64_t JpegCoefficientLimit(uint64_t fFileSize) {
  const uint64_t kBase = (uint64_t)64 << 20, kPerFileByte = 1024;
  return kBase + fFileSize * kPerFileByte;
}

// Whether a TIFF tile is one that is decoded: each tile is decoded whole, so it holds at most
// 64 MB of samples, and a side may pass its picture's only up to the tile grid (a multiple of 16)
// or 1024 pixels, whichever is more: a larger tile is a forged claim, not a picture's.
inline bool TiffTileFits(uint64_t fTileW, uint64_t fTileH, uint64_t fW, uint64_t fH, uint64_t fSamples, uint64_t fBits) {
  const uint64_t kMaxTileBytes = (uint64_t)64 << 20, kMaxBeyond = 1024;
  auto sideFits = [&](uint64_t fTile, uint64_t fSide) { return fTile <= ((fSide + 15) & ~(uint64_t)15) || fTile <= kMaxBeyond; };
  if (fTileW == 0 || fTileH == 0 || fSamples > 64 || fBits > 64 || !sideFits(fTileW, fW) || !sideFits(fTileH, fH))
    return false;
  return (fTileW * fSamples * fBits + 7) / 8 <= kMaxTileBytes / fTileH;
}

// The largest side libjpeg decodes.
const uint32_t kMaxJpegSide = 65500;
