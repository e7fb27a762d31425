#include "graphics/JpegFit.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace rt {
namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back into
// the call that ran the library. The state lives in members, so it is intact after the jump.
struct JumpingError {
  jpeg_error_mgr mMgr;
  jmp_buf mJump;
};
void Jump(j_common_ptr fInfo) { longjmp(reinterpret_cast<JumpingError*>(fInfo->err)->mJump, 1); }
void Quiet(j_common_ptr, int) {}

// The largest reduction 1/8, 1/4, 1/2 whose size still covers the wanted one.
unsigned Denominator(unsigned fW, unsigned fH, unsigned fWantW, unsigned fWantH) {
  for (unsigned d : {8u, 4u, 2u})
    if ((fW + d - 1) / d >= fWantW && (fH + d - 1) / d >= fWantH) return d;
  return 1;
}

class Fitter {
public:
  Fitter() {
    mDecoder.err = jpeg_std_error(&mError.mMgr);
    mEncoder.err = jpeg_std_error(&mError.mMgr);
    mError.mMgr.error_exit = Jump;
    mError.mMgr.emit_message = Quiet;
  }
  ~Fitter() {
    if (mDecoding) jpeg_destroy_decompress(&mDecoder);
    if (mEncoding) jpeg_destroy_compress(&mEncoder);
    if (mOut) free(mOut);
  }
  Fitter(const Fitter&) = delete;
  Fitter& operator=(const Fitter&) = delete;

  std::string FromBytes(const std::string& fJPEG, int32_t fMaxSide) {
    if (fJPEG.empty()) return std::string();
    if (setjmp(mError.mJump)) return std::string();
    MemorySource(fJPEG);
    return Fit(fMaxSide);
  }

  std::string FromRGB(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
    if (!fWidth || !fHeight || fRGB.size() != static_cast<size_t>(fWidth) * 3 * fHeight) return std::string();
    if (setjmp(mError.mJump)) return std::string();
    return Encode(fRGB, fWidth, fHeight);
  }

  bool Header(const std::string& fJPEG, JPEGHeader& fHeader) {
    if (fJPEG.empty()) return false;
    if (setjmp(mError.mJump)) return false;
    MemorySource(fJPEG);
    jpeg_read_header(&mDecoder, TRUE);
    // Dots per inch or per centimetre; a density of no unit (the aspect ratio only) is none.
    double density = mDecoder.X_density;
    double dpi = mDecoder.density_unit == 1 ? density : mDecoder.density_unit == 2 ? density * 2.54 : 0;
    fHeader = {static_cast<int32_t>(mDecoder.image_width), static_cast<int32_t>(mDecoder.image_height),
               mDecoder.num_components, dpi};
    return fHeader.mWidth > 0 && fHeader.mHeight > 0;
  }

  bool Whole(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA) {
    if (fJPEG.empty()) return false;
    if (setjmp(mError.mJump)) return false;
    MemorySource(fJPEG);
    if (!Start(0)) return false;
    Decode();
    const size_t pixels = static_cast<size_t>(mDecoder.output_width) * mDecoder.output_height;
    std::string bgra(pixels * 4, '\xFF');
    uint8_t rgb[3];
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* from = &mDecoded[i * mDecoder.output_components];
      if (mDecoder.output_components == 4) InkToRGB(from, mInverted, rgb);
      else std::copy(from, from + 3, rgb);
      for (int k = 0; k < 3; ++k) bgra[i * 4 + k] = static_cast<char>(rgb[2 - k]);
    }
    fWidth = static_cast<int32_t>(mDecoder.output_width);
    fHeight = static_cast<int32_t>(mDecoder.output_height);
    fBGRA.swap(bgra);
    return true;
  }

