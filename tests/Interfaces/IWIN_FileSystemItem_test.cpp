#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "IWIN_DateTime.h"
#include "IWIN_FileSystemItem.h"
#include "TestFiles.h"
#include "TestUnixSide.h"
#include "TestWindows.h"
#include "UOS_FileSystem.h"
#include "UWString.h"

namespace {
std::wstring Wide(const std::string& fText) { return std::wstring(fText.begin(), fText.end()); }

// An item on a path, released at the end of the scope.
struct Item {
  IWIN_FileSystemItem* item = new IWIN_FileSystemItem();
  explicit Item(const std::wstring& fPath) { Set(fPath); }
  ~Item() { item->Release(); }
  void Set(const std::wstring& fPath) {
    CWString path;
    path.Assign(fPath.c_str());
    ASSERT_EQ(item->SetPath(&path.mString, 0, 0), 0);
  }
  IWIN_FileSystemItem* operator->() { return item; }
};

typedef int16 (IWIN_FileSystemItem::*TextOp)(IUNI_WString*);
std::wstring Ask(IWIN_FileSystemItem* fItem, TextOp fOp, int16* fErr = nullptr) {
  CWString out;
  int16 err = (fItem->*fOp)(&out.mString);
  if (fErr) *fErr = err;
  return out.Get() ? std::wstring(out.Get()) : std::wstring();
}

// Every entry of a walk of fBase as "relative path:bits", in the order reported. (A walk moves
// the item's path along its entries, so each walk starts with SetPath.)
std::vector<std::wstring> Walk(Item& fWalker, int32 fFlags, const std::wstring& fBase) {
  IWIN_FileSystemItem* item = fWalker.item;
  fWalker.Set(fBase);
  std::vector<std::wstring> seen;
  EXPECT_EQ(item->StartScan(fFlags), 0);
  int32 bits = 0;
  while (item->NextEntry(&bits) == 1) {
    std::wstring path = Ask(item, &IWIN_FileSystemItem::GetPath);
    EXPECT_EQ(path.compare(0, fBase.size(), fBase), 0);
    seen.push_back(path.substr(fBase.size()) + L":" + std::to_wstring(bits));
  }
  return seen;
}
}  // namespace

TEST(FileSystemItem, NamesFoldersParentsAndExtensions) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  CreateDirectoryW((base + L"\\dir.v2").c_str(), nullptr);
  CreateDirectoryW((base + L"\\dir.v2\\sub").c_str(), nullptr);
  TestWriteText(dir.File("dir.v2\\b.txt"), "b");
  TestWriteText(dir.File("dir.v2\\file"), "f");
  struct Case {
    std::wstring path, name, folder, parent, extension;
  } cases[] = {
      {base + L"\\dir.v2\\b.txt", L"b.txt", base + L"\\dir.v2", base, L".txt"},
      {base + L"\\dir.v2\\sub", L"sub", base + L"\\dir.v2\\sub", base + L"\\dir.v2", L""},
      {base + L"\\dir.v2\\file", L"file", base + L"\\dir.v2", base, L""},  // the folder's dot is no extension
      {L"C:\\dir\\b.txt", L"b.txt", L"C:\\dir", L"C:\\", L".txt"},        // backslash after the drive kept
      {L"C:\\a\\b.txt", L"b.txt", L"C:\\a", L"C:\\", L".txt"},            // a short folder has a parent
      {L"C:\\", L"C:", L"C:", L"C:", L""},                                 // a drive root is its own parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    Item item(c.path);
    EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetName), c.name);
    EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetFolder), c.folder);
    EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetParent), c.parent);
    EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetExtension), c.extension);
    EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetPath), c.path);
  }
  Item bare(L"name");
  int16 err = 0;
  Ask(bare.item, &IWIN_FileSystemItem::GetParent, &err);
  EXPECT_EQ(err, 29007);
  EXPECT_EQ(bare->SetPath(nullptr, 0, 0), 29007);
}

