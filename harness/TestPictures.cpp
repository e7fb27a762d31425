/*
 * Makes small two-tone test pictures and reads BMP files back so their pixels can be checked.
 * TestWritePicture has FillRows generate the samples, then takes one of two roads: CMYK TIFFs are
 * assembled byte by byte here, and the rest goes through an encoder of the Windows Imaging
 * Component. TestReadBmp works without that component and delivers tightly packed BGR rows, top
 * row first. Failure is a false return; the writer can also give a reason in words.
 */
#include "TestPictures.h"

#include "TestFiles.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>

namespace {

// Owns one COM reference and releases it at scope end. It is filled through the address of p,
// which releases nothing already held, so fill each one once and don't copy it.
template <class T> struct Com {
  T* p = nullptr;
  ~Com() { if (p) p->Release(); }
  T* operator->() const { return p; }
};

const GUID& ContainerOf(TestPicFormat f) {
  switch (f) {
    case TestPicFormat::Jpeg: return GUID_ContainerFormatJpeg;
    case TestPicFormat::Png: return GUID_ContainerFormatPng;
    case TestPicFormat::Tiff: return GUID_ContainerFormatTiff;
    case TestPicFormat::Bmp: return GUID_ContainerFormatBmp;
    default: return GUID_ContainerFormatGif;
  }
}

// Pixel rows of the requested kind: light top half, dark bottom half.
void FillRows(TestPicPixels kind, unsigned w, unsigned h, std::vector<BYTE>& rows, UINT& stride,
              GUID& pf) {
  unsigned bpp = 3;
  switch (kind) {
    case TestPicPixels::Rgb: pf = GUID_WICPixelFormat24bppBGR; bpp = 3; break;
    case TestPicPixels::Gray: pf = GUID_WICPixelFormat8bppGray; bpp = 1; break;
    case TestPicPixels::Cmyk:
    case TestPicPixels::Cmyk16: pf = GUID_WICPixelFormat32bppCMYK; bpp = 4; break;
    case TestPicPixels::Indexed: pf = GUID_WICPixelFormat8bppIndexed; bpp = 1; break;
  }
  // Rows are padded to a multiple of 4 bytes: 3 RGB pixels take 9 bytes, so the stride is 12. The
  // padding stays zero from the assign below.
  stride = (w * bpp + 3) & ~3u;
  rows.assign((size_t)stride * h, 0);
  for (unsigned y = 0; y < h; ++y) {
    // Integer division gives an odd row to the dark half: height 5 has 2 light and 3 dark rows,
    // height 1 only a dark one.
    bool top = y < h / 2;
    for (unsigned x = 0; x < w; ++x) {
      BYTE* p = &rows[(size_t)y * stride + x * bpp];
      switch (kind) {
        case TestPicPixels::Rgb: p[0] = top ? 0 : 255; p[1] = 0; p[2] = top ? 255 : 0; break;  // red / blue
        case TestPicPixels::Gray: p[0] = top ? 255 : 0; break;
        case TestPicPixels::Cmyk:  // red (M+Y) / black (K)
        case TestPicPixels::Cmyk16:
          p[0] = 0; p[1] = top ? 255 : 0; p[2] = top ? 255 : 0; p[3] = top ? 0 : 255; break;
        // These are palette indexes; TestWritePicture sets entry 0 to red and 1 to blue, so the
        // picture matches the RGB one.
        case TestPicPixels::Indexed: p[0] = top ? 0 : 1; break;
      }
    }
  }
}

// Returning false lets callers report and fail in one expression; why may be null.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// The system's TIFF encoder takes no CMYK: an uncompressed CMYK TIFF is small enough to write
// here (little-endian, one strip, photometric "separated").
bool WriteCmykTiff(const std::string& path, unsigned w, unsigned h, double dpi,
                   const std::vector<BYTE>& rows, UINT stride, unsigned bits) {
  std::vector<unsigned char> b;
  auto put = [&](uint32_t v, int n) { for (int i = 0; i < n; ++i) b.push_back((unsigned char)(v >> (8 * i))); };
  // File order is header, samples, four 16-bit depths, two resolution fractions, then the
  // directory. For 2 x 2 pixels at 8 bits: dataLen 16, bitsAt 24, resAt 32, ifdAt 48. The put
  // calls below must follow exactly this order, because the offsets are computed beforehand.
  const uint32_t bytes = bits / 8, dataAt = 8, dataLen = w * h * 4 * bytes;
  const uint32_t bitsAt = dataAt + dataLen, resAt = bitsAt + 8, ifdAt = resAt + 16;
  put(0x002A4949, 4);
  put(ifdAt, 4);
  // Only w * 4 samples of each row are written, without stride padding. For 16 bits the factor 257
  // spreads the range fully: 255 becomes 65535.
  for (unsigned y = 0; y < h; ++y)
    for (unsigned i = 0; i < w * 4; ++i) put(rows[(size_t)y * stride + i] * (bytes == 2 ? 257u : 1u), (int)bytes);
  for (int i = 0; i < 4; ++i) put(bits, 2);
  // Horizontal and vertical resolution as fractions over 100: 72.5 dpi is stored as 7250/100.
  for (int i = 0; i < 2; ++i) { put((uint32_t)(dpi * 100 + 0.5), 4); put(100, 4); }
  // TIFF wants the entries in ascending tag order. Values of up to 4 bytes sit in the entry
  // itself; the four depths and the fractions don't fit, so those entries hold offsets.
  const struct { uint16_t tag, type; uint32_t count, value; } tags[] = {
      {256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 4, bitsAt}, {259, 3, 1, 1}, {262, 3, 1, 5},
      {273, 4, 1, dataAt}, {277, 3, 1, 4}, {278, 4, 1, h}, {279, 4, 1, dataLen},
      {282, 5, 1, resAt}, {283, 5, 1, resAt + 8}, {284, 3, 1, 1}, {296, 3, 1, 2}};
  put(sizeof tags / sizeof tags[0], 2);
  for (const auto& t : tags) { put(t.tag, 2); put(t.type, 2); put(t.count, 4); put(t.value, 4); }
  // A zero offset to the next directory ends the file's chain of images.
  put(0, 4);
  return TestWriteFile(path, b);
}

}  // namespace

