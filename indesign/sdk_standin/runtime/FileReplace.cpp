#include "FileReplace.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace rt {

namespace {

// Every step is checked: this runtime's fclose answers 0 even when its own flush of the buffer
// failed (a full disk), so the buffer is flushed explicitly first.
bool WriteAllTo(const std::wstring& fPath, const char* fData, size_t fSize) {
  FILE* f = _wfopen(fPath.c_str(), L"wb");
  if (!f) return false;
  bool good = fwrite(fData, 1, fSize, f) == fSize;
  good = fflush(f) == 0 && good;
  good = good && _commit(_fileno(f)) == 0;
  return fclose(f) == 0 && good;
}

}  // namespace

bool ReplaceFileWith(const std::wstring& fPath, const wchar_t* fBeside, const char* fData, size_t fSize) {
  std::wstring beside = fPath + fBeside;
  bool good = WriteAllTo(beside, fData, fSize) &&
              MoveFileExW(beside.c_str(), fPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!good) DeleteFileW(beside.c_str());
  return good;
}

std::string ReadWholeFile(const std::wstring& fPath, bool* fFound) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (fFound) *fFound = f != nullptr;
  std::string text;
  if (!f) return text;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

}  // namespace rt
