/*
 * Decodes a BMP file into BGRA rows and passes them to a row sink. OpenBmpRows creates the reader
 * and calls Open, which checks the header, sets up the palette or bit fields and sizes the row
 * buffer; SendTo relies on all of that. It then takes one of two paths, fixed-size rows or
 * run-length data. Both fill the same mRow and turn file rows into screen rows through ScreenRow.
 */
#include "UBmpRows.h"

#include "UByteSource.h"
#include "UPictureInfo.h"
#include "UZFKObject.h"

#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// CBufferedBytes serves reads of up to half this window, 524288 bytes, from its buffer; longer
// rows go straight to the file.
const uint32 kWindow = 1u << 20;

// One channel of a bit-field pixel: where its bits lie and how many there are.
struct SField {
  uint32 mask = 0, shift = 0, max = 0;
  explicit SField(uint32 fMask = 0) : mask(fMask) {
    // An empty mask has no lowest bit, so the loop below would never find one.
    if (!mask) return;
    while (!(mask >> shift & 1)) ++shift;
    max = mask >> shift;
  }
  // Stretches the field to 0..255. Mask 0x03E0 gives shift 5 and max 31, so a field of 16 becomes
  // 16 * 255 / 31 = 131. The product is 64 bits wide because a wide mask times 255 would overflow
  // 32.
  uint8 Of(uint32 fPixel) const { return max ? (uint8)((uint64)((fPixel & mask) >> shift) * 255 / max) : 0; }
};

class CBmpRows : public CPixelRows {
public:
  explicit CBmpRows(const std::wstring& fPath) : mFile(fPath), mSource(mFile), mBytes(mSource, kWindow) {}

  ZFKErr Open() {
    if (!mFile.IsOpen()) return errFileNotFound;
    // 70 bytes hold the 14-byte file header, a 40-byte info header and four masks of 4 bytes.
    const std::string h = mBytes.Read(0, 70);
    const uint32 headerSize = BytesLE(h, 14, 4);
    const bool core = headerSize == 12;
    if (h.size() < 26 || h.compare(0, 2, "BM") != 0 || (!core && (headerSize < 40 || h.size() < 54))) return errFailed;
    const int64 w = core ? (int64)BytesLE(h, 18, 2) : (int64)(int32)BytesLE(h, 18, 4);
    const int64 hgt = core ? (int64)BytesLE(h, 20, 2) : (int64)(int32)BytesLE(h, 22, 4);
    mBits = BytesLE(h, core ? 24 : 28, 2);
    mCompression = core ? 0 : BytesLE(h, 30, 4);
    mOffBits = BytesLE(h, 10, 4);
    mTopDown = hgt < 0;
    // The signs are tested before the casts to unsigned, and the limit on the height keeps its
    // absolute value within 31 bits, so the product fits in 64.
    if (w <= 0 || hgt == 0 || hgt < -INT32_MAX || (uint64)w * (uint64)(hgt < 0 ? -hgt : hgt) > kMaxDecodePixels)
      return errFailed;
    mW = (uint32)w;
    mH = (uint32)(hgt < 0 ? -hgt : hgt);
    if (mBits <= 8) ReadPalette(headerSize, core, BytesLE(h, 46, 4));
    if (mCompression == 3) {
      mFields[0] = SField(BytesLE(h, 62, 4));  // blue, green, red after a 40-byte header
      mFields[1] = SField(BytesLE(h, 58, 4));
      mFields[2] = SField(BytesLE(h, 54, 4));
      if (headerSize >= 56) mFields[3] = SField(BytesLE(h, 66, 4));
    } else if (mBits == 16) {
      mFields[0] = SField(0x001F);
      mFields[1] = SField(0x03E0);
      mFields[2] = SField(0x7C00);
    }
    // Ties each compression to its bit depths. The decoders count on it: 8 / mBits below is only
    // reached with 1, 4 or 8 bits.
    const bool rle = (mCompression == 1 && mBits == 8) || (mCompression == 2 && mBits == 4);
    const bool plain = (mCompression == 0 && (mBits == 1 || mBits == 4 || mBits == 8 || mBits == 16 || mBits == 24 ||
                                             mBits == 32)) ||
                       (mCompression == 3 && (mBits == 16 || mBits == 32));
    if (!rle && !plain) return errFailed;
    mRow.resize((size_t)mW * 4);
    return 0;
  }

