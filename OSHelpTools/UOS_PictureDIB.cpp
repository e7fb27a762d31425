// Reading, converting, drawing and deriving device-independent bitmaps.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "UOS_Picture.h"
#include "UOS_FileSystem.h"
#include "UOS_Scoped.h"

namespace {
// A DIB larger than this is taken for a damaged header rather than allocated.
const int64 kMaxDIBBytes = 512LL * 1024 * 1024;

// Pixel bytes of an uncompressed DIB: padded row bytes times rows. A top-down height is negative
// and counts as positive; it is widened to 64 bits before the sign changes, so even the smallest
// int32 does not overflow. A width of 10, height of -4 and 24 bits give 32 * 4 = 128.
int64 ImageBytes(const BITMAPINFOHEADER& fHeader) {
  int64 h = fHeader.biHeight < 0 ? -(int64)fHeader.biHeight : fHeader.biHeight;
  return (int64)OS_DIBRowBytes(fHeader.biWidth, fHeader.biBitCount) * h;
}

// ReadFile may deliver less than asked, so the loop goes on until the whole count is there; a read
// of 0 bytes is the end of the file and counts as failure. 70000 bytes are asked for as 32768,
// 32768 and 4464.
bool ReadExact(HANDLE fFile, void* fBuffer, DWORD fCount) {
  char* p = static_cast<char*>(fBuffer);
  while (fCount > 0) {
    DWORD chunk = fCount > 32768 ? 32768 : fCount, got = 0;
    if (!ReadFile(fFile, p, chunk, &got, nullptr) || got == 0) return false;
    p += got;
    fCount -= got;
  }
  return true;
}

bool Seek(HANDLE fFile, int64 fPos) {
  LARGE_INTEGER to;
  to.QuadPart = fPos;
  return SetFilePointerEx(fFile, to, nullptr, FILE_BEGIN) != 0;
}

// Moving by 0 from the current position reports the position without changing it. -1 means
// failure, as a real position is never negative.
int64 Tell(HANDLE fFile) {
  LARGE_INTEGER zero, at;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(fFile, zero, &at, FILE_CURRENT)) return -1;
  return at.QuadPart;
}

// Grows a DIB memory block to fBytes; a block that cannot grow is freed and fDIB set to null.
bool GrowDIB(HGLOBAL& fDIB, SIZE_T fBytes) {
  // A failed GlobalReAlloc leaves the old block allocated, so it has to be freed here. On success
  // the handle may be a new one, and the old one must not be used again.
  HGLOBAL grown = GlobalReAlloc(fDIB, fBytes, GMEM_MOVEABLE);
  if (!grown) {
    GlobalFree(fDIB);
    fDIB = nullptr;
    return false;
  }
  fDIB = grown;
  return true;
}

bool SetPixels32(HBITMAP fBitmap, int32 fWidth, int32 fHeight, const std::vector<uint32>& fPixels) {
  BITMAPINFO bi = OS_TopDown32Info(fWidth, fHeight);
  CWindowDC screen(nullptr);
  // SetDIBits returns the number of rows it set; fewer than asked counts as failure.
  return SetDIBits(screen.Get(), fBitmap, 0, (UINT)fHeight, fPixels.data(), &bi, DIB_RGB_COLORS) == fHeight;
}

// The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off before pixels are
// compared.
inline uint32 RGBOf(uint32 fBGRA) { return fBGRA & 0x00FFFFFF; }
}  // namespace

uint32 OS_BGRFromColorRef(COLORREF fColor) {
  // A COLORREF has red in its low byte, a DIB pixel has blue there, so the two change places: red
  // 255, green 128, blue 0 is 0x000080FF as COLORREF and 0x00FF8000 here.
  return ((uint32)GetRValue(fColor) << 16) | ((uint32)GetGValue(fColor) << 8) | GetBValue(fColor);
}

