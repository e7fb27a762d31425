/*
 * Gathers facts about a picture, writes scaled BMP previews and blends two pictures into a JPEG,
 * with WIC decoding and encoding. The entry points at the end make a factory inside a COM scope
 * and take frame 0 of a file through OpenFrame. CBgraRows then delivers 32-bit BGRA, either in
 * bands to ScaleBgra, whose result goes through BmpV3Bytes to WriteAll, or whole through
 * DecodeBgra to the blend. COM objects sit in holders declared after the scope, so they are
 * released before COM is closed on the thread.
 */
#include "UWicPicture.h"

#include "UPictureHeaders.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const ZFKErr kErrNotFound = -43;
const ZFKErr kErrIO = -36;
const ZFKErr kErrFailed = 29003;
const ZFKErr kErrBadArg = 29007;
const ZFKErr kErrNoMemory = 29001;

// Owns one COM reference.
template <class T> class CCom {
public:
  CCom() = default;
  ~CCom() { if (mP) mP->Release(); }
  CCom(const CCom&) = delete;
  CCom& operator=(const CCom&) = delete;
  // Hands the raw slot to a call that fills it, so the holder must still be empty: a reference
  // already in it would be overwritten without a Release.
  T** operator&() { return &mP; }
  T* operator->() const { return mP; }
  T* Get() const { return mP; }
private:
  T* mP = nullptr;
};

// COM for the current thread during one operation; the host thread normally has it already.
class CComScope {
public:
  CComScope() : mHr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  // S_FALSE, meaning COM was already up on this thread, is a success too and has to be balanced.
  // RPC_E_CHANGED_MODE, from a thread in the other apartment model, is a failure that took no
  // reference, so nothing is undone for it.
  ~CComScope() { if (SUCCEEDED(mHr)) CoUninitialize(); }
private:
  HRESULT mHr;
};

bool MakeFactory(CCom<IWICImagingFactory>& f) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, (void**)&f));
}

// Leaves the decoder and its first frame in the caller's empty holders. A missing path gives -43,
// while a file that is there but that WIC cannot decode gives 29003.
ZFKErr OpenFrame(IWICImagingFactory* f, const std::wstring& path, CCom<IWICBitmapDecoder>& dec,
                 CCom<IWICBitmapFrameDecode>& frame) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return kErrNotFound;
  if (FAILED(f->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &dec)))
    return kErrFailed;
  if (FAILED(dec->GetFrame(0, &frame))) return kErrFailed;
  return 0;
}

int32 FormatOfContainer(const GUID& c) {
  if (c == GUID_ContainerFormatBmp) return kPicFmtDIB;
  if (c == GUID_ContainerFormatGif) return kPicFmtGIF;
  if (c == GUID_ContainerFormatJpeg) return kPicFmtJPG;
  if (c == GUID_ContainerFormatPng) return kPicFmtPNG;
  if (c == GUID_ContainerFormatTiff) return kPicFmtTIFF;
  return kPicFmtOther;
}

bool IsOneOf(const GUID& g, std::initializer_list<const GUID*> list) {
  for (const GUID* p : list)
    if (g == *p) return true;
  return false;
}

// Indexed pictures are gray when their palette is; GIF keeps its palette on the decoder.
int32 ModelOfPalette(IWICImagingFactory* f, IWICBitmapDecoder* dec, IWICBitmapFrameDecode* frame) {
  CCom<IWICPalette> pal;
  if (FAILED(f->CreatePalette(&pal))) return kPicModelRGB;
  if (FAILED(frame->CopyPalette(pal.Get())) && FAILED(dec->CopyPalette(pal.Get())))
    return kPicModelRGB;
  BOOL gray = FALSE;
  if (SUCCEEDED(pal->IsGrayscale(&gray)) && gray) return kPicModelGray;
  return kPicModelRGB;
}