TEST(FileSystemItem, WalkReportsFilesThenFolderContentsDepthFirst) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path()) + L"\\";
  TestWriteText(dir.File("f"), "f");
  CreateDirectoryW((base + L"s").c_str(), nullptr);
  TestWriteText(dir.File("s\\g"), "g");
  TestWriteText(dir.File("ro"), "r");
  SetFileAttributesW((base + L"ro").c_str(), FILE_ATTRIBUTE_READONLY);
  Item item(Wide(dir.Path()));

  std::vector<std::wstring> deep = Walk(item, kFSScanDeep | kFSScanNoProgramTest, base);
  ASSERT_EQ(deep.size(), 4u);
  auto s = std::find(deep.begin(), deep.end(), L"s:2");
  ASSERT_NE(s, deep.end());
  ASSERT_NE(s + 1, deep.end());
  EXPECT_EQ(*(s + 1), L"s\\g:1");  // the folder's contents right after the folder
  EXPECT_NE(std::find(deep.begin(), deep.end(), L"f:1"), deep.end());
  EXPECT_NE(std::find(deep.begin(), deep.end(), L"ro:9"), deep.end());
  EXPECT_EQ(item->NextEntry(nullptr), 0);  // over, and stays over

  std::vector<std::wstring> flat = Walk(item, 0, base);
  EXPECT_EQ(std::set<std::wstring>(flat.begin(), flat.end()), (std::set<std::wstring>{L"f:1", L"s:2", L"ro:9"}));
  SetFileAttributesW((base + L"ro").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The deep walk used to enter links: a link back up was walked round some 40 times, until the
// path grew too long. A link is now reported (kFSItemLink) and not entered. A folder the walk
// cannot open passed as walked; it is reported with kFSItemNotWalked (here it is held open
// without sharing, which keeps the walk out also of a test run as root).
TEST(FileSystemItem, WalkReportsLinksAndFoldersItCannotOpenWithoutEnteringThem) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path()) + L"\\";
  CreateDirectoryW((base + L"s").c_str(), nullptr);
  TestWriteText(dir.File("s\\g"), "g");
  CreateDirectoryW((base + L"held").c_str(), nullptr);
  TestWriteText(dir.File("held\\h"), "h");
  ASSERT_TRUE(TestMakeUnixLink("..", dir.File("s\\up")));
  HANDLE held = CreateFileW((base + L"held").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Item item(Wide(dir.Path()));
  std::vector<std::wstring> deep = Walk(item, kFSScanDeep | kFSScanNoProgramTest, base);
  CloseHandle(held);
  EXPECT_EQ(std::set<std::wstring>(deep.begin(), deep.end()),
            (std::set<std::wstring>{L"s:2", L"s\\g:1", L"s\\up:" + std::to_wstring(kFSItemFolder | kFSItemLink),
                                    L"held:" + std::to_wstring(kFSItemFolder | kFSItemNotWalked)}));
}

