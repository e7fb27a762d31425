#pragma once
// BMP rows read by the module itself, row by row in the order the file keeps them, so a picture
// of any pixel count needs a row: 1, 4, 8, 16, 24 and 32 bits a pixel, palettes, bit fields of
// any masks (an alpha mask in the later headers), and run-length data of 4 and 8 bits (pixels
// the data skips stay transparent).
#include "UPixelRows.h"

#include <memory>
#include <string>

// Null with fErr set when the file cannot be opened (-43) or is not such a BMP (29003).
std::unique_ptr<CPixelRows> OpenBmpRows(const std::wstring& fPath, ZFKErr& fErr);