// Goes by listed formats: CMYK, then gray, then indexed, where the palette decides. A format in no
// list counts as RGB, and only a failed query gives Other.
int32 ModelOfPixelFormat(IWICImagingFactory* f, IWICBitmapDecoder* dec, IWICBitmapFrameDecode* frame) {
  WICPixelFormatGUID pf;
  if (FAILED(frame->GetPixelFormat(&pf))) return kPicModelOther;
  if (IsOneOf(pf, {&GUID_WICPixelFormat32bppCMYK, &GUID_WICPixelFormat64bppCMYK,
                   &GUID_WICPixelFormat40bppCMYKAlpha, &GUID_WICPixelFormat80bppCMYKAlpha}))
    return kPicModelCMYK;
  if (IsOneOf(pf, {&GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat2bppGray,
                   &GUID_WICPixelFormat4bppGray, &GUID_WICPixelFormat8bppGray,
                   &GUID_WICPixelFormat16bppGray, &GUID_WICPixelFormat16bppGrayFixedPoint,
                   &GUID_WICPixelFormat16bppGrayHalf, &GUID_WICPixelFormat32bppGrayFloat,
                   &GUID_WICPixelFormat32bppGrayFixedPoint}))
    return kPicModelGray;
  if (IsOneOf(pf, {&GUID_WICPixelFormat1bppIndexed, &GUID_WICPixelFormat2bppIndexed,
                   &GUID_WICPixelFormat4bppIndexed, &GUID_WICPixelFormat8bppIndexed}))
    return ModelOfPalette(f, dec, frame);
  return kPicModelRGB;
}

// A physical size needs a resolution; pictures that state none are taken at 72 dpi.
double MillimetresOf(int32 pixels, double dpi) { return pixels / (dpi > 0 ? dpi : 72.0) * 25.4; }

// A decoded picture as 32-bit BGRA rows (alpha not premultiplied).
struct SBgra {
  UINT w = 0, h = 0;
  double dpiX = 72, dpiY = 72;
  std::vector<uint8> px;
};

// Rows of the first frame as 32-bit BGRA (alpha not premultiplied). The system converter
// handles every format but CMYK, which it leaves black: CMYK rows are converted here.
class CBgraRows {
public:
  // Must succeed before Read. It keeps the frame as a plain pointer, so the caller's holder has to
  // outlive this object, and it refuses an empty picture, which lets ScaleBgra divide by the width
  // and height.
  ZFKErr Open(IWICImagingFactory* f, IWICBitmapFrameDecode* frame) {
    if (FAILED(frame->GetSize(&mW, &mH)) || mW == 0 || mH == 0) return kErrFailed;
    WICPixelFormatGUID pf;
    if (FAILED(frame->GetPixelFormat(&pf))) return kErrFailed;
    // Bytes per CMYK sample, 1 or 2, which also selects the path in Read; 0 sends the rows through
    // the system converter.
    mCmykBytes = pf == GUID_WICPixelFormat32bppCMYK ? 1 : pf == GUID_WICPixelFormat64bppCMYK ? 2 : 0;
    mFrame = frame;
    if (mCmykBytes) return 0;
    // Straight to BGRA: indexed pictures fail when converted to 24-bit directly.
    if (FAILED(f->CreateFormatConverter(&mConv)) ||
        FAILED(mConv->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                 nullptr, 0.0, WICBitmapPaletteTypeCustom)))
      return kErrFailed;
    return 0;
  }
  UINT Width() const { return mW; }
  UINT Height() const { return mH; }

  // Rows y0 .. y0+n-1 into bgra (mW * 4 bytes per row).
  ZFKErr Read(UINT y0, UINT n, uint8* bgra) {
    WICRect rc = {0, (INT)y0, (INT)mW, (INT)n};
    if (!mCmykBytes)
      return FAILED(mConv->CopyPixels(&rc, mW * 4, mW * 4 * n, bgra)) ? kErrFailed : 0;
    const UINT px = 4 * mCmykBytes, stride = mW * px;
    mRaw.resize((size_t)stride * n);
    if (FAILED(mFrame->CopyPixels(&rc, stride, (UINT)mRaw.size(), mRaw.data()))) return kErrFailed;
    // The high byte of each sample; little-endian 16-bit samples keep it second.
    const size_t hi = mCmykBytes - 1;
    for (size_t i = 0, count = (size_t)mW * n; i < count; ++i) {
      // c points at the high byte of cyan, and steps of mCmykBytes reach magenta, yellow and
      // black. With 16-bit samples these are offsets 1, 3, 5 and 7 of an 8-byte pixel.
      const uint8* c = &mRaw[i * px + hi];
      // k is the light that black lets through. Cyan 55 and black 55 give k = 200 and red = 200 *
      // 200 / 255 = 156 after truncation.
      unsigned k = 255 - c[3 * mCmykBytes];
      uint8* d = bgra + i * 4;
      d[0] = (uint8)((255 - c[2 * mCmykBytes]) * k / 255);  // blue from yellow
      d[1] = (uint8)((255 - c[1 * mCmykBytes]) * k / 255);  // green from magenta
      d[2] = (uint8)((255 - c[0]) * k / 255);               // red from cyan
      d[3] = 255;
    }
    return 0;
  }

