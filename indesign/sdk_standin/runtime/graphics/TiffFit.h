#pragma once
// TIFF proxies through libtiff, for the TIFFs WIC does not decode (16-bit CMYK above all) or must
// not (see ReadTIFFHead): the picture read strip by strip from its file, one row at a time, fitted by nearest
// neighbour into a square of the given side (never enlarged) as JPEG proxies are, and encoded
// as a JPEG.
#include <cstdint>
#include <string>

#include "graphics/RasterHeads.h"

namespace rt {

// Whether the bytes begin as a TIFF does (either byte order).
bool IsTIFF(const std::string& fBytes);
// What the file's first directory says, as libtiff reads it within the bounds (a forged entry of
// a billion values is refused, where WIC allocates it), and whether WIC may be given the file:
// strips and tiles that fit (TiffTileFits: Wine's decoder keeps one whole, and faults on a tile
// of 65536 x 65536) of a picture within the decode bounds. Of size 0 when libtiff reads no directory.
RasterHead ReadTIFFHead(const std::wstring& fPath);
// Empty when the file is no striped TIFF of unsigned chunky 1-, 4-, 8- or 16-bit gray, RGB or CMYK
// samples within the picture bounds that libtiff reads.
std::string FitTIFFFile(const std::wstring& fPath, int32_t fMaxSide);

}  // namespace rt
