#include "graphics/TiffFit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "PictureBounds.h"
#include "TiffOpen.h"
#include "graphics/JpegFit.h"

namespace rt {
namespace {

class TiffFitter {
public:
  ~TiffFitter() {
    if (mTif) TIFFClose(mTif);
  }

  std::string Fit(const std::wstring& fPath, int32_t fMaxSide) {
    if (fMaxSide <= 0 || !Open(fPath) || TIFFIsTiled(mTif) || !Readable()) return std::string();
    unsigned fitW = 0, fitH = 0;
    FitSize(mWidth, mHeight, fMaxSide, fitW, fitH);
    // Rows a cut or damaged strip does not give stay gray, as libjpeg leaves those of a cut JPEG.
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize64(mTif))), rows(static_cast<size_t>(fitW) * 3 * fitH, 128);
    if (line.empty()) return std::string();
    // Each fitted row takes the source row at its place, as JPEG proxies do; the source is read
    // in order, as compressed strips must be. A picture whose first row fails has no proxy.
    for (unsigned y = 0, target = 0; y < mHeight && target < fitH; ++y) {
      if (static_cast<uint64_t>(target) * mHeight / fitH != y) continue;
      if (TIFFReadScanline(mTif, line.data(), y, 0) < 0) {
        if (target == 0) return std::string();
        break;
      }
      for (; target < fitH && static_cast<uint64_t>(target) * mHeight / fitH == y; ++target)
        for (unsigned x = 0; x < fitW; ++x)
          Pixel(line.data(), static_cast<size_t>(x) * mWidth / fitW, &rows[(static_cast<size_t>(target) * fitW + x) * 3]);
    }
    return EncodeRGBJPEG(rows, fitW, fitH);
  }

  RasterHead Head(const std::wstring& fPath) {
    RasterHead head;
    head.mKnown = true;
    head.mData.mClass = hostimageclass::kTIFF;
    if (!Open(fPath)) return head;
    float resolution = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(mTif, TIFFTAG_XRESOLUTION, &resolution);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double dpi = unit == RESUNIT_CENTIMETER ? resolution * 2.54 : resolution;
    head.mData = {hostimageclass::kTIFF, static_cast<int32_t>(std::min<uint32_t>(mWidth, INT32_MAX)),
                  static_cast<int32_t>(std::min<uint32_t>(mHeight, INT32_MAX)), dpi > 0 ? dpi : 72, Colour()};
    head.mWicSafe = WicSafe();
    return head;
  }

private:
  bool Open(const std::wstring& fPath) {
    mTif = OpenBoundedTiff(fPath);
    if (!mTif) return false;
    TIFFGetField(mTif, TIFFTAG_IMAGEWIDTH, &mWidth);
    TIFFGetField(mTif, TIFFTAG_IMAGELENGTH, &mHeight);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLESPERPIXEL, &mSamples);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_BITSPERSAMPLE, &mBits);
    if (!TIFFGetField(mTif, TIFFTAG_PHOTOMETRIC, &mPhotometric)) mPhotometric = PHOTOMETRIC_MINISBLACK;
    return mWidth > 0 && mHeight > 0;
  }

  // Wine's decoder keeps one strip or tile whole at a time, converted: each holds at most 64 MB
  // (a tile as TiffTileFits takes it), and the picture stays within the decode bounds.
  bool WicSafe() const {
    if (mWidth > kMaxDecodeWidth || static_cast<uint64_t>(mWidth) * mHeight > kMaxDecodePixels) return false;
    uint32_t tileW = 0, tileH = 0, rowsPerStrip = 0;
    if (TIFFIsTiled(mTif)) {
      TIFFGetField(mTif, TIFFTAG_TILEWIDTH, &tileW);
      TIFFGetField(mTif, TIFFTAG_TILELENGTH, &tileH);
      return TiffTileFits(tileW, tileH, mWidth, mHeight, mSamples, mBits);
    }
    TIFFGetFieldDefaulted(mTif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    return TiffTileFits(mWidth, std::min(rowsPerStrip, mHeight), mWidth, mHeight, mSamples, mBits);
  }

  int32_t Colour() const {
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE: case PHOTOMETRIC_MINISBLACK: return kColourGray;
      case PHOTOMETRIC_RGB: case PHOTOMETRIC_PALETTE: case PHOTOMETRIC_YCBCR: return kColourRGB;
      case PHOTOMETRIC_SEPARATED: return kColourCMYK;
      default: return kColourOther;
    }
  }

  // Striped chunky 1-, 4-, 8- or 16-bit gray, RGB or CMYK within the picture bounds.
  bool Readable() const {
    uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(mTif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLEFORMAT, &format);
    return mWidth <= kMaxDecodeWidth && static_cast<uint64_t>(mWidth) * mHeight <= kMaxDecodePixels &&
           planar == PLANARCONFIG_CONTIG && format == SAMPLEFORMAT_UINT &&
           (mBits == 1 || mBits == 4 || mBits == 8 || mBits == 16) &&
           mSamples >= ColourSamples() && mSamples <= 8;
  }

  uint16_t ColourSamples() const {
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE: case PHOTOMETRIC_MINISBLACK: return 1;
      case PHOTOMETRIC_RGB: return 3;
      case PHOTOMETRIC_SEPARATED: return 4;
      default: return 99;  // not read here
    }
  }

  // Sample fI of a row as 8 bits (libtiff has put 16-bit samples in the machine's order; samples
  // of fewer bits are packed, the first in the high bits).
  uint8_t Sample(const uint8_t* fRow, size_t fI) const {
    if (mBits == 16) return static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(fRow)[fI] >> 8);
    if (mBits == 8) return fRow[fI];
    const size_t bit = fI * mBits;
    const unsigned most = (1u << mBits) - 1;
    return static_cast<uint8_t>((fRow[bit / 8] >> (8 - mBits - bit % 8) & most) * 255 / most);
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

RasterHead ReadTIFFHead(const std::wstring& fPath) { return TiffFitter().Head(fPath); }

std::string FitTIFFFile(const std::wstring& fPath, int32_t fMaxSide) { return TiffFitter().Fit(fPath, fMaxSide); }

}  // namespace rt
