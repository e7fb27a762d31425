#pragma once
// JPEG rows through libjpeg-turbo, decoded at the smallest of its reduced scales (1/8 to 1)
// that still gives at least the wanted size, so a small preview of a large picture decodes a
// fraction of its pixels (and of a progressive picture's scans). Gray, RGB and CMYK (also
// inverted and YCCK) pictures.
#include "UPixelRows.h"

#include <memory>
#include <string>

// Rows of the picture scaled to no less than fMinWidth x fMinHeight (0: full size); null with
// fErr set when the file cannot be opened (-43) or decoded (29003).
std::unique_ptr<CPixelRows> OpenJpegRows(const std::wstring& fPath, uint32 fMinWidth, uint32 fMinHeight,
                                         ZFKErr& fErr);
