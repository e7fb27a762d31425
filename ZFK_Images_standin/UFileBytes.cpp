#include "UFileBytes.h"

#include <windows.h>

uint32 BytesBE(const std::string& b, size_t at, int n) {
  if (at > b.size() || b.size() - at < (size_t)n) return 0;
  uint32 v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | (uint8)b[at + i];
  return v;
}

uint32 BytesLE(const std::string& b, size_t at, int n) {
  if (at > b.size() || b.size() - at < (size_t)n) return 0;
  uint32 v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | (uint8)b[at + i];
  return v;
}

std::wstring FileApiPath(const std::wstring& path) {
  if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
  if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC" + path.substr(1);
  return L"\\\\?\\" + path;
}

CFileBytes::CFileBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(FileApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  mSize = GetFileSizeEx(h, &size) ? (uint64)size.QuadPart : 0;
  mHandle = h;
}

CFileBytes::~CFileBytes() {
  if (mHandle) CloseHandle(mHandle);
}

bool CFileBytes::Append(uint64 at, uint32 n, std::string& out) const {
  if (!mHandle) return false;
  if (at >= mSize) return true;
  if (n > mSize - at) n = (uint32)(mSize - at);
  LARGE_INTEGER pos;
  pos.QuadPart = (LONGLONG)at;
  if (!SetFilePointerEx(mHandle, pos, nullptr, FILE_BEGIN)) return false;
  size_t old = out.size();
  out.resize(old + n);
  DWORD got = 0;
  BOOL ok = ReadFile(mHandle, &out[old], n, &got, nullptr);
  out.resize(old + (ok ? got : 0));
  return ok != FALSE;
}
