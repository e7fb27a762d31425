#include "UPngRows.h"

#include "UFileBytes.h"
#include "UPictureInfo.h"
#include "URowsAhead.h"
#include "UZFKObject.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace {

// A larger file buffer than the C library's: libpng asks for each chunk in small reads.
const size_t kFileBuffer = 256 * 1024;

// libpng reports fatal errors by jumping back to the operation that called into it; warnings
// (an ancillary chunk's checksum, say) are not shown.
void JumpOnError(png_structp fPng, png_const_charp) { png_longjmp(fPng, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

class CPngRows : public CPixelRows, private CRowsAhead::CReader {
public:
  ~CPngRows() override {
    if (mPng) png_destroy_read_struct(&mPng, mInfo ? &mInfo : nullptr, nullptr);
    if (mFile) fclose(mFile);
  }

  ZFKErr Open(const std::wstring& fPath) {
    mFile = _wfopen(FileApiPath(fPath).c_str(), L"rb");
    if (!mFile) return errFileNotFound;
    setvbuf(mFile, nullptr, _IOFBF, kFileBuffer);
    mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (!mPng || !(mInfo = png_create_info_struct(mPng))) return errNewFailed;
    if (setjmp(png_jmpbuf(mPng))) return errFailed;
    png_init_io(mPng, mFile);
    // A checksum that does not match does not stop the picture, not even the header's: its data
    // is used as it is, as the header parser reads it.
    png_set_crc_action(mPng, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Nor is zlib's checksum of the data computed: the inflate is the bound of a plain PNG's
    // time, and the checksum a tenth of it.
    png_set_option(mPng, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // The module's own bounds, not libpng's default of a million pixels a side: the header
    // parser promises a preview by them.
    png_set_user_limits(mPng, (png_uint_32)kMaxDecodeWidth, PNG_UINT_31_MAX);
    png_read_info(mPng, mInfo);
    mW = png_get_image_width(mPng, mInfo);
    mH = png_get_image_height(mPng, mInfo);
    if ((uint64)mW * mH > kMaxDecodePixels || mW > kMaxDecodeWidth) return errFailed;
    mInterlaced = png_get_interlace_type(mPng, mInfo) != PNG_INTERLACE_NONE;
    // 8-bit RGB, the most common kind, is made BGRA as it goes into the sink, off the decoder
    // thread. Every other kind to 8-bit BGRA by libpng: palettes, low depths and transparent
    // colours expanded, gray made RGB, an opaque alpha added where there is none.
    mPixelBytes = png_get_color_type(mPng, mInfo) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(mPng, mInfo) == 8 &&
                          !png_get_valid(mPng, mInfo, PNG_INFO_tRNS)
                      ? 3
                      : 4;
    if (mPixelBytes == 4) {
      png_set_expand(mPng);
      png_set_scale_16(mPng);
      png_set_gray_to_rgb(mPng);
      png_set_bgr(mPng);
      png_set_filler(mPng, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(mPng, mInfo);
    return png_get_rowbytes(mPng, mInfo) == (size_t)mW * mPixelBytes ? 0 : errFailed;
  }

  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }

  // Rows in order; an interlaced picture pass by pass, each pass's rows holding every n-th
  // pixel (libpng is not asked to gather the passes, which would need the whole picture). Data
  // that ends early or is damaged ends the picture there, as a cut file does, once a row is in.
  // A plain picture of many rows is decoded on a thread of its own, a chunk ahead of the sink.
  ZFKErr SendTo(CRowSink& fSink) override {
    const size_t rowBytes = (size_t)mW * mPixelBytes;
    const uint32 chunkRows = (uint32)std::clamp<size_t>(CRowsAhead::kMinChunkBytes / ((size_t)mW * 4), 1, mH);
    mRow.resize((size_t)mW * 4);
    if (!mInterlaced && mH > chunkRows) {
      CRowsAhead ahead(*this, 1, chunkRows, mH, rowBytes);
      if (ahead.Start()) {
        const uint8* rows = nullptr;
        uint32 y = 0, count = 0;
        while (ahead.Next(rows, y, count))
          for (uint32 r = 0; r < count; ++r) fSink.Put(y + r, 0, 1, mW, Bgra(rows + r * rowBytes, mW));
        return y ? 0 : errFailed;
      }
    }
    mDecoded.resize(rowBytes);
    volatile bool anyRow = false;
    if (setjmp(png_jmpbuf(mPng))) return anyRow ? 0 : errFailed;
    const int passes = mInterlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const uint32 rows = mInterlaced ? PNG_PASS_ROWS(mH, pass) : mH;
      const uint32 cols = mInterlaced ? PNG_PASS_COLS(mW, pass) : mW;
      if (rows == 0 || cols == 0) continue;  // libpng skips empty passes
      const uint32 x0 = mInterlaced ? PNG_PASS_START_COL(pass) : 0, step = mInterlaced ? PNG_PASS_COL_OFFSET(pass) : 1;
      for (uint32 r = 0; r < rows; ++r) {
        png_read_row(mPng, mDecoded.data(), nullptr);
        fSink.Put(mInterlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r, x0, step, cols, Bgra(mDecoded.data(), cols));
        anyRow = true;
      }
    }
    return 0;
  }

private:
  // Rows in order on the one decoder thread, which is the only one to call libpng meanwhile; its
  // errors jump back here.
  uint32 Read(uint32, uint32, uint32 fN, uint8* fTo) override {
    volatile uint32 r = 0;
    if (setjmp(png_jmpbuf(mPng))) return r;
    for (uint32 i = 0; i < fN; r = ++i) png_read_row(mPng, fTo + (size_t)i * mW * mPixelBytes, nullptr);
    return r;
  }

  // fN decoded pixels as BGRA: as they are, or made so from RGB in mRow.
  const uint8* Bgra(const uint8* fDecoded, uint32 fN) {
    if (mPixelBytes == 4) return fDecoded;
    RgbToBgra(fDecoded, 3, fN, mRow.data());
    return mRow.data();
  }

  FILE* mFile = nullptr;
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
  uint32 mW = 0, mH = 0;
  bool mInterlaced = false;
  uint32 mPixelBytes = 4;
  std::vector<uint8> mDecoded, mRow;  // a row as libpng gives it and as BGRA
};

}  // namespace

std::unique_ptr<CPixelRows> OpenPngRows(const std::wstring& fPath, ZFKErr& fErr) {
  std::unique_ptr<CPngRows> rows(new CPngRows());
  fErr = rows->Open(fPath);
  if (fErr) rows.reset();
  return rows;
}
