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

// The most pixels the module decodes: larger pictures (or headers that claim them) get their
// information but no preview, so a forged header can never make it allocate gigabytes.
const uint64 kMaxDecodePixels = (uint64)1 << 28;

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
  // Sample layout where decoding depends on it (TIFF): bits per sample and their byte order.
  int32 bitsPerSample = 8;
  bool bigEndianSamples = false;
};

// Sets the resolution (kDefaultDpi where none is stated) and the physical size from it.
void SetRasterResolution(SPictureInfo& info, double dpiX, double dpiY);
