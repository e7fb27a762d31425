#include "graphics/TiffFit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/JpegFit.h"

#include <tiffio.h>

namespace rt {
namespace {

// The bytes as libtiff's file: read and seek only.
struct MemoryFile {
  const std::string& mBytes;
  uint64_t mAt;
};

tmsize_t ReadBytes(thandle_t fFile, void* fTo, tmsize_t fCount) {
  MemoryFile& file = *static_cast<MemoryFile*>(fFile);
  uint64_t left = file.mAt < file.mBytes.size() ? file.mBytes.size() - file.mAt : 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(std::max<tmsize_t>(fCount, 0))));
  if (n) memcpy(fTo, file.mBytes.data() + file.mAt, n);
  file.mAt += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekBytes(thandle_t fFile, toff_t fOffset, int fFrom) {
  MemoryFile& file = *static_cast<MemoryFile*>(fFile);
  uint64_t base = fFrom == SEEK_CUR ? file.mAt : fFrom == SEEK_END ? file.mBytes.size() : 0;
  file.mAt = base + fOffset;
  return file.mAt;
}
int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t fFile) { return static_cast<MemoryFile*>(fFile)->mBytes.size(); }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}
// Messages are not shown; a failure is seen in what the call answers.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The most libtiff may allocate at once.
const tmsize_t kMaxAllocation = static_cast<tmsize_t>(64) << 20;

class TiffFitter {
public:
  ~TiffFitter() {
    if (mTif) TIFFClose(mTif);
  }

  std::string Fit(const std::string& fTIFF, int32_t fMaxSide) {
    MemoryFile file{fTIFF, 0};
    if (fMaxSide <= 0 || !Open(file)) return std::string();
    unsigned fitW = 0, fitH = 0;
    FitSize(mWidth, mHeight, fMaxSide, fitW, fitH);
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize64(mTif))), rows(static_cast<size_t>(fitW) * 3 * fitH);
    if (line.empty()) return std::string();
    // Each fitted row takes the source row at its place, as JPEG proxies do; the source is read
    // in order, as compressed strips must be.
    for (unsigned y = 0, target = 0; y < mHeight && target < fitH; ++y) {
      if (static_cast<uint64_t>(target) * mHeight / fitH != y) continue;
      if (TIFFReadScanline(mTif, line.data(), y, 0) < 0) return std::string();
      for (; target < fitH && static_cast<uint64_t>(target) * mHeight / fitH == y; ++target)
        for (unsigned x = 0; x < fitW; ++x)
          Pixel(line.data(), static_cast<size_t>(x) * mWidth / fitW, &rows[(static_cast<size_t>(target) * fitW + x) * 3]);
    }
    return EncodeRGBJPEG(rows, fitW, fitH);
  }

private:
  bool Open(MemoryFile& fFile) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    mTif = TIFFClientOpenExt("proxy", "rm", &fFile, ReadBytes, WriteNothing, SeekBytes, CloseNothing, SizeOf, MapNothing,
                             UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (!mTif || TIFFIsTiled(mTif)) return false;
    uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetField(mTif, TIFFTAG_IMAGEWIDTH, &mWidth);
    TIFFGetField(mTif, TIFFTAG_IMAGELENGTH, &mHeight);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLESPERPIXEL, &mSamples);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_BITSPERSAMPLE, &mBits);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(mTif, TIFFTAG_PHOTOMETRIC, &mPhotometric)) mPhotometric = PHOTOMETRIC_MINISBLACK;
    return mWidth > 0 && mHeight > 0 && planar == PLANARCONFIG_CONTIG && format == SAMPLEFORMAT_UINT &&
           (mBits == 8 || mBits == 16) && mSamples >= ColourSamples() && mSamples <= 8;
  }

  uint16_t ColourSamples() const {
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE: case PHOTOMETRIC_MINISBLACK: return 1;
      case PHOTOMETRIC_RGB: return 3;
      case PHOTOMETRIC_SEPARATED: return 4;
      default: return 99;  // not read here
    }
  }

  // Sample fI of a row as 8 bits (libtiff has put 16-bit samples in the machine's order).
  uint8_t Sample(const uint8_t* fRow, size_t fI) const {
    return mBits == 16 ? static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(fRow)[fI] >> 8) : fRow[fI];
  }

  void Pixel(const uint8_t* fRow, size_t fColumn, uint8_t* fRgb) const {
    const size_t s = fColumn * mSamples;
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE: fRgb[0] = fRgb[1] = fRgb[2] = static_cast<uint8_t>(255 - Sample(fRow, s)); break;
      case PHOTOMETRIC_MINISBLACK: fRgb[0] = fRgb[1] = fRgb[2] = Sample(fRow, s); break;
      case PHOTOMETRIC_RGB:
        for (int k = 0; k < 3; ++k) fRgb[k] = Sample(fRow, s + k);
        break;
      default: {
        const uint8_t ink[4] = {Sample(fRow, s), Sample(fRow, s + 1), Sample(fRow, s + 2), Sample(fRow, s + 3)};
        InkToRGB(ink, false, fRgb);
      }
    }
  }

  TIFF* mTif = nullptr;
  uint32_t mWidth = 0, mHeight = 0;
  uint16_t mSamples = 1, mBits = 1, mPhotometric = PHOTOMETRIC_MINISBLACK;
};

}  // namespace

bool IsTIFF(const std::string& fBytes) {
  return fBytes.size() >= 4 && (fBytes.compare(0, 4, "II*\0", 4) == 0 || fBytes.compare(0, 4, "MM\0*", 4) == 0);
}

std::string FitTIFFBytes(const std::string& fTIFF, int32_t fMaxSide) { return TiffFitter().Fit(fTIFF, fMaxSide); }

}  // namespace rt
