// The folder scanner on real folders.
#include "IWIN_FolderScan.h"
#include "TestFiles.h"
#include "TestModuleApp.h"
#include "UOS_ZFKMain.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string path;
  int32 kind;
  bool operator<(const Entry& o) const { return path < o.path; }
  bool operator==(const Entry& o) const { return path == o.path && kind == o.kind; }
};

std::vector<Entry> Walk(const std::string& folder, int32 flags) {
  std::vector<Entry> out;
  IWIN_FolderScan* scan = new IWIN_FolderScan();
  scan->Start(folder.c_str(), flags);
  while (scan->Next()) out.push_back({scan->GetPath(), scan->GetKind()});
  scan->Release();
  return out;
}

size_t IndexOf(const std::vector<Entry>& v, const std::string& path) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].path == path) return i;
  return v.size();
}

TEST(FolderScan, ReportsEveryEntryAndDescendsDepthFirst) {
  TestTempDir dir;
  // f, s\g, s\t\h, and an empty folder e
  ASSERT_TRUE(TestWriteText(dir.File("f.txt"), "f"));
  CreateDirectoryA(dir.File("s").c_str(), nullptr);
  CreateDirectoryA(dir.File("s\\t").c_str(), nullptr);
  CreateDirectoryA(dir.File("e").c_str(), nullptr);
  ASSERT_TRUE(TestWriteText(dir.File("s\\g.txt"), "g"));
  ASSERT_TRUE(TestWriteText(dir.File("s\\t\\h.txt"), "h"));

  std::vector<Entry> all = Walk(dir.Path(), kFolderScanDescend);
  std::set<Entry> got(all.begin(), all.end());
  std::set<Entry> want = {{dir.File("f.txt"), 1}, {dir.File("s"), 2}, {dir.File("s\\t"), 2},
                          {dir.File("e"), 2}, {dir.File("s\\g.txt"), 1}, {dir.File("s\\t\\h.txt"), 1}};
  EXPECT_EQ(want, got);
  EXPECT_EQ(want.size(), all.size());  // nothing twice, no "." or ".."
  // A folder comes before its contents.
  EXPECT_LT(IndexOf(all, dir.File("s")), IndexOf(all, dir.File("s\\g.txt")));
  EXPECT_LT(IndexOf(all, dir.File("s\\t")), IndexOf(all, dir.File("s\\t\\h.txt")));

  std::vector<Entry> top = Walk(dir.Path(), 0);
  std::set<Entry> gotTop(top.begin(), top.end());
  EXPECT_EQ((std::set<Entry>{{dir.File("f.txt"), 1}, {dir.File("s"), 2}, {dir.File("e"), 2}}), gotTop);

  // With or without the closing backslash: the same entries and the same full paths.
  EXPECT_EQ(all, Walk(dir.Path() + "\\", kFolderScanDescend));
}

TEST(FolderScan, EmptyOrMissingFoldersGiveNoEntries) {
  TestTempDir dir;
  EXPECT_TRUE(Walk(dir.Path(), kFolderScanDescend).empty());
  EXPECT_TRUE(Walk(dir.File("missing"), kFolderScanDescend).empty());

  IWIN_FolderScan* scan = new IWIN_FolderScan();
  scan->Start(dir.Path().c_str(), 0);
  EXPECT_STREQ("", scan->GetPath());  // nothing before the first entry
  EXPECT_EQ(0, scan->Next());
  EXPECT_EQ(0, scan->Next());  // and the end stays the end
  scan->Release();
}

TEST(FolderScan, AtADriveRootTheFirstEntryIsReportedToo) {
  // The system gives no "." entry at a drive root, so the first entry there is a real one.
  char drives[512];
  ASSERT_GT(GetLogicalDriveStringsA(sizeof drives, drives), 0u);
  std::string root = "C:\\";
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((root + "*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  std::set<std::string> native;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") native.insert(root + n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);

  std::set<std::string> scanned;
  for (const Entry& e : Walk(root, 0)) scanned.insert(e.path);
  EXPECT_EQ(native, scanned);
}

// Regression: the walk ran on the narrow find calls and silently skipped everything below 260
// characters; a name outside the code page is reported too, never dropped.
TEST(FolderScan, WalksBelow260CharactersAndReportsEveryName) {
  TestTempDir dir;
  std::string deep = TestMakeDeepFolder(dir.Path(), 400);
  ASSERT_FALSE(deep.empty());
  std::string file = deep + "\\Bild_\xe9t\xe9.tif";  // "Bild_été.tif"
  ASSERT_TRUE(TestWriteText(file, "x"));
  HANDLE greek = CreateFileW((TestLongPathW(deep) + L"\\\x03a9mega.tif").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, greek);
  CloseHandle(greek);

  std::vector<Entry> all = Walk(dir.Path(), kFolderScanDescend);
  EXPECT_NE(all.size(), IndexOf(all, deep));
  EXPECT_NE(all.size(), IndexOf(all, file));
  size_t inDeepFolder = 0;
  for (const Entry& e : all)
    if (e.path.compare(0, deep.size() + 1, deep + "\\") == 0 && e.kind != kFolderScanFolder) {
      ++inDeepFolder;
      // The Greek name has no form in code page 1252: its short name, or kind 3, never a
      // silent gap; a short name must open the file it stands for.
      if (e.path != file && e.kind == kFolderScanFile) {
        EXPECT_TRUE(TestFileExists(e.path)) << e.path;
      }
    }
  EXPECT_EQ(2u, inDeepFolder);
}

TEST(FolderScan, FrameworkPathsOfTheModuleAreResolved) {
  COS_ZFKMain* app = TestStartModule(nullptr, "ScanTest");
  ASSERT_NE(nullptr, app);
  std::string pref = app->GetPrefFolder().Get();
  std::string file = pref + "\\scan-probe.txt";
  ASSERT_TRUE(TestWriteText(file, "x"));
  bool found = false;
  for (const Entry& e : Walk(":PREF:", 0)) found = found || (e.path == file && e.kind == kFolderScanFile);
  EXPECT_TRUE(found) << "not under " << pref;
  DeleteFileA(file.c_str());
  TestStopModule();
}

}  // namespace
