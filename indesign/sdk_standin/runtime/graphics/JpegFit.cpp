/*
 * Reads, shrinks and writes JPEGs with libjpeg, and reports the size and resolution a file states.
 * Each call from outside that needs the library builds a temporary Fitter, which sets a source,
 * starts the decoder and either samples rows to a fitted size and encodes them again, or decodes
 * the whole picture to BGRA. Library errors jump back to the setjmp in the Fitter's public method,
 * which then returns an empty or false result. What the library allocated is released by the
 * Fitter's destructor, whichever way the call ended.
 */
#include "graphics/JpegFit.h"

#include <algorithm>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "JpegBounds.h"
#include "PictureBounds.h"

namespace rt {
namespace {

// A JPEG states its resolution in its JFIF header with a unit, else in its EXIF block (the
// first directory's resolution tags); resolutions under this are not taken as stated.
constexpr double kMinStatedDpi = 10;

// Unit codes are numbered as in EXIF: 118 dots per centimetre gives 299.72 dots per inch.
double DpiOfUnit(double fValue, unsigned fUnit) {
  return fUnit == 2 ? fValue : fUnit == 3 ? fValue * 2.54 : 0;  // inch, centimetre; else an aspect ratio only
}

// The first directory's horizontal resolution of an EXIF block, in dots per inch; 0 for none.
double ExifDpi(const uint8_t* fB, size_t fN) {
  // Six bytes of signature and the eight-byte TIFF header are the least that can be read below.
  if (fN < 14 || memcmp(fB, "Exif\0\0", 6) != 0) return 0;
  const uint8_t* t = fB + 6;
  const size_t n = fN - 6;
  const bool big = t[0] == 'M';
  // Reads a number in the block's byte order, taking bytes past the end as 0. The bytes 01 2C give
  // 300 in big-endian order.
  auto get = [&](size_t fAt, int fBytes) -> uint32_t {
    uint32_t v = 0;
    for (int i = 0; i < fBytes; ++i) v |= static_cast<uint32_t>(fAt + i < n ? t[fAt + i] : 0) << 8 * (big ? fBytes - 1 - i : i);
    return v;
  };
  // Offsets in the block count from the TIFF header, which is why t starts after the signature.
  const uint32_t ifd = get(4, 4);
  if (ifd + 2 > n) return 0;
  double resolution = 0;
  unsigned unit = 2;  // inch, unless stated
  // Entries are 12 bytes each. The loop ends at the last entry lying wholly within the block, even
  // when the stated count is larger.
  for (uint32_t e = 0, count = get(ifd, 2); e < count && ifd + 2 + 12 * (e + 1) <= n; ++e) {
    const size_t at = ifd + 2 + 12 * e;
    const uint32_t tag = get(at, 2), type = get(at + 2, 2);
    // A short sits in the first two bytes of the value field in either byte order.
    if (tag == 296 && type == 3) unit = get(at + 8, 2);
    // A rational is too big for the value field, which holds the offset of its numerator and
    // denominator instead: 3000000 over 10000 gives 300. A zero denominator is passed over.
    if (tag == 282 && type == 5 && get(at + 8, 4) + 8 <= n && get(get(at + 8, 4) + 4, 4))
      resolution = static_cast<double>(get(get(at + 8, 4), 4)) / get(get(at + 8, 4) + 4, 4);
  }
  // The unit is applied only after the loop, because its tag sorts after the resolution's.
  return DpiOfUnit(resolution, unit);
}

double StatedDpi(const jpeg_decompress_struct& fInfo) {
  // libjpeg counts the units from 0 (none), EXIF from 1.
  const double jfif = DpiOfUnit(fInfo.X_density, fInfo.density_unit + 1u);
  // A JFIF density of 1 per inch is under the minimum, so the EXIF block is tried next.
  if (fInfo.saw_JFIF_marker && jfif >= kMinStatedDpi) return jfif;
  // The list holds only markers saved while the header was read, so jpeg_save_markers must have
  // been called first. APP1 also carries other data, for which ExifDpi gives 0.
  for (jpeg_saved_marker_ptr m = fInfo.marker_list; m; m = m->next) {
    const double exif = m->marker == JPEG_APP0 + 1 ? ExifDpi(m->data, m->data_length) : 0;
    if (exif >= kMinStatedDpi) return exif;
  }
  return 0;
}

// Serves one call and is then discarded. The buffers and library structs are members, not locals,
// because an error's longjmp does not run the destructors of the frames it leaves.
class Fitter {
public:
  Fitter() {
    UseJpegErrors(reinterpret_cast<j_common_ptr>(&mDecoder), mError);
    // Both structs share one error handler, so an encoding error lands in the same setjmp as a
    // decoding error. Creating a struct keeps its err pointer, so this can be set beforehand.
    mEncoder.err = mDecoder.err;
  }
  ~Fitter() {
    // The flags tell which structs were created. Destroying the decoder is also right with rows
    // still unread, where jpeg_finish_decompress would raise an error.
    if (mDecoding) jpeg_destroy_decompress(&mDecoder);
    if (mEncoding) jpeg_destroy_compress(&mEncoder);
    // The buffer was allocated by jpeg_mem_dest, which leaves freeing it to the caller.
    if (mOut) free(mOut);
    if (mFile) fclose(mFile);
  }
  Fitter(const Fitter&) = delete;
  Fitter& operator=(const Fitter&) = delete;

