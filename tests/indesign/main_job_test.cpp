// The main job as scripts/run.sh runs it: the bundled sample in a fresh folder, the program
// run unattended with the staged plug-in and tool, the documents opened, the tool's command
// chosen, the documents saved; then every link of the saved documents read back.
#include <gtest/gtest.h>

#include "HostRun.h"
#include "LayoutSample.h"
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

TEST(MainJob, SavedDocumentsKeepEveryLinkOfTheSample) {
  StageCopy stage;
  TestTempDir work;
  std::string error;
  ASSERT_TRUE(WriteLayoutSample(work.Path(), error)) << error;
  std::string harbour = work.File("documents\\harbour.lhd"), quay = work.File("documents\\quay.lhd");
  ASSERT_EQ(stage.Run("open " + harbour + "\nopen " + quay + "\npump\nmenu \"Plug-ins:Pixtrovar:Show Pixtrovar \"\npump\n"
                      "activate harbour\nsave\nactivate quay\nsave\nquit\n"),
            0);
  EXPECT_TRUE(stage.JournalHas("save " + harbour));
  EXPECT_TRUE(stage.JournalHas("save " + quay));
  EXPECT_TRUE(stage.JournalHas("leaks 0 0"));

  for (const std::string name : {"harbour", "quay"}) {
    IDataBase* doc = DocumentUtils::Open(TestWideText(work.File("documents\\" + name + ".lhd")), error);
    ASSERT_NE(doc, nullptr) << error;
    for (const SampleLink& link : LayoutSampleLinks()) {
      if (name != link.mDocument) continue;
      ReadLink read = ReadBack(doc, static_cast<UID>(link.mFrame));
      EXPECT_EQ(read.mPath, TestWideText(work.File(link.mFile))) << name << " frame " << link.mFrame;
      EXPECT_EQ(read.mStatus, link.mStatus) << name << " frame " << link.mFrame;
      EXPECT_TRUE(read.mPreviews) << name << " frame " << link.mFrame;
    }
    DocumentUtils::Close(doc);
  }
}

}  // namespace
