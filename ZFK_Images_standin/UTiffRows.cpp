#include "UTiffRows.h"

#include "UFileBytes.h"
#include "UPictureInfo.h"
#include "URowsAhead.h"
#include "UZFKObject.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

// The framework names its own integer types as libtiff's old ones: TiffOpen.h includes libtiff
// without them.
#include "TiffOpen.h"

namespace {

// The largest strip decoded whole.
const uint64 kMaxWholeStrip = (uint64)16 << 20;

// Opens fPath for reading with libtiff's allocations bounded and its messages quiet.
TIFF* OpenTiff(const std::wstring& fPath) { return OpenBoundedTiff(FileApiPath(fPath)); }

// The chunks CRowsAhead decodes ahead: whole strips of fStripRows rows (fStripRows 0: rows of a
// strip too large to decode whole, read row by row up to the first that fails), one or several a
// chunk. Whole strips given a second handle on the file (fTwin, owned) are decoded on two
// threads, as one decoder is slower than the rest of the work.
class CTiffChunks : public CRowsAhead::CReader {
public:
  CTiffChunks(TIFF* fTif, TIFF* fTwin, uint32 fStripRows, size_t fRowBytes)
      : mHandles{fTif, fTwin}, mStripRows(fStripRows), mRowBytes(fRowBytes) {}
  ~CTiffChunks() override {
    if (mHandles[1]) TIFFClose(mHandles[1]);
  }
  uint32 Decoders() const { return mHandles[1] && mStripRows ? 2 : 1; }

  // All or none of each whole strip: the rows of those before the first that fails.
  uint32 Read(uint32 fDecoder, uint32 fY, uint32 fN, uint8* fTo) override {
    TIFF* tif = mHandles[fDecoder];
    uint32 r = 0;
    if (mStripRows)
      for (uint32 n; r < fN; r += n) {
        n = std::min(mStripRows, fN - r);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, fY + r, 0), fTo + r * mRowBytes, (tmsize_t)(n * mRowBytes)) < 0) break;
      }
    else
      while (r < fN && TIFFReadScanline(tif, fTo + r * mRowBytes, fY + r, 0) >= 0) ++r;
    return r;
  }

private:
  TIFF* const mHandles[2];
  const uint32 mStripRows;
  const size_t mRowBytes;
};

class CTiffRows : public CPixelRows {
public:
  ~CTiffRows() override {
    if (mTif) TIFFClose(mTif);
  }

  ZFKErr Open(const std::wstring& fPath) {
    mPath = fPath;
    mTif = OpenTiff(fPath);
    if (!mTif) return GetFileAttributesW(FileApiPath(fPath).c_str()) == INVALID_FILE_ATTRIBUTES ? errFileNotFound
                                                                                                 : errFailed;
    uint16 planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT, extraCount = 0;
    uint16* extra = nullptr;
    TIFFGetField(mTif, TIFFTAG_IMAGEWIDTH, &mW);
    TIFFGetField(mTif, TIFFTAG_IMAGELENGTH, &mH);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLESPERPIXEL, &mSamples);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_BITSPERSAMPLE, &mBits);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(mTif, TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(mTif, TIFFTAG_PHOTOMETRIC, &mPhotometric)) mPhotometric = PHOTOMETRIC_MINISBLACK;
    if (TIFFGetField(mTif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0) mAlpha = extra[0];
    if (mW == 0 || mH == 0 || (uint64)mW * mH > kMaxDecodePixels || planar != PLANARCONFIG_CONTIG ||
        format != SAMPLEFORMAT_UINT || (mBits != 1 && mBits != 4 && mBits != 8 && mBits != 16) ||
        mSamples < ColourSamples() || mSamples > 8)
      return errFailed;
    if (mPhotometric == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(mTif, TIFFTAG_COLORMAP, &mMap[0], &mMap[1], &mMap[2]))
      return errFailed;
    mRow.resize((size_t)mW * 4);
    return 0;
  }

  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }

  ZFKErr SendTo(CRowSink& fSink) override {
    return TIFFIsTiled(mTif) ? SendTiles(fSink) : SendStrips(fSink);
  }

