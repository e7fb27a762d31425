#include "Journal.h"

#include <windows.h>

namespace {
std::wstring gFile;
}  // namespace

void Journal::SetFile(const std::wstring& fPath) { gFile = fPath; }

void Journal::Line(const std::string& fText) {
  if (gFile.empty()) return;
  // Opened per line, so a crash loses nothing and other writers of the file (test modules) interleave in order.
  HANDLE file = CreateFileW(gFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = fText + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}
