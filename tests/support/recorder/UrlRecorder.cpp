// Records the address it is started with: url_recorder <log file> <address> appends the
// address as one UTF-8 line to the log file. The UI tests register it as the browser and
// mail program of the build's prefix, so nothing leaves the machine.
#include <windows.h>
#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  int n = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr);
  std::vector<char> address(n > 0 ? n : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, address.data(), n, nullptr, nullptr);
  FILE* log = _wfopen(argv[1], L"ab");
  if (!log) return 1;
  std::fprintf(log, "%s\n", address.data());
  std::fclose(log);
  return 0;
}
