/*
 * Runs the file helpers against real files in a temporary folder and checks both their answers and
 * what is left on disk. Each test gets a fresh FileTools fixture with an application object and a
 * folder. Most tests write their starting files with TestWriteText, call a helper and read the
 * result back. The helpers do not share one convention: existence, open, delete and name calls
 * answer 1 for success, while read, write, rename and create-folder calls answer 0 for success and
 * something else on failure. Expected values therefore have to be judged function by function.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "IWIN_FileSystemItem.h"
#include "TestAppObject.h"
#include "TestFiles.h"
#include "TestMemory.h"
#include "UOS_Handle.h"
#include "UOS_ObjectTypes.h"
#include "UString.h"
#include "UWString.h"
#include "UZFK_FileTools.h"

// Needed for linking; the application object these tests work with is the fixture's own.
int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {
// Turns the narrow paths the test helpers build into the wide strings the W functions take.
CWString Wide(const std::string& fText) {
  CWString w;
  w.AssignCString(CString(fText.c_str()));
  return w;
}

// Get may answer null, and a std::string must not be built from a null pointer, so null becomes an
// empty text.
std::string Text(CString& fText) { return fText.Get() ? fText.Get() : ""; }
std::wstring Text(CWString& fText) { return fText.Get() ? fText.Get() : L""; }

// A file-system item whose attribute query hangs, as on an unreachable network path.
volatile LONG gSlowItemsGone = 0;
class SlowItem : public IWIN_FileSystemItem {
public:
  int16 GetAttributes(int32* fOut) override {
    // The 800 ms must stay well above the time-outs of 100 and 50 ms used on this item and above
    // the 700 ms limit the test measures against.
    Sleep(800);
    *fOut = kFSItemFile;
    return 0;
  }
  // Items are released on worker threads, so the count is raised with an interlocked call.
  ~SlowItem() override { InterlockedIncrement(&gSlowItemsGone); }
};

class FileTools : public ::testing::Test {
protected:
  // Lives as long as one test. Its fMake hook lets a test decide which objects are handed out.
  TestAppObject app;
  TestTempDir dir;
};
}  // namespace

// The file test accepts a folder as existing, but the folder test refuses a file with -43, the
// same error as for a missing item.
TEST_F(FileTools, ExistenceTestsWithATimeOut) {
  TestWriteText(dir.File("here.txt"), "x");
  struct Case {
    std::string path;
    bool folderTest;
    int16 answer, error;
  } cases[] = {
      {dir.File("here.txt"), false, 1, 0},
      {dir.File("here.txt"), true, 0, -43},  // a file is no folder
      {dir.Path(), true, 1, 0},
      {dir.Path(), false, 1, 0},
      {dir.File("missing.txt"), false, 0, -43},
      {dir.File("missing"), true, 0, -43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CWString path = Wide(c.path);
    // Starts at 99 so that the check for 0 proves the helper writes the error on success as well.
    int16 err = 99;
    int16 answer = c.folderTest ? ZFK_FolderExistsTimeout(path, 5000, &err) : ZFK_FileExistsTimeout(path, 5000, &err);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(err, c.error);
    // The error pointer is optional, and leaving it out must not change the answer.
    EXPECT_EQ(c.folderTest ? ZFK_FolderExistsTimeout(path, 5000, nullptr) : ZFK_FileExistsTimeout(path, 5000, nullptr),
              c.answer);
  }
  CWString here = Wide(dir.File("here.txt"));
  EXPECT_EQ(ZFK_ItemExistsW(here), 1);
}

TEST_F(FileTools, AHangingTestIsAbandonedAndItsWorkerFinishesAlone) {
  // Hands out a hanging item when a file-system item is asked for and null for other kinds.
  app.fMake = [](int32 fType) -> void* { return fType == kObjFileSystemItem ? new SlowItem() : nullptr; };
  CWString path = Wide("\\\\nohost\\share\\x.tif");
  // The counter is global and never reset, so the test compares with its value at the start.
  LONG goneBefore = gSlowItemsGone;
  DWORD start = GetTickCount();
  int16 err = 0;
  EXPECT_EQ(ZFK_FileExistsTimeout(path, 100, &err), 0);
  // 29012 tells a time-out apart from the -43 of an item that is not there.
  EXPECT_EQ(err, 29012);
  // A helper that waited for its worker would need at least the item's 800 ms. The unsigned
  // difference stays right when the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 700u);  // did not wait for the worker
  EXPECT_EQ(ZFK_FolderExistsTimeout(path, 50, nullptr), 0);
  // Both workers run to their end and release their items themselves.
  for (int i = 0; i < 300 && gSlowItemsGone < goneBefore + 2; ++i) Sleep(10);
  // The loop above gives the two workers up to 300 times 10 ms, 3 seconds, to finish. Waiting also
  // keeps them from running on into the next test.
  EXPECT_EQ(gSlowItemsGone, goneBefore + 2);
  // Taken away only after both workers are done with their items.
  app.fMake = nullptr;
}

// Lines come back joined by "\r" whatever ending the file uses. A line that is only a comment
// disappears together with its ending, and the blanks before a trailing comment go too: "a=1 //
// trailing" becomes "a=1". An ending after the last line is kept, so only the second file's text
// ends in "\r".
TEST_F(FileTools, ReadTextLinesDropsComments) {
  TestWriteText(dir.File("lines.txt"), "// a comment line\r\na=1 // trailing\r\nb=2");
  TestWriteText(dir.File("unix.txt"), "x=1\n// c\ny=2 //z\n");
  CString out;
  ASSERT_EQ(ZFK_ReadTextLines(dir.File("lines.txt").c_str(), out), 0);
  EXPECT_EQ(Text(out), "a=1\rb=2");
  CString unix;
  ASSERT_EQ(ZFK_ReadTextLines(dir.File("unix.txt").c_str(), unix), 0);
  EXPECT_EQ(Text(unix), "x=1\ry=2\r");
  // A missing file answers -108 here, not the -43 of the existence tests.
  EXPECT_EQ(ZFK_ReadTextLines(dir.File("missing.txt").c_str(), out), -108);
}

TEST_F(FileTools, WholeFileWritesReplaceTheTargetOnlyWhenComplete) {
  std::string target = dir.File("out.txt");
  // The old text is longer than the new one, so bytes left over from overwriting in place would
  // show up in the comparison.
  TestWriteText(target, "old contents that are longer");
  CString text;
  text.Assign("new");
  ASSERT_EQ(ZFK_FileWrite(target.c_str(), text, "CWIE"), 0);
  EXPECT_EQ(TestReadFile(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
  // The "~" file beside the target exists only during the write and must be gone after a success.
  EXPECT_FALSE(TestFileExists(target + "~"));
  COS_DisposeHandle back;
  ASSERT_EQ(ZFK_ReadFileToHandle(target.c_str(), back), 0);
  EXPECT_EQ(back.GetSize(), 3);

  CWString wide = Wide(dir.File("wide.txt"));
  TestWriteText(dir.File("wide.txt"), "something longer before");
  ASSERT_EQ(ZFK_FileWriteW(text, wide), 0);
  EXPECT_EQ(TestReadFile(dir.File("wide.txt")), (std::vector<unsigned char>{'n', 'e', 'w'}));
  // The zero byte in the middle shows that the size comes from the handle: a write that stopped at
  // the zero would leave 2 bytes, not 4.
  COS_DisposeHandle bytes("\x01\x02\x00\x03", 4);
  ASSERT_EQ(ZFK_WriteHandleToFileW(wide, bytes), 0);
  EXPECT_EQ(TestReadFile(dir.File("wide.txt")).size(), 4u);
  EXPECT_FALSE(TestFileExists(dir.File("wide.txt~")));

  // Missing parent folders are not created; the write answers an error.
  CWString nowhere = Wide(dir.File("no\\such\\folder.txt"));
  EXPECT_NE(ZFK_WriteHandleToFileW(nowhere, bytes), 0);
  EXPECT_NE(ZFK_FileWrite(dir.File("no\\such.txt").c_str(), text, "CWIE"), 0);
}

// Whichever allocation fails, the write either puts the whole new text in place or answers an
// error and leaves the old file as it was.
TEST_F(FileTools, AWholeFileWriteWithoutMemoryKeepsTheOldFile) {
  std::string target = dir.File("kept.txt");
  CString text("the new contents of the file");
  // Repeats the write while allocations fail in turn. The second function checks that no block is
  // still live after a run, on the error paths too.
  TestEveryAllocationFailing(
      [&] {
        // Written anew in each run, because an earlier run that succeeded has replaced the old
        // text.
        TestWriteText(target, "old");
        ZFKErr err = ZFK_FileWrite(target.c_str(), text, "CWIE");
        std::vector<unsigned char> now = TestReadFile(target);
        std::string written(now.begin(), now.end());
        // An error must go with the old text and 0 with the complete new one, so a half-written
        // file fails either way.
        EXPECT_EQ(written, err ? "old" : "the new contents of the file") << err;
      },
      [](long, bool, long live) { EXPECT_EQ(live, 0); });
}

TEST_F(FileTools, CanWriteFolderTestsByWriting) {
  EXPECT_EQ(ZFK_CanWriteFolder(dir.Path().c_str()), 1);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(dir.File("*").c_str(), &fd);
  int entries = 0;
  // Adds 1 for each entry that is neither "." nor "..", since the && is true only when both
  // comparisons find a difference.
  do entries += strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..");
  while (FindNextFileA(h, &fd));
  FindClose(h);
  EXPECT_EQ(entries, 0);  // the test file is gone again
  TestWriteText(dir.File("file.txt"), "x");
  // A path that names a file, or nothing at all, is no writable folder and answers 0.
  EXPECT_EQ(ZFK_CanWriteFolder(dir.File("file.txt").c_str()), 0);
  EXPECT_EQ(ZFK_CanWriteFolder(dir.File("missing").c_str()), 0);
}

TEST_F(FileTools, ChangingFiles) {
  std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  TestWriteText(a, "a");
  EXPECT_EQ(ZFK_FileExists(a.c_str()), 1);
  // Both values of the second argument are used: 1 on the existing file, 0 on the missing one.
  EXPECT_EQ(ZFK_FileCanOpen(a.c_str(), 1), 1);
  EXPECT_EQ(ZFK_FileCanOpen(b.c_str(), 0), 0);
  // The new name comes first and the old one second: this turns a.txt into b.txt. Repeating the
  // call fails with -1, because a.txt is gone.
  EXPECT_EQ(ZFK_FileRename(b.c_str(), a.c_str()), 0);
  EXPECT_EQ(ZFK_FileExists(a.c_str()), 0);
  EXPECT_EQ(ZFK_FileRename(b.c_str(), a.c_str()), -1);
  EXPECT_EQ(ZFK_FileDelete(b.c_str()), 1);
  EXPECT_EQ(ZFK_FileDelete(b.c_str()), 0);
  EXPECT_EQ(ZFK_CreateFolder(dir.File("sub").c_str()), 0);
  // The Windows error code is passed on, so callers can tell an existing folder from a real
  // failure.
  EXPECT_EQ(ZFK_CreateFolder(dir.File("sub").c_str()), ERROR_ALREADY_EXISTS);
  // The plain existence test also answers 1 for a folder, as the one with a time-out does.
  EXPECT_EQ(ZFK_FileExists(dir.File("sub").c_str()), 1);
}

// Regression: beyond 260 characters the existence test answered 0 for an existing file, a
// whole-file write failed and left its "~" file, and a temporary name in a folder of about
// 1,000 characters was cut to a name outside it.
TEST_F(FileTools, PathsBeyond260CharactersWork) {
  std::string deep = TestMakeDeepFolder(dir.Path(), 300);
  ASSERT_FALSE(deep.empty());
  // The two bytes above 127 make the long path go through the narrow-to-wide conversion as well.
  std::string file = deep + "\\Bild_\xe9t\xe9.txt";
  CString text("long");
  ASSERT_EQ(ZFK_FileWrite(file.c_str(), text, "CWIE"), 0);
  EXPECT_EQ(TestReadFile(file).size(), 4u);
  EXPECT_FALSE(TestFileExists(file + "~"));
  EXPECT_EQ(ZFK_FileExists(file.c_str()), 1);
  EXPECT_EQ(ZFK_FileCanOpen(file.c_str(), 0), 1);
  CWString wide = Wide(file);
  EXPECT_EQ(ZFK_FileExistsTimeout(wide, 5000, nullptr), 1);
  EXPECT_EQ(ZFK_CanWriteFolder(deep.c_str()), 1);
  EXPECT_EQ(ZFK_CreateFolder((deep + "\\neu").c_str()), 0);
  // The new name lies in another folder, so the rename is also a move between two long paths.
  std::string renamed = deep + "\\neu\\umbenannt.txt";
  EXPECT_EQ(ZFK_FileRename(renamed.c_str(), file.c_str()), 0);
  EXPECT_EQ(ZFK_FileDelete(renamed.c_str()), 1);

  std::string farFolder = TestMakeDeepFolder(dir.Path(), 1000);
  ASSERT_FALSE(farFolder.empty());
  CString name;
  ASSERT_EQ(ZFK_MakeTempFileName(farFolder.c_str(), name, "t"), 0);
  // Compares the whole folder plus two characters, the backslash and the "t", so a name cut short
  // or placed elsewhere fails.
  EXPECT_EQ(Text(name).compare(0, farFolder.size() + 2, farFolder + "\\t"), 0);
}

// Regression: device names answered as existing files, then still opened, read and written
// as files.
TEST_F(FileTools, DeviceNamesAreNoFiles) {
  // Case does not matter, an extension does not turn a device name into a file name, and putting a
  // folder in front does not either.
  for (std::string name : {"NUL", "CON", "com1", "COM1", "LPT9", "nul.txt"}) {
    EXPECT_EQ(ZFK_FileExists(name.c_str()), 0) << name;
    EXPECT_EQ(ZFK_FileExists(dir.File(name).c_str()), 0) << name;
  }
  for (std::string name : {"NUL", "COM1"}) {
    // Takes the bare name and the same name inside the test folder.
    for (std::string path : {name, dir.File(name)}) {
      EXPECT_EQ(ZFK_FileCanOpen(path.c_str(), 1), 0) << path;
      EXPECT_EQ(ZFK_FileCanOpen(path.c_str(), 0), 0) << path;
      COS_Handle bytes;
      EXPECT_NE(ZFK_ReadFileToHandle(path.c_str(), bytes), 0) << path;
      CString text("x");
      // Writing must fail as well; a device that took the bytes would report success although no
      // file was made.
      EXPECT_NE(ZFK_FileWrite(path.c_str(), text, "TEXT"), 0) << path;
      CWString wide = Wide(path);
      EXPECT_NE(ZFK_FileWriteW(text, wide), 0) << path;
    }
  }
  TestWriteText(dir.File("console.txt"), "x");  // a name that only begins like one is a file
  EXPECT_EQ(ZFK_FileExists(dir.File("console.txt").c_str()), 1);
}

// The names are the folder, the given prefix and a hexadecimal counter.
TEST_F(FileTools, TemporaryNamesCountUpAcrossCalls) {
  CString first, second;
  ASSERT_EQ(ZFK_MakeTempFileName(dir.Path().c_str(), first, "x"), 0);
  ASSERT_EQ(ZFK_MakeTempFileName(dir.Path().c_str(), second, "x"), 0);
  std::string prefix = dir.Path() + "\\x";
  ASSERT_EQ(Text(first).compare(0, prefix.size(), prefix), 0);
  // Reads the digits after the prefix in base 16: "x1a" gives 26.
  unsigned long n1 = strtoul(Text(first).c_str() + prefix.size(), nullptr, 16);
  unsigned long n2 = strtoul(Text(second).c_str() + prefix.size(), nullptr, 16);
  EXPECT_EQ(n2, n1 + 1);  // even though the first was never created
  // A name already taken is skipped.
  char taken[64];
  // Takes the name that would come next, n2 + 1, so the third call has to move on to n2 + 2.
  snprintf(taken, sizeof taken, "x%lx", n2 + 1);
  TestWriteText(dir.File(taken), "t");
  CString third;
  ZFK_MakeTempFileName(dir.Path().c_str(), third, "x");
  EXPECT_EQ(strtoul(Text(third).c_str() + prefix.size(), nullptr, 16), n2 + 2);
  CString plain;
  ZFK_MakeTempFileName(dir.Path().c_str(), plain, nullptr);
  // Without a prefix "tmp" is used. The length is that of the folder, the backslash and "tmp":
  // prefix already counts the backslash and one letter, and 2 more are added.
  EXPECT_EQ(Text(plain).compare(0, prefix.size() + 2, dir.Path() + "\\tmp"), 0);
}

// Backslash, slash and colon all separate, and the last one in the path decides: "a/b\\c.tif"
// gives "c.tif". One separator at the very end is passed over, so "C:\\a\\b\\" gives "b". Without
// a separator the answer is 0 and the output keeps its text.
TEST_F(FileTools, NamesAndExtensions) {
  struct Case {
    const char* path;
    int16 found;
    const char* name;
  } cases[] = {
      {"C:\\a\\b\\", 1, "b"}, {"Vol:Folder:File", 1, "File"}, {"\\\\server\\share\\f.tif", 1, "f.tif"},
      {"nosep", 0, "untouched"},
      // Regression: the separator was taken from the path's start alone.
      {"C:\\a/b.tif", 1, "b.tif"}, {"C:/a/b.tif", 1, "b.tif"}, {"sub\\pic.tif", 1, "pic.tif"},
      {"..\\up\\pic.tif", 1, "pic.tif"}, {"a/b\\c.tif", 1, "c.tif"}, {"dir/pic.tif", 1, "pic.tif"},
  };
  for (const Case& c : cases) {
    CString path(c.path), out("untouched");
    EXPECT_EQ(ZFK_GetFileName(path, &out), c.found) << c.path;
    EXPECT_EQ(Text(out), c.name) << c.path;
  }
  CString inPlace("C:\\x\\y.tif");
  // With no output string the path itself is cut down to the name.
  ZFK_GetFileName(inPlace, nullptr);
  EXPECT_EQ(Text(inPlace), "y.tif");

  CWString wide = Wide("C:\\a\\b.tif"), name;
  EXPECT_EQ(ZFK_GetFileNameW(wide, &name, 1), 1);
  EXPECT_EQ(Text(name), L"b.tif");
  CWString folderPath = Wide("C:\\a\\");
  // Unlike the narrow function, this one does not pass over the separator at the end: it answers 1
  // with an empty name.
  EXPECT_EQ(ZFK_GetFileNameW(folderPath, &name, 1), 1);
  EXPECT_EQ(Text(name), L"");

  CString ext, nm("keep?");
  // The extension begins at the last dot and includes it. The name output is emptied here and does
  // not keep its earlier text.
  ZFK_SplitExtension("a.b.c", &ext, &nm);
  EXPECT_EQ(Text(ext), ".c");
  EXPECT_EQ(Text(nm), "");
  // The only dot belongs to the folder name, so there is no extension. The name output may be
  // null.
  ZFK_SplitExtension("C:\\dir.v2\\file", &ext, nullptr);
  EXPECT_EQ(Text(ext), "");

  // The second path has its dot in a folder name and must come through unchanged.
  CWString pic = Wide("C:\\x\\a.tif"), dotted = Wide("C:\\dir.v2\\file");
  ZFK_RemoveExtensionW(pic);
  ZFK_RemoveExtensionW(dotted);
  EXPECT_EQ(Text(pic), L"C:\\x\\a");
  EXPECT_EQ(Text(dotted), L"C:\\dir.v2\\file");

  TestWriteText(dir.File("f.txt"), "f");
  CWString file = Wide(dir.File("f.txt")), folder;
  ZFK_GetFolderPathW(file, &folder);
  CWString expected = Wide(dir.Path());
  // The folder comes back without a separator at its end, just as dir.Path() has it.
  EXPECT_EQ(Text(folder), Text(expected));
}

// File times are 64-bit seconds: files dated after 2038 still compare as newer.
TEST_F(FileTools, ModificationDates) {
  // Seconds count from 1970 in UTC. The 2040 and 2100 values lie above 2147483647, the largest
  // signed 32-bit number, so a helper that cut them would fail in those rows.
  struct Case {
    WORD mYear;
    int64 mSeconds;  // 15 January, 12:00 UTC
  } cases[] = {{2026, 1768478400LL}, {2040, 2210241600LL}, {2100, 4103697600LL}};
  std::string path = dir.File("dated.txt");
  TestWriteText(path, "d");
  CWString wide = Wide(path);
  for (const Case& c : cases) {
    // Setting the time needs only the right to write attributes, and the handle is closed before
    // the helper looks at the file.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The fields are year, month 1, weekday 0, day 15, then 12:00:00.000. The conversion ignores
    // the weekday, so 0 serves for each year.
    SYSTEMTIME st = {c.mYear, 1, 0, 15, 12, 0, 0, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    // The two null arguments leave the creation and access times alone; only the last write time
    // changes.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    int64 seconds = 0;
    ASSERT_EQ(ZFK_GetFileTimeW(wide, &seconds), 0) << c.mYear;
    EXPECT_EQ(seconds, c.mSeconds) << c.mYear;
    CWString text;  // the pages' date, past 2038 too
    ASSERT_EQ(ZFK_GetFileDateW(wide, text), 0) << c.mYear;
    EXPECT_EQ(Text(text).size(), 25u);
    // Looks for the four-digit year alone, so the order of the other parts of the date is not
    // fixed here.
    EXPECT_NE(Text(text).find(std::to_wstring(c.mYear)), std::wstring::npos) << c.mYear;
  }
  CWString missing = Wide(dir.File("missing.txt"));
  int64 seconds = 0;
  // Only a non-zero answer is asked for; the exact error for a missing file is left open.
  EXPECT_NE(ZFK_GetFileTimeW(missing, &seconds), 0);
}
