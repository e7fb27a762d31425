// The main job as scripts/run.sh runs it: the job's sample in a fresh folder, the tool's
// settings for the job, the program run unattended with the staged plug-in and tool, the
// documents opened, the tool's main dialog run from its command (its user stood in for by the
// watcher), the documents saved; then every link of the saved documents read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cwctype>
#include <thread>

#include "HostRun.h"
#include "LayoutSample.h"
#include "MainJob.h"
#include "TestPictures.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
#include "sdk/layout/Layout.h"

namespace {

// The link's path and status as the program reads them from the saved file: 3 embedded,
// 1 missing, 0 linked (also when the file changed), 2 no picture.
struct ReadLink {
  std::wstring mPath;
  int16 mStatus;
  bool mPreviews;  // its stored proxy renders, whether the file is there or not
  bool mStale;     // the proxy shows the file linked before
};

ReadLink ReadBack(IDataBase* fDoc, UID fFrame) {
  InterfacePtr<IHierarchy> frame(static_cast<IHierarchy*>(fDoc->Instantiate(fFrame, hostlayoutiid::kHierarchy)));
  InterfacePtr<ILinkManager> links(static_cast<ILinkManager*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kLinkManager)));
  if (!frame || !links || frame->GetChildCount() < 1) return {L"", kPicNone, false, false};
  K2Vector<UID> found = links->GetLinksOf(frame->GetChildUID(0));
  InterfacePtr<ILinkResource> resource(found.empty() ? nullptr : links->QueryResource(found.front()));
  if (!resource) return {L"", kPicNone, false, false};
  int16 status = resource->GetStoredState() == kStoredEmbedded ? kPicEmbedded : resource->GetState() == kLinkMissing ? kPicMissing : kPicLinked;
  return {resource->GetId(), status, !ImageUtils::RenderJPEG(resource->GetProxy(), 32).empty(), resource->IsProxyStale()};
}

// Puts the Wine user's preference file of the tool back as it was: other runs of the program
// must not find the job's automatic set.
class PreferencesKept {
public:
  PreferencesKept()
      : mPath(JobPreferenceFile()), mHad(GetFileAttributesW(mPath.c_str()) != INVALID_FILE_ATTRIBUTES), mBytes(TestReadTextW(mPath)) {}
  ~PreferencesKept() {
    if (mHad) TestWriteTextW(mPath, mBytes);
    else DeleteFileW(mPath.c_str());
  }

private:
  std::wstring mPath;
  bool mHad;
  std::string mBytes;
};

