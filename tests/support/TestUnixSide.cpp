/*
 * Turns Windows paths into Unix ones through a Wine export and starts shell commands without
 * waiting for them; a caller learns that a command worked by polling for the file it makes, as
 * TestMakeUnixLink does.
 */
#include "TestUnixSide.h"

#include <windows.h>

#include "TestFiles.h"

std::string UnixPath(const std::string& fWindowsPath) {
  typedef char*(CDECL * ToUnix)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  // With length -1, n includes the closing null.
  int n = MultiByteToWideChar(CP_ACP, 0, fWindowsPath.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, fWindowsPath.c_str(), -1, &wide[0], n);
  char* unix = toUnix(wide.c_str());
  std::string out = unix ? unix : "";
  if (unix) HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

bool RunUnixCommand(const std::string& fCommand) {
  // The command sits inside double quotes, so TestMakeUnixLink puts its paths in single ones.
  std::string line = "/bin/sh -c \"" + fCommand + "\"";
  std::wstring wide(line.begin(), line.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool WaitForFile(const std::string& fPath, unsigned fTimeoutMs) {
  // The signed difference taken from this survives the tick count's wrap: end 5 at tick 0xFFFFFFFB
  // still leaves 10 ms.
  DWORD end = GetTickCount() + fTimeoutMs;
  while (!TestFileExists(fPath))
    if (static_cast<int32_t>(end - GetTickCount()) <= 0) return false;
    else Sleep(50);
  return true;
}

bool TestMakeUnixLink(const std::string& fTarget, const std::string& fLink) {
  std::string link = UnixPath(fLink);
  return !link.empty() && RunUnixCommand("ln -s '" + fTarget + "' '" + link + "'") && WaitForFile(fLink, 10000);
}
