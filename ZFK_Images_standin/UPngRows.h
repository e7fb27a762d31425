#pragma once
// PNG rows through libpng, decoded one row at a time straight into the scaler, so a
// 100-megapixel picture never needs its whole pixels in memory (the system decoder decodes
// the whole picture first). Every colour type and depth; 16-bit samples are scaled to 8 bits,
// palettes and transparent colours become BGRA. Not for interlaced pictures, whose passes
// need the whole picture at once.
#include "UPixelRows.h"

#include <memory>
#include <string>

// Null with fErr set when the file cannot be opened (-43) or decoded (29003).
std::unique_ptr<CPixelRows> OpenPngRows(const std::wstring& fPath, ZFKErr& fErr);
