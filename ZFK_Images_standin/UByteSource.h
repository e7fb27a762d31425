#pragma once
// Random access to the bytes of a picture, from a file or from memory, for the header parsers.
#include "UFileBytes.h"

#include <string>

class CByteSource {
public:
  virtual ~CByteSource() = default;
  virtual uint64 Size() const = 0;
  // The bytes [fAt, fAt + fN) that exist (fewer at the end); empty when reading failed.
  virtual std::string Read(uint64 fAt, uint32 fN) const = 0;
};

class CMemoryBytes : public CByteSource {
public:
  explicit CMemoryBytes(const std::string& fBytes) : mBytes(fBytes) {}
  uint64 Size() const override { return mBytes.size(); }
  std::string Read(uint64 fAt, uint32 fN) const override {
    return fAt >= mBytes.size() ? std::string() : mBytes.substr((size_t)fAt, fN);
  }

private:
  const std::string& mBytes;
};

class CFileByteSource : public CByteSource {
public:
  explicit CFileByteSource(const CFileBytes& fFile) : mFile(fFile) {}
  uint64 Size() const override { return mFile.Size(); }
  std::string Read(uint64 fAt, uint32 fN) const override {
    std::string out;
    mFile.Append(fAt, fN, out);
    return out;
  }

private:
  const CFileBytes& mFile;
};

// Reads of another source through one window of its bytes, so that a walk over many small
// pieces (segments, chunks, sub-blocks, rows) costs one read of the source per window.
class CBufferedBytes : public CByteSource {
public:
  explicit CBufferedBytes(const CByteSource& fSrc, uint32 fWindow = 64 * 1024) : mSrc(fSrc), mWindow(fWindow) {}
  uint64 Size() const override { return mSrc.Size(); }
  std::string Read(uint64 fAt, uint32 fN) const override {
    if (fN > mWindow / 2) return mSrc.Read(fAt, fN);
    const uint64 end = mAt + mBytes.size();
    if (fAt < mAt || fAt > end || (fAt + fN > end && end < mSrc.Size())) {
      if (fAt >= mSrc.Size()) return std::string();
      mBytes = mSrc.Read(fAt, mWindow);
      mAt = fAt;
    }
    return mBytes.substr((size_t)(fAt - mAt), fN);
  }

private:
  const CByteSource& mSrc;
  const uint32 mWindow;
  mutable std::string mBytes;
  mutable uint64 mAt = 0;
};
