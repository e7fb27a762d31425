#pragma once
// TIFF proxies through libtiff, for the TIFFs WIC does not decode (16-bit CMYK above all): the
// picture read strip by strip from bytes in memory, one row at a time, fitted by nearest
// neighbour into a square of the given side (never enlarged) as JPEG proxies are, and encoded
// as a JPEG.
#include <cstdint>
#include <string>

namespace rt {

// Whether the bytes begin as a TIFF does (either byte order).
bool IsTIFF(const std::string& fBytes);
// Empty when the bytes are no striped TIFF of unsigned chunky 8- or 16-bit gray, RGB or CMYK
// samples that libtiff reads.
std::string FitTIFFBytes(const std::string& fTIFF, int32_t fMaxSide);

}  // namespace rt
