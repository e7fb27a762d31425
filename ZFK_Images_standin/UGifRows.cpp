/*
 * Decodes the first frame of a GIF to BGRA rows and pushes them into a sink. Open has to succeed
 * before SendTo, because it fills the frame and the palette that decoding uses. Decode turns codes
 * into pixels, Pixel collects them in one row buffer, and PutRow sends and clears that buffer. The
 * count of rows sent is not reset, so an object serves one SendTo. A frame that does not match its
 * screen is wrapped in CPlacedRows.
 */
#include "UGifRows.h"

#include "UByteSource.h"
#include "UGifFrame.h"
#include "UPictureInfo.h"
#include "UPlacedRows.h"
#include "UZFKObject.h"

#include <cstring>
#include <vector>

namespace {

const uint32 kMaxCodes = 4096;

// The LZW code stream of one frame, its bits taken from the lowest up across the sub-blocks.
class CLzwCodes {
public:
  CLzwCodes(const CByteSource& fSrc, uint64 fAt) : mSrc(fSrc), mAt(fAt) {}
  // The next code of fBits bits; false at the end of the data.
  bool Next(uint32 fBits, uint32& fCode) {
    while (mHeld < fBits) {
      if (mBlockAt == mBlock.size() && !NextBlock()) return false;
      // New bytes go above the bits still held. At most 11 bits are held here, as codes have up to
      // 12, so the buffer stays within 19 of its 32 bits.
      mBits |= (uint32)(uint8)mBlock[mBlockAt++] << mHeld;
      mHeld += 8;
    }
    fCode = mBits & ((1u << fBits) - 1);
    mBits >>= fBits;
    mHeld -= fBits;
    return true;
  }

private:
  bool NextBlock() {
    const std::string b = mSrc.Read(mAt, 256);
    // A zero length byte ends the data, and so does a length with nothing behind it.
    if (b.size() < 2 || b[0] == 0) return false;
    const size_t n = std::min<size_t>((uint8)b[0], b.size() - 1);
    mBlock = b.substr(1, n);
    mBlockAt = 0;
    mAt += 1 + (uint64)(uint8)b[0];
    return true;
  }

  // Borrowed: the source has to outlive this object.
  const CByteSource& mSrc;
  uint64 mAt;
  std::string mBlock;
  size_t mBlockAt = 0;
  uint32 mBits = 0, mHeld = 0;
};

class CGifRows : public CPixelRows {
public:
  CGifRows(const std::wstring& fPath) : mFile(fPath), mSource(mFile), mBytes(mSource) {}

  ZFKErr Open(SGifFrame& fFrame) {
    if (!mFile.IsOpen()) return errFileNotFound;
    if (!ReadGifFirstFrame(mBytes, fFrame) || fFrame.frameTable.empty() || fFrame.width == 0 || fFrame.height == 0)
      return errFailed;
    mFrame = fFrame;
    const std::string& t = mFrame.frameTable;
    for (size_t i = 0; i < 256; ++i) {
      const size_t at = i * 3 < t.size() ? i * 3 : 0;  // indices past the table: its first colour
      mPalette[i * 4] = (uint8)t[at + 2];
      mPalette[i * 4 + 1] = (uint8)t[at + 1];
      mPalette[i * 4 + 2] = (uint8)t[at];
      // With transparent at -1 no index matches, and the whole palette is opaque.
      mPalette[i * 4 + 3] = (int)i == mFrame.transparent ? 0 : 255;
    }
    return 0;
  }

  uint32 Width() const override { return mFrame.width; }
  uint32 Height() const override { return mFrame.height; }

