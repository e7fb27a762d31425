#include "core/FileReplace.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

#include "core/Journal.h"
#include "sdk/PMString.h"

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
  std::string error;
  return ReplaceFileChecked(fPath, fBeside, std::string(fData, fSize), nullptr, error);
}

bool ReplaceFileChecked(const std::wstring& fPath, const wchar_t* fBeside, const std::string& fData, const ReadBackCheck& fCheck,
                        std::string& fError) {
  RemoveLeftBeside(fPath, fBeside);
  std::wstring beside = fPath + fBeside;
  bool found = false;
  std::string why;
  bool written = WriteAllTo(beside, fData.data(), fData.size());
  std::string back = written ? ReadWholeFile(beside, &found) : std::string();
  if (!written || !found || back != fData) {
    fError = "the file cannot be written";
  } else if (fCheck && !fCheck(back, why)) {
    fError = "the written file does not read back: " + why;
  } else if (MoveFileExW(beside.c_str(), fPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  } else {
    fError = "the file cannot be written";
  }
  DeleteFileW(beside.c_str());
  return false;
}

void RemoveLeftBeside(const std::wstring& fPath, const wchar_t* fBeside) {
  std::wstring beside = fPath + fBeside;
  if (DeleteFileW(beside.c_str())) Journal::Line("removed-left-beside " + PMString(beside).GetUTF8());
}

std::string ReadWholeFile(const std::wstring& fPath, bool* fFound) {
  FILE* f = _wfopen(fPath.c_str(), L"rb");
  if (fFound) *fFound = f != nullptr;
  std::string text;
  if (!f) return text;
  // Read in one call into room of the file's length (documents are megabytes); what a file that
  // grew meanwhile holds beyond it is read on.
  long long length = _filelengthi64(_fileno(f));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  text.resize(fread(&text[0], 1, text.size(), f));
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

}  // namespace rt