  std::string FromBytes(const std::string& fJPEG, int32_t fMaxSide) {
    if (fJPEG.empty()) return std::string();
    // Must stand in this method rather than a helper: longjmp needs the frame that called setjmp
    // to be still active.
    if (setjmp(mError.jump)) return std::string();
    MemorySource(fJPEG);
    return Fit(fMaxSide);
  }

  std::string FromFile(const std::wstring& fPath, int32_t fMaxSide) {
    if (!OpenFile(fPath)) return std::string();
    if (setjmp(mError.jump)) return std::string();
    FileSource();
    return Fit(fMaxSide);
  }

  std::string FromRGB(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
    // The exact size match keeps the row pointers in Encode inside the buffer.
    if (!fWidth || !fHeight || fRGB.size() != static_cast<size_t>(fWidth) * 3 * fHeight) return std::string();
    if (setjmp(mError.jump)) return std::string();
    return Encode(fRGB, fWidth, fHeight);
  }

  bool Header(const std::wstring& fPath, JPEGHeader& fHeader) {
    if (!OpenFile(fPath)) return false;
    if (setjmp(mError.jump)) return false;
    FileSource();
    // Must come before the header is read, or the library skips the EXIF block; 0xFFFF covers a
    // marker of the greatest length.
    jpeg_save_markers(&mDecoder, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&mDecoder, TRUE);
    fHeader = {static_cast<int32_t>(mDecoder.image_width), static_cast<int32_t>(mDecoder.image_height),
               mDecoder.num_components, StatedDpi(mDecoder)};
    return fHeader.mWidth > 0 && fHeader.mHeight > 0;
  }

  // The output arguments are written only on success.
  bool Whole(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA) {
    if (fJPEG.empty()) return false;
    if (setjmp(mError.jump)) return false;
    MemorySource(fJPEG);
    // The pixel limit is checked before Decode allocates its buffer, in 64 bits so that the
    // product does not wrap.
    if (!Start(0) || static_cast<uint64_t>(mDecoder.output_width) * mDecoder.output_height > kMaxWholePixels) return false;
    Decode();
    const size_t pixels = static_cast<size_t>(mDecoder.output_width) * mDecoder.output_height;
    // Filled with 0xFF so that alpha is already opaque; the loop writes only the other three
    // bytes.
    std::string bgra(pixels * 4, '\xFF');
    uint8_t rgb[3];
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* from = &mDecoded[i * mDecoder.output_components];
      if (mDecoder.output_components == 4) InkToRGB(from, mInverted, rgb);
      else std::copy(from, from + 3, rgb);
      // Reverses the order: RGB 10, 20, 30 is stored as 30, 20, 10, 255.
      for (int k = 0; k < 3; ++k) bgra[i * 4 + k] = static_cast<char>(rgb[2 - k]);
    }
    fWidth = static_cast<int32_t>(mDecoder.output_width);
    fHeight = static_cast<int32_t>(mDecoder.output_height);
    fBGRA.swap(bgra);
    return true;
  }

private:
  bool OpenFile(const std::wstring& fPath) {
    mFile = _wfopen(fPath.c_str(), L"rb");
    return mFile != nullptr;
  }

