// Walks a folder tree with the folder scanner (descending) and, for comparison, with a bare
// wide find walk; prints the counts and files per second. bench/folderscan/run.sh generates
// the tree and sets the figures beside the native Linux walk of the same tree.
#include "IWIN_FolderScan.h"

#include <windows.h>

#include "BenchClock.h"

#include <cstdio>
#include <string>

namespace {

// Adds to the caller's counters, so one pair serves the whole recursion and must be zeroed
// beforehand. The starting folder itself isn't counted.
void BareWalk(const std::wstring& folder, long& files, long& folders) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    // Both entries lead back to this folder or its parent, so following them would never end.
    // Other names that begin with a dot still count.
    if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L"..")) continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ++folders;
      BareWalk(folder + L"\\" + fd.cFileName, files, folders);
    } else {
      ++files;
    }
  } while (FindNextFileW(h, &fd));
  // Closed only after the subfolders are walked, so one find handle stays open per level of depth.
  FindClose(h);
}

void Report(const char* what, long files, long folders, double seconds) {
  printf("%-16s files=%ld folders=%ld seconds=%.3f files_per_second=%.0f\n", what, files, folders, seconds,
         seconds > 0 ? files / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_folderscan <folder> [rounds]\n");
    return 2;
  }
  int rounds = argc > 2 ? atoi(argv[2]) : 3;
  BenchPrintRoad(
      "the framework's folder scanner (IWIN_FolderScan, descending) in this process beside a bare wide find walk of the same tree, best of each; not the dialog's disk search");
  double best = 1e30, bestBare = 1e30;
  long files = 0, folders = 0, bareFiles = 0, bareFolders = 0;
  for (int r = 0; r < rounds; ++r) {
    // Reset each round, so the printed counts are those of the last round and not a sum, while the
    // times keep the minimum.
    files = folders = 0;
    // The timed span takes in creating, starting and releasing the scanner.
    double t0 = BenchSeconds();
    IWIN_FolderScan* scan = new IWIN_FolderScan();
    scan->Start(argv[1], kFolderScanDescend);
    while (scan->Next()) (scan->GetKind() == kFolderScanFolder ? folders : files)++;
    scan->Release();
    double t = BenchSeconds() - t0;
    if (t < best) best = t;

    bareFiles = bareFolders = 0;
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, wide, MAX_PATH);
    // Started after the path conversion, which therefore stays out of the walk's time.
    t0 = BenchSeconds();
    BareWalk(wide, bareFiles, bareFolders);
    t = BenchSeconds() - t0;
    if (t < bestBare) bestBare = t;
  }
  Report("folder_scanner", files, folders, best);
  Report("bare_find_walk", bareFiles, bareFolders, bestBare);
  // Compares times, so 0.30 s against 0.20 s prints 1.50: above 1 the scanner is slower.
  printf("ratio            folder_scanner/bare_find_walk=%.2f (time)\n", bestBare > 0 ? best / bestBare : 0.0);
  BenchPrintEndLoad();
  return files == bareFiles ? 0 : 1;
}
