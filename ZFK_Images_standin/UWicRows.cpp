/*
 * Serves pictures through the system decoder, either as facts or as rows. OpenWicRows builds a
 * CWicRows, which opens frame 0, puts a converter to 32-bit BGRA on it and later, in SendTo,
 * pushes the rows into the caller's sink in bands. WicReadUnknownInfo opens the file separately
 * and fills in only the facts, copying no pixels. COM must be running on the thread for as long as
 * the factory and the rows live.
 */
#include "UWicRows.h"

#include "UFileBytes.h"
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
  // Tells a missing file from one that is present but that WIC cannot decode; the two get
  // different codes.
  if (GetFileAttributesW(apiPath.c_str()) == INVALID_FILE_ATTRIBUTES) return errFileNotFound;
  if (FAILED(fFactory->CreateDecoderFromFilename(apiPath.c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &fDec)))
    return errFailed;
  if (FAILED(fDec->GetFrame(0, &fFrame))) return errFailed;
  return 0;
}

// Indexed formats are in neither list and so count as RGB, whatever their palette holds.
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

// Open must return 0 before SendTo is called: SendTo divides by the width and reads through the
// converter that Prepare sets up.
class CWicRows : public CPixelRows {
public:
  ZFKErr Open(IWICImagingFactory* fFactory, const std::wstring& fPath) {
    ZFKErr err = OpenFrame(fFactory, fPath, mDecoder, mFrame);
    return err ? err : Prepare(fFactory);
  }

  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }

  // Band by band of about 8 MB.
  ZFKErr SendTo(CRowSink& fSink) override {
    // At least one row and at most the whole height: 1920 pixels make 7680 bytes a row, so a band
    // is 8388608 / 7680 = 1092 rows.
    const uint32 band = std::max<uint32>(1, std::min<uint32>(mH, (uint32)(kBandBytes / ((uint64)mW * 4))));
    const size_t stride = (size_t)mW * 4;
    std::vector<uint8> rows(stride * band);
    for (uint32 y0 = 0; y0 < mH; y0 += band) {
      const uint32 n = std::min(band, mH - y0);
      WICRect rc = {0, (INT)y0, (INT)mW, (INT)n};
      if (FAILED(mConv->CopyPixels(&rc, (UINT)stride, (UINT)(stride * n), rows.data()))) return errFailed;
      for (uint32 r = 0; r < n; ++r) fSink.Put(y0 + r, 0, 1, mW, rows.data() + r * stride);
    }
    return 0;
  }

private:
  ZFKErr Prepare(IWICImagingFactory* fFactory) {
    WICPixelFormatGUID pf;
    if (FAILED(mFrame->GetSize(&mW, &mH)) || mW == 0 || mH == 0 || FAILED(mFrame->GetPixelFormat(&pf)))
      return errFailed;
    // Straight to BGRA: indexed pictures fail when converted to 24-bit directly.
    if (FAILED(fFactory->CreateFormatConverter(&mConv)) ||
        FAILED(mConv->Initialize(mFrame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                 nullptr, 0.0, WICBitmapPaletteTypeCustom)))
      return errFailed;
    return 0;
  }

  // Kept as members because the converter pulls its pixels through the frame in SendTo, long after
  // Open has returned.
  CCom<IWICBitmapDecoder> mDecoder;
  CCom<IWICBitmapFrameDecode> mFrame;
  CCom<IWICFormatConverter> mConv;
  UINT mW = 0, mH = 0;
};

}  // namespace

bool MakeWicFactory(CCom<IWICImagingFactory>& fFactory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, (void**)&fFactory));
}

ZFKErr WicReadUnknownInfo(IWICImagingFactory* fFactory, const std::wstring& fPath, SPictureInfo& fInfo) {
  // Cleared first and filled only after the last check, so a failure leaves the default values.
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
  // The system decoder keeps the whole picture (and a converted copy): larger ones get no preview.
  fInfo.hasPreview = (uint64)w * h <= kMaxWholePixels;
  SetRasterResolution(fInfo, 0, 0);
  return 0;
}

// A failed Open drops the half-built object, so a non-null result is ready for SendTo.
std::unique_ptr<CPixelRows> OpenWicRows(IWICImagingFactory* fFactory, const std::wstring& fPath, ZFKErr& fErr) {
  std::unique_ptr<CWicRows> rows(new CWicRows());
  fErr = rows->Open(fFactory, fPath);
  if (fErr) rows.reset();
  return rows;
}
