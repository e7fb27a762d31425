#pragma once
// The image engine (factory type 32), made by the image module, a plug-in module: pixel work
// for picture information, previews and overlays. It belongs to the image module: Release does
// nothing and the object lives as long as the module.
// Argument vectors are arrays of C strings closed by a null pointer whose first entry is
// empty; files are named by a format prefix and a path ("jpg:", "bmp:" for input, "bmp3:" for
// the preview bitmap), or by a plain path. Results are 16-bit codes, 0 for success.
#include "IUNI_Object.h"
#include "UZFKTypes.h"

class IUNI_Images : public IUNI_Object {
public:
  // {"", "-resize", "<N>", source, "bmp3:" target}: the source scaled to fit inside N x N
  // pixels, written to target as a BMP version 3.
  virtual int16 Convert(const char* const* fArgs) = 0;
  // Reads the information of a picture file (system code page path) for GetInfoText.
  virtual int16 ReadInfo(const char* fPath) = 0;
  // The information of the last picture read (kept by the engine), or null when there is none.
  virtual const char* GetInfoText(int32 fWhich) = 0;
  // {"", overlay, "-gravity", "center", "-blend", "<percent>", "jpg:"|"bmp:" base, "jpg:" target}:
  // the overlay blended over the centre of the base, written to target as a JPEG.
  virtual int16 Composite(const char* const* fArgs) = 0;

protected:
  ~IUNI_Images() = default;
};

// Items of the information text (the XML form of an item tree).
enum {
  kImgInfoWidth = 101,        // int32, pixels (points for EPS and PDF)
  kImgInfoHeight = 102,       // int32
  kImgInfoResolution = 103,   // text, dots per inch ("0" for EPS and PDF)
  kImgInfoColourModel = 104,  // int32: 1 RGB, 2 CMYK, 3 Gray, 4 Other
  kImgInfoFormat = 105,       // int32: 1 DIB, 2 EPS, 3 GIF, 4 JPG, 5 PCX, 6 PDF, 7 PNG, 8 SC, 9 PSD, 10 TIFF, 11 Other
  kImgInfoWidthMM = 106,      // text, millimetres with two decimals
  kImgInfoHeightMM = 107,     // text
  kImgInfoHasPreview = 108    // int32: 1 when Convert can make a preview of it
};
