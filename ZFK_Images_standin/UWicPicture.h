#pragma once
// Picture work of the image module on the Windows Imaging Component: information, scaled
// previews written as BMP version 3, and a centred blend written as JPEG. Everything here
// takes Windows wide paths; the engine turns its narrow argument texts into them.
#include "UZFKTypes.h"

#include <string>

// Colour-model codes and format codes as the host and the tool read them.
enum {
  kPicModelRGB = 1, kPicModelCMYK = 2, kPicModelGray = 3, kPicModelOther = 4
};
enum {
  kPicFmtDIB = 1, kPicFmtEPS = 2, kPicFmtGIF = 3, kPicFmtJPG = 4, kPicFmtPCX = 5,
  kPicFmtPDF = 6, kPicFmtPNG = 7, kPicFmtSC = 8, kPicFmtPSD = 9, kPicFmtTIFF = 10,
  kPicFmtOther = 11
};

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

// Reads the information of a picture file: WIC for the raster formats it decodes, the file
// header for PSD, EPS and PDF. 0, -43 when the file cannot be opened, 29003 when it is no
// picture this module understands.
ZFKErr WicReadPictureInfo(const std::wstring& path, SPictureInfo& info);

// Decodes the first frame, scales it to fit inside maxSide x maxSide keeping its aspect ratio
// (maxSide <= 0: original size) and writes a 24-bit BMP version 3 to target.
ZFKErr WicWritePreviewBmp(const std::wstring& source, int32 maxSide, const std::wstring& target);

// Blends overlay over the centre of base at the given opacity (0-100) and writes the result to
// target as a JPEG. target may name the same file as base.
ZFKErr WicBlendToJpeg(const std::wstring& base, const std::wstring& overlay, int32 percent,
                      const std::wstring& target);
