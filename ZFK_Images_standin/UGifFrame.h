#pragma once
// The first frame of a GIF file: where it lies on the logical screen, the first colour table,
// and, for the system decoder, the file cut down to that one frame with its data in full
// sub-blocks. The decoder reads every frame and every sub-block of a file it is handed, so
// extensions of a million 1-byte sub-blocks or thousands of later frames would cost it
// seconds; the cut-down copy costs it what the first frame's pixels cost.
#include "UByteSource.h"

#include <string>

struct SGifFrame {
  uint32 screenW = 0, screenH = 0;
  uint32 left = 0, top = 0, width = 0, height = 0;  // the frame on the screen
  std::string colourTable;  // the global table, else the frame's local one; empty when none
  std::string decoderBytes; // header, screen, global table, the frame's control extension,
                            // the frame and the trailer (only when asked for)
};

// false when the bytes hold no GIF header or no complete first-frame descriptor (only
// extensions may come before it).
[[nodiscard]] bool ReadGifFirstFrame(const CByteSource& fSrc, bool fWithDecoderBytes, SGifFrame& fFrame);
