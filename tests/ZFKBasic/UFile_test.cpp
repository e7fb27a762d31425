/*
 * Runs CFile, CStreamFile and CFolderScan against real files in a temporary folder made for each
 * test. CFile calls answer 0 or an error code, and Read and Write also put the number of bytes
 * moved back into their count argument; the stream calls answer 1 or 0. A replacing write goes to
 * a neighbour file named with an added "~", which takes the target's place on Close and is dropped
 * by Discard. The folder tests build small trees and compare what a walk yields and what
 * DeleteAllFiles leaves.
 */
#include "TestFiles.h"
#include "TestUnixSide.h"
#include "UFile.h"
#include "UFolderScan.h"
#include "UOS_Handle.h"
#include "UStreamFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

typedef std::vector<uint8> Bytes;

namespace {
// Builds the string from the byte range and not from a C string, so zero bytes in a file would
// show up in a comparison.
std::string Text(const std::string& path) {
  Bytes b = TestReadFile(path);
  return std::string(b.begin(), b.end());
}
}  // namespace

TEST(File, CreateKeepsContentsAndOpenNeedsAnExistingFile) {
  TestTempDir dir;
  std::string path = dir.File("a.txt");
  CFile missing(path.c_str());
  // Neither mode creates the file; a caller who wants a new one has to call Create first, which
  // does not open it.
  EXPECT_EQ(-108, missing.Open(2));
  EXPECT_EQ(-108, missing.Open(7));
  ASSERT_TRUE(TestWriteText(path, "keep"));
  CFile file(path.c_str());
  EXPECT_EQ(0, file.Create("ZFK2", "TEXT"));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ("keep", Text(path));
  EXPECT_EQ(0, file.GetEOF()) << "closed";
  ASSERT_EQ(0, file.Open(1));
  EXPECT_EQ(4, file.GetEOF());
  char buf[8];
  // The count goes in as the wanted size and comes out as the bytes read. Getting 4 of 8 is a
  // success, and only the next read, which gets nothing, answers -39.
  int32 count = 8;
  EXPECT_EQ(0, file.Read(count, buf));
  EXPECT_EQ(4, count);
  count = 8;
  EXPECT_EQ(-39, file.Read(count, buf));
  EXPECT_EQ(0, count);
}

TEST(File, WritePositionSizeAndReadAll) {
  TestTempDir dir;
  std::string path = dir.File("b.bin");
  ASSERT_TRUE(TestWriteText(path, "0123456789"));
  CFile file(path.c_str());
  ASSERT_EQ(0, file.Open(3));
  EXPECT_EQ(0, file.SetFPos(4));
  int32 count = 2;
  // Overwrites in place: the file becomes "0123ab6789", the position moves from 4 to 6 and the
  // size stays 10.
  EXPECT_EQ(0, file.Write(count, "ab"));
  EXPECT_EQ(6, file.GetFPos());
  EXPECT_EQ(10, file.GetEOF());
  EXPECT_EQ(6, file.GetFPos()) << "GetEOF keeps the position";
  COS_DisposeHandle rest;
  // Reads from the current position, 6, and not from the start, which gives the last four
  // characters.
  EXPECT_EQ(0, file.ReadAll(rest));
  EXPECT_EQ(std::string("6789"), std::string(static_cast<char*>(rest.GetData()), rest.GetSize()));
  // The position was at 10 after ReadAll. The text printed next must still start at 0, or the file
  // would hold more than "n=42".
  EXPECT_EQ(0, file.SetEOF(0));
  EXPECT_EQ(0, file.GetEOF());
  EXPECT_EQ(0, file.Printf("%s=%ld", "n", long(42)));
  EXPECT_EQ(0, file.Close());
  EXPECT_EQ(0, file.Close()) << "closing twice does nothing";
  EXPECT_EQ("n=42", Text(path));
}

TEST(File, FailedWritesAreReported) {
  TestTempDir dir;
  std::string path = dir.File("ro.txt");
  ASSERT_TRUE(TestWriteText(path, "x"));
  CFile file(path.c_str());
  ASSERT_EQ(0, file.Open(1));  // read only
  int32 count = 3;
  EXPECT_NE(0, file.Write(count, "abc"));
  EXPECT_EQ(0, count);
  // The failure is remembered until Close, so a caller who checks only that result still learns of
  // it.
  EXPECT_NE(0, file.Close()) << "Close answers the failed write too";
  // This file was never opened, which answers -47.
  CFile closed(path.c_str());
  count = 1;
  EXPECT_EQ(-47, closed.Write(count, "a"));
}

TEST(File, ReadLineTakesEveryLineEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    // Whatever end the file uses, the line is delivered with a single CR. A last line without an
    // end comes without one, which is how the caller can tell the two apart.
    std::vector<std::string> lines;  // each line as delivered
  } cases[] = {
      {"CR LF", "ab\r\nc", {"ab\r", "c"}},
      {"LF", "ab\nc\n", {"ab\r", "c\r"}},
      {"CR", "ab\rc\r", {"ab\r", "c\r"}},
      {"mixed and empty lines", "a\n\r\nb\r\rc", {"a\r", "\r", "b\r", "\r", "c"}},
      {"LF CR is two ends", "a\n\rb", {"a\r", "\r", "b"}},
  };
  TestTempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.File("lines.txt");
    ASSERT_TRUE(TestWriteText(path, c.bytes));
    CFile file(path.c_str());
    ASSERT_EQ(0, file.Open(1));
    CString line;
    // 9 is neither of the two possible answers, so a call that leaves the flag unset is noticed.
    uint8 endedWithCR = 9;
    for (const std::string& expected : c.lines) {
      EXPECT_EQ(0, file.ReadLine(line, &endedWithCR)) << c.name;
      EXPECT_EQ(expected, line.Get()) << c.name;
      EXPECT_EQ(expected.back() == '\r' ? 1 : 0, endedWithCR) << c.name;
    }
    // A line end at the very end of the file does not start another, empty line.
    EXPECT_EQ(-39, file.ReadLine(line, &endedWithCR)) << c.name;
  }
}

TEST(File, OverlongLineIsCutIntoPieces) {
  TestTempDir dir;
  std::string path = dir.File("long.txt");
  // With five characters over the cap, the first piece has exactly kMaxLine characters and no CR,
  // and the second has the remaining five and the line end.
  ASSERT_TRUE(TestWriteText(path, std::string(CFile::kMaxLine + 5, 'x') + "\n"));
  CFile file(path.c_str());
  ASSERT_EQ(0, file.Open(1));
  CString line;
  uint8 cr = 0;
  ASSERT_EQ(0, file.ReadLine(line, &cr));
  EXPECT_EQ(CFile::kMaxLine, line.GetLength());
  EXPECT_EQ(0, cr);
  ASSERT_EQ(0, file.ReadLine(line, &cr));
  EXPECT_EQ("xxxxx\r", std::string(line.Get()));
  file.Close();

  // A line of exactly the cap keeps its own line end: no empty line follows.
  ASSERT_TRUE(TestWriteText(path, std::string(CFile::kMaxLine, 'y') + "\r\nz"));
  ASSERT_EQ(0, file.Open(1));
  ASSERT_EQ(0, file.ReadLine(line, &cr));
  // The cap does not count the CR, so the delivered text may be one character longer than
  // kMaxLine.
  EXPECT_EQ(CFile::kMaxLine + 1, line.GetLength());
  EXPECT_EQ(1, cr);
  ASSERT_EQ(0, file.ReadLine(line, &cr));
  EXPECT_STREQ("z", line.Get());
}

TEST(File, ReplacementAppearsOnlyWhenClosed) {
  TestTempDir dir;
  std::string path = dir.File("prefs.prf");
  ASSERT_TRUE(TestWriteText(path, "old"));
  {
    CFile file(path.c_str());
    ASSERT_EQ(0, file.OpenReplace());
    int32 count = 3;
    ASSERT_EQ(0, file.Write(count, "new"));
    // Pushes the new bytes out before the check, so that "old" in the target cannot be due to
    // buffering alone.
    ASSERT_EQ(0, file.Flush());
    EXPECT_EQ("old", Text(path)) << "the target is untouched while writing";
    // Gives up the replacement: the temporary file disappears, and the same object can start again
    // with OpenReplace.
    file.Discard();
    EXPECT_EQ("old", Text(path));
    EXPECT_FALSE(TestFileExists(path + "~"));

    ASSERT_EQ(0, file.OpenReplace());
    count = 3;
    ASSERT_EQ(0, file.Write(count, "new"));
    EXPECT_EQ(0, file.Close());
    EXPECT_EQ("new", Text(path));
    ASSERT_EQ(0, file.OpenReplace());
    count = 5;
    ASSERT_EQ(0, file.Write(count, "newer"));
  }  // destroyed while open: closed, and so put in place
  EXPECT_EQ("newer", Text(path));
  EXPECT_FALSE(TestFileExists(path + "~"));
}

