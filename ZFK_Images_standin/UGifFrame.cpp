#include "UGifFrame.h"

#include <algorithm>
#include <string_view>

namespace {

const uint8 kImageDescriptor = 0x2C, kExtension = 0x21, kGraphicControl = 0xF9, kTrailer = 0x3B;
const size_t kDescriptorBytes = 10, kControlBytes = 4, kMaxSubBlock = 255;

// Forward reads through one 64 KB window, so that a walk over tiny blocks costs one read of
// the source per window, not one per block.
class CWindow {
public:
  explicit CWindow(const CByteSource& fSrc) : mSrc(fSrc) {}
  uint64 Size() const { return mSrc.Size(); }
  // Up to fN (<= 256) of the bytes at fAt, fewer at the end of the source.
  std::string_view At(uint64 fAt, uint32 fN) {
    const bool atEnd = mAt + mBytes.size() >= mSrc.Size();
    if (fAt < mAt || (fAt + fN > mAt + mBytes.size() && !atEnd)) {
      mBytes = mSrc.Read(fAt, kWindow);
      mAt = fAt;
    }
    if (fAt - mAt >= mBytes.size()) return std::string_view();
    return std::string_view(mBytes).substr((size_t)(fAt - mAt), fN);
  }

private:
  static const uint32 kWindow = 64 * 1024;
  const CByteSource& mSrc;
  std::string mBytes;
  uint64 mAt = 0;
};

uint32 LE16(std::string_view fB, size_t fAt) {
  return fB.size() < fAt + 2 ? 0 : (uint32)(uint8)fB[fAt] | (uint32)(uint8)fB[fAt + 1] << 8;
}

// The offset after a run of sub-blocks (a length byte and its data each, ended by a zero
// length) that starts at fAt; their data is appended to fData when given.
uint64 ReadSubBlocks(CWindow& fWin, uint64 fAt, std::string* fData) {
  while (fAt < fWin.Size()) {
    const std::string_view b = fWin.At(fAt, 1 + kMaxSubBlock);
    if (b.empty()) break;
    const uint8 n = (uint8)b[0];
    if (n == 0) return fAt + 1;
    if (fData) fData->append(b.substr(1, n));
    fAt += 1 + (uint64)n;
  }
  return fWin.Size();
}

size_t TableBytes(uint8 fFlags) { return fFlags & 0x80 ? (size_t)3 << ((fFlags & 7) + 1) : 0; }

// The frame's data in sub-blocks of the largest size, ended by a zero length.
void PutSubBlocks(const std::string& fData, std::string& fOut) {
  for (size_t at = 0; at < fData.size(); at += kMaxSubBlock) {
    const size_t n = std::min(kMaxSubBlock, fData.size() - at);
    fOut += (char)n;
    fOut.append(fData, at, n);
  }
  fOut += '\0';
}

}  // namespace

bool ReadGifFirstFrame(const CByteSource& fSrc, bool fWithDecoderBytes, SGifFrame& fFrame) {
  fFrame = SGifFrame();
  const std::string head = fSrc.Read(0, 13);
  if (head.size() < 13 || (head.compare(0, 6, "GIF87a") != 0 && head.compare(0, 6, "GIF89a") != 0)) return false;
  fFrame.screenW = LE16(head, 6);
  fFrame.screenH = LE16(head, 8);
  const size_t globalBytes = TableBytes((uint8)head[10]);
  const std::string global = fSrc.Read(13, (uint32)globalBytes);
  CWindow win(fSrc);
  std::string control;  // the last graphic control extension before the frame
  for (uint64 at = 13 + globalBytes; at < fSrc.Size();) {
    const std::string_view b = win.At(at, kDescriptorBytes);
    if (!b.empty() && (uint8)b[0] == kImageDescriptor) {
      if (b.size() < kDescriptorBytes) return false;
      fFrame.left = LE16(b, 1);
      fFrame.top = LE16(b, 3);
      fFrame.width = LE16(b, 5);
      fFrame.height = LE16(b, 7);
      const std::string descriptor(b);
      const size_t localBytes = TableBytes((uint8)b[9]);
      const std::string local = fSrc.Read(at + kDescriptorBytes, (uint32)localBytes);
      fFrame.colourTable = globalBytes ? global : local;
      if (!fWithDecoderBytes) return true;
      const uint64 dataAt = at + kDescriptorBytes + localBytes;
      const std::string minCodeSize = fSrc.Read(dataAt, 1);
      if (minCodeSize.empty()) return false;
      std::string data;
      ReadSubBlocks(win, dataAt + 1, &data);
      std::string& out = fFrame.decoderBytes;
      out = head + global;
      if (control.size() == kControlBytes) out += std::string("\x21\xF9\x04", 3) + control + '\0';
      out += descriptor + local + minCodeSize;
      PutSubBlocks(data, out);
      out += (char)kTrailer;
      return true;
    }
    // Only extensions may come before the first frame.
    if (b.size() < 3 || (uint8)b[0] != kExtension) return false;
    if ((uint8)b[1] == kGraphicControl && (uint8)b[2] >= kControlBytes)
      control = std::string(win.At(at + 3, kControlBytes));
    at = ReadSubBlocks(win, at + 2, nullptr);
  }
  return false;
}