// The dialog's modal loop runs the waiting steps inside the menu step: the step before it, the
// menu step and a save after it each run once, in that order.
void ExpectEachStepOnce(const StageCopy& fStage, const std::string& fSaved) {
  int at = 0;
  const std::string lines[] = {"before the dialog", "action 684301", "menu-returned", "save " + fSaved};
  for (const std::string& line : lines) {
    int found = fStage.Find(line, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << line;
    EXPECT_LT(fStage.Find(line, found + 1), 0) << "runs twice: " << line;
    at = found + 1;
  }
}

// The job on the sample in a fresh folder: the settings, the program run with the watcher at the
// dialog, then every link of the saved documents read back against what the sample expects
// (fLastFound: the one picture without a candidate got one of its square shape, placed below
// pictures\other; one of another shape is not chosen by the rules).
struct JobRun {
  TestTempDir mWork;
  bool mWatched = false;

  void Run(StageCopy& fStage, bool fLastFound, const std::vector<std::wstring>& fMoreFolders = {}) {
    std::string error;
    ASSERT_TRUE(WriteLayoutSample(mWork.Path(), error)) << error;
    if (fLastFound) {
      ASSERT_TRUE(CopyFileA(mWork.File("documents\\Links\\seal.png").c_str(), mWork.File(kLastFound).c_str(), FALSE));
    }
    RunProgram(fStage, fLastFound ? "mainjob_dialog_automatic" : "mainjob_dialog", fLastFound ? "_automatic" : "", fMoreFolders);
    ExpectEachStepOnce(fStage, Document("harbour"));
    EXPECT_TRUE(fStage.JournalHas("save " + Document("quay")));
    CheckLinks(fLastFound);
  }

  // The settings, the program with the watcher at its dialog, the two documents saved.
  void RunProgram(StageCopy& fStage, const char* fShotName, const std::string& fShotSuffix,
                  const std::vector<std::wstring>& fMoreFolders = {}) {
    std::string error;
    std::wstring pages;
    std::vector<std::wstring> folders = {TestWideText(mWork.File("pictures"))};
    folders.insert(folders.end(), fMoreFolders.begin(), fMoreFolders.end());
    ASSERT_TRUE(WriteJobSettings(folders, pages, error)) << error;
    std::string harbour = Document("harbour"), quay = Document("quay"), journal = fStage.Root() + "\\journal.txt";
    // The watch must not find an earlier run's journal or end flag: it would take them for this run's.
    DeleteFileA(journal.c_str());
    DeleteFileA(mWork.File("program-ended").c_str());
    MainDialogWatch watch(TestWideText(mWork.Path()), pages, TestWideText(journal), fShotName);
    std::thread watcher([&] { mWatched = watch.Run(); });
    // The harbour's view after the job, for a person to see the relinked pictures in their frames.
    CreateDirectoryA(BuildPath(LH_SHOT_DIR).c_str(), nullptr);
    std::string shot = BuildPath(LH_SHOT_DIR) + "\\mainjob_relinked" + fShotSuffix + ".png";
    DeleteFileA(shot.c_str());
    int code = fStage.Run("open " + harbour + "\nopen " + quay + "\npump\njournal \"before the dialog\"\nmenu \"Plug-ins:Pixtrovar:Show Pixtrovar \"\n" +
                          MainDialogWaitLines(mWork.Path()) + "pump\nactivate harbour\nsave\nscreenshot " + shot +
                          "\nactivate quay\nsave\nquit\n");
    EXPECT_TRUE(TestFileExists(shot)) << shot;
    MainDialogWatch::ProgramEnded(TestWideText(mWork.Path()));
    watcher.join();
    mMessages = watch.mMessages;
    mAssignPressed = watch.mAssignPressed;
    mRelinkFailed = watch.mRelinkFailed;
    mFailure = watch.mFailure;
    mShot = watch.mShot;
    mShotShows = watch.mShotShows;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fStage.JournalHas("leaks 0 0"));
  }

  std::string Document(const std::string& fName) { return mWork.File("documents\\" + fName + ".lhd"); }

  void CheckLinks(bool fLastFound) {
    std::string error;
    for (const std::string name : {"harbour", "quay"}) {
      IDataBase* doc = DocumentUtils::Open(TestWideText(mWork.File("documents\\" + name + ".lhd")), error);
      ASSERT_NE(doc, nullptr) << error;
      for (const SampleLink& link : LayoutSampleLinks()) {
        if (name != link.mDocument) continue;
        const char* relinked = link.mRelinkedTo ? link.mRelinkedTo : fLastFound && name == "harbour" && link.mFrame == 72 ? kLastFound : nullptr;
        std::string file = mWork.File(relinked ? relinked : link.mFile);
        ReadLink read = ReadBack(doc, static_cast<UID>(link.mFrame));
        EXPECT_EQ(read.mPath, TestWideText(file)) << name << " frame " << link.mFrame;
        EXPECT_EQ(read.mStatus, relinked ? static_cast<int16>(kPicLinked) : link.mStatus) << name << " frame " << link.mFrame;
        EXPECT_TRUE(read.mPreviews) << name << " frame " << link.mFrame;
        EXPECT_FALSE(read.mStale) << name << " frame " << link.mFrame;
        if (relinked) {
          EXPECT_TRUE(TestFileExists(file)) << file;
        }
      }
      DocumentUtils::Close(doc);
    }
  }

  static constexpr const char* kLastFound = "pictures\\other\\lost-for-good.png";
  std::vector<std::string> mMessages;
  bool mAssignPressed = false, mRelinkFailed = false;
  std::string mFailure;
  std::wstring mShot;
  std::string mShotShows;
};

// One picture of the sample has no candidate: the automatic run stops after the search with
// that message, the user (the watcher) presses Assign, the dialog relinks and closes by itself;
// the screenshot and the pages are kept from that moment.
TEST(MainJob, RelinksEveryPictureWithACandidateAndTheSavedDocumentsKeepIt) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  job.Run(stage, false);
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  EXPECT_TRUE(job.mAssignPressed);
  ASSERT_FALSE(job.mMessages.empty());
  EXPECT_NE(job.mMessages[0].find("1 picture(s) could not be found"), std::string::npos) << job.mMessages[0];
  EXPECT_FALSE(job.mRelinkFailed);
  EXPECT_TRUE(TestFileExists(job.mWork.File("dialog.png")));
  EXPECT_TRUE(TestFileExists(job.mWork.File("pages\\verlauf_Hintergrund.jpg")));
}