TEST(FileStream, AppendModeRewritesTheHeaderAndAppends) {
  TestTempDir dir;
  std::string path = dir.File("log.bin");
  // The eight nines stand for an outdated header. Opening for append must replace them with the
  // words 1 and 2 and leave "ab" where it is.
  ASSERT_TRUE(TestWriteFile(path, {9, 9, 9, 9, 9, 9, 9, 9, 'a', 'b'}));
  CStreamFile stream(path.c_str(), CStream::kModeAppend);
  ASSERT_EQ(1, stream.OpenWrite(nullptr));
  ASSERT_EQ(1, stream.Write("c", 1));
  ASSERT_EQ(1, stream.Close());
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2, 'a', 'b', 'c'}), TestReadFile(path));

  CStreamFile reader(path.c_str(), 0);
  ASSERT_EQ(1, reader.OpenRead(nullptr));
  EXPECT_TRUE(reader.IsHeaderValid());
  // The file has 11 bytes, and the 8 of the header do not count as remaining.
  EXPECT_EQ(3, reader.GetRemaining());
  char buf[4] = {};
  // Asks for 4 bytes with 3 left. Unlike CFile::Read, the stream gives no partial success.
  EXPECT_EQ(0, reader.Read(buf, 4)) << "a short read is a failed read";
}

TEST(FileStream, WholeStreamReplacesTheFileOnClose) {
  TestTempDir dir;
  std::string path = dir.File("s.bin");
  ASSERT_TRUE(TestWriteText(path, "previous"));
  {
    CStreamFile stream(path.c_str(), CStream::kModeScrambled);
    ASSERT_EQ(1, stream.OpenWrite(nullptr));
    uint8 seven[4] = {0, 0, 0, 7};
    ASSERT_EQ(1, stream.Write(seven, 4));
    EXPECT_EQ("previous", Text(path));
    EXPECT_EQ(1, stream.Close());
  }
  // The word 7 is stored scrambled, its last byte as 256 - 7 = 0xF9, behind a plain header whose
  // second word is 6.
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0xF9}), TestReadFile(path));
  CStreamFile missing(dir.File("none.bin").c_str(), 0);
  // Cleared first, so that the -108 below must come from this open.
  ZFK_SetLastError(0);
  EXPECT_EQ(0, missing.OpenRead(nullptr));
  EXPECT_EQ(-108, ZFK_GetLastError());
}

TEST(FolderScan, CreatesOneFolderLevel) {
  TestTempDir dir;
  CFolderScan scan(dir.Path().c_str(), "*", 0);
  EXPECT_EQ(0, scan.mConstructFailed);
  std::string folder = dir.File("sub");
  EXPECT_EQ(0, scan.CreateDirectory(folder.c_str()));
  // The Windows error code is passed through: 183 says that the folder already exists.
  EXPECT_EQ(183, scan.CreateDirectory(folder.c_str()));
  EXPECT_EQ(3, scan.CreateDirectory(dir.File("x\\y\\z").c_str()));  // path not found
}

// DeleteAllFiles used to delete the file a file link points to (this platform's DeleteFileW
// removes the target), outside the walked folder.
TEST(FolderScan, DeleteAllFilesLeavesWhatAFileLinkShows) {
  TestTempDir dir;
  for (const char* folder : {"kept", "walked"}) CreateDirectoryA(dir.File(folder).c_str(), nullptr);
  ASSERT_TRUE(TestWriteText(dir.File("kept\\k.prf"), "k"));
  ASSERT_TRUE(TestWriteText(dir.File("walked\\w.prf"), "w"));
  // The link's target is relative to the folder that holds the link, so it leads out of walked and
  // into kept.
  ASSERT_TRUE(TestMakeUnixLink("../kept/k.prf", dir.File("walked\\link.prf")));
  CFolderScan all(dir.File("walked").c_str(), "*.*", CFolderScan::kScanRecursive);
  // The result is not 0 because the link stays. The walk goes on all the same, and the plain file
  // beside it is deleted.
  EXPECT_EQ(1, all.DeleteAllFiles()) << "the link this platform cannot remove by itself";
  EXPECT_FALSE(TestFileExists(dir.File("walked\\w.prf")));
  EXPECT_TRUE(TestFileExists(dir.File("kept\\k.prf")));
}

