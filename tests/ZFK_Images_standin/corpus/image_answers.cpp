// Prints what the image engine answers for each picture file named on the command line, one
// tab-separated line per file, for the corpus check that compares the answers with the
// reference tools on the Linux side:
//   file  info-result  width  height  resolution  model  format  has-preview  preview-result
// Paths are UTF-8. The last lines give the time the answers took, the process's peak memory
// in megabytes and the megabytes the answers wrote (as Linux counts them under Wine; absent
// where there is no such count).
//   image_answers <preview folder> file...
// With --isolated, each file is answered by a child process of its own, and a line
//   isolated  file  exit-code  peak-megabytes  milliseconds
// (the child's peak as the system keeps it, and the child's whole run, process start included)
// follows each: a crash shows as an exit code, a hang as the time-out code 258 (after 20 s, or
// the seconds --wait= gives).
//   image_answers --isolated [--wait=SECONDS] <preview folder> file...
#include "UB_LLArray.h"
#include "UImageEngine.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string Utf8Of(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
  return s;
}

void Answer(CImageEngine& engine, const std::string& file, const std::string& preview) {
  int16 info = engine.ReadInfo(file.c_str());
  CB_LLArray tree;
  if (!info) {
    CString xml(engine.GetInfoText(0));
    if (tree.FromXMLString(xml)) fprintf(stderr, "%s: the information text is no item tree\n", file.c_str());
  }
  std::string target = "bmp3:" + preview;
  const char* args[] = {"", "-resize", "150", file.c_str(), target.c_str(), nullptr};
  int16 convert = engine.Convert(args);
  DeleteFileW(std::wstring(preview.begin(), preview.end()).c_str());
  const char* dpi = tree.GetCStringText(kImgInfoResolution);
  printf("%s\t%d\t%ld\t%ld\t%s\t%ld\t%ld\t%ld\t%d\n", file.c_str(), info,
         (long)tree.GetValue<int32>(kImgInfoWidth, 0), (long)tree.GetValue<int32>(kImgInfoHeight, 0),
         dpi ? dpi : "", (long)tree.GetValue<int32>(kImgInfoColourModel, 0),
         (long)tree.GetValue<int32>(kImgInfoFormat, 0), (long)tree.GetValue<int32>(kImgInfoHasPreview, 0),
         convert);
  fflush(stdout);
}

size_t PeakMegabytes(HANDLE fProcess) {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(fProcess, &pmc, sizeof pmc);
  return (size_t)(std::max(pmc.PeakPagefileUsage, pmc.PeakWorkingSetSize) >> 20);
}

// What this process has written to files on disk, in bytes, as the Linux kernel counts it for
// the Wine process (its own /proc entry on the drive of the Linux root), deleted files included;
// -1 elsewhere. Not what it writes to pipes and sockets, as Wine does for every server call.
long long WrittenBytes() {
  FILE* f = _wfopen(L"Z:\\proc\\self\\io", L"r");
  if (!f) return -1;
  char line[128];
  long long bytes = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "write_bytes: %lld", &bytes) == 1) break;
  fclose(f);
  return bytes;
}

// Runs this program on one file in a child process and reports how the child ended.
void AnswerIsolated(const wchar_t* fFolder, const wchar_t* fFile, DWORD fWaitMs) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring cmd = L"\"" + std::wstring(self) + L"\" \"" + fFolder + L"\" \"" + fFile + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  DWORD code = 1;
  size_t peak = 0;
  const ULONGLONG start = GetTickCount64();
  if (CreateProcessW(self, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    if (WaitForSingleObject(pi.hProcess, fWaitMs) == WAIT_TIMEOUT) {
      TerminateProcess(pi.hProcess, WAIT_TIMEOUT);
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
    GetExitCodeProcess(pi.hProcess, &code);
    peak = PeakMegabytes(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  const unsigned long long ms = GetTickCount64() - start;
  printf("isolated\t%s\t%lu\t%zu\t%llu\n", Utf8Of(fFile).c_str(), (unsigned long)code, peak, ms);
  fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool isolated = argc > 1 && wcscmp(argv[1], L"--isolated") == 0;
  const bool wait = isolated && argc > 2 && wcsncmp(argv[2], L"--wait=", 7) == 0;
  const DWORD waitMs = wait ? (DWORD)_wtoi(argv[2] + 7) * 1000 : 20000;
  const int first = isolated ? (wait ? 3 : 2) : 1;
  if (argc < first + 1) {
    fprintf(stderr, "usage: image_answers [--isolated] <preview folder> file...\n");
    return 2;
  }
  if (isolated) {
    for (int i = first + 1; i < argc; ++i) AnswerIsolated(argv[first], argv[i], waitMs);
    return 0;
  }
  const std::string preview = Utf8Of(argv[first]) + "\\preview.bmp";
  CImageEngine& engine = ImageEngineOfModule();
  const ULONGLONG start = GetTickCount64();
  const long long writtenBefore = WrittenBytes();
  for (int i = first + 1; i < argc; ++i) Answer(engine, Utf8Of(argv[i]), preview);
  printf("work_ms\t%llu\n", (unsigned long long)(GetTickCount64() - start));
  printf("peak_mb\t%zu\n", PeakMegabytes(GetCurrentProcess()));
  const long long written = WrittenBytes();
  if (writtenBefore >= 0 && written >= writtenBefore) printf("written_mb\t%lld\n", (written - writtenBefore) >> 20);
  return 0;
}
