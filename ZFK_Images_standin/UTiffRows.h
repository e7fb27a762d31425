#pragma once
// TIFF rows through libtiff, strip by strip (strips over 16 MB row by row, in chunks of about
// 1 MB, decoded one ahead on a thread of their own, two in memory; whole strips of 1 MB or more
// ahead on two threads with a handle on the file each, three in memory) or tile by tile,
// straight into the sink, so a picture of any pixel count never needs more than three strips or
// a tile. For what the header parser gives a preview: unsigned chunky samples of
// 1, 4, 8 or 16 bits in gray, palette, RGB or CMYK, with an alpha channel where there is one;
// uncompressed, LZW, Deflate or PackBits.
#include "UPixelRows.h"

#include <memory>
#include <string>

// Null with fErr set when the file cannot be opened (-43) or decoded (29003).
std::unique_ptr<CPixelRows> OpenTiffRows(const std::wstring& fPath, ZFKErr& fErr);
