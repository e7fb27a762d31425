/*
 * Turns picture files into a scaled BMP preview or a centred JPEG blend, and answers what their
 * headers tell. Both writers check the header's information before any pixel is decoded, then open
 * a row source for the format, which pushes its rows into a sink: a box scaler for the preview, a
 * whole frame in memory for the blend. The result is flattened over white, as neither output
 * carries alpha.
 */
#include "UPictureFiles.h"

#include "UBmpRows.h"
#include "UBoxScaler.h"
#include "UFileBytes.h"
#include "UGifRows.h"
#include "UJpegRows.h"
#include "UPictureHeaders.h"
#include "UPngRows.h"
#include "UTiffRows.h"
#include "UWicRows.h"
#include "UZFKObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
ZFKErr DecodableInfo(const std::wstring& fPath, SPictureInfo& fInfo) {
  ZFKErr err = ReadPictureInfo(fPath, fInfo);
  if (err) return err;
  // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32. The size is tested before
  // hasPreview because the header parser clears that flag for an oversized picture too, which
  // would then get errFailed instead of errNewFailed.
  if ((uint64)fInfo.width * (uint64)fInfo.height > kMaxDecodePixels) return errNewFailed;
  return fInfo.hasPreview ? 0 : errFailed;
}

// Rows of a picture scaled by the decoder to no less than minW x minH where it can (JPEG);
// PNG through libpng, TIFF through libtiff, BMP and GIF by the module, the rest through the
// system decoder.
std::unique_ptr<CPixelRows> OpenRows(IWICImagingFactory* fFactory, const std::wstring& fPath, const SPictureInfo& fInfo,
                                     uint32 fMinW, uint32 fMinH, ZFKErr& fErr) {
  if (fInfo.format == kPicFmtJPG) return OpenJpegRows(fPath, fMinW, fMinH, fErr);
  if (fInfo.format == kPicFmtPNG) return OpenPngRows(fPath, fErr);
  if (fInfo.format == kPicFmtTIFF) return OpenTiffRows(fPath, fErr);
  if (fInfo.format == kPicFmtDIB) return OpenBmpRows(fPath, fErr);
  if (fInfo.format == kPicFmtGIF) return OpenGifRows(fPath, fErr);
  return OpenWicRows(fFactory, fPath, fErr);
}

// The whole frame kept as it is decoded, on transparent white where nothing is put.
class CWholeFrame : public CRowSink {
public:
  explicit CWholeFrame(SBgra& fPic) : mPic(fPic) {
    mPic.px.assign((size_t)mPic.w * mPic.h * 4, 0xFF);
    for (size_t i = 3; i < mPic.px.size(); i += 4) mPic.px[i] = 0;
  }
  void Put(uint32 fY, uint32 fX, uint32 fStep, uint32 fCount, const uint8* fBgra) override {
    if (fY >= mPic.h) return;
    // fStep spaces out the pixels of one call: with fX 1 and fStep 4 they land in columns 1, 5, 9.
    // The 64-bit x cannot wrap back into the row.
    for (uint64 i = 0, x = fX; i < fCount && x < mPic.w; ++i, x += fStep)
      memcpy(&mPic.px[((size_t)fY * mPic.w + x) * 4], fBgra + i * 4, 4);
  }

private:
  SBgra& mPic;
};

// A picture decoded whole, for the blend: no larger than a preview may be.
ZFKErr DecodeBgra(IWICImagingFactory* fFactory, const std::wstring& fPath, SBgra& fOut) {
  SPictureInfo info;
  ZFKErr err = DecodableInfo(fPath, info);
  if (err) return err;
  if ((uint64)info.width * (uint64)info.height > kMaxPreviewPixels) return errNewFailed;
  std::unique_ptr<CPixelRows> rows = OpenRows(fFactory, fPath, info, 0, 0, err);
  if (!rows) return err;
  // Taken from the rows, not from the header, and set before the frame is built, since its
  // constructor sizes px by them.
  fOut.w = rows->Width();
  fOut.h = rows->Height();
  fOut.dpiX = info.dpiX;
  fOut.dpiY = info.dpiY;
  CWholeFrame frame(fOut);
  return rows->SendTo(frame);
}

