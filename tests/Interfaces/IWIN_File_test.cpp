// The file-handle object on real files, through a file-system item.
#include "IWIN_File.h"
#include "IWIN_FileSystemItem.h"
#include "TestFiles.h"
#include "UWString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FileTest : public ::testing::Test {
protected:
  IWIN_File* Attached(const std::string& path) {
    IWIN_FileSystemItem* item = new IWIN_FileSystemItem();
    CWString wide(path.c_str());
    item->SetPath(&wide.mString, 0, 0);
    IWIN_File* file = new IWIN_File();
    EXPECT_EQ(0, file->Attach(item));
    item->Release();  // the file keeps its own clone
    return file;
  }
  TestTempDir mDir;
};

TEST_F(FileTest, WritesTheWayTheFileToolsDoAndReadsBack) {
  std::string path = mDir.File("data.bin");
  ASSERT_TRUE(TestWriteText(path, "old contents that are longer"));
  IWIN_File* file = Attached(path);
  ASSERT_EQ(0, file->Create());  // empties the existing file
  EXPECT_EQ(0u, TestReadFile(path).size());
  ASSERT_EQ(0, file->Open(0, kFileOpenWrite));
  ASSERT_EQ(0, file->SetSize(0));
  int32 count = 5;
  ASSERT_EQ(0, file->Write("hello", &count));
  EXPECT_EQ(5, count);
  EXPECT_EQ(0, file->Close());
  std::vector<unsigned char> written = TestReadFile(path);
  EXPECT_EQ(std::string("hello"), std::string(written.begin(), written.end()));

  ASSERT_EQ(0, file->Open(0, kFileOpenReadWrite));
  ASSERT_EQ(0, file->SetPosition(2));
  EXPECT_EQ(5, file->GetSize());
  EXPECT_EQ(2, file->GetPosition());  // the size leaves the position alone
  char buffer[16] = {0};
  count = sizeof buffer;
  ASSERT_EQ(0, file->Read(buffer, &count));
  EXPECT_EQ(3, count);
  EXPECT_STREQ("llo", buffer);
  ASSERT_EQ(0, file->SetSize(2));
  EXPECT_EQ(0, file->Flush());
  file->Release();  // closes the handle
  EXPECT_EQ(2u, TestReadFile(path).size());
  EXPECT_TRUE(DeleteFileA(path.c_str()));  // no handle left open
}

TEST_F(FileTest, ReadingAWriteHandleFailsWithTheSystemsCode) {
  std::string path = mDir.File("w.bin");
  ASSERT_TRUE(TestWriteText(path, "abc"));
  IWIN_File* file = Attached(path);
  ASSERT_EQ(0, file->Open(0, kFileOpenWrite));
  ASSERT_EQ(0, file->Open(0, kFileOpenWrite));  // a second Open closes the first handle
  char buffer[4];
  int32 count = 3;
  EXPECT_EQ(ERROR_ACCESS_DENIED, file->Read(buffer, &count));
  EXPECT_EQ(0, count);
  file->Close();
  // The first Open's handle is gone too: the file can be opened exclusively now.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  file->Release();
}

TEST_F(FileTest, OperationsWithoutAnOpenHandle) {
  IWIN_File* file = Attached(mDir.File("never.bin"));
  char buffer[4];
  int32 count = 4;
  EXPECT_EQ(errFailed, file->Read(buffer, &count));
  EXPECT_EQ(0, count);
  count = 4;
  EXPECT_EQ(errFailed, file->Write("abcd", &count));
  EXPECT_EQ(errFailed, file->SetPosition(1));
  EXPECT_EQ(errFailed, file->SetSize(1));
  EXPECT_EQ(errFailed, file->Flush());
  EXPECT_EQ(0, file->GetPosition());
  EXPECT_EQ(0, file->GetSize());
  EXPECT_EQ(0, file->Close());
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, file->Open(0, kFileOpenRead));  // Open needs an existing file
  file->Release();

  IWIN_File* lonely = new IWIN_File();
  EXPECT_EQ(errFileNotFound, lonely->Attach(nullptr));
  EXPECT_EQ(errFailed, lonely->Create());
  lonely->Release();
}

}  // namespace
