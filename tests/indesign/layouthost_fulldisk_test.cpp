// The program on a full disk: a document save or the workspace that does not fit is told (the
// journal names it, the exit code is not 0), and the files on disk stay as they were, with nothing
// left beside them. The program runs from a small tmpfs of its own that the test fills. Each
// document is saved under a new name: a save with nothing changed writes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

const std::string kDisk = BuildPath(LH_FULL_DISK_DIR);
// The tests' own tmpfs is far smaller; a disk with more room is not theirs to fill.
const ULONGLONG kMostFill = 1ull << 30;

ULONGLONG FreeBytes() {
  ULARGE_INTEGER free = {};
  return GetDiskFreeSpaceExA(kDisk.c_str(), &free, nullptr, nullptr) ? free.QuadPart : ~0ull;
}

// Fills the disk but for fFree bytes while it lives, never writing more than kMostFill.
class DiskFiller {
public:
  explicit DiskFiller(size_t fFree) : mPath(kDisk + "\\filler") {
    HANDLE h = CreateFileA(mPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<char> block(1 << 20, 'f');
    LARGE_INTEGER size = {};
    for (DWORD chunk : {DWORD(1) << 20, DWORD(4096), DWORD(1)}) {
      for (DWORD done = chunk; done == chunk && static_cast<ULONGLONG>(size.QuadPart) < kMostFill;) {
        done = 0;
        WriteFile(h, block.data(), chunk, &done, nullptr);
        size.QuadPart += done;
      }
    }
    EXPECT_LT(static_cast<ULONGLONG>(size.QuadPart), kMostFill) << "the filler stopped at its cap, not at a full disk";
    size.QuadPart -= static_cast<LONGLONG>(fFree);
    SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
  }
  ~DiskFiller() { DeleteFileA(mPath.c_str()); }

private:
  std::string mPath;
};

// A document of about that many bytes: a page set-up and, for the larger ones, a story.
std::string DocumentOfSize(size_t fSize) {
  std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><layout-document format=\"1\" next-uid=\"3\">"
                     "<setup page-width=\"100\" page-height=\"100\"/>";
  std::string tail = "</layout-document>\n";
  std::string story = "<stories><story uid=\"2\"><p></p></story></stories>";
  size_t bare = head.size() + tail.size();
  if (fSize > bare + story.size()) {
    story.insert(story.find("</p>"), fSize - bare - story.size(), 'x');
    return head + story + tail;
  }
  return head + std::string(fSize > bare ? fSize - bare : 0, ' ') + tail;
}

std::string Text(const std::vector<unsigned char>& fBytes) { return std::string(fBytes.begin(), fBytes.end()); }

// No file a save writes beside the file is left (they are named "NAME.saving-..." for a document,
// "NAME.new-..." for the workspace).
bool NothingBeside(const std::string& fFile, const char* fBeside = ".saving") {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((fFile + fBeside + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return true;
  FindClose(find);
  return false;
}

struct Case {
  const char* mName;
  size_t mDocument;  // bytes; 0 for no document
  size_t mFree;      // bytes left on the disk
  int mExit;
};

}  // namespace

TEST(LayoutHostFullDisk, NothingIsLostAndEveryFailureIsTold) {
  if (!TestFileExists(kDisk + "\\mounted")) GTEST_SKIP() << "no tmpfs of the tests' own (mounting needs root)";
  // A marker on a plain folder (left from an earlier mount) must not send the filler onto a shared disk.
  ASSERT_LT(FreeBytes(), kMostFill) << kDisk << " has the marker but not the room of the tests' small tmpfs";
  StageCopy stage(kDisk + "\\stage");
  ASSERT_EQ(stage.Run("quit\n"), 0);
  const std::string workspace = stage.Root() + "\\Workspace.xml", document = stage.Root() + "\\doc.lhd",
                    copy = stage.Root() + "\\copy.lhd";
  const std::string keptWorkspace = Text(TestReadFile(workspace));
  ASSERT_FALSE(keptWorkspace.empty());
  const Case cases[] = {
      {"workspace only", 0, 0, 3},
      {"150 B", 150, 0, 2},
      {"4 KB", 4096, 0, 2},
      {"1 MB", 1 << 20, 0, 2},
      {"1 MB, half of it free", 1 << 20, 1 << 19, 2},
      {"150 B, room enough", 150, 8 << 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    DeleteFileA(document.c_str());
    DeleteFileA(copy.c_str());
    ASSERT_TRUE(TestWriteText(workspace, keptWorkspace));
    std::string text = c.mDocument ? DocumentOfSize(c.mDocument) : std::string();
    if (c.mDocument) {
      ASSERT_TRUE(TestWriteText(document, text));
    }
    int code = 0;
    {
      DiskFiller full(c.mFree);
      code = stage.Run(c.mDocument ? "open " + document + "\nsave-as " + copy + "\nquit\n" : "quit\n");
    }
    EXPECT_EQ(code, c.mExit);
    EXPECT_TRUE(stage.JournalHas("exit " + std::to_string(c.mExit)));
    EXPECT_TRUE(NothingBeside(copy));
    EXPECT_TRUE(NothingBeside(workspace, ".new"));
    // The small workspace fits wherever any room is left.
    EXPECT_TRUE(stage.JournalHas(c.mFree ? "workspace-written" : "workspace-write-failed"));
    if (!c.mFree) {
      EXPECT_EQ(Text(TestReadFile(workspace)), keptWorkspace);
    }
    if (c.mExit == 0) {
      EXPECT_TRUE(stage.JournalHas("saved "));
      EXPECT_GT(TestReadFile(copy).size(), c.mDocument / 2);
      continue;
    }
    if (!c.mDocument) continue;
    EXPECT_FALSE(stage.JournalHas("saved "));
    EXPECT_TRUE(stage.JournalHas("not-saved " + copy + ": the disk is full"));
    EXPECT_TRUE(stage.JournalHas("script-error line 2: save-as: the disk is full"));
    EXPECT_EQ(Text(TestReadFile(document)), text);
    EXPECT_FALSE(TestFileExists(copy));
  }
}

// A document that does not fit keeps none after it from being saved: each is saved on its own,
// and the one that could not be written is named with the reason.
TEST(LayoutHostFullDisk, ADocumentThatDoesNotFitStopsNoOtherSave) {
  if (!TestFileExists(kDisk + "\\mounted")) GTEST_SKIP() << "no tmpfs of the tests' own (mounting needs root)";
  ASSERT_LT(FreeBytes(), kMostFill) << kDisk << " has the marker but not the room of the tests' small tmpfs";
  StageCopy stage(kDisk + "\\stage");
  TestTempDir elsewhere;
  const std::string full = stage.Root() + "\\full.lhd", roomy = elsewhere.File("roomy.lhd");
  const std::string text = DocumentOfSize(4096);
  ASSERT_TRUE(TestWriteText(full, text));
  ASSERT_TRUE(TestWriteText(roomy, text));
  int code = 0;
  {
    DiskFiller disk(0);
    code = stage.Run("open " + full + "\ntext-insert 2 0 \"a\"\nopen " + roomy + "\ntext-insert 2 0 \"b\"\nsave-all\nquit\n");
  }
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(stage.JournalHas("not-saved " + full + ": the disk is full"));
  EXPECT_TRUE(stage.JournalHas("save " + roomy));
  EXPECT_TRUE(stage.JournalHas("script-error line 5: save-all: 1 of 2 documents not saved"));
  EXPECT_EQ(Text(TestReadFile(full)), text);
  EXPECT_TRUE(NothingBeside(full));
  EXPECT_NE(Text(TestReadFile(roomy)).find("<p>b"), std::string::npos);
}
