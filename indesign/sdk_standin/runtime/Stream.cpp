/*
 * Copies bytes and integers between the caller's memory and one growable buffer at a shared
 * position, in the direction mReading selects. A read past the end zeroes its output and clears
 * mGood, which fails the reads after it.
 */
#include "Stream.h"

#include <algorithm>
#include <cstring>

namespace rt {

void MemoryStream::XferByte(uint8_t* fBytes, int32_t fCount) {
  size_t count = fCount > 0 ? static_cast<size_t>(fCount) : 0;
  if (!mReading) {
    if (mPos + count > mBytes.size()) mBytes.resize(mPos + count);
    memcpy(mBytes.data() + mPos, fBytes, count);
    mPos += count;
    return;
  }
  if (!mGood || mPos + count > mBytes.size()) {
    mGood = false;
    memset(fBytes, 0, count);
    return;
  }
  memcpy(fBytes, mBytes.data() + mPos, count);
  mPos += count;
}

// Little-endian on the stream unless swapping is on; this machine is little-endian.
void MemoryStream::XferInt(void* fValue, int32_t fSize) {
  uint8_t* bytes = static_cast<uint8_t*>(fValue);
  // A write reverses the caller's value in place for the buffer, and the second reversal restores
  // it; a read needs only the one after the transfer.
  if (mSwap && !mReading) std::reverse(bytes, bytes + fSize);
  XferByte(bytes, fSize);
  if (mSwap) std::reverse(bytes, bytes + fSize);
}

void MemoryStream::Seek(int32_t fOffset) {
  int64_t to = static_cast<int64_t>(mPos) + fOffset;
  mPos = to < 0 ? 0 : static_cast<size_t>(to);
}

}  // namespace rt
