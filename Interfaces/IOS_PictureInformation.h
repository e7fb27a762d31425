#pragma once
// The tree of IOS_LayoutHelpers::GetPictureInformation, as the tool asks and a host answers it:
// the request is the node tree's sub-array kPicInfoRequest, the host adds the answer as the
// sub-array kPicInfoAnswer of the same tree. Every side (the tool, the plug-in's adapter, the test
// host) reads and writes the tree through these names only.
#include "UZFKTypes.h"

// Sub-arrays at the top of the tree.
enum : int32 {
  kPicInfoRequest = 10,
  kPicInfoAnswer = 20
};

// Items of both sub-arrays. In the request each of 100 to 104 and 200 is an int32, 1 when that
// piece is wanted; the answer holds the piece itself under the same id.
//
// The request's 101 and 102 are crossed: a request item 101 asks for the format (answered under
// 102), a request item 102 for the colour model (answered under 101). The tool always asks for
// both with one switch, so it never sees the difference; a host must keep it.
enum : int32 {
  kPicInfoDPI = 100,        // answer: int32 resolution
  kPicInfoModel = 101,      // answer: int32 colour-model code (1 RGB, 2 CMYK, 3 Gray, 4 Other)
  kPicInfoFormat = 102,     // answer: int32 format code (1 DIB ... 10 TIFF, 11 Other)
  kPicInfoFirstDim = 103,   // answer: wide text in millimetres, decimal comma allowed, " mm" optional
  kPicInfoSecondDim = 104,  // answer: wide text, as 103
  kPicInfoPreview = 200,    // answer: the preview's bytes (byte block)
  kPicInfoFile = 201,       // request only: the wide path of a file to answer for
  kPicInfoPreviewKind = 201,  // answer only: the preview's data kind for picture conversion (int32)
  kPicInfoFrame = 202       // request only: the int32 UID of a frame to answer for
};

// What a request item names in the answer (the crossing of 101 and 102 above).
constexpr int32 PicInfoAnswerOf(int32 fRequestKey) {
  return fRequestKey == kPicInfoModel ? kPicInfoFormat : fRequestKey == kPicInfoFormat ? kPicInfoModel : fRequestKey;
}

// Kinds of IOS_PictureBox::GetPictureInfo, the one number a frame answers of its picture. Sizes
// are in pixels; format and colour model use the codes of the answer above.
enum : int32 {
  kBoxInfoDPI = 1,
  kBoxInfoFormat = 2,
  kBoxInfoModel = 3,
  kBoxInfoHeight = 4,
  kBoxInfoWidth = 5
};
