#include "UnixSide.h"

#include <windows.h>

#include "TestFiles.h"

std::string UnixPath(const std::string& fWindowsPath) {
  typedef char*(CDECL * ToUnix)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  int n = MultiByteToWideChar(CP_ACP, 0, fWindowsPath.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, fWindowsPath.c_str(), -1, &wide[0], n);
  char* unix = toUnix(wide.c_str());
  std::string out = unix ? unix : "";
  if (unix) HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

bool RunUnixCommand(const std::string& fCommand) {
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
  DWORD end = GetTickCount() + fTimeoutMs;
  while (!TestFileExists(fPath))
    if (static_cast<int32_t>(end - GetTickCount()) <= 0) return false;
    else Sleep(50);
  return true;
}

bool ChromiumRender(const std::string& fPageFile, const std::string& fDomFile, const std::string& fShotName) {
  std::string shots = UnixPath(ZFK_TEST_SHOT_DIR);
  std::string shot = fShotName.empty() ? std::string() : shots + "/" + fShotName + ".png";
  std::string command = "sh '" PIX_TEST_SOURCE_DIR "/render_page.sh' '" + UnixPath(fPageFile) + "' '" +
                        UnixPath(fDomFile) + "' '" + shot + "'";
  DeleteFileA(fDomFile.c_str());
  return RunUnixCommand(command);
}
