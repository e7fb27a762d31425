// Picture files read and written: a file read once for both its recognition and its proxy, and
// WIC's objects gathered once per thread (its own lookups walk the registry on every call).
#include "graphics/PictureCodecs.h"

#include <algorithm>
#include <vector>

#include "PictureBounds.h"
#include "graphics/JpegFit.h"
#include "graphics/MissingFiles.h"
#include "graphics/PngFit.h"
#include "graphics/TiffFit.h"

namespace rt {


namespace {

uint64_t SizeOf(DWORD fHigh, DWORD fLow) { return static_cast<uint64_t>(fHigh) << 32 | fLow; }

std::string WhenOf(const FILETIME& fTime) {
  SYSTEMTIME t;
  FileTimeToSystemTime(&fTime, &t);
  char when[32];
  snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return when;
}

}  // namespace

bool FileStamp(const std::wstring& fPath, uint64_t& fSize, std::string& fWhen) {
  MissingFiles& missing = MissingFiles::Shared();
  if (missing.StillMissing(fPath)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(fPath.c_str(), GetFileExInfoStandard, &data)) {
    missing.Remember(fPath, GetLastError());
    return false;
  }
  fSize = SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
  fWhen = WhenOf(data.ftLastWriteTime);
  return true;
}

uint32_t BigEndian(const uint8_t* p, int fBytes) {
  uint32_t v = 0;
  for (int i = 0; i < fBytes; ++i) v = v << 8 | p[i];
  return v;
}

namespace {

// The thread's WIC, gathered on its first use: the factory and the information of the decoders.
// The factory's own lookups walk the registry for every decoder they make, each as dear as
// decoding a proxy's picture. The thread's COM, entered then (or counted once more on the
// apartment it has), is kept for the thread's life, as these objects live in it; none of them is
// released.
class ThreadWIC {
public:
  static const ThreadWIC& Get() {
    thread_local const ThreadWIC* wic = new ThreadWIC;
    return *wic;
  }
  IWICImagingFactory* Factory() const { return mFactory; }
  // As the factory's CreateDecoderFromStream: the first decoder that matches the stream's pattern and takes it.
  bool Decoder(IStream* fStream, IWICBitmapDecoder** fDecoder) const {
    for (IWICBitmapDecoderInfo* info : mDecoders) {
      BOOL matches = FALSE;
      if (FAILED(info->MatchesPattern(fStream, &matches)) || !matches || FAILED(info->CreateInstance(fDecoder))) continue;
      LARGE_INTEGER start = {};
      if (SUCCEEDED(fStream->Seek(start, STREAM_SEEK_SET, nullptr)) &&
          SUCCEEDED((*fDecoder)->Initialize(fStream, WICDecodeMetadataCacheOnDemand)))
        return true;
      (*fDecoder)->Release();
      *fDecoder = nullptr;
    }
    return false;
  }

private:
  ThreadWIC() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&mFactory))))
      mFactory = nullptr;
    for (IUnknown* component : Components(WICDecoder)) {
      IWICBitmapDecoderInfo* info = nullptr;
      if (SUCCEEDED(component->QueryInterface(IID_IWICBitmapDecoderInfo, reinterpret_cast<void**>(&info)))) mDecoders.push_back(info);
      component->Release();
    }
  }
  std::vector<IUnknown*> Components(WICComponentType fType) const {
    std::vector<IUnknown*> all;
    Com<IEnumUnknown> each;
    IUnknown* one = nullptr;
    ULONG got = 0;
    if (!mFactory || FAILED(mFactory->CreateComponentEnumerator(fType, WICComponentEnumerateDefault, &each))) return all;
    while (each->Next(1, &one, &got) == S_OK && got == 1) all.push_back(one);
    return all;
  }
  IWICImagingFactory* mFactory = nullptr;
  std::vector<IWICBitmapDecoderInfo*> mDecoders;
};

constexpr int32_t kProxySide = 256;

// How many first bytes name the formats known by them.
constexpr size_t kHeaderBytes = 128;

