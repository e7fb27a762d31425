#pragma once
// What file headers state, for every format the module knows: the raster formats (see
// URasterHeaders.h) and the formats it cannot decode, answered from their headers alone: PSD
// (pixel size, colour mode, resolution), EPS (bounding box), PDF (size of the first page).
// Information never needs a decoded pixel.
#include "UByteSource.h"
#include "UPictureInfo.h"
#include "URasterHeaders.h"

#include <string>

// 0 with fInfo filled, -43 when the file cannot be opened, -39 when the header is of a known
// format but damaged, kErrUnknownHeader for a format this module does not know. A picture of
// more than kMaxDecodePixels pixels has no preview.
[[nodiscard]] ZFKErr ReadHeaderInfo(const std::wstring& fPath, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParseHeaderInfo(const CByteSource& fSrc, SPictureInfo& fInfo);

// The document parsers on bytes already read (the start of the file; for PDF as much as was
// read). 0, or -39 when the header is damaged.
[[nodiscard]] ZFKErr ParsePsdHeader(const std::string& fBytes, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParseEpsHeader(const std::string& fBytes, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParsePdfHeader(const std::string& fBytes, SPictureInfo& fInfo);
