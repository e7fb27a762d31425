/*
 * Keeps a stream's bytes in a growable memory block with separate places for writing and reading:
 * WriteRaw appends at mSize, ReadRaw takes from mPos, and SetPos affects reading alone. Until
 * GetHandle gives the block away, mSize says how much of it counts and the rest is slack.
 * Afterwards the block's own size decides: Sync adopts it at the start of reads and appends, and
 * Trim cuts the block back after its content was replaced.
 */
#include "UStreamHandle.h"

#include <cstring>

CStreamHandle::CStreamHandle(uint32 modeBits)
    : CStream(modeBits), mSize(0), mPos(0), mExposed(false) {}

CStreamHandle::~CStreamHandle() {}

void CStreamHandle::Sync() {
  if (mExposed) mSize = mBlock.GetSize();
}

void CStreamHandle::Trim() {
  // A block that cannot shrink keeps its slack behind the bytes in use; the stream's size
  // stays what it was.
  if (mExposed && mBlock.GetSize() != mSize && !mBlock.SetSize(mSize)) ZFK_TraceFailedAt(__FILE__, __LINE__);
}

int16 CStreamHandle::OpenRead(const char*) {
  Sync();
  mPos = 0;
  ReadHeader();
  return 1;
}

int16 CStreamHandle::OpenWrite(const char*) {
  mSize = 0;
  mPos = 0;
  Trim();
  return WriteHeader();
}

int16 CStreamHandle::Close() {
  mBlock.Dispose();
  mSize = 0;
  mPos = 0;
  return 1;
}

// Geometric growth keeps appending linear in the total size (a handed-out block grows
// exactly). A failed growth keeps what the block still holds.
int16 CStreamHandle::Reserve(int32 needed) {
  if (needed <= mBlock.GetSize()) return 1;
  int64 grown = int64(mBlock.GetSize()) * 2;
  if (grown < 256) grown = 256;
  // From 300 bytes, a need for 301 grows the block to 600; once handed out it becomes 301, because
  // Sync would count slack as stream bytes.
  if (grown < needed || mExposed) grown = needed;
  if (grown > INT32_MAX) grown = INT32_MAX;
  if (mBlock.SetSize(static_cast<int32>(grown))) return 1;
  if (mSize > mBlock.GetSize()) mSize = mBlock.GetSize();
  return 0;
}

int16 CStreamHandle::ReadRaw(void* buffer, int32 count) {
  if (count < 0) return 0;
  Sync();
  int32 remaining = mSize - mPos;
  if (mPos < 0 || remaining < count) {
    // The position moves on though nothing is copied: size 10, position 8 and a read of 4 leave it
    // at 12, so GetRemaining answers -2 and further reads fail until the position is set back.
    mPos += count;
    ZFK_SetLastError(errReadPastEnd);
    return 0;
  }
  if (count > 0) memcpy(buffer, static_cast<const uint8*>(mBlock.GetData()) + mPos, count);
  mPos += count;
  return 1;
}

int16 CStreamHandle::WriteRaw(const void* buffer, int32 count) {
  Sync();
  if (count < 0 || int64(mSize) + count > INT32_MAX) return 0;
  if (count == 0) return 1;
  if (!Reserve(mSize + count)) return 0;
  memcpy(static_cast<uint8*>(mBlock.GetData()) + mSize, buffer, count);
  mSize += count;
  return 1;
}

int32 CStreamHandle::GetRemaining() {
  Sync();
  return mSize - mPos;
}

int16 CStreamHandle::SetPos(int32 position) {
  mPos = position;
  return 1;
}

int32 CStreamHandle::GetPos() { return mPos; }

COS_Handle& CStreamHandle::GetHandle() {
  // The order matters: on the first call Sync does nothing, as the flag is still off, so mSize
  // keeps the true count. With the flag set first, the slack would become content.
  Sync();
  mExposed = true;
  Trim();
  return mBlock;
}

int32 CStreamHandle::GetSize() {
  Sync();
  return mSize;
}

const uint8* CStreamHandle::GetBytes() const {
  return static_cast<const uint8*>(mBlock.GetData());
}

int16 CStreamHandle::SetHandle(COS_Handle& block) {
  if (block.GetSize() <= 0) return 1;
  return SetBytes(block.GetData(), block.GetSize());
}

int16 CStreamHandle::SetBytes(const void* bytes, int32 count) {
  if (count < 0) return 0;
  mSize = 0;
  if (!Reserve(count)) return 0;
  if (count > 0) memcpy(mBlock.GetData(), bytes, count);
  mSize = count;
  Trim();
  return 1;
}

int16 CStreamHandle::WriteTo(CStream& stream) {
  Sync();
  if (!stream.WriteUInt32(static_cast<uint32>(mSize))) return 0;
  return mSize == 0 ? 1 : stream.Write(mBlock.GetData(), mSize);
}

int16 CStreamHandle::ReadFrom(CStream& stream) {
  uint32 count;
  if (!stream.ReadLength(count)) return 0;
  mSize = 0;
  mPos = 0;
  if (!Reserve(static_cast<int32>(count))) return 0;
  if (count > 0 && !stream.Read(mBlock.GetData(), static_cast<int32>(count))) return 0;
  mSize = static_cast<int32>(count);
  Trim();
  return 1;
}