// Formats known by their first bytes; false when the header names none of them.
bool ByHeader(const std::string& fHead, PictureData& fData) {
  uint8_t h[kHeaderBytes] = {};
  size_t n = std::min(fHead.size(), sizeof h);
  memcpy(h, fHead.data(), n);
  if (n >= 4 && (memcmp(h, "%!PS", 4) == 0 || BigEndian(h, 4) == 0xC5D0D3C6)) {
    fData = {hostimageclass::kEPS, 0, 0, 0, kColourOther};
    return true;
  }
  if (n >= 4 && memcmp(h, "%PDF", 4) == 0) {
    fData = {hostimageclass::kPDF, 0, 0, 0, kColourOther};
    return true;
  }
  if (n >= 26 && memcmp(h, "8BPS", 4) == 0) {
    uint32_t mode = BigEndian(h + 24, 2);
    fData = {hostimageclass::kPSD, static_cast<int32_t>(BigEndian(h + 18, 4)), static_cast<int32_t>(BigEndian(h + 14, 4)), 72,
             mode == 1 ? kColourGray : mode == 3 ? kColourRGB : mode == 4 ? kColourCMYK : kColourOther};
    return true;
  }
  if (n >= 70 && h[0] == 0x0A && h[2] == 1) {
    int32_t w = (h[8] | h[9] << 8) - (h[4] | h[5] << 8) + 1, ht = (h[10] | h[11] << 8) - (h[6] | h[7] << 8) + 1;
    fData = {hostimageclass::kPCX, w, ht, static_cast<double>(h[12] | h[13] << 8), h[65] >= 3 ? kColourRGB : kColourGray};
    return true;
  }
  return false;
}

int32_t ColourOf(const WICPixelFormatGUID& fFormat) {
  const GUID cmyk[] = {GUID_WICPixelFormat32bppCMYK, GUID_WICPixelFormat64bppCMYK, GUID_WICPixelFormat40bppCMYKAlpha};
  const GUID gray[] = {GUID_WICPixelFormatBlackWhite, GUID_WICPixelFormat2bppGray, GUID_WICPixelFormat4bppGray,
                       GUID_WICPixelFormat8bppGray, GUID_WICPixelFormat16bppGray};
  for (const GUID& g : cmyk)
    if (IsEqualGUID(g, fFormat)) return kColourCMYK;
  for (const GUID& g : gray)
    if (IsEqualGUID(g, fFormat)) return kColourGray;
  return kColourRGB;
}

ClassID ClassOfContainer(const GUID& fContainer) {
  if (IsEqualGUID(fContainer, GUID_ContainerFormatJpeg)) return hostimageclass::kJPEG;
  if (IsEqualGUID(fContainer, GUID_ContainerFormatPng)) return hostimageclass::kPNG;
  if (IsEqualGUID(fContainer, GUID_ContainerFormatTiff)) return hostimageclass::kTIFF;
  if (IsEqualGUID(fContainer, GUID_ContainerFormatBmp)) return hostimageclass::kDIB;
  if (IsEqualGUID(fContainer, GUID_ContainerFormatGif)) return hostimageclass::kGIF;
  return hostimageclass::kOther;
}

// The bytes a pixel of the formats whose rows are read as the decoder gives them (blue, green,
// red first); 0 for the others, read through a converter to 32-bit BGRA, which every decoder
// converts to. The converter reads the source format's bit length from the registry for every
// picture, a call into the server.
unsigned DirectBytes(const WICPixelFormatGUID& fFormat) {
  if (IsEqualGUID(fFormat, GUID_WICPixelFormat24bppBGR)) return 3;
  return IsEqualGUID(fFormat, GUID_WICPixelFormat32bppBGRA) || IsEqualGUID(fFormat, GUID_WICPixelFormat32bppBGR) ? 4 : 0;
}