// Every reparse point on a folder used to be passed over as a link: a folder kept in sync with
// a cloud, or on a deduplicated volume, was never searched. Only name surrogates are links, and
// a reparse point listed without a tag (this platform's symbolic links to folders).
TEST(FileSystemItem, OnlyNameSurrogatesAreLinksThatAWalkPassesOver) {
  const DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY, kReparse = FILE_ATTRIBUTE_REPARSE_POINT;
  const struct {
    const char* mName;
    DWORD mAttributes, mTag;
    bool mLink;
  } cases[] = {{"symbolic link", kReparse, IO_REPARSE_TAG_SYMLINK, true},
               {"mount point", kReparse, IO_REPARSE_TAG_MOUNT_POINT, true},
               {"listed without a tag", kReparse, 0, true},
               {"cloud", kReparse, IO_REPARSE_TAG_CLOUD, false},
               {"cloud, a subtag", kReparse, IO_REPARSE_TAG_CLOUD | 0x3000, false},
               {"deduplication", kReparse, IO_REPARSE_TAG_DEDUP, false},
               {"none", 0, 0, false},
               {"none, a stale tag", 0, IO_REPARSE_TAG_SYMLINK, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(OS_IsLinkEntry(c.mAttributes, c.mTag), c.mLink) << c.mName;
    EXPECT_EQ(OS_WalkEntersFolder(kFolder | c.mAttributes, c.mTag), !c.mLink) << c.mName;
    EXPECT_FALSE(OS_WalkEntersFolder(c.mAttributes, c.mTag)) << c.mName << ": a file is never entered";
  }
}

// DeleteTree used to delete what a link shows: the file a file link points to (this platform's
// DeleteFileW removes the target) and an empty folder a folder link points to (its
// RemoveDirectoryW does the same); the contents of a folder link stayed only as it failed.
TEST(FileSystemItem, DeleteTreeLeavesWhatALinkShows) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path()) + L"\\";
  for (const wchar_t* folder : {L"kept", L"kept\\empty", L"tree", L"tree\\sub"}) CreateDirectoryW((base + folder).c_str(), nullptr);
  TestWriteText(dir.File("kept\\k"), "k");
  TestWriteText(dir.File("tree\\t"), "t");
  TestWriteText(dir.File("tree\\sub\\s"), "s");
  ASSERT_TRUE(TestMakeUnixLink("../kept", dir.File("tree\\link")));
  ASSERT_TRUE(TestMakeUnixLink("../../kept/k", dir.File("tree\\sub\\file-link")));
  ASSERT_TRUE(TestMakeUnixLink("../kept/empty", dir.File("tree\\empty-link")));
  IWIN_FileSystemItem::DeleteTree(base + L"tree");
  EXPECT_FALSE(TestFileExists(dir.File("tree\\t")));
  EXPECT_FALSE(TestFileExists(dir.File("tree\\sub\\s")));
  EXPECT_TRUE(TestFileExists(dir.File("kept\\k")));
  EXPECT_TRUE(TestFileExists(dir.File("kept\\empty")));
}

TEST(FileSystemItem, WalkAnswersForTheDeepestEntryAndEndsOnSetPath) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  CreateDirectoryW((base + L"\\s").c_str(), nullptr);
  TestWriteText(dir.File("s\\g.tif"), "gg");
  // Its time is 2021-03-04 05:06:07 UTC; the folder's stays the time of its making.
  HANDLE g = CreateFileW((base + L"\\s\\g.tif").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(g, INVALID_HANDLE_VALUE);
  SYSTEMTIME utc = {2021, 3, 4, 4, 5, 6, 7, 0};
  FILETIME written;
  SystemTimeToFileTime(&utc, &written);
  ASSERT_TRUE(SetFileTime(g, nullptr, nullptr, &written));
  CloseHandle(g);
  Item item(base);
  ASSERT_EQ(item->StartScan(kFSScanDeep), 0);
  int32 bits = 0;
  ASSERT_EQ(item->NextEntry(&bits), 1);
  EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetName), L"s");
  ASSERT_EQ(item->NextEntry(&bits), 1);
  EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetName), L"g.tif");
  EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetFolder), base + L"\\s");
  EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetExtension), L".tif");
  int32 asked = 0;
  EXPECT_EQ(item->GetAttributes(&asked), 0);
  EXPECT_EQ(asked, bits);
  // Size and date are the entry's, as the walk read them.
  int64 size = 0, seconds = 0;
  EXPECT_EQ(item->GetSize(&size), 0);
  EXPECT_EQ(size, 2);
  IWIN_DateTime date;
  EXPECT_EQ(item->GetModificationDate(&date), 0);
  ASSERT_TRUE(date.GetTimeT64(seconds));
  EXPECT_EQ(seconds, 1614834367);
  IWIN_FileSystemItem* clone = item->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Ask(clone, &IWIN_FileSystemItem::GetPath), base + L"\\s\\g.tif");
  clone->Release();

  item.Set(base);  // ends the walk
  EXPECT_EQ(item->NextEntry(&bits), 0);
}