// Every picture has a candidate: the automatic run searches, chooses, relinks and closes the
// dialog by itself, with no message and nothing pressed.
TEST(MainJob, TheAutomaticRunRelinksAndClosesByItselfWhenEveryPictureIsFound) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  job.Run(stage, true);
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  EXPECT_EQ(job.mMessages, std::vector<std::string>());
  EXPECT_FALSE(job.mAssignPressed);
  EXPECT_FALSE(job.mShot.empty()) << "a run that closes on its own is shot after its choice too";
}

// A folder of the set is missing: the report tells it first and then the picture without a
// candidate, two boxes in a row. The user answers both and presses Assign only then: pressed
// after the first one, the relink ran under the second box, which was taken for a failed relink.
TEST(MainJob, AReportOfTwoMessagesIsReadToItsEndBeforeAssignIsPressed) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  job.Run(stage, false, {TestWideText(job.mWork.File("no such folder"))});
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  ASSERT_EQ(job.mMessages.size(), 2u);
  EXPECT_NE(job.mMessages[0].find("1 folder(s) could not be searched"), std::string::npos) << job.mMessages[0];
  EXPECT_NE(job.mMessages[1].find("1 picture(s) could not be found"), std::string::npos) << job.mMessages[1];
  EXPECT_TRUE(job.mAssignPressed);
  EXPECT_FALSE(job.mRelinkFailed);
}

// A picture whose preview the program cannot make (a PSD): the frame is relinked to it, keeps
// the preview it had and the document marks that preview as stale; no other frame is marked.
TEST(MainJob, AFrameRelinkedToAFileWithoutAPreviewKeepsTheOldOneMarked) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  std::string error;
  ASSERT_TRUE(WriteLayoutSample(job.mWork.Path(), error)) << error;
  const std::string file = job.mWork.File(JobRun::kLastFound);
  std::string psd = "8BPS" + std::string(22, '\0');
  psd[5] = 1, psd[13] = 4, psd[17] = 128, psd[21] = 128, psd[23] = 8, psd[25] = 4;  // 128 x 128, 8-bit CMYK
  ASSERT_TRUE(TestWriteText(file, psd + std::string(1000, '\0')));
  ASSERT_TRUE(ImageUtils::MakeProxy(TestWideText(file)).empty()) << "fixture: the program makes this file's preview";
  job.RunProgram(stage, "mainjob_dialog_nopreview", "_nopreview");
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  IDataBase* doc = DocumentUtils::Open(TestWideText(job.Document("harbour")), error);
  ASSERT_NE(doc, nullptr) << error;
  for (const SampleLink& link : LayoutSampleLinks()) {
    if (std::string(link.mDocument) != "harbour") continue;
    ReadLink read = ReadBack(doc, static_cast<UID>(link.mFrame));
    EXPECT_TRUE(read.mPreviews) << link.mFrame;
    EXPECT_EQ(read.mStale, link.mFrame == 72) << link.mFrame;
    if (link.mFrame == 72) {
      EXPECT_EQ(read.mPath, TestWideText(file));
    }
  }
  DocumentUtils::Close(doc);
}

// A second run on the documents the first one relinked finds nothing to relink: the automatic
// run ends as a stopped frame scan and leaves the dialog idle with an empty list, where the job
// used to wait for ever. Its user closes it, with no message and nothing pressed, and no
// document is rewritten.
TEST(MainJob, ASecondRunOnRelinkedDocumentsEndsByItselfAndRewritesNothing) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  job.Run(stage, true);
  ASSERT_TRUE(job.mWatched) << job.mFailure;
  std::vector<unsigned char> harbour = TestReadFile(job.Document("harbour")), quay = TestReadFile(job.Document("quay"));
  job.RunProgram(stage, "mainjob_dialog_second", "_second");
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  EXPECT_EQ(job.mMessages, std::vector<std::string>());
  EXPECT_FALSE(job.mAssignPressed);
  EXPECT_TRUE(stage.JournalHas("unchanged " + job.Document("harbour")));
  EXPECT_TRUE(stage.JournalHas("unchanged " + job.Document("quay")));
  EXPECT_EQ(TestReadFile(job.Document("harbour")), harbour);
  EXPECT_EQ(TestReadFile(job.Document("quay")), quay);
  job.CheckLinks(true);
}