bool TestWritePicture(const std::string& path, TestPicFormat format, TestPicPixels pixels,
                      unsigned width, unsigned height, double dpi, std::string* why) {
  if (format == TestPicFormat::Tiff && (pixels == TestPicPixels::Cmyk || pixels == TestPicPixels::Cmyk16)) {
    std::vector<BYTE> rows;
    UINT stride = 0;
    GUID pf;
    // Rows are always made with 8-bit samples; WriteCmykTiff widens them when bits is 16.
    FillRows(TestPicPixels::Cmyk, width, height, rows, stride, pf);
    unsigned bits = pixels == TestPicPixels::Cmyk16 ? 16 : 8;
    return WriteCmykTiff(path, width, height, dpi, rows, stride, bits) || Fail(why, "cannot write " + path);
  }
  if (pixels == TestPicPixels::Cmyk16) return Fail(why, "16-bit CMYK is made as TIFF only");
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool ok = false;
  {
    // The inner block makes these holders release their interfaces before CoUninitialize runs
    // below.
    Com<IWICImagingFactory> f;
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> enc;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> props;
    wchar_t wpath[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, MAX_PATH);
    std::vector<BYTE> rows;
    UINT stride = 0;
    // SetPixelFormat may replace pf with a format the encoder prefers. Comparing it with asked
    // catches that, since the rows would no longer fit the format.
    GUID pf, asked;
    FillRows(pixels, width, height, rows, stride, pf);
    asked = pf;
    // CMYK JPEGs carry an Adobe marker and, by that convention, inverted samples; the encoder
    // writes the marker and the samples as given, so it gets them inverted.
    if (format == TestPicFormat::Jpeg && pixels == TestPicPixels::Cmyk)
      for (BYTE& v : rows) v = (BYTE)(255 - v);
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, (void**)&f.p)))
      Fail(why, "no imaging factory");
    else if (FAILED(f->CreateStream(&stream.p)) ||
             FAILED(stream->InitializeFromFilename(wpath, GENERIC_WRITE)))
      Fail(why, "cannot create " + path);
    else if (FAILED(f->CreateEncoder(ContainerOf(format), nullptr, &enc.p)) ||
             FAILED(enc->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
             FAILED(enc->CreateNewFrame(&frame.p, &props.p)) || FAILED(frame->Initialize(props.p)))
      Fail(why, "no encoder");
    else if (FAILED(frame->SetSize(width, height)) || FAILED(frame->SetResolution(dpi, dpi)) ||
             FAILED(frame->SetPixelFormat(&pf)) || pf != asked)
      Fail(why, "the encoder refuses this pixel kind");
    else {
      bool palOk = true;
      // Indexed pixels need their palette set on the frame before WritePixels.
      if (pixels == TestPicPixels::Indexed) {
        Com<IWICPalette> pal;
        WICColor colours[2] = {0xFFFF0000, 0xFF0000FF};  // red, blue
        palOk = SUCCEEDED(f->CreatePalette(&pal.p)) && SUCCEEDED(pal->InitializeCustom(colours, 2)) &&
                SUCCEEDED(frame->SetPalette(pal.p));
      }
      if (!palOk)
        Fail(why, "palette refused");
      else if (FAILED(frame->WritePixels(height, stride, (UINT)rows.size(), rows.data())) ||
               FAILED(frame->Commit()) || FAILED(enc->Commit()))
        Fail(why, "writing failed");
      else
        ok = true;
    }
  }
  // Balances only a successful initialization, which includes the case where COM was already up on
  // this thread; a failed call must not be undone.
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

// Fields of out are filled before the later checks, so its content counts only when the result is
// true.
bool TestReadBmp(const std::string& path, TestBmp& out) {
  std::vector<unsigned char> b = TestReadFile(path);
  auto le = [&](size_t at, int n) {
    long v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
  };
  // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers every field
  // read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  out.headerSize = (unsigned)le(14, 4);
  out.width = (int)le(18, 4);
  int32_t h = (int32_t)le(22, 4);
  out.bitCount = (int)le(28, 2);
  out.xPelsPerMeter = (int)le(38, 4);
  size_t off = (size_t)le(10, 4);
  // A positive height means the bottom row is stored first, a negative one the top row.
  bool bottomUp = h > 0;
  out.height = bottomUp ? h : -h;
  if ((out.bitCount != 24 && out.bitCount != 32) || out.width <= 0 || out.height <= 0) return false;
  size_t bpp = out.bitCount / 8, stride = ((size_t)out.width * bpp + 3) & ~(size_t)3;
  if (off + stride * out.height > b.size()) return false;
  out.bgr.resize((size_t)out.width * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    // For a bottom-up file of height 4, output row 0 comes from stored row 3.
    const unsigned char* row = &b[off + stride * (bottomUp ? out.height - 1 - y : y)];
    // Copies blue, green and red; the fourth byte of a 32-bit pixel is dropped.
    for (int x = 0; x < out.width; ++x) memcpy(&out.bgr[((size_t)y * out.width + x) * 3], row + x * bpp, 3);
  }
  return true;
}
