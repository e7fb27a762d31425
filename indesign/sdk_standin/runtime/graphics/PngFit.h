#pragma once
// PNG proxies through libpng, read row by row from the file and fitted by nearest neighbour
// into a square of the given side (never enlarged), as JPEG proxies are, then encoded as a JPEG.
// Within the picture bounds: at most kMaxDecodePixels, rows of at most kMaxDecodeWidth, text and
// profile chunks passed over unread (a few bytes of them may inflate to gigabytes), and rows read
// only up to the last one the proxy takes (interlaced pictures: every pass, keeping the rows it takes).
#include <cstdint>
#include <string>

namespace rt {

// Empty when the file is no PNG that libpng reads within the bounds.
std::string FitPNGFile(const std::wstring& fPath, int32_t fMaxSide);
// Whether the picture's first row decodes within the bounds: a PNG cut or damaged before it is
// not recognised (so a relink passes it over for another candidate), as when WIC read it whole.
bool PNGFirstRowDecodes(const std::wstring& fPath);

}  // namespace rt
