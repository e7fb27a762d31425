#include "graphics/PngFit.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "PictureBounds.h"
#include "graphics/JpegFit.h"

namespace rt {
namespace {

// The most the rows an interlaced picture's proxy takes may hold (each is whole until the last pass).
constexpr uint64_t kMaxKeptRows = (uint64_t)64 << 20;
// The most libpng may allocate for one chunk.
constexpr png_alloc_size_t kMaxChunk = 8u << 20;

void Fail(png_structp fPng, png_const_charp) { png_longjmp(fPng, 1); }
void Quiet(png_structp, png_const_charp) {}

// Chunks not needed for the pixels, handled as unknown and so dropped unread.
const png_byte kPassedOver[] = "zTXt\0iTXt\0tEXt\0iCCP\0eXIf\0sPLT";

class PngFitter {
public:
  ~PngFitter() {
    if (mPng) png_destroy_read_struct(&mPng, mInfo ? &mInfo : nullptr, nullptr);
    if (mFile) fclose(mFile);
  }

  std::string Fit(const std::wstring& fPath, int32_t fMaxSide) {
    if (fMaxSide <= 0 || !Create(fPath)) return std::string();
    if (setjmp(png_jmpbuf(mPng))) return std::string();
    return Start() && Read(fMaxSide) ? EncodeRGBJPEG(mRows, mFitW, mFitH) : std::string();
  }

  bool FirstRow(const std::wstring& fPath) {
    if (!Create(fPath)) return false;
    if (setjmp(png_jmpbuf(mPng))) return false;
    if (!Start()) return false;
    png_read_row(mPng, mLine.data(), nullptr);
    return true;
  }

private:
  bool Create(const std::wstring& fPath) {
    mFile = _wfopen(fPath.c_str(), L"rb");
    mPng = mFile ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet) : nullptr;
    mInfo = mPng ? png_create_info_struct(mPng) : nullptr;
    return mInfo != nullptr;
  }

  // Reads the header within the bounds and sets every kind to come as 8-bit RGB rows (the proxy
  // keeps no transparency); false for a picture beyond the bounds. The caller's setjmp catches
  // libpng's errors.
  bool Start() {
    png_init_io(mPng, mFile);
    png_set_user_limits(mPng, static_cast<png_uint_32>(kMaxDecodeWidth), 0x7FFFFFFF);
    png_set_chunk_malloc_max(mPng, kMaxChunk);
    png_set_keep_unknown_chunks(mPng, PNG_HANDLE_CHUNK_NEVER, kPassedOver, 6);
    // Checksums, the chunks' and zlib's of the data, are not checked, as the image module reads it.
    png_set_crc_action(mPng, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(mPng, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(mPng, mInfo);
    mW = png_get_image_width(mPng, mInfo), mH = png_get_image_height(mPng, mInfo);
    if (!mW || !mH || static_cast<uint64_t>(mW) * mH > kMaxDecodePixels) return false;
    png_set_expand(mPng);
    png_set_strip_16(mPng);
    png_set_strip_alpha(mPng);
    png_set_gray_to_rgb(mPng);
    mPasses = png_set_interlace_handling(mPng);
    png_read_update_info(mPng, mInfo);
    mLine.resize(static_cast<size_t>(mW) * 3);
    return true;
  }

  // After Start; the caller's setjmp catches libpng's errors.
  bool Read(int32_t fMaxSide) {
    FitSize(mW, mH, fMaxSide, mFitW, mFitH);
    const size_t rowBytes = mLine.size();
    if (mPasses > 1 && static_cast<uint64_t>(rowBytes) * mFitH > kMaxKeptRows) return false;
    mKept.resize(mPasses > 1 ? rowBytes * mFitH : 0);
    mRows.resize(static_cast<size_t>(mFitW) * 3 * mFitH);
    for (int pass = 0; pass < mPasses; ++pass)
      // Every pass reads all its rows but the last, which stops after the last row taken.
      for (uint32_t y = 0, target = 0; y < mH && (pass < mPasses - 1 || target < mFitH); ++y) {
        const bool taken = static_cast<uint64_t>(target) * mH / mFitH == y;
        png_bytep row = mPasses > 1 && taken ? &mKept[rowBytes * target] : mLine.data();
        png_read_row(mPng, row, nullptr);
        for (; target < mFitH && static_cast<uint64_t>(target) * mH / mFitH == y; ++target)
          if (pass == mPasses - 1) Sample(row, mW, target);
      }
    return true;
  }

  void Sample(const uint8_t* fRow, uint32_t fW, unsigned fTarget) {
    for (unsigned x = 0; x < mFitW; ++x) {
      const uint8_t* from = &fRow[static_cast<size_t>(x) * fW / mFitW * 3];
      uint8_t* to = &mRows[(static_cast<size_t>(fTarget) * mFitW + x) * 3];
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }

  FILE* mFile = nullptr;
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
  uint32_t mW = 0, mH = 0;
  int mPasses = 1;
  unsigned mFitW = 0, mFitH = 0;
  std::vector<uint8_t> mLine, mKept, mRows;
};

}  // namespace

std::string FitPNGFile(const std::wstring& fPath, int32_t fMaxSide) { return PngFitter().Fit(fPath, fMaxSide); }

bool PNGFirstRowDecodes(const std::wstring& fPath) { return PngFitter().FirstRow(fPath); }

}  // namespace rt