private:
  void MemorySource(const std::string& fJPEG) {
    jpeg_create_decompress(&mDecoder);
    mDecoding = true;
    jpeg_mem_src(&mDecoder, reinterpret_cast<const unsigned char*>(fJPEG.data()), static_cast<unsigned long>(fJPEG.size()));
  }

  // Reads the header and starts the decoder at the reduction that covers a fit into a square
  // of fMaxSide (0: the whole size); false for a picture of no pixels.
  bool Start(int32_t fMaxSide) {
    jpeg_read_header(&mDecoder, TRUE);
    unsigned w = mDecoder.image_width, h = mDecoder.image_height;
    if (!w || !h || fMaxSide < 0) return false;
    mWidth = w, mHeight = h;
    if (fMaxSide) FitSize(w, h, fMaxSide, mWidth, mHeight);
    mDecoder.scale_num = 1;
    mDecoder.scale_denom = Denominator(w, h, mWidth, mHeight);
    bool cmyk = mDecoder.num_components == 4;
    // Marked CMYK stores 255 - ink; YCCK comes back as such CMYK too.
    mInverted = cmyk && mDecoder.saw_Adobe_marker;
    mDecoder.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&mDecoder);
    return true;
  }

  // After the source is set; the caller's setjmp catches the library's errors.
  std::string Fit(int32_t fMaxSide) {
    if (fMaxSide <= 0 || !Start(fMaxSide)) return std::string();
    Decode();
    Sample();
    return Encode(mRows, mWidth, mHeight);
  }

  void Decode() {
    const size_t stride = static_cast<size_t>(mDecoder.output_width) * mDecoder.output_components;
    mDecoded.resize(stride * mDecoder.output_height);
    while (mDecoder.output_scanline < mDecoder.output_height) {
      JSAMPROW row = &mDecoded[stride * mDecoder.output_scanline];
      jpeg_read_scanlines(&mDecoder, &row, 1);
    }
  }

  // Nearest neighbour into 8-bit RGB rows of the fitted size.
  void Sample() {
    const unsigned sw = mDecoder.output_width, sh = mDecoder.output_height, n = mDecoder.output_components;
    mRows.resize(static_cast<size_t>(mWidth) * 3 * mHeight);
    for (unsigned y = 0; y < mHeight; ++y)
      for (unsigned x = 0; x < mWidth; ++x) {
        const uint8_t* from = &mDecoded[(static_cast<size_t>(y * sh / mHeight) * sw + x * sw / mWidth) * n];
        uint8_t* to = &mRows[(static_cast<size_t>(y) * mWidth + x) * 3];
        if (n == 4) InkToRGB(from, mInverted, to);
        else std::copy(from, from + 3, to);
      }
  }

  // The caller's setjmp catches the library's errors.
  std::string Encode(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
    jpeg_create_compress(&mEncoder);
    mEncoding = true;
    jpeg_mem_dest(&mEncoder, &mOut, &mOutSize);
    mEncoder.image_width = fWidth;
    mEncoder.image_height = fHeight;
    mEncoder.input_components = 3;
    mEncoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&mEncoder);
    jpeg_start_compress(&mEncoder, TRUE);
    while (mEncoder.next_scanline < fHeight) {
      JSAMPROW row = const_cast<JSAMPROW>(&fRGB[static_cast<size_t>(mEncoder.next_scanline) * fWidth * 3]);
      jpeg_write_scanlines(&mEncoder, &row, 1);
    }
    jpeg_finish_compress(&mEncoder);
    return std::string(reinterpret_cast<const char*>(mOut), mOutSize);
  }

  jpeg_decompress_struct mDecoder = {};
  jpeg_compress_struct mEncoder = {};
  JumpingError mError = {};
  bool mDecoding = false, mEncoding = false, mInverted = false;
  unsigned char* mOut = nullptr;
  unsigned long mOutSize = 0;
  unsigned mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mDecoded, mRows;
};

}  // namespace

std::string FitJPEGBytes(const std::string& fJPEG, int32_t fMaxSide) { return Fitter().FromBytes(fJPEG, fMaxSide); }

std::string EncodeRGBJPEG(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
  return Fitter().FromRGB(fRGB, fWidth, fHeight);
}

void FitSize(unsigned fWidth, unsigned fHeight, int32_t fMaxSide, unsigned& fFitWidth, unsigned& fFitHeight) {
  double scale = std::min(1.0, static_cast<double>(fMaxSide) / std::max(fWidth, fHeight));
  fFitWidth = std::max(1u, static_cast<unsigned>(fWidth * scale + 0.5));
  fFitHeight = std::max(1u, static_cast<unsigned>(fHeight * scale + 0.5));
}

void InkToRGB(const uint8_t* fCmyk, bool fInverted, uint8_t* fRgb) {
  unsigned c = fCmyk[0], m = fCmyk[1], y = fCmyk[2], k = fCmyk[3];
  if (!fInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  fRgb[0] = static_cast<uint8_t>(c * k / 255);
  fRgb[1] = static_cast<uint8_t>(m * k / 255);
  fRgb[2] = static_cast<uint8_t>(y * k / 255);
}

bool ReadJPEGHeader(const std::string& fJPEG, JPEGHeader& fHeader) { return Fitter().Header(fJPEG, fHeader); }

bool DecodeJPEGBytes(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA) {
  return Fitter().Whole(fJPEG, fWidth, fHeight, fBGRA);
}

bool IsJPEG(const std::string& fBytes) {
  return fBytes.size() >= 3 && fBytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

}  // namespace rt
