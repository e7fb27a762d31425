#pragma once
// The first frame of a GIF file: where it lies on the logical screen, its colour tables, its
// transparent colour and where its data starts, found by one walk over the blocks before it
// (through one buffered reader, so a million 1-byte sub-blocks cost a few reads).
#include "UByteSource.h"

#include <string>

struct SGifFrame {
  uint32 screenW = 0, screenH = 0;
  uint32 left = 0, top = 0, width = 0, height = 0;  // the frame on the screen
  std::string colourTable;  // the global table, else the frame's local one; empty when none
  std::string frameTable;   // the table the frame is drawn with: its local one, else the global
  bool interlaced = false;
  int transparent = -1;     // the transparent index of the frame's control extension
  uint64 dataAt = 0;        // the LZW minimum code size, then the data's sub-blocks
};

// false when the bytes hold no GIF header or no complete first-frame descriptor (only
// extensions may come before it).
[[nodiscard]] bool ReadGifFirstFrame(const CByteSource& fSrc, SGifFrame& fFrame);

// Calls fEach(data, size) for each sub-block of the run that starts at fAt (a length byte and its
// data each, ended by a zero length); answers the offset after the run (the size at the end).
template <class Each> uint64 ForEachSubBlock(const CByteSource& fSrc, uint64 fAt, Each fEach) {
  while (fAt < fSrc.Size()) {
    const std::string b = fSrc.Read(fAt, 256);
    if (b.empty() || b[0] == 0) return b.empty() ? fSrc.Size() : fAt + 1;
    const size_t n = (uint8)b[0];
    if (!fEach(b.data() + 1, std::min(n, b.size() - 1))) return fAt;
    fAt += 1 + n;
  }
  return fSrc.Size();
}