  uint32 Width() const override { return mW; }
  uint32 Height() const override { return mH; }

  // Testing the compression is enough here, as Open has refused run-length data of other depths.
  ZFKErr SendTo(CRowSink& fSink) override { return mCompression == 1 || mCompression == 2 ? SendRunLength(fSink) : SendPlain(fSink); }

private:
  void ReadPalette(uint32 fHeaderSize, bool fCore, uint32 fUsed) {
    const uint32 entries = fUsed && fUsed < (1u << mBits) ? fUsed : 1u << mBits, step = fCore ? 3 : 4;
    const std::string p = mBytes.Read(14 + fHeaderSize, entries * step);
    // The table always has an entry for every index the bit depth allows; those the file does not
    // supply stay opaque black, so a masked index cannot run past the end.
    mPalette.assign((size_t)1 << mBits, {0, 0, 0, 255});
    for (uint32 i = 0; i < entries && (i + 1) * step <= p.size(); ++i)
      mPalette[i] = {(uint8)p[i * step], (uint8)p[i * step + 1], (uint8)p[i * step + 2], 255};
  }

  // File row fR (the bottom row first, unless the picture is stored top-down) to the screen.
  uint32 ScreenRow(uint32 fR) const { return mTopDown ? fR : mH - 1 - fR; }

