// The copy job on a real host folder: whatever entry fails, the host tree is afterwards byte
// for byte what it was (the older installation, a read-only file and other products' files
// included); a successful run installs the payload and leaves no backup behind.
#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "UInstallCopyJob.h"
#include "UInstallerMain.h"

namespace {

int32 gCopies = 0;
int32 gFailAt = 0;

int16 CountingCopy(const wchar_t* fTarget, const wchar_t* fSource) {
  if (++gCopies == gFailAt) return 5;  // access denied, as a locked target gives
  return CopyFileW(fSource, fTarget, FALSE) ? 0 : 29003;
}

struct CopyJobTest : public ::testing::Test {
  void SetUp() override {
    folders.WriteDataFile({folders.PayloadProduct()});
    session.reset(new InstallerSession(folders));
    CInstallCopyJob::sCopyProc = CountingCopy;
    gCopies = 0;
    gFailAt = 0;
  }
  void TearDown() override {
    CInstallCopyJob::sCopyProc = [](const wchar_t* t, const wchar_t* s) -> int16 { return CopyFileW(s, t, FALSE) ? 0 : 5; };
  }
  std::string Backup() const { return folders.Root() + "\\Backup"; }
  std::wstring BackupW() const { return TestWideText(Backup()); }
  std::string Quenvar() const { return folders.PlugIns() + "\\Quenvar"; }
  // Runs a job over the payload until its end or its first failure; answers that code.
  int16 Run(CInstallCopyJob& fJob) {
    EXPECT_EQ(0, fJob.AddComponent(TestWideText(folders.Setup() + "\\InstData\\Payload"), TestWideText(Quenvar()), 1));
    while (!fJob.Done())
      if (int16 err = fJob.Step()) return err;
    return 0;
  }
  InstallerFolders folders;
  std::unique_ptr<InstallerSession> session;
};

}  // namespace

TEST_F(CopyJobTest, AFailureAtAnyCopyLeavesTheHostAsItWas) {
  const TreeSnapshot before = SnapshotTree(folders.Programs());
  int32 files = 0;
  {
    CInstallCopyJob probe(BackupW());
    ASSERT_EQ(0, Run(probe));
    files = gCopies;
    probe.Rollback();
  }
  ASSERT_EQ(4, files);  // the two foreign files are not part of the payload
  ASSERT_EQ(before, SnapshotTree(folders.Programs()));
  for (gFailAt = 1; gFailAt <= files; ++gFailAt) {
    SCOPED_TRACE(gFailAt);
    gCopies = 0;
    CInstallCopyJob job(BackupW());
    EXPECT_EQ(5, Run(job));
    EXPECT_EQ(0, job.Rollback());
    EXPECT_EQ(before, SnapshotTree(folders.Programs()));
    EXPECT_FALSE(TestFileExists(Backup()));
  }
}

TEST_F(CopyJobTest, ASuccessfulRunReplacesTheOldInstallationAndRemovesOldCopiesElsewhere) {
  CInstallCopyJob job(BackupW());
  ASSERT_EQ(0, Run(job));
  job.Commit();
  TreeSnapshot after = SnapshotTree(folders.Programs());
  EXPECT_EQ("W:new module", after["LayoutHost\\Plug-Ins\\Quenvar\\Pixtrovar.xdll"]);
  EXPECT_EQ("W:new read-me", after["LayoutHost\\Plug-Ins\\Quenvar\\ReadMe.txt"]);  // was read-only
  EXPECT_EQ("W:new settings", after["LayoutHost\\Plug-Ins\\Quenvar\\Pixtrovar\\Plugins\\Settings.xml"]);
  EXPECT_EQ("W:new image module", after["LayoutHost\\Plug-Ins\\Quenvar\\Pixtrovar\\Plugins\\ZFK_Images.xdll"]);
  // Old copies of the same name anywhere below Plug-Ins go; this run's own files never do.
  EXPECT_EQ(0u, after.count("LayoutHost\\Plug-Ins\\Other\\Pixtrovar.xdll"));
  EXPECT_EQ(0u, after.count("LayoutHost\\Plug-Ins\\Other\\Settings.xml"));
  EXPECT_EQ(0u, after.count("LayoutHost\\Plug-Ins\\Quenvar\\vssver.scc"));
  EXPECT_EQ(0u, after.count("LayoutHost\\Plug-Ins\\Quenvar\\.DS_Store"));
  for (int32 i = 0; i < job.Count(); ++i) {
    if (job.Entry(i).mKind == 1) {
      EXPECT_EQ(1, job.Entry(i).mCopied) << job.Entry(i).mTarget;
    }
  }
  EXPECT_FALSE(TestFileExists(Backup()));
}

