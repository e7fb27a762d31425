#include "UWicRows.h"

#include "UByteSource.h"
#include "UFileBytes.h"
#include "UGifFrame.h"
#include "UPlacedRows.h"
#include "UZFKObject.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

const uint64 kBandBytes = 8u << 20;

bool IsOneOf(const GUID& fG, std::initializer_list<const GUID*> fList) {
  for (const GUID* p : fList)
    if (fG == *p) return true;
  return false;
}

ZFKErr OpenFrame(IWICImagingFactory* fFactory, const std::wstring& fPath, CCom<IWICBitmapDecoder>& fDec,
                 CCom<IWICBitmapFrameDecode>& fFrame) {
  const std::wstring apiPath = FileApiPath(fPath);
  if (GetFileAttributesW(apiPath.c_str()) == INVALID_FILE_ATTRIBUTES) return errFileNotFound;
  if (FAILED(fFactory->CreateDecoderFromFilename(apiPath.c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &fDec)))
    return errFailed;
  if (FAILED(fDec->GetFrame(0, &fFrame))) return errFailed;
  return 0;
}

int32 ModelOfPixelFormat(const WICPixelFormatGUID& fPixelFormat) {
  if (IsOneOf(fPixelFormat, {&GUID_WICPixelFormat32bppCMYK, &GUID_WICPixelFormat64bppCMYK,
                   &GUID_WICPixelFormat40bppCMYKAlpha, &GUID_WICPixelFormat80bppCMYKAlpha}))
    return kPicModelCMYK;
  if (IsOneOf(fPixelFormat, {&GUID_WICPixelFormatBlackWhite, &GUID_WICPixelFormat2bppGray,
                   &GUID_WICPixelFormat4bppGray, &GUID_WICPixelFormat8bppGray,
                   &GUID_WICPixelFormat16bppGray}))
    return kPicModelGray;
  return kPicModelRGB;
}

// Samples read straight from the frame and converted here: their channels and the offset of
// each sample's high byte.
struct SRawLayout {
  enum EKind { kNone, kGray, kRgb, kRgba, kCmyk } kind = kNone;
  int bytes = 1;  // per sample
  int high = 0;   // offset of the high byte within a sample
  int Channels() const { return kind == kGray ? 1 : kind == kRgb ? 3 : 4; }
};

SRawLayout RawLayoutOf(const WICPixelFormatGUID& fPixelFormat, const SPictureInfo& fInfo) {
  SRawLayout l;
  if (fPixelFormat == GUID_WICPixelFormat32bppCMYK) l.kind = SRawLayout::kCmyk;
  if (fPixelFormat == GUID_WICPixelFormat64bppCMYK) { l.kind = SRawLayout::kCmyk; l.bytes = 2; }
  // The system decoder hands 16-bit TIFF samples on in the file's byte order, and its
  // converter takes them as little-endian: big-endian ones are read here.
  if (fInfo.format == kPicFmtTIFF && fInfo.bitsPerSample == 16 && fInfo.bigEndianSamples) {
    if (fPixelFormat == GUID_WICPixelFormat16bppGray) { l.kind = SRawLayout::kGray; l.bytes = 2; }
    if (fPixelFormat == GUID_WICPixelFormat48bppRGB) { l.kind = SRawLayout::kRgb; l.bytes = 2; }
    if (fPixelFormat == GUID_WICPixelFormat64bppRGBA) { l.kind = SRawLayout::kRgba; l.bytes = 2; }
  }
  if (l.bytes == 2) l.high = fInfo.bigEndianSamples && fInfo.format == kPicFmtTIFF ? 0 : 1;
  return l;
}

class CWicRows : public CPixelRows {
public:
  ZFKErr Open(IWICImagingFactory* fFactory, const std::wstring& fPath, const SPictureInfo& fInfo) {
    ZFKErr err = OpenFrame(fFactory, fPath, mDecoder, mFrame);
    return err ? err : Prepare(fFactory, fInfo);
  }

  // The picture from bytes in memory, which the rows keep.
  ZFKErr OpenBytes(IWICImagingFactory* fFactory, std::string fBytes, const SPictureInfo& fInfo) {
    mBytes = std::move(fBytes);
    if (FAILED(fFactory->CreateStream(&mStream)) ||
        FAILED(mStream->InitializeFromMemory((BYTE*)&mBytes[0], (DWORD)mBytes.size())) ||
        FAILED(fFactory->CreateDecoderFromStream(mStream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &mDecoder)) ||
        FAILED(mDecoder->GetFrame(0, &mFrame)))
      return errFailed;
    return Prepare(fFactory, fInfo);
  }

  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }

  // Band by band of about 8 MB, converted to BGRA where the system converter cannot.
  ZFKErr SendTo(CRowSink& fSink) override {
    const uint32 band = std::max<uint32>(1, std::min<uint32>(mH, (uint32)(kBandBytes / ((uint64)mW * 4))));
    const size_t px = mRaw.kind == SRawLayout::kNone ? 4 : (size_t)mRaw.Channels() * mRaw.bytes, stride = mW * px;
    std::vector<uint8> samples(stride * band), bgra(mRaw.kind == SRawLayout::kNone ? 0 : (size_t)mW * 4);
    for (uint32 y0 = 0; y0 < mH; y0 += band) {
      const uint32 n = std::min(band, mH - y0);
      WICRect rc = {0, (INT)y0, (INT)mW, (INT)n};
      HRESULT hr = mRaw.kind == SRawLayout::kNone ? mConv->CopyPixels(&rc, (UINT)stride, (UINT)(stride * n), samples.data())
                                                  : mFrame->CopyPixels(&rc, (UINT)stride, (UINT)(stride * n), samples.data());
      if (FAILED(hr)) return errFailed;
      for (uint32 r = 0; r < n; ++r) {
        const uint8* row = samples.data() + r * stride;
        if (mRaw.kind != SRawLayout::kNone) {
          for (uint32 x = 0; x < mW; ++x) ConvertPixel(row + x * px, &bgra[x * 4]);
          row = bgra.data();
        }
        fSink.Put(y0 + r, 0, 1, mW, row);
      }
    }
    return 0;
  }

