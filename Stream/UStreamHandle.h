#pragma once
// A stream on a memory block. Writing always appends at the end of the block; reading starts at
// the read position. It is also the value of the item tree's byte-block items (type 1500).
#include "UStream.h"
#include "UOS_Handle.h"

class CStreamHandle : public CStream {
public:
  explicit CStreamHandle(uint32 modeBits = 0);
  ~CStreamHandle() override;

  int16 OpenRead(const char* ignored) override;   // rewinds and reads the header; 1
  int16 OpenWrite(const char* ignored) override;  // empties the block, writes the header; 1/0
  int16 Close() override;                         // frees the block; 1
  int16 ReadRaw(void* buffer, int32 count) override;
  int16 WriteRaw(const void* buffer, int32 count) override;
  int32 GetRemaining() override;
  int16 SetPos(int32 position) override;
  int32 GetPos() override;

  // The block itself, trimmed to the bytes. From then on the block's size is the stream's
  // size, so a caller may resize and fill it.
  COS_Handle& GetHandle();
  const uint8* GetBytes() const;
  int32 GetSize();
  // Copies the block's bytes in (an empty block leaves the stream's bytes); 1/0.
  int16 SetHandle(COS_Handle& block);
  int16 SetBytes(const void* bytes, int32 count);  // replaces the bytes; 1/0

  // Stream form of a byte block: big-endian u32 count, then the bytes.
  int16 WriteTo(CStream& stream);
  int16 ReadFrom(CStream& stream);  // 1/0; a count beyond the remaining bytes is refused

private:
  int16 Reserve(int32 needed);
  void Sync();  // takes the size of a handed-out block
  void Trim();  // keeps a handed-out block at the stream's size

  COS_DisposeHandle mBlock;
  int32 mSize;     // bytes in use; the block may hold slack behind them until handed out
  int32 mPos;
  bool mExposed;   // the block was handed out: no slack any more
};
