#pragma once
// Bytes of a picture file for the header parsers: checked big- and little-endian reads of a
// byte text, and random-access spans of a file opened by its wide path.
#include "UZFKTypes.h"

#include <string>

// The fN-byte (fN <= 4) value at fB[fAt]; 0 where the bytes are not all there.
uint32 BytesBE(const std::string& fB, size_t fAt, int fN);
uint32 BytesLE(const std::string& fB, size_t fAt, int fN);

// Windows wide path as the file functions take it: paths of MAX_PATH characters and more get
// the long-path prefix.
std::wstring FileApiPath(const std::wstring& fPath);

// Read access to one file, shared with writers (a picture may be open in another program).
class CFileBytes {
public:
  explicit CFileBytes(const std::wstring& fPath);
  ~CFileBytes();
  CFileBytes(const CFileBytes&) = delete;
  CFileBytes& operator=(const CFileBytes&) = delete;

  bool IsOpen() const { return mHandle != nullptr; }
  uint64 Size() const { return mSize; }
  // Appends the bytes [fAt, fAt + fN) that the file has to fOut; false when reading failed.
  bool Append(uint64 fAt, uint32 fN, std::string& fOut) const;

private:
  void* mHandle = nullptr;
  uint64 mSize = 0;
};