// A recursive walk yields only the files, each with its full path, wherever they lie; a flat
// walk yields the entries of its folder, folders included. DeleteAllFiles removes the files the
// walk yields and leaves every folder.
TEST(FolderScan, WalksGiveFullPathsAndDeleteAllFilesKeepsTheFolders) {
  TestTempDir dir;
  // CreateDirectoryA makes one level at a time, so "a" has to come before its subfolders.
  for (const char* folder : {"a", "a\\b", "a\\c"}) CreateDirectoryA(dir.File(folder).c_str(), nullptr);
  for (const char* file : {"a\\b\\deep1.txt", "a\\b\\deep2.prf", "top.txt"}) ASSERT_TRUE(TestWriteText(dir.File(file), "x"));
  // A set is used because the order in which a walk yields its entries is not part of the test.
  struct Case { int16 flags; std::set<std::string> expected; };
  const Case cases[] = {
      {CFolderScan::kScanRecursive, {dir.File("a\\b\\deep1.txt"), dir.File("a\\b\\deep2.prf"), dir.File("top.txt")}},
      {0, {dir.File("a"), dir.File("top.txt")}},
  };
  for (const Case& c : cases) {
    // The folder is given with a closing backslash here and without one further down; the full
    // paths must not get a doubled separator from it.
    CFolderScan scan((dir.Path() + "\\").c_str(), "*.*", c.flags);
    std::set<std::string> found;
    CString path;
    while (scan.Next()) {
      scan.GetFullPath(path);
      found.insert(path.Get());
    }
    EXPECT_EQ(c.expected, found) << c.flags;
    // Asking again after the end keeps answering 0 and does not restart the walk.
    EXPECT_EQ(0, scan.Next());
  }
  CFolderScan all(dir.Path().c_str(), "*.*", CFolderScan::kScanRecursive);
  EXPECT_EQ(0, all.DeleteAllFiles());
  for (const char* file : {"a\\b\\deep1.txt", "a\\b\\deep2.prf", "top.txt"}) EXPECT_FALSE(TestFileExists(dir.File(file))) << file;
  for (const char* folder : {"a", "a\\b", "a\\c"})
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File(folder).c_str())) << folder;
}

TEST(File, ReadIntoStringReadsACountOrTheRestAndEndsTheText) {
  TestTempDir dir;
  ASSERT_TRUE(TestWriteText(dir.File("a.txt"), "hello world"));
  CFile file(dir.File("a.txt").c_str());
  ASSERT_EQ(0, file.Open(1));
  // Starts longer than what is read, so that a missing terminator would show as leftover text
  // behind "hello".
  CString text("a much longer text than what is read");
  EXPECT_EQ(0, file.ReadIntoString(text, 5));
  EXPECT_STREQ("hello", text.Get());
  EXPECT_EQ(0, file.ReadIntoString(text, -1));
  EXPECT_STREQ(" world", text.Get());
  // Nothing is left to read. The call fails and also empties the text, so the old contents cannot
  // be taken for new ones.
  EXPECT_EQ(-39, file.ReadIntoString(text, -1));
  EXPECT_STREQ("", text.Get());
  ASSERT_EQ(0, file.SetFPos(6));
  EXPECT_EQ(0, file.ReadIntoString(text, 100));  // fewer bytes than asked: ended after them
  EXPECT_STREQ("world", text.Get());
}

// Regression: sizes went through a 32-bit ftell, so a file of 4 GiB and more read as its
// first bytes with success. The file is sparse: it costs no disk space.
TEST(File, FilesOf4GiBHave64BitSizesAndAreRefusedAsAWholeBlock) {
  TestTempDir dir;
  std::string path = dir.File("huge.bin");
  // 5 GiB + 3 is 5,368,709,123. Cut to 32 bits it would be 1,073,741,827, a positive and plausible
  // size, so such an error would not stand out by itself.
  const int64 size = (int64(5) << 30) + 3;
  HANDLE h = CreateFileW(TestLongPathW(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD ignored = 0;
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = size;
  ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h));
  // The handle was opened without sharing, so it must be closed before CFile can open the file.
  CloseHandle(h);

  CFile file(path.c_str());
  ASSERT_EQ(file.Open(1), 0);
  EXPECT_EQ(file.GetEOF(), size);
  ASSERT_EQ(file.SetFPos(size - 3), 0);
  EXPECT_EQ(file.GetFPos(), size - 3);
  COS_DisposeHandle tail;
  EXPECT_EQ(file.ReadAll(tail), 0);  // the last three bytes fit a block
  EXPECT_EQ(tail.GetSize(), 3);
  ASSERT_EQ(file.SetFPos(0), 0);
  COS_DisposeHandle all;
  // The whole file is too large for one block. The read must fail and leave the handle empty, not
  // deliver a first part as if it were everything.
  EXPECT_EQ(file.ReadAll(all), errMemory);
  EXPECT_EQ(all.GetSize(), 0);
  file.Close();

  CStreamFile stream(path.c_str(), 0);
  EXPECT_EQ(stream.OpenRead(nullptr), 0);  // a stream's 32-bit positions cannot reach it all
}