private:
  ZFKErr Prepare(IWICImagingFactory* fFactory, const SPictureInfo& fInfo) {
    WICPixelFormatGUID pf;
    if (FAILED(mFrame->GetSize(&mW, &mH)) || mW == 0 || mH == 0 || FAILED(mFrame->GetPixelFormat(&pf)))
      return errFailed;
    mRaw = RawLayoutOf(pf, fInfo);
    if (mRaw.kind != SRawLayout::kNone) return 0;
    // Straight to BGRA: indexed pictures fail when converted to 24-bit directly.
    if (FAILED(fFactory->CreateFormatConverter(&mConv)) ||
        FAILED(mConv->Initialize(mFrame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                 nullptr, 0.0, WICBitmapPaletteTypeCustom)))
      return errFailed;
    return 0;
  }

  void ConvertPixel(const uint8* fS, uint8* fD) const {
    auto at = [&](int channel) { return fS[channel * mRaw.bytes + mRaw.high]; };
    switch (mRaw.kind) {
      case SRawLayout::kGray: fD[0] = fD[1] = fD[2] = at(0); fD[3] = 255; break;
      case SRawLayout::kRgb: fD[0] = at(2); fD[1] = at(1); fD[2] = at(0); fD[3] = 255; break;
      case SRawLayout::kRgba: fD[0] = at(2); fD[1] = at(1); fD[2] = at(0); fD[3] = at(3); break;
      default: {
        const uint8 cmyk[4] = {at(0), at(1), at(2), at(3)};
        CmykToBgra(cmyk, false, fD);
      }
    }
  }

  std::string mBytes;  // before the stream and decoder that read them
  CCom<IWICStream> mStream;
  CCom<IWICBitmapDecoder> mDecoder;
  CCom<IWICBitmapFrameDecode> mFrame;
  CCom<IWICFormatConverter> mConv;
  UINT mW = 0, mH = 0;
  SRawLayout mRaw;
};

// The decoder gets the first frame alone, its data in full sub-blocks; the frame is then put
// where it lies on the screen.
std::unique_ptr<CPixelRows> OpenGifRows(IWICImagingFactory* fFactory, const std::wstring& fPath,
                                        const SPictureInfo& fInfo, ZFKErr& fErr) {
  CFileBytes file(fPath);
  SGifFrame frame;
  fErr = !file.IsOpen() ? errFileNotFound : ReadGifFirstFrame(CFileByteSource(file), true, frame) ? 0 : errFailed;
  if (fErr) return nullptr;
  std::unique_ptr<CWicRows> rows(new CWicRows());
  if ((fErr = rows->OpenBytes(fFactory, std::move(frame.decoderBytes), fInfo))) return nullptr;
  if (rows->Width() != frame.width || rows->Height() != frame.height) {
    fErr = errFailed;
    return nullptr;
  }
  if (frame.left == 0 && frame.top == 0 && frame.width == frame.screenW && frame.height == frame.screenH)
    return rows;
  return std::unique_ptr<CPixelRows>(
      new CPlacedRows(std::move(rows), frame.screenW, frame.screenH, frame.left, frame.top));
}

}  // namespace

bool MakeWicFactory(CCom<IWICImagingFactory>& fFactory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, (void**)&fFactory));
}

ZFKErr WicReadUnknownInfo(IWICImagingFactory* fFactory, const std::wstring& fPath, SPictureInfo& fInfo) {
  fInfo = SPictureInfo();
  CCom<IWICBitmapDecoder> dec;
  CCom<IWICBitmapFrameDecode> frame;
  ZFKErr err = OpenFrame(fFactory, fPath, dec, frame);
  if (err) return err;
  UINT w = 0, h = 0;
  WICPixelFormatGUID pf;
  if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0 || FAILED(frame->GetPixelFormat(&pf))) return errFailed;
  fInfo.width = (int32)w;
  fInfo.height = (int32)h;
  fInfo.colourModel = ModelOfPixelFormat(pf);
  fInfo.format = kPicFmtOther;
  fInfo.hasPreview = (uint64)w * h <= kMaxDecodePixels;
  SetRasterResolution(fInfo, 0, 0);
  return 0;
}

std::unique_ptr<CPixelRows> OpenWicRows(IWICImagingFactory* fFactory, const std::wstring& fPath,
                                        const SPictureInfo& fInfo, ZFKErr& fErr) {
  if (fInfo.format == kPicFmtGIF) return OpenGifRows(fFactory, fPath, fInfo, fErr);
  std::unique_ptr<CWicRows> rows(new CWicRows());
  fErr = rows->Open(fFactory, fPath, fInfo);
  if (fErr) rows.reset();
  return rows;
}
