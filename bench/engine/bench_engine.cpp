// The engine on a test-host document of 10^4 frames naming 2,000 pictures and a tree of 10^5
// files of which 4,000 match, one engine call at a time as the main dialog's ticks make them.
// Prints per phase the time, the calls and the longest single call, and the disk search's files
// per second beside a bare FindFirstFileW walk of the same tree in the same run.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BenchClock.h"
#include "BenchSteps.h"
#include "IWIN_FileSystemItem.h"
#include "UOS_ObjectTypes.h"
#include "PixtrovarStage.h"
#include "UPicScanners.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"

namespace {

const int kFrames = 10000, kPictures = 2000, kFiles = 100000, kFolders = 100;

void Touch(const std::wstring& fPath) {
  HANDLE file = CreateFileW(fPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
}

// Files: folder k holds 1,000 files; 40 in each are pictures' names (two files per picture).
void MakeTree(const std::wstring& fRoot) {
  CreateDirectoryW(fRoot.c_str(), nullptr);
  for (int k = 0; k < kFolders; ++k) {
    wchar_t folder[64];
    swprintf(folder, 64, L"\\F%03d", k);
    std::wstring dir = fRoot + folder;
    CreateDirectoryW(dir.c_str(), nullptr);
    for (int i = 0; i < kFiles / kFolders; ++i) {
      wchar_t name[64];
      int match = k * 40 + i;
      if (i < 40) swprintf(name, 64, L"\\pic%04d.jpg", match % kPictures);
      else swprintf(name, 64, L"\\other%06d.dat", k * 1000 + i);
      Touch(dir + name);
    }
  }
}

long BareWalk(const std::wstring& fFolder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((fFolder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  long files = 0;
  do {
    if (data.cFileName[0] == L'.') continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) files += BareWalk(fFolder + L"\\" + data.cFileName);
    else ++files;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

// Runs one phase call by call until the step answers 0; prints its figures.
double Phase(const char* fName, const std::function<int16()>& fStep) {
  long calls = 0, slow = 0;
  double longest = 0, start = BenchSeconds();
  for (;;) {
    double before = BenchSeconds();
    int16 more = fStep();
    double took = BenchSeconds() - before;
    if (took > longest) longest = took;
    if (took > 0.05) ++slow;
    ++calls;
    if (!more) break;
  }
  double total = BenchSeconds() - start;
  printf("%-16s %9.3f s %9ld calls  longest call %7.2f ms  calls over 50 ms %ld\n", fName, total, calls,
         longest * 1000, slow);
  return total;
}

// The framework's own walk (the file-system item the disk search runs on), for the share of it.
long FrameworkWalk(const std::wstring& fFolder) {
  IWIN_FileSystemItem* item = (IWIN_FileSystemItem*)ZFK_NewObject(kObjFileSystemItem, 0);
  if (!item) return 0;
  CWString folder(fFolder.c_str());
  long files = 0;
  int32 attributes = 0;
  if (item->SetPath(&folder.mString, 0, 0) == 0 && item->StartScan(kFSScanDeep | kFSScanNoProgramTest) == 0)
    while (item->NextEntry(&attributes))
      if (!(attributes & kFSItemFolder)) ++files;
  item->Release();
  return files;
}

}  // namespace

int main() {
  ToolSession session;
  TestTempDir files;
  std::wstring root;
  for (char c : files.Path()) root.push_back((wchar_t)(unsigned char)c);
  root += L"\\Tree";
  printf("road: the tool's engine alone in the test host (no dialog, no layout program), picture information and "
         "previews off; not the job a user runs (bench/mainjob/real_road.sh measures that)\n");
  printf("load %s\n", BenchLoadAverages().c_str());
  printf("making %d files ...\n", kFiles);
  MakeTree(root);
  BareWalk(root);  // every run below finds the tree in the system's caches

  TestDocument doc{1, 100, 0, {{"Layer 1", true, false}}, {}};
  for (int i = 0; i < kFrames; ++i) {
    wchar_t link[64];
    swprintf(link, 64, L"C:\\Gone\\pic%04d.tif", i % kPictures);
    doc.mFrames.push_back({1000 + i, 1 + i % 100, false, "Layer 1", link, false, 300, 1, 10, 200, 100});
  }
  session.mHost.mDocuments.push_back(doc);
  session.mHost.mFrontDocument = 1;
  CPixtrovarMain* app = session.Load();
  if (!app) {
    printf("the staged module did not load\n");
    return 1;
  }
  CPrefSettings& set = app->PREFSET;
  set.mIgnoreSuffix = 0;
  set.mShowPictureInformation = 0;
  set.mShowPicturePreview = 0;
  set.mSearchAll = 1;
  set.AddPath(root.c_str(), 1);
  CPicScanner scanner(&set);
  CPictureArray* record = nullptr;
  CPictureCandidate* candidate = nullptr;

  BenchMust(scanner.StartBoxScan(), "StartBoxScan");
  Phase("frame scan", [&] { return scanner.NextBox(record); });
  BenchMust(scanner.BeginCollectInfo(), "BeginCollectInfo");
  Phase("collect records", [&] { return scanner.LoadNextBoxInfo(record); });
  long found = 0;
  BenchMust(scanner.StartDiskSearch(), "StartDiskSearch");
  double search = Phase("disk search", [&] {
    int16 more = scanner.NextDiskMatch(record, candidate);
    if (candidate) ++found;
    return more;
  });
  // Once more without a clock around every call, for the engine's own rate.
  BenchMust(scanner.StartDiskSearch(), "StartDiskSearch");
  double again = BenchSeconds();
  while (scanner.NextDiskMatch(record, candidate)) {}
  double searchPlain = BenchSeconds() - again;
  scanner.RewindRecords();
  Phase("choice", [&] { return scanner.SelectNextCandidate(record); });
  BenchMust(scanner.StartSwap(), "StartSwap");
  Phase("swap", [&] {
    if (!scanner.NextSwapBox(record, candidate, 0)) return (int16)0;
    BenchMust(scanner.SwapPicture(record, candidate), "SwapPicture");
    return (int16)1;
  });
  // The references: the best of two runs each, on the same warm tree.
  long walked = 0, framework = 0;
  double bare = 1e9, frameworkTime = 1e9;
  for (int run = 0; run < 2; ++run) {
    double start = BenchSeconds();
    walked = BareWalk(root);
    bare = std::min(bare, BenchSeconds() - start);
    start = BenchSeconds();
    framework = FrameworkWalk(root);
    frameworkTime = std::min(frameworkTime, BenchSeconds() - start);
  }
  printf("records %ld, files found %ld, frames relinked %ld\n", (long)scanner.CountRecords(), found,
         (long)scanner.CountRelinked());
  printf("disk search %10.0f files/s   bare FindFirstFileW walk %10.0f files/s   ratio %.2f\n", kFiles / search,
         walked / bare, (kFiles / search) / (walked / bare));
  printf("disk search without per-call clocks %10.0f files/s, ratio %.2f\n", kFiles / searchPlain,
         (kFiles / searchPlain) / (walked / bare));
  printf("(the framework's own walk of the tree: %10.0f files/s, ratio %.2f to the bare walk)\n",
         framework / frameworkTime, (framework / frameworkTime) / (walked / bare));
  return 0;
}