private:
  UINT mW = 0, mH = 0;
  int mCmykBytes = 0;
  IWICBitmapFrameDecode* mFrame = nullptr;
  CCom<IWICFormatConverter> mConv;
  std::vector<uint8> mRaw;
};

// Decodes a whole picture at once, as the blend indexes pixels by position. The decoder and frame
// are local, so their references are gone on return and the blend can later replace the file.
ZFKErr DecodeBgra(IWICImagingFactory* f, const std::wstring& path, SBgra& out) {
  CCom<IWICBitmapDecoder> dec;
  CCom<IWICBitmapFrameDecode> frame;
  ZFKErr err = OpenFrame(f, path, dec, frame);
  CBgraRows rows;
  if (err || (err = rows.Open(f, frame.Get()))) return err;
  out.w = rows.Width();
  out.h = rows.Height();
  frame->GetResolution(&out.dpiX, &out.dpiY);
  uint64 bytes = (uint64)out.w * out.h * 4;
  // Caps the buffer just under 2 GB: 23170 x 23170 pixels take 2147395600 bytes and pass, 23171 x
  // 23171 do not.
  if (bytes > 0x7fffffffu) return kErrNoMemory;
  try {
    out.px.resize((size_t)bytes);
  } catch (...) {
    return kErrNoMemory;
  }
  return rows.Read(0, out.h, out.px.data());
}

// Resamples the rows into outW x outH, reading them in bands so that a large picture never
// needs a full copy: an area average when shrinking, repeated pixels when enlarging.
ZFKErr ScaleBgra(CBgraRows& rows, UINT outW, UINT outH, SBgra& out) {
  const UINT w = rows.Width(), h = rows.Height();
  std::vector<double> sum((size_t)outW * outH * 4, 0.0);
  std::vector<uint32> count((size_t)outW * outH, 0);
  // Each source pixel adds to the output pixels it covers: one when shrinking, a run when
  // enlarging.
  std::vector<UINT> colFirst(w), colEnd(w), rowFirst(h), rowEnd(h);
  // Integer scaling leaves no gaps between runs when enlarging: 2 columns into 5 give 0-1 and 2-4.
  // When shrinking, 4 into 2 sends columns 0 and 1 to output 0, and first + 1 keeps a run from
  // being empty.
  for (UINT x = 0; x < w; ++x) {
    colFirst[x] = (UINT)((uint64)x * outW / w);
    colEnd[x] = std::max(colFirst[x] + 1, (UINT)(((uint64)x + 1) * outW / w));
  }
  for (UINT y = 0; y < h; ++y) {
    rowFirst[y] = (UINT)((uint64)y * outH / h);
    rowEnd[y] = std::max(rowFirst[y] + 1, (UINT)(((uint64)y + 1) * outH / h));
  }
  // About 8 MB of rows at a time, but at least one row. A width of 1000 gives 8388608 / 4001 =
  // 2096 rows.
  const UINT band = std::max<UINT>(1, std::min<UINT>(h, (UINT)(8u * 1024 * 1024 / ((uint64)w * 4 + 1))));
  std::vector<uint8> buf((size_t)w * 4 * band);
  for (UINT y0 = 0; y0 < h; y0 += band) {
    UINT n = std::min(band, h - y0);
    ZFKErr err = rows.Read(y0, n, buf.data());
    if (err) return err;
    for (UINT r = 0; r < n; ++r) {
      const UINT y = y0 + r;
      const uint8* p = buf.data() + (size_t)r * w * 4;
      for (UINT x = 0; x < w; ++x, p += 4) {
        double a = p[3] / 255.0;
        // Averaged over white, as the preview shows it, so that transparent edges stay light.
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = p[k] * a + 255.0 * (1 - a);
        for (UINT oy = rowFirst[y]; oy < rowEnd[y]; ++oy)
          for (UINT ox = colFirst[x]; ox < colEnd[x]; ++ox) {
            double* s = &sum[((size_t)oy * outW + ox) * 4];
            for (int k = 0; k < 3; ++k) s[k] += v[k];
            // Colour is already laid over white, so the result is written as fully opaque.
            s[3] += 255.0;
            ++count[(size_t)oy * outW + ox];
          }
      }
    }
  }
  out.w = outW;
  out.h = outH;
  out.px.resize((size_t)outW * outH * 4);
  for (size_t i = 0; i < count.size(); ++i)
    for (int k = 0; k < 4; ++k)
      out.px[i * 4 + k] = (uint8)std::lround(count[i] ? sum[i * 4 + k] / count[i] : 255.0);
  return 0;
}