  // The decoder, held to the bounds for a file of fSize bytes.
  void CreateDecoder(uint64_t fSize) {
    // Creation clears the struct, so the bounds and the source can only be set after it.
    jpeg_create_decompress(&mDecoder);
    mDecoding = true;
    mSize = fSize;
    BoundJpegDecoder(mDecoder, mBudget, fSize);
  }

  void MemorySource(const std::string& fJPEG) {
    CreateDecoder(fJPEG.size());
    // The library reads the string in place, so it must outlive the decoding; it is the caller's
    // argument and does.
    jpeg_mem_src(&mDecoder, reinterpret_cast<const unsigned char*>(fJPEG.data()), static_cast<unsigned long>(fJPEG.size()));
  }

  void FileSource() {
    CreateDecoder(static_cast<uint64_t>(_filelengthi64(_fileno(mFile))));
    jpeg_stdio_src(&mDecoder, mFile);
  }

  // Reads the header and starts the decoder at the reduction that covers a fit into a square
  // of fMaxSide (0: the whole size); false for a picture of no pixels.
  bool Start(int32_t fMaxSide) {
    jpeg_read_header(&mDecoder, TRUE);
    unsigned w = mDecoder.image_width, h = mDecoder.image_height;
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // header.
    if (!JpegHeaderFits(mDecoder, mSize) || fMaxSide < 0) return false;
    mWidth = w, mHeight = h;
    if (fMaxSide) FitSize(w, h, fMaxSide, mWidth, mHeight);
    mDecoder.scale_num = 1;
    // The library shrinks while decoding, which saves work; SampleRows makes up the rest to the
    // exact size.
    mDecoder.scale_denom = fMaxSide ? JpegScaleDenominator(w, h, mWidth, mHeight) : 1;
    bool cmyk = mDecoder.num_components == 4;
    // Marked CMYK stores 255 - ink; YCCK comes back as such CMYK too.
    mInverted = cmyk && mDecoder.saw_Adobe_marker;
    // The library turns grey and YCbCr into RGB but not four-component pictures, which come out as
    // CMYK for InkToRGB. Output therefore has three or four components.
    mDecoder.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&mDecoder);
    return true;
  }

  // After the source is set; the caller's setjmp catches the library's errors.
  std::string Fit(int32_t fMaxSide) {
    // Zero is refused here because Start would take it as the whole size.
    if (fMaxSide <= 0 || !Start(fMaxSide)) return std::string();
    return SampleRows() ? Encode(mRows, mWidth, mHeight) : std::string();
  }

  void Decode() {
    const size_t stride = static_cast<size_t>(mDecoder.output_width) * mDecoder.output_components;
    mDecoded.resize(stride * mDecoder.output_height);
    while (mDecoder.output_scanline < mDecoder.output_height) {
      JSAMPROW row = &mDecoded[stride * mDecoder.output_scanline];
      jpeg_read_scanlines(&mDecoder, &row, 1);
    }
  }

  // Nearest neighbour into 8-bit RGB rows of the fitted size, the source decoded a row at a time
  // and none kept; rows past the last one taken are not decoded.
  bool SampleRows() {
    // One forward pass is enough because the source row for each target never decreases. With 10
    // source rows and 4 targets, rows 0, 2, 5 and 7 are taken, and rows 8 and 9 are never read.
    const unsigned sw = mDecoder.output_width, sh = mDecoder.output_height, n = mDecoder.output_components;
    mDecoded.resize(static_cast<size_t>(sw) * n);
    mRows.resize(static_cast<size_t>(mWidth) * 3 * mHeight);
    for (unsigned target = 0; target < mHeight;) {
      // Noted before the read, which advances the counter.
      const uint64_t y = mDecoder.output_scanline;
      JSAMPROW row = mDecoded.data();
      if (jpeg_read_scanlines(&mDecoder, &row, 1) != 1) return false;
      // One source row can serve several targets when the decoded picture has fewer rows than the
      // fitted one.
      for (; target < mHeight && static_cast<uint64_t>(target) * sh / mHeight == y; ++target)
        for (unsigned x = 0; x < mWidth; ++x) {
          // The division comes before the multiplication by n, so the index falls on a pixel's
          // first component: 8 columns into 3 take 0, 2 and 5.
          const uint8_t* from = &mDecoded[static_cast<size_t>(x) * sw / mWidth * n];
          uint8_t* to = &mRows[(static_cast<size_t>(target) * mWidth + x) * 3];
          if (n == 4) InkToRGB(from, mInverted, to);
          else std::copy(from, from + 3, to);
        }
    }
    return true;
  }

