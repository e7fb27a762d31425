#pragma once
// Memory streams of the runtime: a write stream that grows a byte vector (its own or a sink's),
// a read stream over bytes (its own copy or a caller's pointer).
#include <vector>

#include "sdk/StreamUtil.h"

namespace rt {

class MemoryStream final : public IPMStream {
public:
  MemoryStream() : mReading(false) {}  // writes into its own bytes
  explicit MemoryStream(IXferBytes* fSink) : mSink(fSink), mReading(false) {}
  explicit MemoryStream(const std::vector<uint8_t>& fBytes)  // reads a copy
      : mBytes(fBytes), mIn(mBytes.data()), mSize(mBytes.size()), mReading(true) {}
  MemoryStream(const uint8_t* fBytes, size_t fCount) : mIn(fBytes), mSize(fCount), mReading(true) {}
  bool IsReading() const override { return mReading; }
  bool IsWriting() const override { return !mReading; }
  void XferInt16(int16_t& fValue) override { XferInt(&fValue, 2); }
  void XferInt32(int32_t& fValue) override { XferInt(&fValue, 4); }
  void XferBool(bool16& fValue) override { XferInt(&fValue, 2); }
  void XferByte(uint8_t* fBytes, int32_t fCount) override;
  void SetSwapping(bool fOn) override { mSwap = fOn; }
  bool GetSwapping() const override { return mSwap; }
  void Seek(int32_t fOffset) override;
  int32_t Position() const override { return static_cast<int32_t>(mPos); }
  bool Good() const override { return mGood; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  // A read stream that has read every byte it holds.
  bool AtEnd() const { return mPos == mSize; }

private:
  void XferInt(void* fValue, int32_t fSize);
  std::vector<uint8_t> mBytes;
  IXferBytes* mSink = nullptr;
  const uint8_t* mIn = nullptr;
  size_t mSize = 0;
  size_t mPos = 0;
  bool mReading;
  bool mSwap = false;
  bool mGood = true;
};

}  // namespace rt
