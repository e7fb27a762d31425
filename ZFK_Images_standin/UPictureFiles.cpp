#include "UPictureFiles.h"

#include "UFileBytes.h"
#include "UJpegRows.h"
#include "UPictureHeaders.h"
#include "UPngRows.h"
#include "UWicRows.h"
#include "UZFKObject.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// A decoded picture as 32-bit BGRA rows (alpha not premultiplied).
struct SBgra {
  UINT w = 0, h = 0;
  double dpiX = kDefaultDpi, dpiY = kDefaultDpi;
  std::vector<uint8> px;
};

// The header's information for a picture the module is to decode: refused when it has no
// preview, and when it is too large for one.
ZFKErr DecodableInfo(const std::wstring& path, SPictureInfo& info) {
  ZFKErr err = ReadPictureInfo(path, info);
  if (err) return err;
  if ((uint64)info.width * (uint64)info.height > kMaxDecodePixels) return errNewFailed;
  return info.hasPreview ? 0 : errFailed;
}

// Rows of a picture scaled by the decoder to no less than minW x minH where it can (JPEG);
// PNG row by row through libpng, interlaced PNG and the rest through the system decoder.
std::unique_ptr<CPixelRows> OpenRows(IWICImagingFactory* f, const std::wstring& path, const SPictureInfo& info,
                                     uint32 minW, uint32 minH, ZFKErr& err) {
  if (info.format == kPicFmtJPG) return OpenJpegRows(path, minW, minH, err);
  if (info.format == kPicFmtPNG && !info.interlaced) return OpenPngRows(path, err);
  return OpenWicRows(f, path, info, err);
}

ZFKErr DecodeBgra(IWICImagingFactory* f, const std::wstring& path, SBgra& out) {
  SPictureInfo info;
  ZFKErr err = DecodableInfo(path, info);
  if (err) return err;
  std::unique_ptr<CPixelRows> rows = OpenRows(f, path, info, 0, 0, err);
  if (!rows) return err;
  out.w = rows->Width();
  out.h = rows->Height();
  out.dpiX = info.dpiX;
  out.dpiY = info.dpiY;
  out.px.resize((size_t)out.w * out.h * 4);
  return rows->ReadNext(out.h, out.px.data());
}

// Resamples the rows into outW x outH, reading them in bands: an area average when shrinking,
// repeated pixels when enlarging. Integer sums of each sample laid over white (in units of
// 1/255), so that transparent edges stay light; the preview is opaque.
ZFKErr ScaleBgra(CPixelRows& rows, UINT outW, UINT outH, SBgra& out) {
  const UINT w = rows.Width(), h = rows.Height();
  std::vector<uint64> sum((size_t)outW * outH * 3, 0);
  std::vector<uint32> count((size_t)outW * outH, 0);
  // Each source pixel adds to the output pixels it covers: one when shrinking, a run when
  // enlarging.
  std::vector<UINT> colFirst(w), colEnd(w), rowFirst(h), rowEnd(h);
  for (UINT x = 0; x < w; ++x) {
    colFirst[x] = (UINT)((uint64)x * outW / w);
    colEnd[x] = std::max(colFirst[x] + 1, (UINT)(((uint64)x + 1) * outW / w));
  }
  for (UINT y = 0; y < h; ++y) {
    rowFirst[y] = (UINT)((uint64)y * outH / h);
    rowEnd[y] = std::max(rowFirst[y] + 1, (UINT)(((uint64)y + 1) * outH / h));
  }
  const UINT band = std::max<UINT>(1, std::min<UINT>(h, (UINT)(8u * 1024 * 1024 / ((uint64)w * 4 + 1))));
  std::vector<uint8> buf((size_t)w * 4 * band);
  for (UINT y0 = 0; y0 < h; y0 += band) {
    UINT n = std::min(band, h - y0);
    ZFKErr err = rows.ReadNext(n, buf.data());
    if (err) return err;
    for (UINT r = 0; r < n; ++r) {
      const UINT y = y0 + r;
      const uint8* p = buf.data() + (size_t)r * w * 4;
      for (UINT x = 0; x < w; ++x, p += 4) {
        const uint32 a = p[3], white = 255 * (255 - a);
        const uint32 v0 = p[0] * a + white, v1 = p[1] * a + white, v2 = p[2] * a + white;
        for (UINT oy = rowFirst[y]; oy < rowEnd[y]; ++oy)
          for (UINT ox = colFirst[x]; ox < colEnd[x]; ++ox) {
            const size_t at = (size_t)oy * outW + ox;
            uint64* s = &sum[at * 3];
            s[0] += v0;
            s[1] += v1;
            s[2] += v2;
            ++count[at];
          }
      }
    }
  }
  out.w = outW;
  out.h = outH;
  out.px.resize((size_t)outW * outH * 4);
  for (size_t i = 0; i < count.size(); ++i) {
    const uint64 units = (uint64)count[i] * 255;
    for (int k = 0; k < 3; ++k) out.px[i * 4 + k] = units ? (uint8)((sum[i * 3 + k] + units / 2) / units) : 255;
    out.px[i * 4 + 3] = 255;
  }
  return 0;
}

