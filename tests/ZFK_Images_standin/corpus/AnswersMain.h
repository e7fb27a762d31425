#pragma once
// The frame of a program that prints, one tab-separated line per picture file named on its
// command line, what a picture road answers, for the corpus check (check_corpus.py):
//   file  info-result  width  height  resolution  model  format  has-preview  preview-result
// Paths are UTF-8. The last lines give the time the answers took, the process's peak memory
// in megabytes and the megabytes the answers wrote (as Linux counts them under Wine; absent
// where there is no such count).
//   program <preview folder> file...
// With --isolated, each file is answered by a child process of its own, and a line
//   isolated  file  exit-code  peak-megabytes  milliseconds
// (the child's peak as the system keeps it, and the child's whole run, process start included)
// follows each: a crash shows as an exit code, a hang as the time-out code 258 (after 20 s, or
// the seconds --wait= gives).
//   program --isolated [--wait=SECONDS] <preview folder> file...
// The program gives the answer of one file, its preview written into the preview folder's file.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace answers {

inline std::string Utf8Of(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
  return s;
}

inline size_t PeakMegabytes(HANDLE fProcess) {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(fProcess, &pmc, sizeof pmc);
  return (size_t)(std::max(pmc.PeakPagefileUsage, pmc.PeakWorkingSetSize) >> 20);
}

// What this process has written to files on disk, in bytes, as the Linux kernel counts it for
// the Wine process (its own /proc entry on the drive of the Linux root), deleted files included;
// -1 elsewhere. Not what it writes to pipes and sockets, as Wine does for every server call.
inline long long WrittenBytes() {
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
inline void AnswerIsolated(const wchar_t* fFolder, const wchar_t* fFile, DWORD fWaitMs) {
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

// Answers each file as fAnswer(file, preview path) prints it.
template <class Answer>
int Main(int argc, wchar_t** argv, Answer fAnswer) {
  const bool isolated = argc > 1 && wcscmp(argv[1], L"--isolated") == 0;
  const bool wait = isolated && argc > 2 && wcsncmp(argv[2], L"--wait=", 7) == 0;
  const DWORD waitMs = wait ? (DWORD)_wtoi(argv[2] + 7) * 1000 : 20000;
  const int first = isolated ? (wait ? 3 : 2) : 1;
  if (argc < first + 1) {
    fprintf(stderr, "usage: [--isolated] <preview folder> file...\n");
    return 2;
  }
  if (isolated) {
    for (int i = first + 1; i < argc; ++i) AnswerIsolated(argv[first], argv[i], waitMs);
    return 0;
  }
  const std::string preview = Utf8Of(argv[first]) + "\\preview.bmp";
  const ULONGLONG start = GetTickCount64();
  const long long writtenBefore = WrittenBytes();
  for (int i = first + 1; i < argc; ++i) fAnswer(Utf8Of(argv[i]), preview);
  printf("work_ms\t%llu\n", (unsigned long long)(GetTickCount64() - start));
  printf("peak_mb\t%zu\n", PeakMegabytes(GetCurrentProcess()));
  const long long written = WrittenBytes();
  if (writtenBefore >= 0 && written >= writtenBefore) printf("written_mb\t%lld\n", (written - writtenBefore) >> 20);
  return 0;
}

}  // namespace answers