  ZFKErr SendTo(CRowSink& fSink) override {
    const std::string minSize = mBytes.Read(mFrame.dataAt, 1);
    // A minimum size of 11 starts with 12-bit codes, the widest that a table of 4096 entries
    // needs.
    if (minSize.empty() || (uint8)minSize[0] < 1 || (uint8)minSize[0] > 11) return errFailed;
    mRow.assign((size_t)mFrame.width * 4, 0);
    mSink = &fSink;
    Decode((uint8)minSize[0]);
    return 0;
  }

private:
  // Decodes the codes into pixels until the end code, the end of the data or the last pixel.
  void Decode(uint32 fMinSize) {
    CLzwCodes codes(mBytes, mFrame.dataAt + 1);
    // A minimum size of 8 gives clear 256, end 257, the first free entry 258 and codes of 9 bits
    // at the start.
    const uint32 clear = 1u << fMinSize, end = clear + 1;
    std::vector<uint16> prefix(kMaxCodes);
    std::vector<uint8> suffix(kMaxCodes), stack(kMaxCodes + 1);
    uint32 bits = fMinSize + 1, next = clear + 2, code = 0;
    int prev = -1;
    uint8 first = 0;
    while (!Done() && codes.Next(bits, code)) {
      if (code == clear) {
        bits = fMinSize + 1;
        next = clear + 2;
        prev = -1;
        continue;
      }
      if (code == end) break;
      if (prev < 0) {
        if (code >= clear) break;  // damaged: the first code after a clear is a colour
        first = (uint8)code;
        Pixel(first);
        prev = (int)code;
        continue;
      }
      const uint32 in = code;
      size_t depth = 0;
      if (code > next || (code == next && next >= kMaxCodes)) break;  // damaged
      // The code about to be defined means the previous string plus its own first pixel. With next
      // at 258, code 258 straight after a first code 5 gives the pixels 5, 5.
      if (code == next) {
        stack[depth++] = first;
        code = (uint32)prev;
      }
      // An entry's prefix is a smaller code than the entry itself, so this walk ends at a colour.
      // It meets the pixels last to first, which is why they go through the stack.
      while (code >= clear) {
        stack[depth++] = suffix[code];
        code = prefix[code];
      }
      first = (uint8)code;
      stack[depth++] = first;
      if (next < kMaxCodes) {
        prefix[next] = (uint16)prev;
        suffix[next] = first;
        // The width grows as soon as the next free entry needs it: next reaching 512 turns 9 bits
        // into 10. A full table takes no more entries, and codes stay at 12 bits until a clear.
        if (++next == (1u << bits) && bits < 12) ++bits;
      }
      prev = (int)in;
      while (depth > 0 && !Done()) Pixel(stack[--depth]);
    }
    // Pixels the data did not reach are still zero from the last clearing, so they go out
    // transparent.
    if (mX > 0 && !Done()) PutRow();  // the row the data ended in
  }

  bool Done() const { return mRowsPut >= mFrame.height; }

  void Pixel(uint8 fIndex) {
    memcpy(&mRow[(size_t)mX * 4], &mPalette[fIndex * 4], 4);
    if (++mX == mFrame.width) PutRow();
  }

  void PutRow() {
    mSink->Put(FrameRow(mRowsPut++), 0, 1, mFrame.width, mRow.data());
    memset(mRow.data(), 0, mRow.size());
    mX = 0;
  }

  // The frame row the n-th row of data fills: interlaced frames send every 8th row from 0, every
  // 8th from 4, every 4th from 2, then every 2nd from 1.
  uint32 FrameRow(uint32 fN) const {
    if (!mFrame.interlaced) return fN;
    const uint32 h = mFrame.height;
    const uint32 starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p) {
      // The rows of this pass, rounded up. For height 10 the passes have 2, 1, 2 and 5 rows, so
      // data row 3 passes over the first two (3 - 2 - 1 = 0) and lands on frame row 2.
      const uint32 rows = h > starts[p] ? (h - starts[p] + steps[p] - 1) / steps[p] : 0;
      if (fN < rows) return starts[p] + fN * steps[p];
      fN -= rows;
    }
    return h;
  }

  // The constructor builds each of these three from the one before, and members are initialised in
  // the order of declaration, so this order has to stay.
  CFileBytes mFile;
  CFileByteSource mSource;
  CBufferedBytes mBytes;
  SGifFrame mFrame;
  uint8 mPalette[256 * 4] = {};
  std::vector<uint8> mRow;
  CRowSink* mSink = nullptr;
  uint32 mX = 0, mRowsPut = 0;
};

}  // namespace

std::unique_ptr<CPixelRows> OpenGifRows(const std::wstring& fPath, ZFKErr& fErr) {
  std::unique_ptr<CGifRows> rows(new CGifRows(fPath));
  SGifFrame frame;
  if ((fErr = rows->Open(frame))) return nullptr;
  if (frame.left == 0 && frame.top == 0 && frame.width == frame.screenW && frame.height == frame.screenH)
    return rows;
  return std::unique_ptr<CPixelRows>(new CPlacedRows(std::move(rows), frame.screenW, frame.screenH, frame.left,
                                                     frame.top));
}
