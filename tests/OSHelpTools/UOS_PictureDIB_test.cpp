/*
 * Builds small bitmap files byte by byte, writes them to a temporary folder and reads them back
 * with OS_ReadDIBFile. The result is expected to be one global memory block: a 40-byte header, a
 * colour table of 4-byte entries, then the rows. Damaged variants of such files must give a null
 * handle. The last test goes from a device bitmap to its mask, its greyed copy, a DIB and a drawn
 * result; each stage uses what an earlier one left, so their order matters.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "TestFiles.h"
#include "UOS_Picture.h"

namespace {
typedef std::vector<unsigned char> Bytes;

void Put(Bytes& fOut, const void* fData, size_t fSize) {
  const unsigned char* p = static_cast<const unsigned char*>(fData);
  fOut.insert(fOut.end(), p, p + fSize);
}

// A bitmap file: optional 14-byte file header, a 40-byte (or 12-byte core) header, the colour
// table and rows filled with fFill.
Bytes MakeBmp(int fBits, int fWidth, int fHeight, int fColours, bool fFileHeader, bool fCore, unsigned char fFill) {
  Bytes info, table, rows;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes for 15 bytes of pixels.
  int rowBytes = ((fBits * fWidth + 31) / 32) * 4;
  rows.assign((size_t)rowBytes * fHeight, fFill);
  for (int i = 0; i < fColours; ++i) {
    // The entry encodes its own index, so a shifted or wrongly widened table shows: entry 1 is 1,
    // 254, 0, 0. Behind a core header the entries have 3 bytes, without the final 0.
    unsigned char c[4] = {(unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2), 0};
    Put(table, c, fCore ? 3 : 4);
  }
  if (fCore) {
    BITMAPCOREHEADER h = {sizeof h, (WORD)fWidth, (WORD)fHeight, 1, (WORD)fBits};
    Put(info, &h, sizeof h);
  } else {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = fWidth;
    h.biHeight = fHeight;
    h.biPlanes = 1;
    h.biBitCount = (WORD)fBits;
    Put(info, &h, sizeof h);  // used colours and image size left 0
  }
  Bytes out;
  if (fFileHeader) {
    BITMAPFILEHEADER f = {};
    f.bfType = 0x4D42;
    // Where the rows start, counted from the start of the file: 14 + 12 + 16 * 3 = 74 for a core
    // header with 16 colours.
    f.bfOffBits = (DWORD)(sizeof f + info.size() + table.size());
    f.bfSize = f.bfOffBits + (DWORD)rows.size();
    Put(out, &f, sizeof f);
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

struct DIB {
  HGLOBAL mem;
  explicit DIB(HGLOBAL fMem) : mem(fMem) {}
  ~DIB() {
    if (mem) GlobalFree(mem);
  }
  // Leaves the block locked: the caller owes one GlobalUnlock for each call, before the destructor
  // frees the memory.
  const BITMAPINFOHEADER* Header() const { return static_cast<const BITMAPINFOHEADER*>(GlobalLock(mem)); }
};
}  // namespace

TEST(OSDib, ReadsFilesWithAndWithoutFileHeaderAndCoreHeaders) {
  TestTempDir dir;
  struct Case {
    const char* name;
    int bits, width, height, colours;
    bool fileHeader, core;
  } cases[] = {
      {"rgb24.bmp", 24, 5, 3, 0, true, false},
      {"noheader8.bmp", 8, 4, 2, 256, false, false},  // 0 used colours: a table of 256
      {"core4.bmp", 4, 3, 3, 16, true, true},
      {"mono.bmp", 1, 9, 2, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = MakeBmp(c.bits, c.width, c.height, c.colours, c.fileHeader, c.core, 0x5A);
    ASSERT_TRUE(TestWriteFile(dir.File(c.name), file));
    DIB dib(OS_ReadDIBFile(dir.File(c.name).c_str()));
    ASSERT_NE(dib.mem, nullptr);
    BITMAPINFOHEADER h;
    ASSERT_EQ(OS_GetDIBInfo(dib.mem, &h), 1);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ((int)h.biClrUsed, c.colours);
    DWORD rows = (DWORD)(((c.bits * c.width + 31) / 32) * 4 * c.height);
    EXPECT_EQ(h.biSizeImage, rows);
    // Exact size, without the file header: rgb24.bmp gives 40 + 0 + 16 * 3 = 88 bytes, core4.bmp
    // 40 + 16 * 4 + 4 * 3 = 116.
    EXPECT_EQ(GlobalSize(dib.mem), 40 + (SIZE_T)c.colours * 4 + rows);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dib.Header());
    if (c.colours > 1) {  // colour 1 of the table, widened to 4 bytes for a core header
      EXPECT_EQ(p[40 + 4], 1);
      EXPECT_EQ(p[40 + 5], 254);
      EXPECT_EQ(p[40 + 7], 0);
    }
    EXPECT_EQ(p[GlobalSize(dib.mem) - 1], 0x5A);  // the last pixel byte
    GlobalUnlock(dib.mem);
  }
}

TEST(OSDib, DamagedFilesGiveNoBitmap) {
  TestTempDir dir;
  Bytes truncated = MakeBmp(24, 10, 10, 0, true, false, 1);
  // Rows of 10 pixels take 32 bytes, so 313 of 320 row bytes remain while the header still
  // announces 10 rows.
  truncated.resize(truncated.size() - 7);
  Bytes badHeader = MakeBmp(24, 2, 2, 0, true, false, 1);
  badHeader[14] = 64;  // neither a 40- nor a 12-byte header
  Bytes huge = MakeBmp(24, 2, 2, 0, true, false, 1);
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(&huge[14]);
  // Rows of 300,000 bytes times 100,000 make 3 * 10^10 bytes, more than 32 bits can hold, so a
  // size computed in 32 bits would wrap. The file holds 16 bytes of rows.
  h->biWidth = 100000;
  h->biHeight = 100000;
  ASSERT_TRUE(TestWriteFile(dir.File("truncated.bmp"), truncated));
  ASSERT_TRUE(TestWriteFile(dir.File("bad.bmp"), badHeader));
  ASSERT_TRUE(TestWriteFile(dir.File("huge.bmp"), huge));
  EXPECT_EQ(OS_ReadDIBFile(dir.File("truncated.bmp").c_str()), nullptr);
  EXPECT_EQ(OS_ReadDIBFile(dir.File("bad.bmp").c_str()), nullptr);
  EXPECT_EQ(OS_ReadDIBFile(dir.File("huge.bmp").c_str()), nullptr);
  EXPECT_EQ(OS_ReadDIBFile(dir.File("missing.bmp").c_str()), nullptr);
  BITMAPINFOHEADER out;
  EXPECT_EQ(OS_GetDIBInfo(nullptr, &out), 0);
}

namespace {
// A 4 x 2 device bitmap: key colour in the first column, the given colour elsewhere.
HBITMAP MakeBitmap(COLORREF fKey, COLORREF fOther) {
  HDC screen = GetDC(nullptr);
  // Made for the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
  // with it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 2);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, x == 0 ? fKey : fOther);
  // A bitmap can be selected into one DC at a time, so it is taken out before the caller passes it
  // on. The caller owns it and deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bmp;
}

COLORREF PixelOf(HBITMAP fBitmap, int fX, int fY) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fBitmap);
  COLORREF c = GetPixel(dc, fX, fY);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}
}  // namespace

TEST(OSDib, MaskAndGreyedLooks) {
  const COLORREF key = RGB(255, 0, 255), other = RGB(200, 100, 50);
  HBITMAP bmp = MakeBitmap(key, other);
  int32 w = 0, h = 0;
  OS_GetBitmapSize(bmp, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  // Has two results: the returned mask and a changed source, in which the key pixels turn black.
  // The greyed copy below is made from that changed source, so its first column is black and not
  // the key colour.
  HBITMAP mask = OS_MakeMaskBitmap(bmp, 4, 2, key);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(PixelOf(mask, 0, 1), RGB(255, 255, 255));  // key pixels are 1
  EXPECT_EQ(PixelOf(mask, 2, 1), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(bmp, 0, 0), RGB(0, 0, 0));          // and black in the source
  EXPECT_EQ(PixelOf(bmp, 3, 0), other);

  HBITMAP grey = OS_MakeGreyedBitmap(bmp, 4, 2, mask);
  ASSERT_NE(grey, nullptr);
  // luminance 0.299*200 + 0.587*100 + 0.114*50 = 124; grey (255-124)*0.6+124 = 202
  EXPECT_EQ(PixelOf(grey, 2, 0), RGB(202, 202, 202));
  EXPECT_EQ(PixelOf(grey, 0, 0), RGB(0, 0, 0));  // under a white mask pixel: unchanged

  HGLOBAL dib = OS_DIBFromBitmap(grey, BI_RGB, 24, nullptr);
  ASSERT_NE(dib, nullptr);
  BITMAPINFOHEADER info;
  ASSERT_EQ(OS_GetDIBInfo(dib, &info), 1);
  EXPECT_EQ(info.biWidth, 4);
  EXPECT_EQ(info.biBitCount, 24);
  const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(dib));
  // At 24 bits no colour table follows the header, so the rows start at byte 40. Grey has three
  // equal bytes, so their order does not matter here.
  EXPECT_EQ(p[40 + 2 * 3], 202);  // bottom row first: pixel (2, 1)
  GlobalUnlock(dib);

  // Drawing a DIB: the rows land in the destination.
  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 8, 8);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, target);
  EXPECT_NE(OS_DrawDIB(dc, 0, 0, 8, 4, dib, 0, 0, 4, 2, SRCCOPY), 0);
  // The 4 x 2 picture is stretched to 8 x 4, two target pixels per source pixel each way: (5, 1)
  // comes from source pixel (2, 0), (0, 1) from the black (0, 0).
  EXPECT_EQ(GetPixel(dc, 5, 1), RGB(202, 202, 202));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
  // The target has to leave the DC first, as DeleteObject fails for a bitmap that is still
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  GlobalFree(dib);
  DeleteObject(target);
  DeleteObject(grey);
  DeleteObject(mask);
  DeleteObject(bmp);
}
