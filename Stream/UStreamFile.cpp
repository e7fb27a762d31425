/*
 * Reads and writes a stream straight through a file object while keeping its own count of position
 * and length. One of the two open calls comes first and sets both counters. After that ReadRaw,
 * WriteRaw and SetPos move the file and mPos together, and GetRemaining is a plain subtraction. A
 * transfer adds the byte count the file layer reports, so a short one still moves the position.
 */
#include "UStreamFile.h"

#include "UZFKTrace.h"

#include <cstdint>

CStreamFile::CStreamFile(const char* path, uint32 modeBits)
    : CStream(modeBits), mFile(path), mLength(0), mPos(0) {
  if (mFile.mConstructFailed) mConstructFailed = 1;
}

CStreamFile::~CStreamFile() {}

int16 CStreamFile::OpenRead(const char* path) {
  if (path) mFile.SetPath(path);
  ZFKErr err = mFile.Open(1);
  if (err) {
    ZFK_TraceErrCode(err, __FILE__, __LINE__);
    ZFK_SetLastError(err);
    return 0;
  }
  int64 length = mFile.GetEOF();
  if (length > INT32_MAX) {  // a stream's positions are 32-bit: refused, never read in part
    mFile.Close();
    ZFK_SetLastError(errMemory);
    return 0;
  }
  mLength = static_cast<int32>(length);
  mPos = 0;
  ReadHeader();
  return 1;
}

int16 CStreamFile::OpenWrite(const char* path) {
  if (path) mFile.SetPath(path);
  mPos = 0;
  mLength = 0;
  if (!(mModeBits & kModeAppend)) {
    // A whole new stream: written beside the target, put in its place by Close.
    if (mFile.OpenReplace()) return 0;
    return WriteHeader();
  }
  if (mFile.Create("ZFK2", "XRES") || mFile.Open(3)) return 0;
  int64 length = mFile.GetEOF();
  if (length > INT32_MAX) return 0;
  mLength = static_cast<int32>(length);
  if (!WriteHeader()) return 0;
  // If the header reached past the old end, the length must follow it before SetPos moves to the
  // end, where appended data starts.
  if (mLength < mPos) mLength = mPos;
  return SetPos(mLength);
}

int16 CStreamFile::Close() {
  mLength = 0;
  mPos = 0;
  return mFile.Close() == 0 ? 1 : 0;
}

int16 CStreamFile::ReadRaw(void* buffer, int32 count) {
  if (count < 0) return 0;
  if (count == 0) return 1;
  int32 got = count;
  ZFKErr err = mFile.Read(got, buffer);
  mPos += got;
  return err == 0 && got == count ? 1 : 0;  // a short read is a failed read
}

int16 CStreamFile::WriteRaw(const void* buffer, int32 count) {
  if (count < 0) return 0;
  int32 put = count;
  ZFKErr err = mFile.Write(put, buffer);
  mPos += put;
  if (mPos > mLength) mLength = mPos;
  return err == 0 && put == count ? 1 : 0;
}

int32 CStreamFile::GetRemaining() { return mLength - mPos; }

int16 CStreamFile::SetPos(int32 position) {
  // The counter changes after the file has moved, so a failed seek leaves mPos as it was.
  if (mFile.SetFPos(position)) return 0;
  mPos = position;
  return 1;
}

int32 CStreamFile::GetPos() { return mPos; }