  // The caller's setjmp catches the library's errors.
  std::string Encode(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
    jpeg_create_compress(&mEncoder);
    mEncoding = true;
    // The library may replace the buffer as it grows; pointer and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&mEncoder, &mOut, &mOutSize);
    mEncoder.image_width = fWidth;
    mEncoder.image_height = fHeight;
    mEncoder.input_components = 3;
    mEncoder.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, which must be set first.
    jpeg_set_defaults(&mEncoder);
    jpeg_start_compress(&mEncoder, TRUE);
    while (mEncoder.next_scanline < fHeight) {
      JSAMPROW row = const_cast<JSAMPROW>(&fRGB[static_cast<size_t>(mEncoder.next_scanline) * fWidth * 3]);
      jpeg_write_scanlines(&mEncoder, &row, 1);
    }
    jpeg_finish_compress(&mEncoder);
    // Copied out, because the destructor frees the buffer.
    return std::string(reinterpret_cast<const char*>(mOut), mOutSize);
  }

  jpeg_decompress_struct mDecoder = {};
  jpeg_compress_struct mEncoder = {};
  SJpegError mError = {};
  SJpegScanBudget mBudget = {};
  FILE* mFile = nullptr;
  uint64_t mSize = 0;
  bool mDecoding = false, mEncoding = false, mInverted = false;
  unsigned char* mOut = nullptr;
  unsigned long mOutSize = 0;
  unsigned mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mDecoded, mRows;
};

}  // namespace

std::string FitJPEGBytes(const std::string& fJPEG, int32_t fMaxSide) { return Fitter().FromBytes(fJPEG, fMaxSide); }

std::string FitJPEGFile(const std::wstring& fPath, int32_t fMaxSide) { return Fitter().FromFile(fPath, fMaxSide); }

std::string EncodeRGBJPEG(const std::vector<uint8_t>& fRGB, unsigned fWidth, unsigned fHeight) {
  return Fitter().FromRGB(fRGB, fWidth, fHeight);
}

// Keeps the proportions and never enlarges: 4000 by 3000 into 1000 gives 1000 by 750. A very thin
// picture keeps at least one pixel: 5000 by 2 into 100 gives 100 by 1.
void FitSize(unsigned fWidth, unsigned fHeight, int32_t fMaxSide, unsigned& fFitWidth, unsigned& fFitHeight) {
  double scale = std::min(1.0, static_cast<double>(fMaxSide) / std::max(fWidth, fHeight));
  fFitWidth = std::max(1u, static_cast<unsigned>(fWidth * scale + 0.5));
  fFitHeight = std::max(1u, static_cast<unsigned>(fHeight * scale + 0.5));
}

// Works with 255 meaning no ink, so each colour is dimmed by the light black lets through: with no
// cyan and k at 128, red is 128.
void InkToRGB(const uint8_t* fCmyk, bool fInverted, uint8_t* fRgb) {
  unsigned c = fCmyk[0], m = fCmyk[1], y = fCmyk[2], k = fCmyk[3];
  if (!fInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  fRgb[0] = static_cast<uint8_t>(c * k / 255);
  fRgb[1] = static_cast<uint8_t>(m * k / 255);
  fRgb[2] = static_cast<uint8_t>(y * k / 255);
}

bool ReadJPEGHeader(const std::wstring& fPath, JPEGHeader& fHeader) { return Fitter().Header(fPath, fHeader); }

bool DecodeJPEGBytes(const std::string& fJPEG, int32_t& fWidth, int32_t& fHeight, std::string& fBGRA) {
  return Fitter().Whole(fJPEG, fWidth, fHeight, fBGRA);
}

// Tests only the start-of-image marker and the first byte of the next marker; the rest may still
// fail to decode.
bool IsJPEG(const std::string& fBytes) {
  return fBytes.size() >= 3 && fBytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

}  // namespace rt