// A JPEG of the source, fitted into a square of fMaxSide pixels: each fitted row takes the source
// row at its place, and libjpeg-turbo encodes it, as the other proxies are made (WIC's scaler and
// JPEG encoder read bit lengths from the registry for every picture too).
std::string EncodeJPEG(const ThreadWIC& fWIC, IWICBitmapSource* fSource, int32_t fMaxSide) {
  UINT w = 0, h = 0;
  WICPixelFormatGUID format;
  // WIC keeps the whole picture: its size is held to the bound before a row is asked for.
  if (FAILED(fSource->GetSize(&w, &h)) || !w || !h || w > kMaxDecodeWidth || static_cast<uint64_t>(w) * h > kMaxWholePixels ||
      FAILED(fSource->GetPixelFormat(&format)))
    return std::string();
  unsigned fitW = 0, fitH = 0;
  FitSize(w, h, fMaxSide, fitW, fitH);
  unsigned bytes = DirectBytes(format);
  Com<IWICFormatConverter> bgra;
  if (!bytes) {
    if (FAILED(fWIC.Factory()->CreateFormatConverter(&bgra)) ||
        FAILED(bgra->Initialize(fSource, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                WICBitmapPaletteTypeCustom)))
      return std::string();
    bytes = 4;
  }
  IWICBitmapSource* rowsOf = bgra.p ? static_cast<IWICBitmapSource*>(bgra.p) : fSource;
  std::vector<BYTE> line(static_cast<size_t>(w) * bytes);
  std::vector<uint8_t> rows(static_cast<size_t>(fitW) * 3 * fitH);
  for (unsigned target = 0; target < fitH; ++target) {
    WICRect row = {0, static_cast<INT>(static_cast<uint64_t>(target) * h / fitH), static_cast<INT>(w), 1};
    if (FAILED(rowsOf->CopyPixels(&row, w * bytes, static_cast<UINT>(line.size()), line.data()))) return std::string();
    for (unsigned x = 0; x < fitW; ++x) {
      const BYTE* from = &line[static_cast<size_t>(x) * w / fitW * bytes];
      uint8_t* to = &rows[(static_cast<size_t>(target) * fitW + x) * 3];
      to[0] = from[2], to[1] = from[1], to[2] = from[0];
    }
  }
  return EncodeRGBJPEG(rows, fitW, fitH);
}

std::string ProxyOfDecoder(const ThreadWIC& fWIC, IWICBitmapDecoder* fDecoder, int32_t fMaxSide) {
  Com<IWICBitmapFrameDecode> frame;
  if (FAILED(fDecoder->GetFrame(0, &frame))) return std::string();
  return EncodeJPEG(fWIC, frame.p, fMaxSide);
}

// Up to fCount bytes of the file from fAt, fewer at its end; empty on a read error.
std::string ReadAt(HANDLE fFile, uint64_t fAt, uint32_t fCount) {
  std::string bytes(fCount, '\0');
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(fAt);
  at.OffsetHigh = static_cast<DWORD>(fAt >> 32);
  DWORD got = 0;
  if (!ReadFile(fFile, &bytes[0], fCount, &got, &at)) got = 0;
  bytes.resize(got);
  return bytes;
}

}  // namespace

