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