BITMAPINFO OS_TopDown32Info(int32 fWidth, int32 fHeight) {
  BITMAPINFO bi;
  memset(&bi, 0, sizeof bi);
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = fWidth;
  // The negative height puts the top row first, so pixel x, y is found at index y * width + x.
  bi.bmiHeader.biHeight = -fHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

bool OS_GetPixels32(HBITMAP fBitmap, int32 fWidth, int32 fHeight, std::vector<uint32>& fOut) {
  if (!fBitmap || fWidth <= 0 || fHeight <= 0) return false;
  // Rows of 32-bit pixels need no padding, so width times height entries hold exactly what
  // GetDIBits writes.
  fOut.assign((size_t)fWidth * (size_t)fHeight, 0);
  BITMAPINFO bi = OS_TopDown32Info(fWidth, fHeight);
  CWindowDC screen(nullptr);
  return GetDIBits(screen.Get(), fBitmap, 0, (UINT)fHeight, fOut.data(), &bi, DIB_RGB_COLORS) == fHeight;
}

int32 OS_DIBColorCount(const BITMAPINFOHEADER& fHeader) {
  // A core header has no used-colours field, so there only the bit count decides. For an info
  // header with 8 bits, biClrUsed 16 gives 16 colours and biClrUsed 0 gives 256.
  if (fHeader.biSize != sizeof(BITMAPCOREHEADER) && fHeader.biClrUsed != 0) return (int32)fHeader.biClrUsed;
  switch (fHeader.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int32 OS_DIBRowBytes(int32 fWidth, int32 fBitCount) {
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes for 15 used ones. The product is taken in 64 bits so that a large width
  // does not overflow it.
  return (int32)((((int64)fBitCount * fWidth + 31) / 32) * 4);
}

// Accepts a bitmap with or without its file header, starting at the current file position. On
// success the file stands at the first pixel byte, which OS_ReadDIBFile relies on to read on from
// there. The caller frees the returned block with GlobalFree.
HGLOBAL OS_ReadDIBInfo(HANDLE fFile) {
  int64 start = Tell(fFile);
  if (start < 0) return nullptr;
  BITMAPFILEHEADER fileHeader;
  int64 pixelOffset = -1;
  if (ReadExact(fFile, &fileHeader, sizeof fileHeader) && fileHeader.bfType == 0x4D42) {
    pixelOffset = fileHeader.bfOffBits;
  } else if (!Seek(fFile, start)) {
    return nullptr;  // no file header: the info header starts where we began
  }
  BITMAPINFOHEADER header;
  memset(&header, 0, sizeof header);
  int64 headerAt = Tell(fFile);
  // Both header kinds begin with their own size, so that field is read first to tell them apart;
  // then the file goes back to read the header whole.
  DWORD size = 0;
  if (!ReadExact(fFile, &size, sizeof size) || !Seek(fFile, headerAt)) return nullptr;
  bool core = size == sizeof(BITMAPCOREHEADER);
  if (core) {
    BITMAPCOREHEADER ch;
    if (!ReadExact(fFile, &ch, sizeof ch)) return nullptr;
    header.biWidth = ch.bcWidth;
    header.biHeight = ch.bcHeight;
    header.biPlanes = ch.bcPlanes;
    header.biBitCount = ch.bcBitCount;
    header.biCompression = BI_RGB;
  } else if (size == sizeof(BITMAPINFOHEADER)) {
    if (!ReadExact(fFile, &header, sizeof header)) return nullptr;
  } else {
    return nullptr;
  }
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) return nullptr;
  switch (header.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return nullptr;
  }
  int32 colours = OS_DIBColorCount(header);  // a core header has no used-colours field: by bit count
  // A used-colours field above the int32 range turns negative in OS_DIBColorCount, hence the test
  // for both ends. The limit also bounds the table allocated and read below.
  if (colours < 0 || colours > 256) return nullptr;
  // From here on the header describes an info header, whichever kind the file had, because the
  // block is always laid out that way.
  header.biSize = sizeof(BITMAPINFOHEADER);
  // The image size may be 0 in the file; it is then computed, since OS_ReadDIBFile takes its read
  // length from this field. A size given by the file has to pass the same limit below.
  if (header.biSizeImage == 0) {
    int64 bytes = ImageBytes(header);
    if (bytes <= 0 || bytes > kMaxDIBBytes) return nullptr;
    header.biSizeImage = (DWORD)bytes;
  }
  if ((int64)header.biSizeImage > kMaxDIBBytes) return nullptr;
  if (header.biClrUsed == 0) header.biClrUsed = (DWORD)colours;

  SIZE_T total = sizeof(BITMAPINFOHEADER) + (SIZE_T)colours * sizeof(RGBQUAD);
  HGLOBAL mem = GlobalAlloc(GHND, total);
  if (!mem) return nullptr;
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(mem));
  memcpy(p, &header, sizeof header);
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(p + sizeof header);
  bool ok = true;
  if (core) {
    // Core colour tables have 3-byte entries, widened here to 4 bytes. The reserved byte stays 0
    // because GHND zeroes the block.
    for (int32 i = 0; i < colours && ok; ++i) {
      RGBTRIPLE t;
      ok = ReadExact(fFile, &t, sizeof t);
      table[i].rgbBlue = t.rgbtBlue;
      table[i].rgbGreen = t.rgbtGreen;
      table[i].rgbRed = t.rgbtRed;
    }
  } else if (colours > 0) {
    ok = ReadExact(fFile, table, (DWORD)colours * sizeof(RGBQUAD));
  }
  GlobalUnlock(mem);
  // bfOffBits counts from the file header, so the start position is added. Without a file header
  // the pixels follow the colour table, where the file already stands.
  if (ok && pixelOffset >= 0) ok = Seek(fFile, start + pixelOffset);
  if (!ok) {
    GlobalFree(mem);
    return nullptr;
  }
  return mem;
}

// Works in two steps, because the header has to tell how many pixel bytes the block must grow by.
// A file that ends too early gives null and not a partly filled picture.
HGLOBAL OS_ReadDIBFile(const char* fWindowsPath) {
  if (!fWindowsPath) return nullptr;
  CKernelHandle opened(CreateFileW(OS_LongPathW(fWindowsPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.IsValid()) return nullptr;
  HANDLE file = opened.Get();
  HGLOBAL dib = OS_ReadDIBInfo(file);
  if (dib) {
    BITMAPINFOHEADER header;
    OS_GetDIBInfo(dib, &header);
    SIZE_T head = GlobalSize(dib);
    if (GrowDIB(dib, head + header.biSizeImage)) {
      unsigned char* p = static_cast<unsigned char*>(GlobalLock(dib));
      bool ok = ReadExact(file, p + head, header.biSizeImage);
      GlobalUnlock(dib);
      if (!ok) {
        GlobalFree(dib);
        dib = nullptr;
      }
    }
  }
  return dib;
}

int16 OS_GetDIBInfo(HGLOBAL fDIB, BITMAPINFOHEADER* fOut) {
  if (!fDIB || !fOut) return 0;
  const BITMAPINFOHEADER* p = static_cast<const BITMAPINFOHEADER*>(GlobalLock(fDIB));
  if (!p) return 0;
  *fOut = *p;
  GlobalUnlock(fDIB);
  // Missing sizes are filled in only in the caller's copy; the block itself stays as it was.
  if (fOut->biSizeImage == 0) fOut->biSizeImage = (DWORD)ImageBytes(*fOut);
  if (fOut->biClrUsed == 0) fOut->biClrUsed = (DWORD)OS_DIBColorCount(*fOut);
  return 1;
}

int32 OS_DrawDIB(HDC fDC, int32 fX, int32 fY, int32 fWidth, int32 fHeight, HGLOBAL fDIB, int32 fSrcX,
                 int32 fSrcY, int32 fSrcWidth, int32 fSrcHeight, DWORD fRop) {
  if (!fDIB) return PatBlt(fDC, fX, fY, fWidth, fHeight, fRop);
  BITMAPINFO* info = static_cast<BITMAPINFO*>(GlobalLock(fDIB));
  if (!info) return 0;
  // The pixels start behind the header and the colour table: with 256 colours that is 40 + 256 * 4
  // = 1064 bytes into the block.
  const unsigned char* bits =
      reinterpret_cast<const unsigned char*>(info) + info->bmiHeader.biSize +
      (size_t)OS_DIBColorCount(info->bmiHeader) * sizeof(RGBQUAD);
  int32 r = StretchDIBits(fDC, fX, fY, fWidth, fHeight, fSrcX, fSrcY, fSrcWidth, fSrcHeight, bits, info,
                          DIB_RGB_COLORS, fRop);
  GlobalUnlock(fDIB);
  return r;
}

// A bit count of 0 takes the bitmap's own depth, and a null palette the system's default one.
// GetDIBits runs twice: first to complete the header, then to fetch the pixels into the grown
// block. The caller frees the result with GlobalFree.
HGLOBAL OS_DIBFromBitmap(HBITMAP fBitmap, DWORD fCompression, int16 fBitCount, HPALETTE fPalette) {
  BITMAP bm;
  if (!fBitmap || !GetObjectA(fBitmap, sizeof bm, &bm)) return nullptr;
  int16 bits = fBitCount ? fBitCount : (int16)(bm.bmPlanes * bm.bmBitsPixel);
  if (!fPalette) fPalette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
  CWindowDC screen(nullptr);
  HDC dc = screen.Get();
  HPALETTE old = SelectPalette(dc, fPalette, FALSE);
  RealizePalette(dc);

  BITMAPINFOHEADER header;
  memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = (WORD)bits;
  header.biCompression = fCompression;
  int32 colours = OS_DIBColorCount(header);
  SIZE_T head = sizeof header + (SIZE_T)colours * sizeof(RGBQUAD);
  HGLOBAL dib = GlobalAlloc(GHND, head);
  if (dib) {
    BITMAPINFO* info = static_cast<BITMAPINFO*>(GlobalLock(dib));
    info->bmiHeader = header;
    // Without a pixel buffer this call only fills in the header, including the image size where it
    // is known.
    GetDIBits(dc, fBitmap, 0, (UINT)bm.bmHeight, nullptr, info, DIB_RGB_COLORS);
    header = info->bmiHeader;
    GlobalUnlock(dib);
    if (header.biSizeImage == 0) {
      header.biSizeImage = (DWORD)ImageBytes(header);
      // The compressed size is not known here, so half as much again is reserved: 1000 bytes
      // become 1500.
      if (fCompression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
    }
    if (GrowDIB(dib, head + header.biSizeImage)) {
      // The block may have moved when it grew, so the earlier pointer is void and it is locked
      // anew.
      info = static_cast<BITMAPINFO*>(GlobalLock(dib));
      info->bmiHeader = header;
      int rows = GetDIBits(dc, fBitmap, 0, (UINT)bm.bmHeight, reinterpret_cast<unsigned char*>(info) + head, info,
                           DIB_RGB_COLORS);
      GlobalUnlock(dib);
      if (rows == 0) {
        GlobalFree(dib);
        dib = nullptr;
      }
    }
  }
  // Failures after the palette was selected lead here instead of returning early, so the old
  // palette is put back on each path.
  SelectPalette(dc, old, FALSE);
  return dib;
}

// A null or unreadable bitmap gives 0 by 0, and either result pointer may be null.
void OS_GetBitmapSize(HBITMAP fBitmap, int32* fWidth, int32* fHeight) {
  BITMAP bm;
  int32 w = 0, h = 0;
  if (fBitmap && GetObjectA(fBitmap, sizeof bm, &bm)) {
    w = bm.bmWidth;
    h = bm.bmHeight;
  }
  if (fWidth) *fWidth = w;
  if (fHeight) *fHeight = h;
}

HBITMAP OS_MakeMaskBitmap(HBITMAP fBitmap, int32 fWidth, int32 fHeight, COLORREF fKey) {
  std::vector<uint32> pixels;
  if (!OS_GetPixels32(fBitmap, fWidth, fHeight, pixels)) return nullptr;
  uint32 key = OS_BGRFromColorRef(fKey);
  // A width of 17 gives (17 + 15) / 16 = 2 words, so 4 bytes a row.
  int32 stride = ((fWidth + 15) / 16) * 2;  // monochrome rows are word-aligned
  std::vector<unsigned char> maskBits((size_t)stride * (size_t)fHeight, 0);
  for (int32 y = 0; y < fHeight; ++y)
    for (int32 x = 0; x < fWidth; ++x) {
      uint32& px = pixels[(size_t)y * fWidth + x];
      if (RGBOf(px) == key) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the
        // row.
        maskBits[(size_t)y * stride + x / 8] |= (unsigned char)(0x80 >> (x % 8));
        px = 0;
      }
    }
  HBITMAP mask = CreateBitmap(fWidth, fHeight, 1, 1, maskBits.data());
  // The source is changed only once the mask exists, so a null result leaves it as it was.
  if (mask) SetPixels32(fBitmap, fWidth, fHeight, pixels);
  return mask;
}

HBITMAP OS_MakeGreyedBitmap(HBITMAP fBitmap, int32 fWidth, int32 fHeight, HBITMAP fMask) {
  std::vector<uint32> pixels, mask;
  // The mask is read as 32-bit pixels too, so one index fits both vectors.
  if (!OS_GetPixels32(fBitmap, fWidth, fHeight, pixels) || !OS_GetPixels32(fMask, fWidth, fHeight, mask)) return nullptr;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (RGBOf(mask[i]) != 0) continue;  // only pixels under a black mask pixel turn grey
    uint32 px = pixels[i];
    double r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    // The brightness is weighted by colour, then raised by 60 percent of its distance to white.
    // Pure red has 76, and 179 * 0.6 + 76 gives the grey level 183.
    unsigned lum = (unsigned)(0.299 * r + 0.587 * g + 0.114 * b);
    if (lum > 255) lum = 255;
    unsigned level = (unsigned)((255 - lum) * 0.6 + lum);
    if (level > 255) level = 255;
    pixels[i] = (level << 16) | (level << 8) | level;
  }
  // The temporary screen context lives until the end of this statement, long enough for the call
  // that uses it.
  CGdiObject<HBITMAP> out(CreateCompatibleBitmap(CWindowDC(nullptr).Get(), fWidth, fHeight));
  if (!out.Get() || !SetPixels32(out.Get(), fWidth, fHeight, pixels)) return nullptr;
  // The caller now owns the bitmap and has to delete it.
  return out.Detach();
}
