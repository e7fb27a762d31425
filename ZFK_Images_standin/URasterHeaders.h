#pragma once
// Information of the raster formats from their headers alone, without decoding a pixel:
// size, colour model, resolution (JFIF, EXIF or the resolution resource for JPEG), and
// whether this module can decode the picture (hasPreview). Each answers 0, kErrUnknownHeader
// when the bytes are not of its format, or -39 when they are but the header is damaged.
#include "UByteSource.h"
#include "UPictureInfo.h"

const ZFKErr kErrUnknownHeader = 1;

[[nodiscard]] ZFKErr ParseJpegHeader(const CByteSource& fSrc, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParsePngHeader(const CByteSource& fSrc, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParseGifHeader(const CByteSource& fSrc, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParseBmpHeader(const CByteSource& fSrc, SPictureInfo& fInfo);
[[nodiscard]] ZFKErr ParseTiffHeader(const CByteSource& fSrc, SPictureInfo& fInfo);

// The resolution of the resolution resource (id 0x03ED) in a run of image
// resources ("8BIM" blocks); false when there is none.
bool ResolutionOfImageResources(const std::string& fResources, double& fDpiX, double& fDpiY);
