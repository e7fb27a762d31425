// The main job as scripts/run.sh runs it: the bundled sample in a fresh folder, the tool's
// settings for the job, the program run unattended with the staged plug-in and tool, the
// documents opened, the tool's main dialog run from its command (its user stood in for by the
// watcher), the documents saved; then every link of the saved documents read back.
#include <gtest/gtest.h>

#include <thread>

#include "HostRun.h"
#include "LayoutSample.h"
#include "MainJob.h"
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
};

ReadLink ReadBack(IDataBase* fDoc, UID fFrame) {
  InterfacePtr<IHierarchy> frame(static_cast<IHierarchy*>(fDoc->Instantiate(fFrame, hostlayoutiid::kHierarchy)));
  InterfacePtr<ILinkManager> links(static_cast<ILinkManager*>(fDoc->Instantiate(kDocumentRootUID, hostdociid::kLinkManager)));
  if (!frame || !links || frame->GetChildCount() < 1) return {L"", kPicNone, false};
  K2Vector<UID> found = links->GetLinksOf(frame->GetChildUID(0));
  InterfacePtr<ILinkResource> resource(found.empty() ? nullptr : links->QueryResource(found.front()));
  if (!resource) return {L"", kPicNone, false};
  int16 status = resource->GetStoredState() == kStoredEmbedded ? kPicEmbedded : resource->GetState() == kLinkMissing ? kPicMissing : kPicLinked;
  return {resource->GetId(), status, !ImageUtils::RenderJPEG(resource->GetProxy(), 32).empty()};
}

// Puts the Wine user's preference file of the tool back as it was: other runs of the program
// must not find the job's automatic set.
class PreferencesKept {
public:
  PreferencesKept() : mPath(JobPreferenceFile()), mHad(TestFileExists(mPath)), mBytes(TestReadFile(mPath)) {}
  ~PreferencesKept() {
    if (mHad) TestWriteFile(mPath, mBytes);
    else DeleteFileA(mPath.c_str());
  }

private:
  std::string mPath;
  bool mHad;
  std::vector<unsigned char> mBytes;
};

// One picture of the sample has no candidate: the automatic run stops after the search with
// that message, the user (the watcher) presses Assign, the dialog relinks and closes by itself.
TEST(MainJob, RelinksEveryPictureWithACandidateAndTheSavedDocumentsKeepIt) {
  StageCopy stage;
  PreferencesKept preferences;
  TestTempDir work;
  std::string error;
  ASSERT_TRUE(WriteLayoutSample(work.Path(), error)) << error;
  std::wstring pages;
  ASSERT_TRUE(WriteJobSettings({TestWideText(work.File("pictures"))}, pages, error)) << error;

  std::string harbour = work.File("documents\\harbour.lhd"), quay = work.File("documents\\quay.lhd");
  MainDialogWatch watch(TestWideText(work.Path()), pages);
  bool watched = false;
  std::thread watcher([&] { watched = watch.Run(60000); });
  int code = stage.Run("open " + harbour + "\nopen " + quay + "\npump\nmenu \"Plug-ins:Pixtrovar:Show Pixtrovar \"\n" +
                       MainDialogWaitLines(work.Path()) + "pump\nactivate harbour\nsave\nactivate quay\nsave\nquit\n");
  watcher.join();
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(watched) << watch.mFailure;
  EXPECT_TRUE(watch.mAssignPressed);
  ASSERT_FALSE(watch.mMessages.empty());
  EXPECT_NE(watch.mMessages[0].find("1 picture(s) could not be found"), std::string::npos) << watch.mMessages[0];
  EXPECT_FALSE(watch.mRelinkFailed);
  EXPECT_TRUE(TestFileExists(work.File("dialog.png")));
  EXPECT_TRUE(TestFileExists(work.File("pages\\verlauf_Hintergrund.jpg")));
  EXPECT_TRUE(stage.JournalHas("save " + harbour));
  EXPECT_TRUE(stage.JournalHas("save " + quay));
  EXPECT_TRUE(stage.JournalHas("leaks 0 0"));

  for (const std::string name : {"harbour", "quay"}) {
    IDataBase* doc = DocumentUtils::Open(TestWideText(work.File("documents\\" + name + ".lhd")), error);
    ASSERT_NE(doc, nullptr) << error;
    for (const SampleLink& link : LayoutSampleLinks()) {
      if (name != link.mDocument) continue;
      ReadLink read = ReadBack(doc, static_cast<UID>(link.mFrame));
      std::string file = work.File(link.mRelinkedTo ? link.mRelinkedTo : link.mFile);
      EXPECT_EQ(read.mPath, TestWideText(file)) << name << " frame " << link.mFrame;
      EXPECT_EQ(read.mStatus, link.mRelinkedTo ? static_cast<int16>(kPicLinked) : link.mStatus) << name << " frame " << link.mFrame;
      EXPECT_TRUE(read.mPreviews) << name << " frame " << link.mFrame;
      if (link.mRelinkedTo) {
        EXPECT_TRUE(TestFileExists(file)) << file;
      }
    }
    DocumentUtils::Close(doc);
  }
}

}  // namespace