TEST(FileSystemItem, WalkOfADriveRootReportsItsFirstEntry) {
  // At a drive root the system's first answer is a real entry, not ".".
  std::set<std::wstring> expected;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(L"C:\\*.*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..") expected.insert(name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);

  Item root(L"C:\\");
  std::vector<std::wstring> seen = Walk(root, kFSScanNoProgramTest, L"C:\\");
  std::set<std::wstring> names;
  for (const std::wstring& entry : seen) names.insert(entry.substr(0, entry.find(L':')));
  EXPECT_EQ(names, expected);
}

TEST(FileSystemItem, ProgramsAreMarkedUnlessTheWalkSaysNot) {
  TestTempDir dir;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  CopyFileA(self, dir.File("tool.exe").c_str(), FALSE);
  Item item(Wide(dir.Path()));
  std::wstring base = Wide(dir.Path()) + L"\\";
  EXPECT_EQ(Walk(item, 0, base), std::vector<std::wstring>{L"tool.exe:33"});
  EXPECT_EQ(Walk(item, kFSScanNoProgramTest, base), std::vector<std::wstring>{L"tool.exe:1"});
}

TEST(FileSystemItem, FileOperations) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  TestWriteText(dir.File("a.txt"), "12345");
  Item file(base + L"\\a.txt");
  int64 size = 0;
  EXPECT_EQ(file->GetSize(&size), 0);
  EXPECT_EQ(size, 5);
  int32 bits = 0;
  EXPECT_EQ(file->GetAttributes(&bits), 0);
  EXPECT_EQ(bits, kFSItemFile);

  Item target(base + L"\\copy.txt");
  EXPECT_EQ(file->CopyTo(target.item, nullptr), 0);
  EXPECT_EQ(TestReadFile(dir.File("copy.txt")).size(), 5u);
  CWString other;
  other.Assign(L"other.txt");
  EXPECT_EQ(file->CopyTo(target.item, &other.mString), 0);  // the new name replaces the last part
  EXPECT_TRUE(TestFileExists(dir.File("other.txt")));

  CWString moved;
  moved.Assign((base + L"\\moved.txt").c_str());
  EXPECT_EQ(file->Move(&moved.mString), 0);
  EXPECT_EQ(Ask(file.item, &IWIN_FileSystemItem::GetName), L"moved.txt");
  EXPECT_FALSE(TestFileExists(dir.File("a.txt")));
  EXPECT_EQ(file->Touch(), 0);
  EXPECT_EQ(file->Delete(), 0);
  EXPECT_FALSE(TestFileExists(dir.File("moved.txt")));
  EXPECT_EQ(file->Delete(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(file->GetAttributes(&bits), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(file->Reserved7(), -1);
  EXPECT_EQ(file->Reserved26(5), 0);
}

TEST(FileSystemItem, FoldersAreMadeAndRemovedButNeverADriveRoot) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  Item folder(base + L"\\new");
  EXPECT_EQ(folder->CreateFolder(), 0);
  TestWriteText(dir.File("new\\x"), "x");
  CreateDirectoryW((base + L"\\new\\deeper").c_str(), nullptr);
  TestWriteText(dir.File("new\\deeper\\y"), "y");
  EXPECT_EQ(folder->DeleteFolder(0), 0);  // not empty
  EXPECT_EQ(folder->DeleteFolder(1), 1);
  EXPECT_FALSE(TestFileExists(dir.File("new")));

  Item root(L"C:\\");
  EXPECT_EQ(root->DeleteFolder(1), 0);
  EXPECT_TRUE(TestFileExists("C:\\windows"));
}

TEST(FileSystemItem, FolderTreesAreCopiedWithoutACommandLine) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  // Names a command line would misread: quotes are impossible, but blanks, ampersands and
  // a trailing backslash are not.
  CreateDirectoryW((base + L"\\src & more").c_str(), nullptr);
  CreateDirectoryW((base + L"\\src & more\\empty").c_str(), nullptr);
  CreateDirectoryW((base + L"\\src & more\\sub").c_str(), nullptr);
  TestWriteText(dir.File("src & more\\a b.txt"), "a");
  TestWriteText(dir.File("src & more\\sub\\c.txt"), "c");
  CreateDirectoryW((base + L"\\dest").c_str(), nullptr);
  TestWriteText(dir.File("dest\\a b.txt"), "old");
  SetFileAttributesA(dir.File("dest\\a b.txt").c_str(), FILE_ATTRIBUTE_READONLY);

  Item source(base + L"\\src & more\\");
  Item target(base + L"\\dest");
  EXPECT_EQ(source->XCopyTo(target.item, nullptr), 0);
  EXPECT_EQ(TestReadFile(dir.File("dest\\a b.txt")), std::vector<unsigned char>{'a'});  // read-only overwritten
  EXPECT_TRUE(TestFileExists(dir.File("dest\\sub\\c.txt")));
  EXPECT_TRUE(TestFileExists(dir.File("dest\\empty")));

  CWString renamed;
  renamed.Assign(L"elsewhere");
  EXPECT_EQ(source->XCopyTo(target.item, &renamed.mString), 0);
  EXPECT_TRUE(TestFileExists(dir.File("elsewhere\\sub\\c.txt")));

  Item missing(base + L"\\nothing");
  EXPECT_EQ(missing->XCopyTo(target.item, nullptr), 4);
  SetFileAttributesA(dir.File("dest\\a b.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Regression: paths went to the system without the long-path prefix, so nothing below 260
// characters could be walked, sized or copied.
TEST(FileSystemItem, WalksTestsAndCopiesBelow260Characters) {
  TestTempDir dir;
  std::string deep = TestMakeDeepFolder(dir.Path(), 300);
  ASSERT_FALSE(deep.empty());
  std::string leaf = "Bild_\xe9t\xe9.tif";  // "Bild_été.tif"
  ASSERT_TRUE(TestWriteText(deep + "\\" + leaf, "12345"));
  std::wstring wideDeep = TestWideText(deep), wideLeaf = TestWideText(leaf);

  Item walker(TestWideText(dir.Path()));
  std::vector<std::wstring> seen = Walk(walker, kFSScanDeep, TestWideText(dir.Path()));
  std::wstring want = wideDeep.substr(dir.Path().size()) + L"\\" + wideLeaf + L":" + std::to_wstring(kFSItemFile);
  EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end());

  Item file(wideDeep + L"\\" + wideLeaf);
  int64 size = 0;
  EXPECT_EQ(file->GetSize(&size), 0);
  EXPECT_EQ(size, 5);
  Item copy(wideDeep + L"\\Kopie_\x00e4.tif");
  EXPECT_EQ(file->CopyTo(copy.item, nullptr), 0);
  EXPECT_EQ(TestReadFile(deep + "\\Kopie_\xe4.tif").size(), 5u);

  std::string deepTarget = TestMakeDeepFolder(dir.File("ziel"), 300);
  ASSERT_FALSE(deepTarget.empty());
  std::string top = dir.File("Ordner_\xe4\xf6\xfc_00");  // the first folder of the deep chain
  Item tree(TestWideText(top));
  Item target(TestWideText(deepTarget));
  EXPECT_EQ(tree->XCopyTo(target.item, nullptr), 0);  // its contents go into the target
  EXPECT_TRUE(TestFileExists(deepTarget + deep.substr(top.size()) + "\\" + leaf));
  EXPECT_EQ(copy->Delete(), 0);
  EXPECT_FALSE(TestFileExists(deep + "\\Kopie_\xe4.tif"));
}

TEST(FileSystemItem, RelativePaths) {
  Item item(L"C:\\a\\c\\d.txt");
  CWString base, out;
  base.Assign(L"C:\\a\\b");
  ASSERT_EQ(item->MakeRelativePath(&out.mString, &base.mString, nullptr), 0);
  EXPECT_EQ(std::wstring(out.Get()), L"..\\c\\d.txt");
  base.Assign(L"D:\\x");
  ASSERT_EQ(item->MakeRelativePath(&out.mString, &base.mString, nullptr), 0);
  EXPECT_EQ(std::wstring(out.Get()), L"C:\\a\\c\\d.txt");
  EXPECT_EQ(item->MakeRelativePath(&out.mString, nullptr, nullptr), 29007);

  Item folder(L"C:\\a\\b\\");
  CWString rel;
  rel.Assign(L"..\\c\\d.txt");
  ASSERT_EQ(folder->ResolveRelativePath(&out.mString, &rel.mString), 0);
  EXPECT_EQ(std::wstring(out.Get()), L"C:\\a\\c\\d.txt");
  EXPECT_EQ(folder->ResolveRelativePath(&out.mString, nullptr), 29007);
}

TEST(FileSystemItem, RunProcessKeepsTheExitCodeApartFromItsResult) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring cmd = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c ";
  int32 exitCode = -1;
  EXPECT_EQ(IWIN_FileSystemItem::RunProcess((cmd + L"exit 3").c_str(), 1, &exitCode), errNoErr);
  EXPECT_EQ(exitCode, 3);
  // A child that exits with a number that is also a code here is still a child that ended.
  EXPECT_EQ(IWIN_FileSystemItem::RunProcess((cmd + L"exit 29012").c_str(), 1, &exitCode), errNoErr);
  EXPECT_EQ(exitCode, errTimeOut);
  EXPECT_EQ(IWIN_FileSystemItem::RunProcess(L"Z:\\no\\such\\program.exe", 1, &exitCode), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(IWIN_FileSystemItem::RunProcess(nullptr, 1, &exitCode), errBadArgument);
  EXPECT_EQ(IWIN_FileSystemItem::RunProcess((cmd + L"exit 3").c_str(), 1, nullptr), errBadArgument);
}

namespace {
// Answers the next file dialog of this process: types the name into its file-name field and
// presses OK.
struct DialogAnswer {
  std::thread worker;
  explicit DialogAnswer(const std::wstring& fTitle, const std::wstring& fName) {
    worker = std::thread([fTitle, fName] {
      for (int i = 0; i < 1000; ++i) {
        HWND dlg = TestFindOwnWindow(L"#32770", fTitle.c_str());
        if (dlg) {
          HWND edit = GetDlgItem(dlg, 0x47C);  // the file-name box (combo box)
          if (!edit) edit = GetDlgItem(dlg, 0x480);
          SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)fName.c_str());
          PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return;
        }
        Sleep(10);
      }
    });
  }
  ~DialogAnswer() { worker.join(); }
};
}  // namespace

