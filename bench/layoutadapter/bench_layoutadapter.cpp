// A document of the stand-in layout program with 10^4 picture frames over 100 pages: the
// tool's frame scan (page-item iterator, picture status and path of each frame) and the relink
// of every frame, through the staged plug-in in this process; then the same scan on the test
// host's in-memory document of the same frames. Prints per phase the time per frame, the host
// objects made per frame and the longest single step.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchPlugin.h"
#include "BenchDocument.h"
#include "CIndesignMain.h"
#include "PluginInterfaces.h"
#include "PluginIDs.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TestModuleApp.h"
#include "TestPictures.h"
#include "UOS_BoxIterator.h"
#include "UOS_HostCalls.h"
#include "UWString.h"
#include "sdk/HostRuntime.h"
#include "sdk/doc/Document.h"
#include "sdk/Session.h"

namespace {

// Counts the host objects the module makes, whoever answers them.
class CountingHost : public TestHost {
public:
  explicit CountingHost(IOS_Application* fInner) : mInner(fInner) {}
  void* NewObject(int32 fKind, int32 fArgument) override {
    ++mObjects;
    return mInner ? mInner->NewObject(fKind, fArgument) : TestHost::NewObject(fKind, fArgument);
  }
  long mObjects = 0;

private:
  IOS_Application* mInner;
};

struct Phase {
  double mSeconds = 0, mLongest = 0;
  long mFrames = 0, mObjects = 0;
  void Print(const char* fWhat) const {
    printf("%-34s %6ld frames  %8.1f us/frame  %5.2f host objects/frame  longest step %7.2f ms\n", fWhat, mFrames,
           mSeconds / std::max(1L, mFrames) * 1e6, static_cast<double>(mObjects) / std::max(1L, mFrames), mLongest * 1e3);
  }
};

// The scan as the tool's frame scan makes it: the iterator, then status and path of each frame.
Phase Scan(CountingHost& fHost, std::vector<int32>* fFrames) {
  Phase phase;
  long before = fHost.mObjects;
  COS_BoxIterator it;
  it.Start(0, 0, kBoxIterPictureFrames, -1, 1, 0);
  double start = BenchSeconds();
  for (;;) {
    double t = BenchSeconds();
    if (!it.Next()) break;
    int32 status = 0;
    CWString path;
    OS_GetPictureBoxStatus(it.GetItem(), &status);
    OS_GetPictureBoxPath(it.GetItem(), path);
    phase.mLongest = std::max(phase.mLongest, BenchSeconds() - t);
    if (fFrames) fFrames->push_back(it.GetItem());
    ++phase.mFrames;
  }
  phase.mSeconds = BenchSeconds() - start;
  phase.mObjects = fHost.mObjects - before;
  return phase;
}

}  // namespace

int main() {
  TestTempDir root, work;
  CopyStage(PIX_STAGE_DIR, TestWideText(root.Path()));
  CreateDirectoryA(work.File("new").c_str(), nullptr);
  for (int f = 0; f < kPerPage; ++f)
    TestWritePicture(work.File("new\\pic" + std::to_string(f) + ".png"), TestPicFormat::Png, TestPicPixels::Rgb, 16, 16, 72);
  std::string error;
  TestWriteText(work.File("bench.lhd"), Document(work.Path()));

  IOS_Application* main = BenchLoadPlugin(TestWideText(root.Path()));
  double t = BenchSeconds();
  IDataBase* doc = DocumentUtils::Open(TestWideText(work.File("bench.lhd")), error);
  if (!main || !doc) {
    fprintf(stderr, "cannot start: %s\n", error.c_str());
    return 1;
  }
  printf("document of %d frames over %d pages opened in %.2f s\n", kPages * kPerPage, kPages, BenchSeconds() - t);

  CountingHost plugin(main);
  TestStartModule(&plugin, "BenchAdapter");
  std::vector<int32> frames;
  Phase scan = Scan(plugin, &frames);
  Phase relink;
  long before = plugin.mObjects;
  double start = BenchSeconds();
  for (int32 frame : frames) {
    double s = BenchSeconds();
    std::wstring path = TestWideText(work.File("new\\pic" + std::to_string(relink.mFrames % kPerPage) + ".png"));
    OS_RelinkPictureBox(frame, reinterpret_cast<const uchar16*>(path.c_str()), 0);
    relink.mLongest = std::max(relink.mLongest, BenchSeconds() - s);
    ++relink.mFrames;
  }
  relink.mSeconds = BenchSeconds() - start;
  relink.mObjects = plugin.mObjects - before;
  TestStopModule();
  printf("undo steps after the relink: %ld\n", static_cast<long>(DocumentUtils::UndoCount(doc)));

  CountingHost reference(nullptr);
  TestDocument same = {1, kPages, 0, {{"Main", true, false}}, {}};
  for (int32 f = 0; f < kPages * kPerPage; ++f) {
    TestFrame frame = {};
    frame.mUID = 100 + f;
    frame.mPage = 1 + f / kPerPage;
    frame.mLayer = "Main";
    frame.mLink = L"C:\\old\\pic.png";
    same.mFrames.push_back(frame);
  }
  reference.mDocuments = {same};
  reference.mFrontDocument = 1;
  TestStartModule(&reference, "BenchAdapter");
  Phase hostScan = Scan(reference, nullptr);
  TestStopModule();

  scan.Print("frame scan through the plug-in");
  relink.Print("relink through the plug-in");
  hostScan.Print("frame scan in the test host");
  DocumentUtils::Close(doc);
  HostRuntime::StopServices();
  HostRuntime::UnloadPlugins();
  return 0;
}
