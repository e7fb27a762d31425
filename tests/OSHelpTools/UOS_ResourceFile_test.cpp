/*
 * Writes resources into a copy of the running test program through COS_ResourceFile, then reads
 * them back and lists their ids by type. A second test checks that an object whose Open failed
 * answers each later call with a failure code or an empty list.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "TestFiles.h"
#include "UOS_Handle.h"
#include "UOS_ResourceFile.h"

namespace {
// A module file of our own to rewrite: a copy of this test program.
std::string CopyOfThisProgram(const TestTempDir& fDir) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string copy = fDir.File("module.exe");
  CopyFileA(self, copy.c_str(), FALSE);
  return copy;
}

std::vector<unsigned char> BytesOf(COS_Handle& fHandle) {
  const unsigned char* p = static_cast<const unsigned char*>(fHandle.GetData());
  return std::vector<unsigned char>(p, p + fHandle.GetSize());
}
}  // namespace

TEST(OSResourceFile, WritesListsAndReadsResourcesOfAModuleFile) {
  TestTempDir dir;
  std::string module = CopyOfThisProgram(dir);
  COS_ResourceFile* file = new COS_ResourceFile();
  ASSERT_EQ(file->Open(module.c_str()), 0);

  // A complete ".bmp" file is stored without its 14-byte file header.
  std::vector<unsigned char> bmp(14 + 40 + 16, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;
  // The 16 bytes after the header hold their own offsets, 54 to 69, so a wrong cut at the front
  // would show in the comparison below.
  for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = (unsigned char)i;
  COS_DisposeHandle picture(bmp.data(), (int32)bmp.size());
  ASSERT_EQ(file->Write(picture, 20016, "BITMAP"), 0);
  const char blob[] = "embedded bytes";
  COS_DisposeHandle data(blob, (int32)sizeof blob);
  ASSERT_EQ(file->Write(data, 20002, "XBIN"), 0);
  ASSERT_EQ(file->Write(data, 20003, "XBIN"), 0);

  COS_DisposeHandle back;
  ASSERT_EQ(file->Read(back, 20016, "BITMAP"), 0);
  EXPECT_EQ(BytesOf(back), std::vector<unsigned char>(bmp.begin() + 14, bmp.end()));
  ASSERT_EQ(file->Read(back, 20002, "XBIN"), 0);
  EXPECT_EQ(memcmp(back.GetData(), blob, sizeof blob), 0);
  // The type exists but this id does not: that too is -1.
  EXPECT_EQ(file->Read(back, 999, "XBIN"), -1);

  file->EnumerateIds("XBIN");
  std::vector<int16> ids;
  // The id 0 marks the end of the list. The exact comparison below also relies on the test program
  // carrying no XBIN resources of its own.
  for (int16 id; (id = file->NextId()) != 0;) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int16>{20002, 20003}));
  EXPECT_EQ(file->NextId(), 0);  // and again after the end
  // A new enumeration replaces the finished one on the same object.
  file->EnumerateIds("BITMAP");
  EXPECT_EQ(file->NextId(), 20016);
  file->Release();
}

TEST(OSResourceFile, WithoutALoadedModuleNothingIsReadOrWritten) {
  TestTempDir dir;
  COS_ResourceFile file;
  EXPECT_EQ(file.Open(dir.File("missing.dll").c_str()), -1);
  COS_DisposeHandle data("x", 1);
  EXPECT_EQ(file.Read(data, 1, "XBIN"), -1);
  EXPECT_EQ(file.Write(data, 1, "XBIN"), -1);
  file.EnumerateIds("XBIN");
  EXPECT_EQ(file.NextId(), 0);
}
