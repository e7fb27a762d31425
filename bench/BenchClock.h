#pragma once
// The benchmarks' clock: seconds from the performance counter.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

inline double BenchSeconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return (double)now.QuadPart / (double)frequency.QuadPart;
}

// The reference for a dialog's step timer: the ticks a second a bare window timer of fPeriodMs
// gets in fSeconds when each of its ticks works fWorkMs, measured in the same run; fWorkShare is
// the part of the time its ticks worked (the most a dialog driven by that timer can work).
inline double BenchBareTimerTicksPerSecond(double fSeconds, int fPeriodMs = 1, double fWorkMs = 0,
                                           double* fWorkShare = nullptr) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(window, 1, fPeriodMs, nullptr);
  long ticks = 0;
  double start = BenchSeconds(), worked = 0;
  MSG msg;
  while (BenchSeconds() - start < fSeconds && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == window) {
      ++ticks;
      double from = BenchSeconds();
      while ((BenchSeconds() - from) * 1000.0 < fWorkMs) {}
      worked += BenchSeconds() - from;
      continue;
    }
    DispatchMessageW(&msg);
  }
  KillTimer(window, 1);
  DestroyWindow(window);
  double all = BenchSeconds() - start;
  if (fWorkShare) *fWorkShare = worked / all;
  return ticks / all;
}

// The machine's load averages over 1, 5 and 15 minutes, as Linux tells them under Wine
// ("19.47 25.22 22.38"), for a figure to be read beside the load it was measured under; empty
// where there is no such file.
inline std::string BenchLoadAverages() {
  FILE* f = fopen("Z:\\proc\\loadavg", "r");
  if (!f) return std::string();
  double one = 0, five = 0, fifteen = 0;
  bool read = fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) == 3;
  fclose(f);
  char text[64] = {};
  if (read) snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

// A benchmark's first lines: the road it measures (what runs, in which process, beside which
// reference) and the load it starts under; BenchPrintEndLoad its last, so that every figure reads
// between the two loads.
inline void BenchPrintRoad(const char* fRoad) { printf("road: %s\nload %s\n", fRoad, BenchLoadAverages().c_str()); }
inline void BenchPrintEndLoad() { printf("load %s at the end\n", BenchLoadAverages().c_str()); }

// The process's working set in MiB (under Wine: the resident memory of its Linux process).
inline double BenchWorkingSetMiB() {
  PROCESS_MEMORY_COUNTERS counters = {};
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize / 1048576.0;
}
