#pragma once
// Picture work of the image module: information from the file headers, scaled previews
// written as BMP version 3, and a centred blend written as JPEG. JPEG pixels are decoded by
// libjpeg-turbo (at a reduced scale for previews), PNG by libpng, TIFF by libtiff, BMP and GIF
// by the module, other formats by the Windows Imaging Component. Everything here takes Windows wide paths; the engine turns its narrow argument
// texts into them.
#include "UPictureInfo.h"

#include <string>

// 0, -43 when the file cannot be opened, -39 for a damaged header, 29003 when it is no
// picture this module understands.
[[nodiscard]] ZFKErr ReadPictureInfo(const std::wstring& fPath, SPictureInfo& fInfo);

// Decodes the first frame, scales it to fit inside fMaxSide x fMaxSide keeping its aspect ratio
// (fMaxSide <= 0: original size) and writes a 24-bit BMP version 3 to fTarget. 29001 for a
// picture larger than kMaxDecodePixels, 29003 for one without a preview.
[[nodiscard]] ZFKErr WritePreviewBmp(const std::wstring& fSource, int32 fMaxSide, const std::wstring& fTarget);

// Blends fOverlay over the centre of fBase at the opacity fPercent (0-100) and writes the result
// to fTarget as a JPEG. fTarget may name the same file as fBase.
[[nodiscard]] ZFKErr BlendToJpeg(const std::wstring& fBase, const std::wstring& fOverlay, int32 fPercent,
                   const std::wstring& fTarget);
