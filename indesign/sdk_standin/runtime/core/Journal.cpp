#include "core/Journal.h"

#include <windows.h>

namespace {
// Open from SetFile until the next one, so a line costs one write, not an open and a close.
HANDLE gFile = INVALID_HANDLE_VALUE;
}  // namespace

void Journal::SetFile(const std::wstring& fPath) {
  if (gFile != INVALID_HANDLE_VALUE) CloseHandle(gFile);
  gFile = INVALID_HANDLE_VALUE;
  if (fPath.empty()) return;
  // Appended unbuffered, line by line, so a crash loses nothing and other writers of the file
  // (test modules) interleave in order.
  gFile = CreateFileW(fPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Journal::Line(const std::string& fText) {
  if (gFile == INVALID_HANDLE_VALUE) return;
  std::string line = fText + "\r\n";
  DWORD written = 0;
  WriteFile(gFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
