#pragma once
// PNG rows through libpng, decoded one row at a time straight into the sink, so a
// 100-megapixel picture never needs its whole pixels in memory (the system decoder decodes
// the whole picture first); a plain picture of more than 1 MB of rows a chunk of about 1 MB
// ahead of the sink on a thread of its own, two chunks in memory; interlaced pictures pass by pass, each pass's pixels put where
// they lie. Every colour type and depth; 16-bit samples are scaled to 8 bits, palettes and
// transparent colours become BGRA (by libpng; 8-bit RGB by the module, off the decoder thread).
#include "UPixelRows.h"

#include <memory>
#include <string>

// Null with fErr set when the file cannot be opened (-43) or decoded (29003).
std::unique_ptr<CPixelRows> OpenPngRows(const std::wstring& fPath, ZFKErr& fErr);