ZFKErr WriteAll(const std::wstring& path, const std::vector<uint8>& bytes) {
  HANDLE h = CreateFileW(FileApiPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return errIOError;
  DWORD done = 0;
  BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
  ok = CloseHandle(h) && ok;
  if (!ok) {
    DeleteFileW(FileApiPath(path).c_str());
    return errIOError;
  }
  return 0;
}

void PutLE(std::vector<uint8>& b, size_t at, uint32 v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = (uint8)(v >> (8 * i));
}

// 24-bit bottom-up BMP with a 40-byte BITMAPINFOHEADER; alpha is laid over white.
std::vector<uint8> BmpV3Bytes(const SBgra& pic) {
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
  PutLE(b, 38, (uint32)std::lround(pic.dpiX / 0.0254), 4);
  PutLE(b, 42, (uint32)std::lround(pic.dpiY / 0.0254), 4);
  for (UINT y = 0; y < pic.h; ++y) {
    const uint8* src = pic.px.data() + (size_t)y * pic.w * 4;
    uint8* dst = b.data() + offBits + (size_t)(pic.h - 1 - y) * stride;
    for (UINT x = 0; x < pic.w; ++x, src += 4, dst += 3) {
      unsigned a = src[3];
      for (int k = 0; k < 3; ++k) dst[k] = (uint8)((src[k] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return b;
}

}  // namespace

ZFKErr ReadPictureInfo(const std::wstring& path, SPictureInfo& info) {
  ZFKErr err = ReadHeaderInfo(path, info);
  if (err != kErrUnknownHeader) return err;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  return WicReadUnknownInfo(f.Get(), path, info);
}

ZFKErr WritePreviewBmp(const std::wstring& source, int32 maxSide, const std::wstring& target) {
  if (target.empty()) return errBadArgument;
  SPictureInfo info;
  ZFKErr err = DecodableInfo(source, info);
  if (err) return err;
  const UINT w = (UINT)info.width, h = (UINT)info.height;
  UINT outW = w, outH = h;
  if (maxSide > 0) {
    double scale = std::min((double)maxSide / w, (double)maxSide / h);
    outW = std::max<UINT>(1, (UINT)std::lround(w * scale));
    outH = std::max<UINT>(1, (UINT)std::lround(h * scale));
  }
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  std::unique_ptr<CPixelRows> rows = OpenRows(f.Get(), source, info, outW, outH, err);
  if (!rows) return err;
  SBgra pic;
  if ((err = ScaleBgra(*rows, outW, outH, pic))) return err;
  // The preview keeps the picture's physical size.
  pic.dpiX = info.dpiX * outW / w;
  pic.dpiY = info.dpiY * outH / h;
  return WriteAll(target, BmpV3Bytes(pic));
}

ZFKErr BlendToJpeg(const std::wstring& base, const std::wstring& overlay, int32 percent,
                   const std::wstring& target) {
  if (target.empty() || percent < 0 || percent > 100) return errBadArgument;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  SBgra pic, over;
  ZFKErr err = DecodeBgra(f.Get(), base, pic);
  if (!err) err = DecodeBgra(f.Get(), overlay, over);
  if (err) return err;

  const long offX = ((long)pic.w - (long)over.w) / 2, offY = ((long)pic.h - (long)over.h) / 2;
  for (UINT oy = 0; oy < over.h; ++oy) {
    long y = offY + (long)oy;
    if (y < 0 || y >= (long)pic.h) continue;
    for (UINT ox = 0; ox < over.w; ++ox) {
      long x = offX + (long)ox;
      if (x < 0 || x >= (long)pic.w) continue;
      const uint8* o = over.px.data() + ((size_t)oy * over.w + ox) * 4;
      uint8* p = pic.px.data() + ((size_t)y * pic.w + x) * 4;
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
    CCom<IWICStream> stream;
    CCom<IWICBitmapEncoder> enc;
    CCom<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID pf = GUID_WICPixelFormat24bppBGR;
    bool ok = SUCCEEDED(f->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(FileApiPath(tmp).c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &enc)) &&
              SUCCEEDED(enc->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
              SUCCEEDED(enc->CreateNewFrame(&frame, nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(pic.w, pic.h)) &&
              SUCCEEDED(frame->SetResolution(pic.dpiX > 0 ? pic.dpiX : 72, pic.dpiY > 0 ? pic.dpiY : 72)) &&
              SUCCEEDED(frame->SetPixelFormat(&pf)) && pf == GUID_WICPixelFormat24bppBGR &&
              SUCCEEDED(frame->WritePixels(pic.h, stride, (UINT)rgb.size(), rgb.data())) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(enc->Commit());
    if (!ok) err = errIOError;
  }
  if (!err && !MoveFileExW(FileApiPath(tmp).c_str(), FileApiPath(target).c_str(), MOVEFILE_REPLACE_EXISTING)) err = errIOError;
  if (err) DeleteFileW(FileApiPath(tmp).c_str());
  return err;
}
