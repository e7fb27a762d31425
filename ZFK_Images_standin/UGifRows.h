#pragma once
// GIF rows decoded by the module itself: the first frame's LZW data read sub-block by sub-block
// and put row by row (interlaced frames in their four passes), placed where the frame lies on
// its screen, so neither the frame nor the screen is ever held whole. Pixels of the transparent
// index, and those the data does not reach, stay transparent.
#include "UPixelRows.h"

#include <memory>
#include <string>

// Null with fErr set when the file cannot be opened (-43) or holds no frame to decode (29003).
std::unique_ptr<CPixelRows> OpenGifRows(const std::wstring& fPath, ZFKErr& fErr);