// A document of that many frames on one page, each linking a missing picture of its own: its
// frame scan, one long tick of the main dialog, takes seconds.
std::string ManyMissingFrames(int fFrames) {
  std::string frames;
  for (int i = 0; i < fFrames; ++i) {
    int uid = 100 + 3 * i;
    frames += FrameElement(uid, 10, "10 10 50 50", "PNG", "64 48", 72, "RGB",
                           LinkElement(L"", uid + 2, "Links\\gone\\p" + std::to_string(i) + ".png", "linked", false), "") + "\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"many\" next-uid=\"" +
         std::to_string(100 + 3 * fFrames) + "\">\n<setup page-width=\"595\" page-height=\"842\"/>\n" +
         "<layers><layer uid=\"10\" name=\"Main\"/></layers>\n<spreads><spread uid=\"20\"><page uid=\"21\"/>\n" + frames +
         "</spread></spreads>\n</layout-document>\n";
}

// The number after the last tab of a count item of the main dialog ("Document(s):\t2"), -1 when
// it has none; read with a message, as the dialog lives in another program.
int CountOf(HWND fDialog, int fItem) {
  wchar_t text[128] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(GetDlgItem(fDialog, fItem), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  const wchar_t* tab = wcsrchr(text, L'\t');
  return tab && iswdigit(tab[1]) ? _wtoi(tab + 1) : -1;
}

// Makes the flag file while the main dialog's frame scan runs: the scan has counted the
// documents and listed no picture yet. Gives up once fStop is set.
void FlagWhileScanning(const std::string& fFlag, const std::atomic<bool>& fStop) {
  enum { kNumDocs = 20, kNumPics = 22, kPicTreeList = 10 };
  while (!fStop) {
    HWND dialog = FindWindowW(nullptr, L"Pixtrovar");
    if (dialog && GetDlgItem(dialog, kPicTreeList) && CountOf(dialog, kNumDocs) > 0 && CountOf(dialog, kNumPics) == 0) {
      TestWriteText(fFlag, "scanning");
      return;
    }
    Sleep(5);
  }
}

// The sample with quay.lhd a document of fFrames frames, each with a candidate of its own (of the
// size, resolution and colours the frame was made with), and the one picture without a candidate
// given one: the automatic run relinks every frame and closes by itself, its relink lasting
// several of the watcher's looks. Answers the candidates of quay.lhd's frames.
std::vector<std::string> WriteManyFramesToRelink(JobRun& fJob, int fFrames) {
  std::string error;
  std::vector<std::string> files;
  EXPECT_TRUE(WriteLayoutSample(fJob.mWork.Path(), error)) << error;
  const std::string seal = fJob.mWork.File("documents\\Links\\seal.png");
  EXPECT_TRUE(CopyFileA(seal.c_str(), fJob.mWork.File(JobRun::kLastFound).c_str(), FALSE));
  EXPECT_TRUE(TestWriteText(fJob.Document("quay"), ManyMissingFrames(fFrames)));
  EXPECT_TRUE(CreateDirectoryA(fJob.mWork.File("pictures\\many").c_str(), nullptr));
  for (int i = 0; i < fFrames; ++i) files.push_back(fJob.mWork.File("pictures\\many\\p" + std::to_string(i) + ".png"));
  EXPECT_TRUE(TestWritePicture(files[0], TestPicFormat::Png, TestPicPixels::Rgb, 64, 48, 72, &error)) << error;
  for (const std::string& file : files) CopyFileA(files[0].c_str(), file.c_str(), TRUE);
  return files;
}

// A run that closes on its own is shot with its relink under way, the choice in its rows: its
// kept shot was one from before the choice, every row missing, no tick.
TEST(MainJob, ARunThatClosesByItselfIsShotWhileItRelinks) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  WriteManyFramesToRelink(job, 300);
  job.RunProgram(stage, "mainjob_dialog_relinking", "_relinking");
  EXPECT_TRUE(job.mWatched) << job.mFailure;
  EXPECT_EQ(job.mMessages, std::vector<std::string>());
  EXPECT_EQ(job.mShotShows, MainDialogWatch::kShotRelinking);
}

// Opens the files for this program alone once the main dialog's relink is under way (its
// progress shown beside its rows), so that the layout program cannot read them: the relinks to
// them fail. Gives up once fStop is set.
void LockWhileRelinking(const std::vector<std::string>& fFiles, std::vector<HANDLE>& fLocks, const std::atomic<bool>& fStop) {
  enum { kProgressBar = 3, kSearchWaitAni = 9, kPicTreeList = 10 };
  while (!fStop) {
    HWND dialog = FindWindowW(nullptr, L"Pixtrovar");
    HWND list = dialog ? GetDlgItem(dialog, kPicTreeList) : nullptr;
    if (list && IsWindowVisible(GetDlgItem(dialog, kProgressBar)) && !IsWindowVisible(GetDlgItem(dialog, kSearchWaitAni)) &&
        SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0) {
      for (auto file = fFiles.rbegin(); file != fFiles.rend(); ++file)
        fLocks.push_back(CreateFileA(file->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      return;
    }
    Sleep(2);
  }
}

// A relink that fails keeps the dialog open for its user to see which frames are left: it is
// shot so, after its message, where the kept shot was one taken before.
TEST(MainJob, ARunWhoseRelinkFailedIsShotAfterIt) {
  StageCopy stage;
  PreferencesKept preferences;
  JobRun job;
  std::vector<std::string> files = WriteManyFramesToRelink(job, 300);
  std::vector<HANDLE> locks;
  std::atomic<bool> ended(false);
  std::thread locker(LockWhileRelinking, std::cref(files), std::ref(locks), std::cref(ended));
  job.RunProgram(stage, "mainjob_dialog_relink_failed", "_relink_failed");
  ended = true;
  locker.join();
  for (HANDLE lock : locks)
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  EXPECT_TRUE(job.mRelinkFailed);
  ASSERT_FALSE(job.mMessages.empty());
  EXPECT_NE(job.mMessages.back().find("frames could not be relinked"), std::string::npos) << job.mMessages.back();
  EXPECT_EQ(job.mShotShows, MainDialogWatch::kShotRelinkFailed);
  EXPECT_TRUE(TestFileExists(job.mWork.File("dialog.png")));
}

// A step that fails while the main dialog works ends the dialog and the program at once, with
// the step's line: nobody waits for a search nobody reads. The step fails inside the frame
// scan, whose message pumps used to take the program's quit request away, so that the dialog
// went on searching and waited for the user.
TEST(MainJob, AFailedStepEndsTheDialogAndTheProgram) {
  StageCopy stage;
  PreferencesKept preferences;
  TestTempDir work;
  std::string error;
  ASSERT_TRUE(WriteLayoutSample(work.Path(), error)) << error;
  std::wstring pages;
  ASSERT_TRUE(WriteJobSettings({TestWideText(work.File("pictures"))}, pages, error)) << error;
  ASSERT_TRUE(TestWriteText(work.File("documents\\many.lhd"), ManyMissingFrames(5000)));
  std::atomic<bool> ended(false);
  std::thread flagger(FlagWhileScanning, work.File("scanning.flag"), std::cref(ended));
  int code = stage.Run("open " + work.File("documents\\harbour.lhd") + "\nopen " + work.File("documents\\many.lhd") +
                       "\npump\nmenu \"Plug-ins:Pixtrovar:Show Pixtrovar \"\nwait-window Pixtrovar\nwait-file " +
                       work.File("scanning.flag") + "\nactivate nosuch\nquit\n");
  ended = true;
  flagger.join();
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(stage.JournalHas("script-error line 7: activate: no such document"));
  EXPECT_TRUE(stage.JournalHas("leaks 0 0"));
}

// A menu command that opens no main dialog (the test module's) ends the watch at once, and the
// script that waits for the watcher goes on to its end.
TEST(MainJob, TheWatchEndsWhenTheCommandOpensNoDialog) {
  StageCopy stage;
  stage.UseTestModule();
  TestTempDir work;
  MainDialogWatch watch(TestWideText(work.Path()), TestWideText(work.Path()), TestWideText(stage.Root() + "\\journal.txt"));
  bool watched = true;
  std::thread watcher([&] { watched = watch.Run(); });
  int code = stage.Run("menu \"Plug-ins:Show\"\n" + MainDialogWaitLines(work.Path()) + "quit\n");
  MainDialogWatch::ProgramEnded(TestWideText(work.Path()));
  watcher.join();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(watched);
  EXPECT_EQ(watch.mFailure, "the main dialog did not open");
}

}  // namespace