bool PictureFile::Read(const std::wstring& fPath) {
  mPath = fPath;
  HANDLE file = CreateFileW(fPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  FILETIME written;
  const bool good = GetFileSizeEx(file, &size) && GetFileTime(file, nullptr, nullptr, &written);
  if (good) {
    mSize = static_cast<uint64_t>(size.QuadPart);
    mWhen = WhenOf(written);
    mHead = ReadAt(file, 0, kHeaderBytes);
    mByHeader = ByHeader(mHead, mHeaderData);
    if (!mByHeader) mRaster = ReadRasterHead([file](uint64_t fAt, uint32_t fCount) { return ReadAt(file, fAt, fCount); }, mSize);
    if (IsTIFF(mHead)) mRaster = ReadTIFFHead(fPath);
  }
  CloseHandle(file);
  return good;
}

IWICBitmapDecoder* PictureFile::Decoder() {
  if (mDecoderTried) return mDecoder.p;
  mDecoderTried = true;
  // Wine's decoders of these keep the whole picture, JPEG's and PNG's as they open it.
  if (IsJPEG(mHead) || (mRaster.mKnown && !mRaster.mWicSafe) || mRaster.mData.mClass == hostimageclass::kPNG) return nullptr;
  IWICImagingFactory* factory = ThreadWIC::Get().Factory();
  if (factory && SUCCEEDED(factory->CreateStream(&mStream)) && SUCCEEDED(mStream->InitializeFromFilename(mPath.c_str(), GENERIC_READ)))
    ThreadWIC::Get().Decoder(mStream.p, &mDecoder);
  return mDecoder.p;
}

bool PictureFile::Recognise(PictureData& fData) {
  if (mByHeader) {
    fData = mHeaderData;
    return true;
  }
  JPEGHeader jpeg;
  if (IsJPEG(mHead)) {
    if (!ReadJPEGHeader(mPath, jpeg)) return false;
    int32_t colour = jpeg.mComponents == 1 ? kColourGray : jpeg.mComponents == 4 ? kColourCMYK : kColourRGB;
    fData = {hostimageclass::kJPEG, jpeg.mWidth, jpeg.mHeight, jpeg.mDpi > 0 ? jpeg.mDpi : 72, colour};
    return true;
  }
  IWICBitmapDecoder* decoder = Decoder();
  if (!decoder && mRaster.mKnown) {
    fData = mRaster.mData;
    return fData.mWidth > 0 && fData.mHeight > 0 && (fData.mClass != hostimageclass::kPNG || PNGFirstRowDecodes(mPath));
  }
  Com<IWICBitmapFrameDecode> frame;
  GUID container;
  WICPixelFormatGUID format;
  UINT w = 0, h = 0;
  double dpiX = 0, dpiY = 0;
  if (!decoder || FAILED(decoder->GetContainerFormat(&container)) || FAILED(decoder->GetFrame(0, &frame)) ||
      FAILED(frame->GetSize(&w, &h)) || !w || !h || w > INT32_MAX || h > INT32_MAX || FAILED(frame->GetPixelFormat(&format)))
    return false;
  frame->GetResolution(&dpiX, &dpiY);
  fData = {ClassOfContainer(container), static_cast<int32_t>(w), static_cast<int32_t>(h), dpiX > 0 ? dpiX : 72, ColourOf(format)};
  return true;
}

std::string PictureFile::ProxyOfWIC() {
  IWICBitmapDecoder* decoder = Decoder();
  return decoder ? ProxyOfDecoder(ThreadWIC::Get(), decoder, kProxySide) : std::string();
}

std::string PictureFile::Proxy() {
  if (mByHeader) return std::string();
  if (IsJPEG(mHead)) return FitJPEGFile(mPath, kProxySide);
  if (mRaster.mData.mClass == hostimageclass::kPNG) return FitPNGFile(mPath, kProxySide);
  std::string proxy = ProxyOfWIC();
  // WIC converts no 16-bit CMYK TIFF to pixels, and must not be given tiles beyond the picture
  // or a picture over its bound: libtiff reads those (in strips).
  return proxy.empty() && IsTIFF(mHead) ? FitTIFFFile(mPath, kProxySide) : proxy;
}

}  // namespace rt

using namespace rt;

bool ImageUtils::WritePNG(const std::wstring& fPath, int32_t fWidth, int32_t fHeight, const std::string& fBGRA) {
  if (fWidth <= 0 || fHeight <= 0 || fBGRA.size() != static_cast<size_t>(fWidth) * 4 * static_cast<size_t>(fHeight)) return false;
  IWICImagingFactory* factory = ThreadWIC::Get().Factory();
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  std::string rows = fBGRA;
  UINT w = static_cast<UINT>(fWidth), h = static_cast<UINT>(fHeight);
  return factory && SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(fPath.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) && SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(w, h)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
         SUCCEEDED(frame->WritePixels(h, w * 4, static_cast<UINT>(rows.size()), reinterpret_cast<BYTE*>(&rows[0]))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
