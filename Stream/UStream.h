#pragma once
// Byte streams under every stored or sent item tree. A stream begins with an 8-byte header
// (format word, mode bits; big-endian, never scrambled) and may scramble every byte after it.
// Multi-byte values are put into big-endian order by the value readers and writers (the helpers
// below), not by the raw stream operations.
#include "UZFKObject.h"
#include "UZFKTypes.h"

// One-shot switch: the next header read treats its stream as written on Windows, then clears.
extern int16 ZFK_ForceWindowsHeader;

class CStream : public virtual CZFKObject {
public:
  enum : uint32 {
    kModeMac = 1,        // written on a Mac: CString payloads get their letters remapped
    kModeWindows = 2,    // written on Windows (every writer sets it)
    kModeScrambled = 4,  // every byte after the header is scrambled
    kModeAppend = 8      // file streams: writing goes to the end of an existing file
  };

  explicit CStream(uint32 modeBits);
  ~CStream() override;

  // Slot order is a contract; implementations provide 1 to 8.
  virtual int16 OpenRead(const char* path) = 0;                  // 1/0
  virtual int16 OpenWrite(const char* path) = 0;                 // 1/0
  virtual int16 Close() = 0;                                     // 1/0
  virtual int16 ReadRaw(void* buffer, int32 count) = 0;          // 1 read all, 0 failed
  virtual int16 WriteRaw(const void* buffer, int32 count) = 0;   // 1 wrote all, 0 failed
  virtual int32 GetRemaining() = 0;
  virtual int16 SetPos(int32 position) = 0;
  virtual int32 GetPos() = 0;
  virtual int16 ForwardOpenWrite(const char* path);
  virtual int16 ForwardClose();
  virtual int16 Read(void* buffer, int32 count);                 // ReadRaw + descramble
  virtual int16 Write(const void* buffer, int32 count);          // scramble a copy + WriteRaw
  virtual int32 ForwardGetRemaining();
  virtual int16 ForwardSetPos(int32 position);
  virtual int32 ForwardGetPos();

  int16 ReadHeader();   // 1 valid, 0 otherwise (last error 29016)
  bool IsHeaderValid() const { return mHeaderValid; }  // the last ReadHeader's verdict
  int16 WriteHeader();  // result of the last write

  uint32 GetModeBits() const { return mModeBits; }
  bool IsMacWritten() const { return (mModeBits & kModeMac) != 0; }

  // Big-endian value helpers over Read/Write (1 success, 0 failure).
  int16 ReadUInt32(uint32& value);
  int16 ReadInt32(int32& value);
  int16 ReadUInt16(uint16& value);
  int16 WriteUInt32(uint32 value);
  int16 WriteInt32(int32 value) { return WriteUInt32(static_cast<uint32>(value)); }
  int16 WriteUInt16(uint16 value);

  // Reads a big-endian byte count and checks it against the bytes that remain, so nothing is
  // ever sized from a count the data cannot hold: 0 with last error -39 when it does not fit.
  int16 ReadLength(uint32& count);

  // The scrambling transform; its own inverse.
  static void Scramble(uint8* bytes, int32 count);

protected:
  uint32 mFormat;
  uint32 mModeBits;
  bool mHeaderValid;
};