TEST(FileSystemItem, OpenAndSaveDialogs) {
  TestTempDir dir;
  std::wstring base = Wide(dir.Path());
  TestWriteText(dir.File("one.tif"), "1");
  TestWriteText(dir.File("two.tif"), "2");
  Item item(base);
  CWString out, title, filter, name;
  filter.Assign(L"Pictures|*.tif|All|*.*|$ignored");

  title.Assign(L"Pick one");
  {
    DialogAnswer answer(L"Pick one", base + L"\\one.tif");
    ASSERT_EQ(item->OpenDialog(&out.mString, &title.mString, &filter.mString, 0), 1);
  }
  EXPECT_EQ(std::wstring(out.Get()), base + L"\\one.tif");
  EXPECT_EQ(Ask(item.item, &IWIN_FileSystemItem::GetPath), base + L"\\one.tif");  // the item takes it

  title.Assign(L"Pick two");
  {
    DialogAnswer answer(L"Pick two", L"\"one.tif\" \"two.tif\"");
    ASSERT_EQ(item->OpenDialog(&out.mString, &title.mString, &filter.mString, 1), 1);
  }
  EXPECT_EQ(std::wstring(out.Get()), base + L"\\one.tif\r" + base + L"\\two.tif\r");

  title.Assign(L"Save it");
  name.Assign(L"new.tif");
  {
    DialogAnswer answer(L"Save it", base + L"\\saved.tif");
    ASSERT_EQ(item->SaveDialog(&out.mString, &title.mString, &name.mString, &filter.mString), 1);
  }
  EXPECT_EQ(std::wstring(out.Get()), base + L"\\saved.tif");
}