ZFKErr WriteAll(const std::wstring& fPath, const std::vector<uint8>& fBytes) {
  HANDLE h = CreateFileW(FileApiPath(fPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return errIOError;
  DWORD done = 0;
  BOOL ok = WriteFile(h, fBytes.data(), (DWORD)fBytes.size(), &done, nullptr) && done == fBytes.size();
  // CloseHandle stands first so that it runs after a failed write too; the file was opened without
  // sharing and could not be deleted while the handle is open.
  ok = CloseHandle(h) && ok;
  if (!ok) {
    DeleteFileW(FileApiPath(fPath).c_str());
    return errIOError;
  }
  return 0;
}

void PutLE(std::vector<uint8>& fB, size_t fAt, uint32 fV, int fN) {
  for (int i = 0; i < fN; ++i) fB[fAt + i] = (uint8)(fV >> (8 * i));
}

// 24-bit bottom-up BMP with a 40-byte BITMAPINFOHEADER; alpha is laid over white.
std::vector<uint8> BmpV3Bytes(const SBgra& fPic) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is 16.
  const size_t stride = ((size_t)fPic.w * 3 + 3) & ~(size_t)3;
  const size_t offBits = 14 + 40;
  // The zero fill also supplies the row padding and the header fields not set below, such as the
  // compression (0 is uncompressed).
  std::vector<uint8> b(offBits + stride * fPic.h, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLE(b, 2, (uint32)b.size(), 4);
  PutLE(b, 10, (uint32)offBits, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, fPic.w, 4);
  PutLE(b, 22, fPic.h, 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, 24, 2);
  PutLE(b, 34, (uint32)(stride * fPic.h), 4);
  PutLE(b, 38, (uint32)std::lround(fPic.dpiX / 0.0254), 4);
  PutLE(b, 42, (uint32)std::lround(fPic.dpiY / 0.0254), 4);
  for (UINT y = 0; y < fPic.h; ++y) {
    const uint8* src = fPic.px.data() + (size_t)y * fPic.w * 4;
    uint8* dst = b.data() + offBits + (size_t)(fPic.h - 1 - y) * stride;
    for (UINT x = 0; x < fPic.w; ++x, src += 4, dst += 3) {
      unsigned a = src[3];
      // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 32385 + 127) / 255 =
      // 127. Alpha 0 gives 255 and alpha 255 gives the source value unchanged.
      for (int k = 0; k < 3; ++k) dst[k] = (uint8)((src[k] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return b;
}

}  // namespace

ZFKErr ReadPictureInfo(const std::wstring& fPath, SPictureInfo& fInfo) {
  ZFKErr err = ReadHeaderInfo(fPath, fInfo);
  // Only an unrecognised header goes on to the system decoder; a damaged or unopenable file keeps
  // its own error.
  if (err != kErrUnknownHeader) return err;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  return WicReadUnknownInfo(f.Get(), fPath, fInfo);
}

ZFKErr WritePreviewBmp(const std::wstring& fSource, int32 fMaxSide, const std::wstring& fTarget) {
  if (fTarget.empty()) return errBadArgument;
  SPictureInfo info;
  ZFKErr err = DecodableInfo(fSource, info);
  if (err) return err;
  const UINT w = (UINT)info.width, h = (UINT)info.height;
  UINT outW = w, outH = h;
  if (fMaxSide > 0) {
    // The smaller ratio makes both sides fit. It may exceed 1, so a small picture is enlarged: 100
    // x 50 with fMaxSide 200 becomes 200 x 100.
    double scale = std::min((double)fMaxSide / w, (double)fMaxSide / h);
    // A thin picture would round to nothing: 4000 x 3 at fMaxSide 100 has a height of 0.075, which
    // is raised to 1.
    outW = std::max<UINT>(1, (UINT)std::lround(w * scale));
    outH = std::max<UINT>(1, (UINT)std::lround(h * scale));
  }
  if ((uint64)outW * outH > kMaxPreviewPixels) return errNewFailed;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  std::unique_ptr<CPixelRows> rows = OpenRows(f.Get(), fSource, info, outW, outH, err);
  if (!rows) return err;
  // Built from the rows' size, because a JPEG may arrive already reduced and then differs from w x
  // h.
  CBoxScaler scaler(rows->Width(), rows->Height(), outW, outH);
  if ((err = rows->SendTo(scaler))) return err;
  SBgra pic;
  pic.w = outW;
  pic.h = outH;
  pic.px = scaler.Result();
  // The preview keeps the picture's physical size.
  pic.dpiX = info.dpiX * outW / w;
  pic.dpiY = info.dpiY * outH / h;
  return WriteAll(fTarget, BmpV3Bytes(pic));
}

ZFKErr BlendToJpeg(const std::wstring& fBase, const std::wstring& fOverlay, int32 fPercent,
                   const std::wstring& fTarget) {
  if (fTarget.empty() || fPercent < 0 || fPercent > 100) return errBadArgument;
  CComScope com;
  CCom<IWICImagingFactory> f;
  if (!MakeWicFactory(f)) return errFailed;
  SBgra pic, over;
  ZFKErr err = DecodeBgra(f.Get(), fBase, pic);
  if (!err) err = DecodeBgra(f.Get(), fOverlay, over);
  if (err) return err;

  // Signed, as the overlay may be larger than the base: widths 100 and 300 give offX -100, so
  // overlay columns 100 to 199 are used and the loops pass over the rest.
  const long offX = ((long)pic.w - (long)over.w) / 2, offY = ((long)pic.h - (long)over.h) / 2;
  for (UINT oy = 0; oy < over.h; ++oy) {
    long y = offY + (long)oy;
    if (y < 0 || y >= (long)pic.h) continue;
    for (UINT ox = 0; ox < over.w; ++ox) {
      long x = offX + (long)ox;
      if (x < 0 || x >= (long)pic.w) continue;
      const uint8* o = over.px.data() + ((size_t)oy * over.w + ox) * 4;
      uint8* p = pic.px.data() + ((size_t)y * pic.w + x) * 4;
      // The overlay's own alpha scales the opacity: 50 percent at alpha 128 gives about 0.25.
      double a = fPercent / 100.0 * o[3] / 255.0;
      for (int k = 0; k < 3; ++k) p[k] = (uint8)std::lround(p[k] * (1 - a) + o[k] * a);
    }
  }
  // Flatten over white into 24-bit rows for the JPEG encoder.
  const UINT stride = pic.w * 3;
  // Despite the name, the bytes stay in blue, green, red order, which is what the encoder's pixel
  // format expects.
  std::vector<uint8> rgb((size_t)stride * pic.h);
  for (size_t i = 0, n = (size_t)pic.w * pic.h; i < n; ++i) {
    unsigned a = pic.px[i * 4 + 3];
    for (int k = 0; k < 3; ++k)
      rgb[i * 3 + k] = (uint8)((pic.px[i * 4 + k] * a + 255 * (255 - a) + 127) / 255);
  }

  // Written beside the target first: a failed encode leaves the old file as it was.
  std::wstring tmp = fTarget + L".blend.tmp";
  {
    // These live in a block of their own so that they are released, and the temporary file with
    // them, before it is moved or deleted.
    CCom<IWICStream> stream;
    CCom<IWICBitmapEncoder> enc;
    CCom<IWICBitmapFrameEncode> frame;
    // SetPixelFormat may put another format here when the encoder does not take this one; the
    // comparison after the call then fails the encode rather than letting the bytes be misread.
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
  if (!err && !MoveFileExW(FileApiPath(tmp).c_str(), FileApiPath(fTarget).c_str(), MOVEFILE_REPLACE_EXISTING)) err = errIOError;
  if (err) DeleteFileW(FileApiPath(tmp).c_str());
  return err;
}