private:
  uint16 ColourSamples() const {
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE: case PHOTOMETRIC_MINISBLACK: case PHOTOMETRIC_PALETTE: return 1;
      case PHOTOMETRIC_RGB: return 3;
      case PHOTOMETRIC_SEPARATED: return 4;
      default: return 99;  // not decoded here
    }
  }

  // Strips of up to kMaxWholeStrip are decoded whole (libdeflate inflates only whole strips,
  // and a call a strip costs less than one a row), as many a chunk as make about
  // CRowsAhead::kMinChunkBytes (the strips most writers make are a few kilobytes); larger ones row
  // by row, in chunks of about that size. A picture of at least one such chunk is decoded ahead on
  // threads of its own (whole strips of a picture of more than one chunk on two, each with its own
  // handle on the file); both roads read through CTiffChunks. The rest of a picture from a strip
  // that fails whole is read row by row.
  ZFKErr SendStrips(CRowSink& fSink) {
    uint32 rowsPerStrip = 0;
    TIFFGetFieldDefaulted(mTif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::min(rowsPerStrip, mH);
    const uint64 rowBytes = TIFFScanlineSize64(mTif), stripBytes = rowBytes * rowsPerStrip;
    if (rowBytes == 0) return errFailed;
    const bool whole = stripBytes > 0 && stripBytes <= kMaxWholeStrip;
    const uint64 chunkBytes = CRowsAhead::kMinChunkBytes;
    const uint32 chunkRows =
        whole ? (uint32)std::min<uint64>((chunkBytes + stripBytes - 1) / stripBytes * rowsPerStrip, mH)
              : (uint32)std::clamp<uint64>(chunkBytes / rowBytes, 1, mH);
    const bool decodeAhead = !whole || rowBytes * mH >= chunkBytes;
    CTiffChunks chunks(mTif, decodeAhead && whole && mH > chunkRows ? OpenTiff(mPath) : nullptr, whole ? rowsPerStrip : 0,
                       (size_t)rowBytes);
    if (decodeAhead) {
      CRowsAhead ahead(chunks, chunks.Decoders(), chunkRows, mH, (size_t)rowBytes);
      if (ahead.Start()) {
        const uint8* rows = nullptr;
        uint32 y = 0, count = 0;
        while (ahead.Next(rows, y, count)) SendRows(fSink, rows, y, count, rowBytes);
        if (y >= mH) return 0;
        return whole ? SendScanlinesAfresh(fSink, y) : y ? 0 : errFailed;  // a cut file ends there
      }
    }
    if (!whole) return SendScanlines(fSink, 0);
    std::vector<uint8> strip((size_t)stripBytes);
    for (uint32 y = 0; y < mH; y += rowsPerStrip) {
      const uint32 rows = std::min(rowsPerStrip, mH - y);
      if (chunks.Read(0, y, rows, strip.data()) < rows) return SendScanlinesAfresh(fSink, y);
      SendRows(fSink, strip.data(), y, rows, rowBytes);
    }
    return 0;
  }

  void SendRows(CRowSink& fSink, const uint8* fRows, uint32 fY, uint32 fCount, uint64 fRowBytes) {
    for (uint32 r = 0; r < fCount; ++r) {
      Convert(fRows + r * fRowBytes, mW);
      fSink.Put(fY + r, 0, 1, mW, mRow.data());
    }
  }

  // The rest of a picture from a strip that failed whole, on a handle of its own: libtiff does
  // not start a strip again on the handle it failed on, and which decoder's handle met it is a
  // race, so the same file gave a preview or none from run to run.
  ZFKErr SendScanlinesAfresh(CRowSink& fSink, uint32 fFrom) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> fresh(OpenTiff(mPath), TIFFClose);
    if (!fresh) return errFailed;
    return SendScanlines(fSink, fFrom, fresh.get());
  }

  ZFKErr SendScanlines(CRowSink& fSink, uint32 fFrom, TIFF* fTif = nullptr) {
    TIFF* const tif = fTif ? fTif : mTif;
    std::vector<uint8> samples((size_t)TIFFScanlineSize64(tif));
    for (uint32 y = fFrom; y < mH; ++y) {
      if (TIFFReadScanline(tif, samples.data(), y, 0) < 0) return y ? 0 : errFailed;  // a cut file ends there
      Convert(samples.data(), mW);
      fSink.Put(y, 0, 1, mW, mRow.data());
    }
    return 0;
  }

  ZFKErr SendTiles(CRowSink& fSink) {
    uint32 tw = 0, th = 0;
    TIFFGetField(mTif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(mTif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t size = TIFFTileSize(mTif), rowBytes = TIFFTileRowSize(mTif);
    if (!TiffTileFits(tw, th, mW, mH, mSamples, mBits) || size <= 0 || size > kMaxTiffAllocation) return errFailed;
    std::vector<uint8> tile((size_t)size);
    for (uint32 y = 0; y < mH; y += th)
      for (uint32 x = 0; x < mW; x += tw) {
        // A tile that cannot be read is left out, as the rest of a cut strip is.
        if (TIFFReadEncodedTile(mTif, TIFFComputeTile(mTif, x, y, 0, 0), tile.data(), size) < 0) continue;
        const uint32 cols = std::min(tw, mW - x);
        for (uint32 r = 0; r < th && y + r < mH; ++r) {
          Convert(tile.data() + (size_t)r * rowBytes, cols);
          fSink.Put(y + r, x, 1, cols, mRow.data());
        }
      }
    return 0;
  }

  // The first fCount samples of a row as 8 bits each (libtiff has put 16-bit samples in the
  // machine's order); 8-bit rows are used as they are.
  const uint8* Samples8(const uint8* fRow, size_t fCount) {
    if (mBits == 8) return fRow;
    mSamples8.resize(fCount);
    uint8* d = mSamples8.data();
    switch (mBits) {
      case 16: {
        const uint16* r = reinterpret_cast<const uint16*>(fRow);
        for (size_t i = 0; i < fCount; ++i) d[i] = (uint8)(r[i] >> 8);
        break;
      }
      case 4:
        for (size_t i = 0; i < fCount; ++i) d[i] = (uint8)((fRow[i / 2] >> (i & 1 ? 0 : 4) & 15) * 17);
        break;
      default:
        for (size_t i = 0; i < fCount; ++i) d[i] = fRow[i / 8] >> (7 - i % 8) & 1 ? 255 : 0;
    }
    return d;
  }
  uint32 Index(const uint8* fRow, size_t fI) const {
    return mBits == 8 ? fRow[fI] : mBits == 4 ? fRow[fI / 2] >> (fI & 1 ? 0 : 4) & 15 : fRow[fI / 8] >> (7 - fI % 8) & 1;
  }

  // fN pixels of samples into mRow as opaque BGRA, one loop a colour kind, then the alpha where
  // there is one.
  void Convert(const uint8* fRow, uint32 fN) {
    const uint16 colour = ColourSamples(), n = mSamples;
    const bool alpha = n > colour && (mAlpha == EXTRASAMPLE_ASSOCALPHA || mAlpha == EXTRASAMPLE_UNASSALPHA);
    const uint8* samples = Samples8(fRow, (size_t)fN * n);
    const uint8* s = samples;
    uint8* d = mRow.data();
    switch (mPhotometric) {
      case PHOTOMETRIC_MINISWHITE:
        for (uint32 x = 0; x < fN; ++x, s += n, d += 4) {
          d[0] = d[1] = d[2] = (uint8)(255 - s[0]);
          d[3] = 255;
        }
        break;
      case PHOTOMETRIC_MINISBLACK:
        for (uint32 x = 0; x < fN; ++x, s += n, d += 4) {
          d[0] = d[1] = d[2] = s[0];
          d[3] = 255;
        }
        break;
      case PHOTOMETRIC_PALETTE:
        for (uint32 x = 0; x < fN; ++x, d += 4) {
          const uint32 i = Index(fRow, x);
          for (int k = 0; k < 3; ++k) d[2 - k] = i < (1u << mBits) ? (uint8)(mMap[k][i] >> 8) : 0;
          d[3] = 255;
        }
        break;
      case PHOTOMETRIC_RGB:
        RgbToBgra(s, n, fN, d);
        break;
      default:
        for (uint32 x = 0; x < fN; ++x, s += n, d += 4) CmykToBgra(s, false, d);
    }
    if (alpha) SetAlpha(samples + colour, fN);
  }

  // The alpha of each pixel, every mSamples-th sample from fAlpha.
  // Associated alpha is already multiplied in: taken out, as the preview lays it over white.
  void SetAlpha(const uint8* fAlpha, uint32 fN) {
    uint8* d = mRow.data();
    for (uint32 x = 0; x < fN; ++x, d += 4) {
      const uint32 a = fAlpha[(size_t)x * mSamples];
      if (mAlpha == EXTRASAMPLE_ASSOCALPHA && a > 0 && a < 255)
        for (int k = 0; k < 3; ++k) d[k] = (uint8)std::min<uint32>(255, d[k] * 255 / a);
      d[3] = (uint8)a;
    }
  }

  std::wstring mPath;
  TIFF* mTif = nullptr;
  uint32 mW = 0, mH = 0;
  uint16 mSamples = 1, mBits = 1, mPhotometric = 0, mAlpha = EXTRASAMPLE_UNSPECIFIED;
  uint16* mMap[3] = {};
  std::vector<uint8> mRow, mSamples8;
};

}  // namespace

std::unique_ptr<CPixelRows> OpenTiffRows(const std::wstring& fPath, ZFKErr& fErr) {
  std::unique_ptr<CTiffRows> rows(new CTiffRows());
  fErr = rows->Open(fPath);
  if (fErr) rows.reset();
  return rows;
}
