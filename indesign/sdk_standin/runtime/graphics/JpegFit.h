#pragma once
// JPEG pictures and proxies through libjpeg-turbo, from files or bytes in memory, held to the
// picture bounds (PictureBounds/JpegBounds.h). JPEG in, JPEG out: the picture decoded a row at a
// time at the smallest of its scaled sizes (1/8 to 1/1) that still covers the wanted one, fitted
// by nearest neighbour into a square of the given side (never enlarged) and encoded again. The
// proxies of JPEG files and the previews of proxies come this way, without a COM factory and a
// full decode per call; proxies are drawn from their whole pixels decoded here too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Empty when the bytes (the file) are no JPEG that libjpeg decodes within the bounds.
std::string FitJPEGBytes(const std::string& fJPEG, int32_t fMaxSide);
std::string FitJPEGFile(const std::wstring& fPath, int32_t fMaxSide);
// 8-bit RGB rows, top row first, as a JPEG; empty when the rows do not make the size.
std::string EncodeRGBJPEG(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight);
// The size of a picture fitted into a square of fMaxSide pixels: never enlarged, at least 1.
void FitSize(unsigned fWidth, unsigned fHeight, int32_t fMaxSide, unsigned& fFitWidth, unsigned& fFitHeight);
// CMYK ink to RGB by the simple complement; fInverted: stored as 255 - ink (JPEGs with the APP14 colour marker).
void InkToRGB(const uint8_t* fCmyk, bool fInverted, uint8_t* fRgb);
// The whole picture as 32-bit BGRA rows, top row first; false when it does not decode or has
// more than kMaxWholePixels.
bool DecodeJPEGBytes(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA);
// What a JPEG file's header says; false when it has none libjpeg reads.
struct JPEGHeader {
  int32_t mWidth, mHeight;
  int mComponents;  // 1 gray, 3 colour, 4 CMYK
  double mDpi;  // JFIF's with a unit, else EXIF's; 0 when the file states none (or under 10)
};
bool ReadJPEGHeader(const std::wstring& fPath, JPEGHeader& fHeader);
// Whether the bytes begin as a JPEG does (the start-of-image marker).
bool IsJPEG(const std::string& fBytes);

}  // namespace rt