// Once the file is open its former content is gone. A short write counts as a failure, and after a
// failure the partial file is deleted.
ZFKErr WriteAll(const std::wstring& path, const std::vector<uint8>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kErrIO;
  DWORD done = 0;
  BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
  ok = CloseHandle(h) && ok;
  if (!ok) {
    DeleteFileW(path.c_str());
    return kErrIO;
  }
  return 0;
}

void PutLE(std::vector<uint8>& b, size_t at, uint32 v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = (uint8)(v >> (8 * i));
}

// 24-bit bottom-up BMP with a 40-byte BITMAPINFOHEADER; alpha is laid over white.
std::vector<uint8> BmpV3Bytes(const SBgra& pic) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  const size_t stride = ((size_t)pic.w * 3 + 3) & ~(size_t)3;
  const size_t offBits = 14 + 40;
  std::vector<uint8> b(offBits + stride * pic.h, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLE(b, 2, (uint32)b.size(), 4);
  PutLE(b, 10, (uint32)offBits, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, pic.w, 4);
  PutLE(b, 22, pic.h, 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, 24, 2);
  PutLE(b, 34, (uint32)(stride * pic.h), 4);
  // BMP states resolution in pixels per metre: 72 dpi becomes 72 / 0.0254 = 2835.
  PutLE(b, 38, (uint32)std::lround(pic.dpiX / 0.0254), 4);
  PutLE(b, 42, (uint32)std::lround(pic.dpiY / 0.0254), 4);
  for (UINT y = 0; y < pic.h; ++y) {
    const uint8* src = pic.px.data() + (size_t)y * pic.w * 4;
    // The positive height in the header means bottom row first, so row 0 goes to the last place.
    uint8* dst = b.data() + offBits + (size_t)(pic.h - 1 - y) * stride;
    for (UINT x = 0; x < pic.w; ++x, src += 4, dst += 3) {
      unsigned a = src[3];
      for (int k = 0; k < 3; ++k) dst[k] = (uint8)((src[k] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return b;
}

}  // namespace

ZFKErr WicReadPictureInfo(const std::wstring& path, SPictureInfo& info) {
  info = SPictureInfo();
  // The vector reader's answer is final unless it is kErrNotVector, so its errors are returned as
  // they stand.
  ZFKErr err = ReadVectorHeaderInfo(path, info);
  if (err != kErrNotVector) return err;
  // A JPEG header that cannot be read is no error yet; the file just passes on to WIC.
  if (ReadJpegHeaderInfo(path, info) == 0) return 0;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeFactory(f)) return kErrFailed;
  CCom<IWICBitmapDecoder> dec;
  CCom<IWICBitmapFrameDecode> frame;
  if ((err = OpenFrame(f.Get(), path, dec, frame))) return err;
  UINT w = 0, h = 0;
  if (FAILED(frame->GetSize(&w, &h))) return kErrFailed;
  GUID container = GUID_NULL;
  dec->GetContainerFormat(&container);
  double dx = 0, dy = 0;
  frame->GetResolution(&dx, &dy);
  info.width = (int32)w;
  info.height = (int32)h;
  info.dpiX = dx;
  info.dpiY = dy;
  info.format = FormatOfContainer(container);
  info.colourModel = ModelOfPixelFormat(f.Get(), dec.Get(), frame.Get());
  info.hasPreview = true;
  // 720 pixels with dx 0 are taken at 72 dpi, 720 / 72 * 25.4 = 254 mm, while info.dpiX itself
  // still says 0.
  info.widthMM = MillimetresOf(info.width, dx);
  info.heightMM = MillimetresOf(info.height, dy);
  return 0;
}

ZFKErr WicWritePreviewBmp(const std::wstring& source, int32 maxSide, const std::wstring& target) {
  if (target.empty()) return kErrBadArg;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeFactory(f)) return kErrFailed;
  CCom<IWICBitmapDecoder> dec;
  CCom<IWICBitmapFrameDecode> frame;
  ZFKErr err = OpenFrame(f.Get(), source, dec, frame);
  CBgraRows rows;
  if (err || (err = rows.Open(f.Get(), frame.Get()))) return err;
  const UINT w = rows.Width(), h = rows.Height();
  double dx = 72, dy = 72;
  frame->GetResolution(&dx, &dy);

  UINT outW = w, outH = h;
  if (maxSide > 0) {
    // The smaller ratio makes both sides fit: 4000 x 3000 with maxSide 200 scales by 0.05 to 200 x
    // 150. A picture smaller than maxSide is enlarged.
    double scale = std::min((double)maxSide / w, (double)maxSide / h);
    // Never below one pixel: 5000 x 10 with maxSide 100 would otherwise get a height of 0.2,
    // rounded to 0.
    outW = std::max<UINT>(1, (UINT)std::lround(w * scale));
    outH = std::max<UINT>(1, (UINT)std::lround(h * scale));
  }
  SBgra pic;
  if ((err = ScaleBgra(rows, outW, outH, pic))) return err;
  // The preview keeps the picture's physical size.
  pic.dpiX = (dx > 0 ? dx : 72) * outW / w;
  pic.dpiY = (dy > 0 ? dy : 72) * outH / h;
  return WriteAll(target, BmpV3Bytes(pic));
}

// Works on decoded copies, so base has been read and released before target is touched, which is
// what lets both name one file.
ZFKErr WicBlendToJpeg(const std::wstring& base, const std::wstring& overlay, int32 percent,
                      const std::wstring& target) {
  if (target.empty() || percent < 0 || percent > 100) return kErrBadArg;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeFactory(f)) return kErrFailed;
  SBgra pic, over;
  ZFKErr err = DecodeBgra(f.Get(), base, pic);
  if (!err) err = DecodeBgra(f.Get(), overlay, over);
  if (err) return err;

  // Centres the overlay; a negative offset means it is larger than the base. Base width 100 and
  // overlay width 140 give -20, and overlay columns 0 to 19 are skipped below.
  const long offX = ((long)pic.w - (long)over.w) / 2, offY = ((long)pic.h - (long)over.h) / 2;
  for (UINT oy = 0; oy < over.h; ++oy) {
    long y = offY + (long)oy;
    if (y < 0 || y >= (long)pic.h) continue;
    for (UINT ox = 0; ox < over.w; ++ox) {
      long x = offX + (long)ox;
      if (x < 0 || x >= (long)pic.w) continue;
      const uint8* o = over.px.data() + ((size_t)oy * over.w + ox) * 4;
      uint8* p = pic.px.data() + ((size_t)y * pic.w + x) * 4;
      // Opacity is the percentage times the overlay's own alpha. At 50 percent an opaque 200 over
      // 100 gives 150.
      double a = percent / 100.0 * o[3] / 255.0;
      for (int k = 0; k < 3; ++k) p[k] = (uint8)std::lround(p[k] * (1 - a) + o[k] * a);
    }
  }
  // Flatten over white into 24-bit rows for the JPEG encoder.
  const UINT stride = pic.w * 3;
  std::vector<uint8> rgb((size_t)stride * pic.h);
  for (size_t i = 0, n = (size_t)pic.w * pic.h; i < n; ++i) {
    unsigned a = pic.px[i * 4 + 3];
    for (int k = 0; k < 3; ++k)
      rgb[i * 3 + k] = (uint8)((pic.px[i * 4 + k] * a + 255 * (255 - a) + 127) / 255);
  }

  // Written beside the target first: a failed encode leaves the old file as it was.
  std::wstring tmp = target + L".blend.tmp";
  {
    // This block ends before the move so that the encoder and stream are released: the temporary
    // file must be closed before it can be renamed.
    CCom<IWICStream> stream;
    CCom<IWICBitmapEncoder> enc;
    CCom<IWICBitmapFrameEncode> frame;
    // SetPixelFormat may put another format in pf if the encoder lacks this one; the chain then
    // fails, because rgb is laid out as 24-bit BGR.
    WICPixelFormatGUID pf = GUID_WICPixelFormat24bppBGR;
    bool ok = SUCCEEDED(f->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(tmp.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &enc)) &&
              SUCCEEDED(enc->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
              SUCCEEDED(enc->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(pic.w, pic.h)) &&
              SUCCEEDED(frame->SetResolution(pic.dpiX > 0 ? pic.dpiX : 72, pic.dpiY > 0 ? pic.dpiY : 72)) &&
              SUCCEEDED(frame->SetPixelFormat(&pf)) && pf == GUID_WICPixelFormat24bppBGR &&
              SUCCEEDED(frame->WritePixels(pic.h, stride, (UINT)rgb.size(), rgb.data())) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(enc->Commit());
    if (!ok) err = kErrIO;
  }
  // Only a finished file takes the target's name. If the move fails, the temporary file is removed
  // and the error returned.
  if (!err && !MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) err = kErrIO;
  if (err) DeleteFileW(tmp.c_str());
  return err;
}
