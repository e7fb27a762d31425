#include "UStream.h"

int16 ZFK_ForceWindowsHeader = 0;

namespace {
// Bytes whose signed value lies in [-kScrambleBound, kScrambleBound] are negated. Stored
// scrambled files depend on this bound.
const int kScrambleBound = 99;
const int32 kScrambleChunk = 4096;
}  // namespace

CStream::CStream(uint32 modeBits) : mFormat(1), mModeBits(modeBits | kModeWindows), mHeaderValid(false) {}

CStream::~CStream() {}

int16 CStream::ForwardOpenWrite(const char* path) { return OpenWrite(path); }
int16 CStream::ForwardClose() { return Close(); }
int32 CStream::ForwardGetRemaining() { return GetRemaining(); }
int16 CStream::ForwardSetPos(int32 position) { return SetPos(position); }
int32 CStream::ForwardGetPos() { return GetPos(); }

void CStream::Scramble(uint8* bytes, int32 count) {
  for (int32 i = 0; i < count; ++i) {
    int v = static_cast<int8>(bytes[i]);
    if (v >= -kScrambleBound && v <= kScrambleBound) bytes[i] = static_cast<uint8>(-v);
  }
}

int16 CStream::Read(void* buffer, int32 count) {
  int16 ok = ReadRaw(buffer, count);
  if (ok && (mModeBits & kModeScrambled)) Scramble(static_cast<uint8*>(buffer), count);
  return ok;
}

// The caller's bytes are never touched: a scrambling stream scrambles a copy, chunk by chunk.
int16 CStream::Write(const void* buffer, int32 count) {
  if (!(mModeBits & kModeScrambled)) return WriteRaw(buffer, count);
  const uint8* from = static_cast<const uint8*>(buffer);
  uint8 chunk[kScrambleChunk];
  do {
    int32 n = count < kScrambleChunk ? count : kScrambleChunk;
    for (int32 i = 0; i < n; ++i) chunk[i] = from[i];
    Scramble(chunk, n);
    if (!WriteRaw(chunk, n)) return 0;
    from += n;
    count -= n;
  } while (count > 0);
  return 1;
}

int16 CStream::ReadUInt32(uint32& value) {
  uint8 b[4];
  if (!Read(b, 4)) return 0;
  value = (uint32(b[0]) << 24) | (uint32(b[1]) << 16) | (uint32(b[2]) << 8) | uint32(b[3]);
  return 1;
}

int16 CStream::ReadInt32(int32& value) {
  uint32 u;
  if (!ReadUInt32(u)) return 0;
  value = static_cast<int32>(u);
  return 1;
}

int16 CStream::ReadUInt16(uint16& value) {
  uint8 b[2];
  if (!Read(b, 2)) return 0;
  value = static_cast<uint16>((b[0] << 8) | b[1]);
  return 1;
}

int16 CStream::WriteUInt32(uint32 value) {
  uint8 b[4] = {uint8(value >> 24), uint8(value >> 16), uint8(value >> 8), uint8(value)};
  return Write(b, 4);
}

int16 CStream::WriteUInt16(uint16 value) {
  uint8 b[2] = {uint8(value >> 8), uint8(value)};
  return Write(b, 2);
}

int16 CStream::ReadLength(uint32& count) {
  if (!ReadUInt32(count)) return 0;
  int32 remaining = GetRemaining();
  if (remaining < 0 || count > static_cast<uint32>(remaining)) {
    ZFK_SetLastError(errEndOfFile);
    return 0;
  }
  return 1;
}

// Only the scrambling bit of the writer's mode reaches the header, beside the Windows bit: the
// append bit (8) and a Mac bit given at construction would make a header no reader accepts.
int16 CStream::WriteHeader() {
  uint32 scrambled = mModeBits & kModeScrambled;
  mModeBits = (mModeBits & ~uint32(kModeScrambled | kModeMac)) | kModeWindows;
  int16 ok = WriteUInt32(mFormat);
  if (ok) ok = WriteUInt32(scrambled | kModeWindows);
  mModeBits |= scrambled;
  return ok;
}

int16 CStream::ReadHeader() {
  uint32 format;
  mHeaderValid = false;
  mModeBits &= ~uint32(kModeScrambled);  // the header itself is never scrambled
  if (!ReadUInt32(format)) return 0;
  mFormat = format & ~uint32(0x4000);
  if (mFormat != 1) {
    ZFK_SetLastError(errBadStreamHeader);
    return 0;
  }
  uint32 mode;
  if (!ReadUInt32(mode)) return 0;
  mModeBits = mode;
  if (mode > 7 || (mode & (kModeMac | kModeWindows)) == (kModeMac | kModeWindows)) {
    ZFK_SetLastError(errBadStreamHeader);
    return 0;
  }
  if (ZFK_ForceWindowsHeader) {
    mModeBits = (mModeBits & ~uint32(kModeMac)) | kModeWindows;
    ZFK_ForceWindowsHeader = 0;
  }
  mHeaderValid = true;
  return 1;
}
