// The program's saves that must not write: a read-only document (Windows refuses to replace it,
// Wine would let it be) and a document another program saved since this one opened it. Each is
// told in the journal with its reason, keeps its bytes, and keeps no other document from being
// saved; the run ends non-zero.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "HostRun.h"

namespace {

const char kDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="story" next-uid="3">
  <setup page-width="100" page-height="100"/>
  <stories><story uid="2"><p>text</p></story></stories>
</layout-document>
)";

std::string Text(const std::string& fPath) {
  std::vector<unsigned char> bytes = TestReadFile(fPath);
  return std::string(bytes.begin(), bytes.end());
}

// Opens the document and changes its story, so that a save has something to write.
std::string OpenAndChange(const std::string& fPath, const char* fText) {
  return "open \"" + fPath + "\"\ntext-insert 2 0 \"" + fText + "\"\n";
}

}  // namespace

// Issue: a read-only document was written over (and came out writable) and told "saved". It
// opens read-only and is not saved in place; the writable one after it still is.
TEST(LayoutHostSave, AReadOnlyDocumentIsNotWrittenAndStopsNoOtherSave) {
  StageCopy stage;
  stage.UseTestModule();
  const std::string locked = stage.Root() + "\\locked.lhd", open = stage.Root() + "\\open.lhd";
  ASSERT_TRUE(TestWriteText(locked, kDocument));
  ASSERT_TRUE(TestWriteText(open, kDocument));
  ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(stage.Run(OpenAndChange(locked, "a") + OpenAndChange(open, "b") + "save-all\nquit\n"), 2);
  EXPECT_TRUE(stage.JournalHas("opened-read-only " + locked));
  EXPECT_TRUE(stage.JournalHas("not-saved " + locked + ": the file is read-only"));
  EXPECT_TRUE(stage.JournalHas("warning-alert \"Cannot save " + locked + ": the file is read-only\""));
  EXPECT_TRUE(stage.JournalHas("save " + open));
  EXPECT_FALSE(stage.JournalHas("save " + locked));
  EXPECT_EQ(Text(locked), kDocument);
  EXPECT_EQ(GetFileAttributesA(locked.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD(FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(Text(open).find("<p>btext</p>"), std::string::npos);
  ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// Issue: two programs on one document shared the file written beside it, and the later save
// replaced the other's without a word. The first to save keeps its update; the other, which
// opened the document before that save, is told and writes nothing.
TEST(LayoutHostSave, TwoProgramsOnOneDocumentLoseNoUpdate) {
  StageCopy first, second;
  first.UseTestModule();
  second.UseTestModule();
  const std::string shared = first.Root() + "\\shared.lhd", saved = first.Root() + "\\second.saved";
  ASSERT_TRUE(TestWriteText(shared, kDocument));
  int firstCode = -1;
  std::thread waiting([&] { firstCode = first.Run(OpenAndChange(shared, "first ") + "wait-file \"" + saved + "\"\nsave\nquit\n"); });
  for (int i = 0; i < 600 && first.Find("text 2") < 0; ++i) Sleep(50);
  EXPECT_GE(first.Find("text 2"), 0) << "the first program did not change the document";
  EXPECT_EQ(second.Run(OpenAndChange(shared, "second ") + "save\nquit\n"), 0);
  TestWriteText(saved, "done");
  waiting.join();
  EXPECT_EQ(firstCode, 2);
  EXPECT_TRUE(first.JournalHas("not-saved " + shared + ": the file was changed by another program since it was opened"));
  EXPECT_NE(Text(shared).find("<p>second text</p>"), std::string::npos) << Text(shared);
  WIN32_FIND_DATAA found;
  HANDLE left = FindFirstFileA((shared + ".saving*").c_str(), &found);
  EXPECT_EQ(left, INVALID_HANDLE_VALUE) << found.cFileName;
  if (left != INVALID_HANDLE_VALUE) FindClose(left);
}