  ZFKErr SendPlain(CRowSink& fSink) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 151 / 32 * 4 = 16
    // bytes.
    const uint64 stride = ((uint64)mW * mBits + 31) / 32 * 4;
    for (uint32 r = 0; r < mH; ++r) {
      const std::string row = mBytes.Read(mOffBits + r * stride, (uint32)stride);
      // Only the pixel bytes must be there, 15 of the 16 in that example, so missing padding at
      // the end of the file does no harm. A short first row is an error; a later one ends the
      // picture with success.
      if (row.size() < ((uint64)mW * mBits + 7) / 8) return r ? 0 : errFailed;  // a cut file ends there
      for (uint32 x = 0; x < mW; ++x) PlainPixel(row, x, &mRow[(size_t)x * 4]);
      fSink.Put(ScreenRow(r), 0, 1, mW, mRow.data());
    }
    return 0;
  }

  void PlainPixel(const std::string& fRow, uint32 fX, uint8* fD) const {
    const uint8* b = reinterpret_cast<const uint8*>(fRow.data());
    switch (mBits) {
      case 24: fD[0] = b[fX * 3]; fD[1] = b[fX * 3 + 1]; fD[2] = b[fX * 3 + 2]; fD[3] = 255; return;
      case 32:
        // The fourth byte is ignored and the pixel made opaque; only bit-field files can carry
        // alpha.
        if (mCompression == 0) { fD[0] = b[fX * 4]; fD[1] = b[fX * 4 + 1]; fD[2] = b[fX * 4 + 2]; fD[3] = 255; return; }
        return FieldPixel(BytesLE(fRow, (size_t)fX * 4, 4), fD);
      case 16: return FieldPixel(BytesLE(fRow, (size_t)fX * 2, 2), fD);
      default: {
        // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 has shift 4 and pixel 1
        // shift 0.
        const uint32 perByte = 8 / mBits, shift = 8 - mBits * (fX % perByte + 1);
        memcpy(fD, mPalette[(b[fX / perByte] >> shift) & ((1u << mBits) - 1)].data(), 4);
      }
    }
  }

  void FieldPixel(uint32 fPixel, uint8* fD) const {
    for (int k = 0; k < 3; ++k) fD[k] = mFields[k].Of(fPixel);
    fD[3] = mFields[3].mask ? mFields[3].Of(fPixel) : 255;
  }

  // Run-length data: runs of one index (two alternating ones at 4 bits), literal runs, line
  // ends, moves and the end of the picture.
  ZFKErr SendRunLength(CRowSink& fSink) {
    ClearRow();
    uint32 r = 0, x = 0;
    // r and x are the place in the picture, at the place in the file. Pixels beyond the row's
    // width are dropped, but their bytes are still passed over.
    for (uint64 at = mOffBits; r < mH;) {
      const std::string c = mBytes.Read(at, 2);
      if (c.size() < 2) break;
      at += 2;
      const uint32 n = (uint8)c[0], v = (uint8)c[1];
      if (n > 0) {
        // At 4 bits the two halves of v alternate, high one first: n = 5 with v = 0x12 gives 1, 2,
        // 1, 2, 1.
        for (uint32 i = 0; i < n && x < mW; ++i, ++x) SetIndex(x, mBits == 8 ? v : (i & 1 ? v & 15 : v >> 4));
      } else if (v == 0 || v == 1) {
        EndRow(fSink, r++);
        x = 0;
        if (v == 1) break;
      } else if (v == 2) {
        const std::string d = mBytes.Read(at, 2);
        if (d.size() < 2) break;
        at += 2;
        // Each row moved down is sent, the current one with what it holds and the others
        // transparent; x is kept and then moved right.
        for (uint32 down = (uint8)d[1]; down > 0 && r < mH; --down) EndRow(fSink, r++);
        x += (uint8)d[0];
      } else {
        // Five literal pixels at 4 bits take 3 bytes, and at advances by 4.
        const uint32 bytes = mBits == 8 ? v : (v + 1) / 2;
        const std::string lit = mBytes.Read(at, bytes);
        at += (bytes + 1) & ~1u;  // literal runs are padded to a word
        for (uint32 i = 0; i < v && x < mW && i / (8 / mBits) < lit.size(); ++i, ++x)
          SetIndex(x, mBits == 8 ? (uint8)lit[i] : (i & 1 ? (uint8)lit[i / 2] & 15 : (uint8)lit[i / 2] >> 4));
      }
    }
    if (r < mH) EndRow(fSink, r);  // the row the data ended in
    return 0;
  }

  void SetIndex(uint32 fX, uint32 fIndex) { memcpy(&mRow[(size_t)fX * 4], mPalette[fIndex & ((1u << mBits) - 1)].data(), 4); }
  void ClearRow() { memset(mRow.data(), 0, mRow.size()); }
  void EndRow(CRowSink& fSink, uint32 fR) {
    fSink.Put(ScreenRow(fR), 0, 1, mW, mRow.data());
    // Without this, pixels the data skips would show the row before instead of staying
    // transparent.
    ClearRow();
  }

  // These three must stay in this order: each is constructed from a reference to the one before.
  CFileBytes mFile;
  CFileByteSource mSource;
  CBufferedBytes mBytes;
  uint32 mW = 0, mH = 0, mBits = 0, mCompression = 0;
  uint64 mOffBits = 0;
  bool mTopDown = false;
  std::vector<std::array<uint8, 4>> mPalette;
  SField mFields[4];
  // One row, overwritten by the next, so a sink must be done with the pointer when Put returns.
  std::vector<uint8> mRow;
};

}  // namespace

// fErr is set in either case, to 0 on success.
std::unique_ptr<CPixelRows> OpenBmpRows(const std::wstring& fPath, ZFKErr& fErr) {
  std::unique_ptr<CBmpRows> rows(new CBmpRows(fPath));
  fErr = rows->Open();
  if (fErr) rows.reset();
  return rows;
}
