#pragma once
// Streams over memory for plug-ins: a write stream that appends to a caller's byte sink, and a
// read stream over bytes the caller keeps alive. The caller deletes the stream.
#include <vector>

#include "IPMStream.h"

// Where a write stream puts its bytes.
class IXferBytes {
public:
  virtual ~IXferBytes() {}
  virtual void Put(const uint8_t* fBytes, int32_t fCount) = 0;
};

// A growable buffer as a sink.
class MemoryXferBytes final : public IXferBytes {
public:
  explicit MemoryXferBytes(size_t fReserve = 0) { mBytes.reserve(fReserve); }
  void Put(const uint8_t* fBytes, int32_t fCount) override {
    if (fCount > 0) mBytes.insert(mBytes.end(), fBytes, fBytes + fCount);
  }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
  std::vector<uint8_t> mBytes;
};

class LAYOUTRT_API StreamUtil {
public:
  static IPMStream* CreateMemoryWriteStream(IXferBytes* fSink);
  static IPMStream* CreatePointerReadStream(const uint8_t* fBytes, int32_t fCount);
};
