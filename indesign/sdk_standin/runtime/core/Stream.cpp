#include "core/Stream.h"

#include <algorithm>
#include <cstring>

namespace rt {

void MemoryStream::XferByte(uint8_t* fBytes, int32_t fCount) {
  size_t count = fCount > 0 ? static_cast<size_t>(fCount) : 0;
  if (!mReading) {
    if (mSink) {
      mSink->Put(fBytes, static_cast<int32_t>(count));
    } else {
      if (mPos + count > mBytes.size()) mBytes.resize(mPos + count);
      if (count) memcpy(mBytes.data() + mPos, fBytes, count);
    }
    mPos += count;
    return;
  }
  if (!mGood || count > mSize - std::min(mPos, mSize)) {
    mGood = false;
    if (count) memset(fBytes, 0, count);
    return;
  }
  if (count) memcpy(fBytes, mIn + mPos, count);
  mPos += count;
}

// Little-endian on the stream unless swapping is on; this machine is little-endian.
void MemoryStream::XferInt(void* fValue, int32_t fSize) {
  uint8_t* bytes = static_cast<uint8_t*>(fValue);
  if (mSwap && !mReading) std::reverse(bytes, bytes + fSize);
  XferByte(bytes, fSize);
  if (mSwap) std::reverse(bytes, bytes + fSize);
}

// A sink takes bytes in order only, so a write stream over one does not move.
void MemoryStream::Seek(int32_t fOffset) {
  if (mSink) return;
  int64_t to = static_cast<int64_t>(mPos) + fOffset;
  mPos = to < 0 ? 0 : static_cast<size_t>(to);
}

}  // namespace rt

IPMStream* StreamUtil::CreateMemoryWriteStream(IXferBytes* fSink) { return fSink ? new rt::MemoryStream(fSink) : nullptr; }

IPMStream* StreamUtil::CreatePointerReadStream(const uint8_t* fBytes, int32_t fCount) {
  return new rt::MemoryStream(fBytes, fBytes && fCount > 0 ? static_cast<size_t>(fCount) : 0);
}
