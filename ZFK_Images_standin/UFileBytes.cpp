/*
 * Builds numbers of up to four bytes from a byte string and reads spans of a file at 64-bit
 * offsets. CFileBytes opens the file and takes its size once, in the constructor. Each Append
 * clips its request to that size, moves the handle's one file pointer and reads from there.
 */
#include "UFileBytes.h"

#include <windows.h>

uint32 BytesBE(const std::string& fB, size_t fAt, int fN) {
  // Testing fAt first keeps the unsigned subtraction from wrapping, and fAt + fN is never formed,
  // so a huge offset cannot overflow.
  if (fAt > fB.size() || fB.size() - fAt < (size_t)fN) return 0;
  uint32 v = 0;
  for (int i = 0; i < fN; ++i) v = (v << 8) | (uint8)fB[fAt + i];
  return v;
}

uint32 BytesLE(const std::string& fB, size_t fAt, int fN) {
  if (fAt > fB.size() || fB.size() - fAt < (size_t)fN) return 0;
  uint32 v = 0;
  for (int i = fN - 1; i >= 0; --i) v = (v << 8) | (uint8)fB[fAt + i];
  return v;
}

std::wstring FileApiPath(const std::wstring& fPath) {
  if (fPath.size() < MAX_PATH || fPath.compare(0, 4, L"\\\\?\\") == 0) return fPath;
  // substr(1) drops one of the two leading backslashes: \\server\share becomes
  // \\?\UNC\server\share.
  if (fPath.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC" + fPath.substr(1);
  return L"\\\\?\\" + fPath;
}

CFileBytes::CFileBytes(const std::wstring& fPath) {
  HANDLE h = CreateFileW(FileApiPath(fPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  mSize = GetFileSizeEx(h, &size) ? (uint64)size.QuadPart : 0;
  mHandle = h;
}

CFileBytes::~CFileBytes() {
  if (mHandle) CloseHandle(mHandle);
}

bool CFileBytes::Append(uint64 fAt, uint32 fN, std::string& fOut) const {
  if (!mHandle) return false;
  if (fAt >= mSize) return true;
  if (fN > mSize - fAt) fN = (uint32)(mSize - fAt);
  LARGE_INTEGER pos;
  pos.QuadPart = (LONGLONG)fAt;
  if (!SetFilePointerEx(mHandle, pos, nullptr, FILE_BEGIN)) return false;
  size_t old = fOut.size();
  fOut.resize(old + fN);
  DWORD got = 0;
  BOOL ok = ReadFile(mHandle, &fOut[old], fN, &got, nullptr);
  // Cuts fOut back to the bytes that arrived; after a failed read it has its old length again.
  fOut.resize(old + (ok ? got : 0));
  return ok != FALSE;
}
