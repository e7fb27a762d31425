#pragma once
// What the image module knows of one picture file, and the codes it answers them with.
#include "UZFKTypes.h"

// Colour-model codes and format codes as the host and the tool read them.
enum {
  kPicModelRGB = 1, kPicModelCMYK = 2, kPicModelGray = 3, kPicModelOther = 4
};
enum {
  kPicFmtDIB = 1, kPicFmtEPS = 2, kPicFmtGIF = 3, kPicFmtJPG = 4, kPicFmtPCX = 5,
  kPicFmtPDF = 6, kPicFmtPNG = 7, kPicFmtSC = 8, kPicFmtPSD = 9, kPicFmtTIFF = 10,
  kPicFmtOther = 11
};

// Pictures that state no resolution count as this many dots per inch.
const double kDefaultDpi = 72.0;
// Resolutions under this are not taken as stated.
const double kMinStatedDpi = 10.0;

// The bounds the module decodes within (kMaxDecodePixels, kMaxDecodeWidth, kMaxWholePixels, the
// JPEG memory and coefficients, TIFF tiles), shared with the stand-in program's proxies.
#include "PictureBounds.h"

// The most pixels a preview, or a picture blended whole, may have: a preview is built in memory
// (32 bytes of sums a pixel), so this bounds what it takes whatever the source; 2048 x 2048.
const uint64 kMaxPreviewPixels = (uint64)1 << 22;

struct SPictureInfo {
  int32 width = 0;         // pixels (points for vector formats)
  int32 height = 0;
  double dpiX = 0;         // 0 for vector formats
  double dpiY = 0;
  int32 colourModel = kPicModelOther;
  int32 format = kPicFmtOther;
  bool hasPreview = false; // whether the pixels can be decoded here
  double widthMM = 0;      // physical size, for every format
  double heightMM = 0;
};

// Sets the resolution (kDefaultDpi where none is stated) and the physical size from it.
void SetRasterResolution(SPictureInfo& fInfo, double fDpiX, double fDpiY);
