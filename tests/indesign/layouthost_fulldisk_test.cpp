// The program on a full disk: a document save or the workspace that does not fit is told (the
// journal names it, the exit code is not 0), and the file on disk stays as it was, with nothing
// left beside it. The program runs from a small tmpfs of its own that the test fills.
#include <windows.h>

#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

const std::string kDisk = BuildPath(LH_FULL_DISK_DIR);

// Fills the disk but for fFree bytes while it lives.
class DiskFiller {
public:
  explicit DiskFiller(size_t fFree) : mPath(kDisk + "\\filler") {
    HANDLE h = CreateFileA(mPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<char> block(1 << 20, 'f');
    LARGE_INTEGER size = {};
    for (DWORD chunk : {DWORD(1) << 20, DWORD(4096), DWORD(1)}) {
      DWORD done = 0;
      while (WriteFile(h, block.data(), chunk, &done, nullptr) && done == chunk) size.QuadPart += chunk;
      size.QuadPart += done;
    }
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

struct Case {
  const char* mName;
  size_t mDocument;  // bytes; 0 for no document
  size_t mFree;      // bytes left on the disk
  int mExit;
};

}  // namespace

TEST(LayoutHostFullDisk, NothingIsLostAndEveryFailureIsTold) {
  if (!TestFileExists(kDisk + "\\mounted")) GTEST_SKIP() << "no tmpfs of the tests' own (mounting needs root)";
  StageCopy stage(kDisk + "\\stage");
  ASSERT_EQ(stage.Run("quit\n"), 0);
  const std::string workspace = stage.Root() + "\\Workspace.xml", document = stage.Root() + "\\doc.lhd";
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
    ASSERT_TRUE(TestWriteText(workspace, keptWorkspace));
    std::string text = c.mDocument ? DocumentOfSize(c.mDocument) : std::string();
    if (c.mDocument) {
      ASSERT_TRUE(TestWriteText(document, text));
    }
    int code = 0;
    {
      DiskFiller full(c.mFree);
      code = stage.Run(c.mDocument ? "open " + document + "\nsave\nquit\n" : "quit\n");
    }
    EXPECT_EQ(code, c.mExit);
    EXPECT_TRUE(stage.JournalHas("exit " + std::to_string(c.mExit)));
    EXPECT_FALSE(TestFileExists(document + ".saving"));
    EXPECT_FALSE(TestFileExists(workspace + ".new"));
    // The small workspace fits wherever any room is left.
    EXPECT_TRUE(stage.JournalHas(c.mFree ? "workspace-written" : "workspace-write-failed"));
    if (!c.mFree) {
      EXPECT_EQ(Text(TestReadFile(workspace)), keptWorkspace);
    }
    if (c.mExit == 0) {
      EXPECT_TRUE(stage.JournalHas("saved "));
      EXPECT_GT(TestReadFile(document).size(), c.mDocument / 2);
      continue;
    }
    if (!c.mDocument) continue;
    EXPECT_FALSE(stage.JournalHas("saved "));
    EXPECT_TRUE(stage.JournalHas("script-error line 2: save: the file cannot be written"));
    EXPECT_EQ(Text(TestReadFile(document)), text);
  }
}
