// The log writer's start on a hostile logging configuration of 16 MiB (2 million lines), beside
// a plain read of the same file; and CString::ReplaceAll turning every LF of that text into CR
// (what the start did to the whole file), beside a plain loop over the same bytes.
#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <string>

#include "UOS_ZFKMainLogWriter.h"
#include "UString.h"

namespace {

// The module's layout with the configuration at a path of the benchmark's own.
struct BenchLayout : COS_LogLayout {
  std::string mPath;
  const char* ConfigPath() override { return mPath.c_str(); }
};

double PlainRead(const std::string& fPath) {
  double start = BenchSeconds();
  HANDLE file = CreateFileA(fPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, nullptr);
  CloseHandle(file);
  return BenchSeconds() - start;
}

}  // namespace

int main() {
  std::string text = "[OUTPUT]\nACTIVE=NO\nMODUS=DEBUG\n[SOURCETYPE]\nDEFAULT=YES\n";
  long lines = 5;
  while (text.size() < (16u << 20)) {
    text += "FILEIO=YES\n";
    ++lines;
  }
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  BenchLayout layout;
  layout.mPath = std::string(folder) + "bench_logconfig.config";
  FILE* out = fopen(layout.mPath.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), out);
  fclose(out);

  COS_ZFKMainLogWriter writer;
  writer.SetLayout(&layout);
  double start = BenchSeconds();
  writer.ReadFlags((int32)0x80000000);
  double read = BenchSeconds() - start;
  double plain = PlainRead(layout.mPath);
  printf("start on a %.1f MiB configuration (%ld lines): %.3f s, beside a plain read of it: %.3f s\n",
         text.size() / 1048576.0, lines, read, plain);

  CString whole(text.c_str());
  start = BenchSeconds();
  int32 count = whole.ReplaceAll(0, "\n", "\r", 0);
  double replace = BenchSeconds() - start;
  std::string copy = text;
  start = BenchSeconds();
  for (char& c : copy)
    if (c == '\n') c = '\r';
  double loop = BenchSeconds() - start;
  printf("ReplaceAll of %ld LF by CR: %.3f s, beside a plain loop over the bytes: %.3f s\n", (long)count, replace,
         loop);
  writer.SetLayout(nullptr);
  DeleteFileA(layout.mPath.c_str());
  return 0;
}
