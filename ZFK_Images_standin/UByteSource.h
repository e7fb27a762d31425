#pragma once
// Random access to the bytes of a picture, from a file or from memory, for the header parsers.
#include "UFileBytes.h"

#include <string>

class CByteSource {
public:
  virtual ~CByteSource() = default;
  virtual uint64 Size() const = 0;
  // The bytes [at, at + n) that exist (fewer at the end); empty when reading failed.
  virtual std::string Read(uint64 at, uint32 n) const = 0;
};

class CMemoryBytes : public CByteSource {
public:
  explicit CMemoryBytes(const std::string& bytes) : mBytes(bytes) {}
  uint64 Size() const override { return mBytes.size(); }
  std::string Read(uint64 at, uint32 n) const override {
    return at >= mBytes.size() ? std::string() : mBytes.substr((size_t)at, n);
  }

private:
  const std::string& mBytes;
};

class CFileByteSource : public CByteSource {
public:
  explicit CFileByteSource(const CFileBytes& file) : mFile(file) {}
  uint64 Size() const override { return mFile.Size(); }
  std::string Read(uint64 at, uint32 n) const override {
    std::string out;
    mFile.Append(at, n, out);
    return out;
  }

private:
  const CFileBytes& mFile;
};
