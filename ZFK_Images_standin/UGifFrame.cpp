/*
 * Walks a GIF from its header to the first image descriptor. The size of the global table decides
 * where the walk starts, each extension moves it on by a whole run of sub-blocks, and a graphic
 * control extension leaves its transparent index for the frame. The result is filled in along the
 * way, so after false it may hold part of a frame.
 */
#include "UGifFrame.h"

#include <algorithm>

namespace {

const uint8 kImageDescriptor = 0x2C, kExtension = 0x21, kGraphicControl = 0xF9;
const size_t kDescriptorBytes = 10, kControlBytes = 4;

uint32 LE16(const std::string& fB, size_t fAt) {
  return fB.size() < fAt + 2 ? 0 : (uint32)(uint8)fB[fAt] | (uint32)(uint8)fB[fAt + 1] << 8;
}

// The low three bits n stand for 2^(n+1) entries of three bytes: flags 0x87 give 3 << 8 = 768
// bytes.
size_t TableBytes(uint8 fFlags) { return fFlags & 0x80 ? (size_t)3 << ((fFlags & 7) + 1) : 0; }

}  // namespace

bool ReadGifFirstFrame(const CByteSource& fFile, SGifFrame& fFrame) {
  fFrame = SGifFrame();
  const CBufferedBytes src(fFile);
  const std::string head = src.Read(0, 13);
  if (head.size() < 13 || (head.compare(0, 6, "GIF87a") != 0 && head.compare(0, 6, "GIF89a") != 0)) return false;
  fFrame.screenW = LE16(head, 6);
  fFrame.screenH = LE16(head, 8);
  const size_t globalBytes = TableBytes((uint8)head[10]);
  const std::string global = src.Read(13, (uint32)globalBytes);
  for (uint64 at = 13 + globalBytes; at < src.Size();) {
    const std::string b = src.Read(at, kDescriptorBytes);
    if (!b.empty() && (uint8)b[0] == kImageDescriptor) {
      if (b.size() < kDescriptorBytes) return false;
      fFrame.left = LE16(b, 1);
      fFrame.top = LE16(b, 3);
      fFrame.width = LE16(b, 5);
      fFrame.height = LE16(b, 7);
      fFrame.interlaced = (uint8)b[9] & 0x40;
      const size_t localBytes = TableBytes((uint8)b[9]);
      const std::string local = src.Read(at + kDescriptorBytes, (uint32)localBytes);
      fFrame.colourTable = globalBytes ? global : local;
      fFrame.frameTable = localBytes ? local : global;
      fFrame.dataAt = at + kDescriptorBytes + localBytes;
      return true;
    }
    // Only extensions may come before the first frame.
    if (b.size() < 3 || (uint8)b[0] != kExtension) return false;
    if ((uint8)b[1] == kGraphicControl && (uint8)b[2] >= kControlBytes) {
      const std::string control = src.Read(at + 3, kControlBytes);
      // The four control bytes are flags, two of delay and the index; a later control extension
      // replaces what an earlier one set.
      fFrame.transparent = control.size() == kControlBytes && (control[0] & 1) ? (uint8)control[3] : -1;
    }
    // The offset returned lies past the run's zero byte, or at the file size when the run is cut
    // off, so the loop moves forward and ends.
    at = ForEachSubBlock(src, at + 2, [](const char*, size_t) { return true; });
  }
  return false;
}
