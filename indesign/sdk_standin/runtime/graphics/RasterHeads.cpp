#include "graphics/RasterHeads.h"

#include <climits>
#include <cstring>

#include "PictureBounds.h"
#include "graphics/PictureCodecs.h"

namespace rt {
namespace {

uint32_t LittleEndian(const std::string& fB, size_t fAt, int fN) {
  uint32_t v = 0;
  for (int i = fN - 1; i >= 0; --i) v = v << 8 | (fAt + i < fB.size() ? static_cast<uint8_t>(fB[fAt + i]) : 0);
  return v;
}

double DpiOfPerMetre(uint32_t fPerMetre) { return fPerMetre ? fPerMetre * 0.0254 : 72; }

bool WholeFits(uint64_t fW, uint64_t fH) { return fW > 0 && fH > 0 && fW <= kMaxDecodeWidth && fW * fH <= kMaxWholePixels; }

// The file read through one window of its bytes, so that a walk over many small blocks costs a
// read per window.
class Window {
public:
  Window(const ReadBytesAt& fRead, uint64_t fSize) : mRead(fRead), mSize(fSize) {}
  // The byte at fAt, or -1 past the end or on a read error.
  int At(uint64_t fAt) {
    if (fAt >= mSize) return -1;
    if (fAt < mStart || fAt >= mStart + mBytes.size()) {
      mStart = fAt;
      mBytes = mRead(fAt, kWindow);
      if (mBytes.empty()) return -1;
    }
    return static_cast<uint8_t>(mBytes[fAt - mStart]);
  }

private:
  static constexpr uint32_t kWindow = 64 * 1024;
  const ReadBytesAt& mRead;
  const uint64_t mSize;
  uint64_t mStart = 0;
  std::string mBytes;
};

// After its screen and colour table: the first frame, past the extensions before it; the offset
// of its descriptor, or 0 when the file holds none.
uint64_t FirstFrame(Window& fFile, uint64_t fAt) {
  for (;;) {
    const int block = fFile.At(fAt);
    if (block == 0x2C) return fAt;
    if (block != 0x21 || fFile.At(fAt + 1) < 0) return 0;
    fAt += 2;
    for (int n; (n = fFile.At(fAt)) > 0;) fAt += 1 + n;
    if (fFile.At(fAt) < 0) return 0;
    ++fAt;
  }
}

RasterHead Gif(const ReadBytesAt& fRead, uint64_t fSize, const std::string& fH) {
  RasterHead head;
  head.mKnown = true;
  const uint32_t w = LittleEndian(fH, 6, 2), h = LittleEndian(fH, 8, 2), flags = LittleEndian(fH, 10, 1);
  head.mData = {hostimageclass::kGIF, static_cast<int32_t>(w), static_cast<int32_t>(h), 72, kColourRGB};
  const bool screenTable = flags & 0x80;
  Window file(fRead, fSize);
  const uint64_t frame = FirstFrame(file, 13 + (screenTable ? 3u << ((flags & 7) + 1) : 0));
  if (!frame) return head;
  const std::string d = fRead(frame, 10);
  const bool frameTable = LittleEndian(d, 9, 1) & 0x80;
  head.mWicSafe = d.size() == 10 && (screenTable || frameTable) && WholeFits(w, h) &&
                  WholeFits(LittleEndian(d, 5, 2), LittleEndian(d, 7, 2));
  return head;
}

// BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS: not the embedded JPEG or PNG.
bool PlainBmp(uint32_t fBits, uint32_t fCompression) {
  return (fBits == 1 || fBits == 4 || fBits == 8 || fBits == 16 || fBits == 24 || fBits == 32) && fCompression <= 3;
}

RasterHead Bmp(const std::string& fH) {
  RasterHead head;
  head.mKnown = true;
  const uint32_t info = LittleEndian(fH, 14, 4);
  const bool core = info == 12;
  const int64_t w = core ? LittleEndian(fH, 18, 2) : static_cast<int32_t>(LittleEndian(fH, 18, 4));
  const int64_t h = core ? LittleEndian(fH, 20, 2) : static_cast<int32_t>(LittleEndian(fH, 22, 4));
  const uint32_t bits = LittleEndian(fH, core ? 24 : 28, 2), compression = core ? 0 : LittleEndian(fH, 30, 4);
  // A negative height is a picture kept top row first.
  const uint64_t rows = h == INT32_MIN ? 0 : static_cast<uint64_t>(h < 0 ? -h : h);
  const double dpi = core ? 72 : DpiOfPerMetre(LittleEndian(fH, 38, 4));
  head.mData = {hostimageclass::kDIB, static_cast<int32_t>(w > 0 ? w : 0), static_cast<int32_t>(rows), dpi, kColourRGB};
  head.mWicSafe = (core || info >= 40) && w > 0 && WholeFits(static_cast<uint64_t>(w), rows) && PlainBmp(bits, compression);
  return head;
}

// The chunks walked before a PNG is taken as recognised: the resolution is in one of them.
constexpr uint32_t kMaxPngChunks = 1u << 20;

RasterHead Png(const ReadBytesAt& fRead, uint64_t fSize, const std::string& fH) {
  RasterHead head;
  head.mKnown = true;
  head.mData.mClass = hostimageclass::kPNG;
  if (fH.size() < 29 || fH.compare(12, 4, "IHDR") != 0) return head;
  const uint32_t w = BigEndian(reinterpret_cast<const uint8_t*>(fH.data()) + 16, 4);
  const uint32_t h = BigEndian(reinterpret_cast<const uint8_t*>(fH.data()) + 20, 4);
  const uint8_t colourType = static_cast<uint8_t>(fH[25]);
  if (!w || !h || w > INT32_MAX || h > INT32_MAX) return head;
  double dpi = 72;
  uint64_t at = 8;
  for (uint32_t n = 0; n < kMaxPngChunks && at + 8 <= fSize; ++n) {
    const std::string chunk = fRead(at, 21);
    if (chunk.size() < 8 || chunk.compare(4, 4, "IDAT") == 0) break;
    const uint32_t length = BigEndian(reinterpret_cast<const uint8_t*>(chunk.data()), 4);
    if (chunk.compare(4, 4, "pHYs") == 0 && chunk.size() >= 17 && chunk[16] == 1)
      dpi = DpiOfPerMetre(BigEndian(reinterpret_cast<const uint8_t*>(chunk.data()) + 8, 4));
    at += 12 + static_cast<uint64_t>(length);
  }
  head.mData = {hostimageclass::kPNG, static_cast<int32_t>(w), static_cast<int32_t>(h), dpi,
                colourType == 0 || colourType == 4 ? kColourGray : kColourRGB};
  return head;
}

}  // namespace

RasterHead ReadRasterHead(const ReadBytesAt& fRead, uint64_t fFileSize) {
  const std::string h = fRead(0, 54);
  if (h.size() >= 13 && (h.compare(0, 6, "GIF87a") == 0 || h.compare(0, 6, "GIF89a") == 0)) return Gif(fRead, fFileSize, h);
  if (h.size() >= 26 && h.compare(0, 2, "BM") == 0) return Bmp(h);
  if (h.size() >= 8 && h.compare(0, 8, "\x89PNG\r\n\x1A\n", 8) == 0) return Png(fRead, fFileSize, h);
  return RasterHead();
}

}  // namespace rt