TEST_F(CopyJobTest, TwoFilesOfOneNameInOneRunAreBothKept) {
  std::string payload = folders.Setup() + "\\InstData\\Payload";
  CreateDirectoryA((payload + "\\Second").c_str(), nullptr);
  TestWriteText(payload + "\\Second\\ReadMe.txt", "second read-me");
  CInstallCopyJob job(BackupW());
  ASSERT_EQ(0, Run(job));
  job.Commit();
  TreeSnapshot after = SnapshotTree(Quenvar());
  EXPECT_EQ("W:new read-me", after["ReadMe.txt"]);
  EXPECT_EQ("W:second read-me", after["Second\\ReadMe.txt"]);
}

TEST_F(CopyJobTest, ASkippedFileIsNotCountedAsCopiedAndSurvivesTheRollback) {
  CInstallCopyJob::sCopyProc = [](const wchar_t* fTarget, const wchar_t* fSource) -> int16 {
    if (wcsstr(fSource, L"ReadMe")) return 1;  // as a name with "?" is skipped
    return CountingCopy(fTarget, fSource);
  };
  const TreeSnapshot before = SnapshotTree(folders.Programs());
  CInstallCopyJob job(BackupW());
  ASSERT_EQ(0, Run(job));
  for (int32 i = 0; i < job.Count(); ++i) {
    if (job.Entry(i).mTarget.find(L"ReadMe") != std::wstring::npos) {
      EXPECT_EQ(0, job.Entry(i).mCopied);
    }
  }
  EXPECT_EQ(0, job.Rollback());
  EXPECT_EQ(before, SnapshotTree(folders.Programs()));
}

// Regression: a held file moved aside across volumes (the temporary folder on C:, the host on
// D:) is copied, and Windows answers success though the file stays where it was; the run then
// failed at that file and its copy stayed in the backup folder after the rollback. The mover
// here does what Windows does there.
TEST_F(CopyJobTest, AFileInUseStopsTheRunAndNothingIsLost) {
  auto acrossVolumes = [](const wchar_t* fFrom, const wchar_t* fTo) -> bool {
    if (!CopyFileW(fFrom, fTo, TRUE)) return false;
    DeleteFileW(fFrom);  // refused for a file held open
    return true;
  };
  for (CInstallCopyJob::MoveProc mover : {CInstallCopyJob::sMoveProc, +acrossVolumes}) {
    const TreeSnapshot before = SnapshotTree(folders.Programs());
    CInstallCopyJob::MoveProc kept = CInstallCopyJob::sMoveProc;
    CInstallCopyJob::sMoveProc = mover;
    HANDLE inUse = CreateFileA((Quenvar() + "\\Pixtrovar\\Plugins\\ZFK_Images.xdll").c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, inUse);
    CInstallCopyJob job(BackupW());
    EXPECT_NE(0, Run(job));
    EXPECT_EQ(0, job.Rollback());
    CloseHandle(inUse);
    CInstallCopyJob::sMoveProc = kept;
    EXPECT_EQ(before, SnapshotTree(folders.Programs()));
    EXPECT_FALSE(TestFileExists(Backup())) << "nothing is left in the backup folder";
    EXPECT_NE(std::string::npos, ErrorTexts(session->App()).find("Could not copy: ")) << ErrorTexts(session->App());
  }
}

// An old module a running program holds open (with delete sharing, so the run can move it
// aside): the installation succeeds, and the backup folder is either gone or named where it stays.
TEST_F(CopyJobTest, ABackupHeldOpenAfterSuccessIsRemovedOrNamed) {
  HANDLE held = CreateFileA((Quenvar() + "\\Pixtrovar.xdll").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  CInstallCopyJob job(BackupW());
  ASSERT_EQ(0, Run(job));
  bool clean = job.Commit();
  EXPECT_EQ(clean, !TestFileExists(Backup()));
  if (!clean) {
    EXPECT_NE(std::string::npos, ErrorTexts(session->App()).find("Old files still in use are kept in: " + Backup()))
        << ErrorTexts(session->App());
  }
  CloseHandle(held);
  EXPECT_EQ("W:new module", SnapshotTree(folders.PlugIns())["Quenvar\\Pixtrovar.xdll"]);
}

TEST_F(CopyJobTest, AnEntryOutsideTheSourceFolderIsRefused) {
  CInstallCopyJob job(BackupW());
  // A source given with a different spelling than the scan reports stays a folder of its own:
  // the job lists what lies below it and maps nothing outside.
  EXPECT_EQ(0, job.AddComponent(TestWideText(folders.Setup() + "\\InstData\\Payload\\Pixtrovar"), TestWideText(Quenvar()), 0));
  for (int32 i = 1; i < job.Count(); ++i)
    EXPECT_EQ(0u, job.Entry(i).mTarget.find(TestWideText(Quenvar() + "\\Plugins"))) << job.Entry(i).mTarget;
}
