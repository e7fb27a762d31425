// A document of the stand-in layout program with 10^4 picture frames over 100 pages: the
// tool's frame scan (page-item iterator, picture status and path of each frame), the picture
// information a frame row asks of each frame, and the relink of every frame to a 40 x 30 JPEG
// or PNG (half each, as the large case has), through the staged plug-in in this process; beside
// the relink, the picture work it cannot do without (recognition and proxy of the same files);
// then the same scan on the test host's in-memory document of the same frames. Road: the tool's
// host calls into the stand-in program's runtime, without the dialog and without the program's
// window. Prints per phase the time per frame, the host objects made per frame, the longest
// single step, the time per frame in each thousand frames (a cost that grows with the
// document shows as a rising row) and the process's working set after each phase, with the load.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchPlugin.h"
#include "BenchSteps.h"
#include "BenchDocument.h"
#include "CIndesignMain.h"
#include "PluginInterfaces.h"
#include "PluginIDs.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TestModuleApp.h"
#include "TestPictures.h"
#include "UPictureArray.h"
#include "UOS_BoxIterator.h"
#include "UOS_HostCalls.h"
#include "UWString.h"
#include "sdk/HostRuntime.h"
#include "sdk/doc/Document.h"
#include "sdk/graphics/Links.h"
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
  double mSeconds = 0, mLongest = 0, mBlockStart = 0;
  long mFrames = 0, mObjects = 0;
  std::vector<double> mBlocks;  // seconds of each thousand frames
  // One step timed from fStart; closes a thousand when it is full.
  void Step(double fStart) {
    double now = BenchSeconds();
    mLongest = std::max(mLongest, now - fStart);
    if (mFrames++ % 1000 == 0) mBlockStart = fStart;
    if (mFrames % 1000 == 0) mBlocks.push_back(now - mBlockStart);
  }
  void Print(const char* fWhat) const {
    printf("%-34s %6ld frames  %8.1f us/frame  %5.2f host objects/frame  longest step %7.2f ms\n", fWhat, mFrames,
           mSeconds / std::max(1L, mFrames) * 1e6, static_cast<double>(mObjects) / std::max(1L, mFrames), mLongest * 1e3);
    if (mBlocks.size() < 2) return;
    printf("  ms/frame per thousand:");
    for (double b : mBlocks) printf(" %.2f", b);  // seconds per 1000 frames = ms per frame
    printf("  (last/first %.2fx)\n", mBlocks.back() / mBlocks.front());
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
    if (fFrames) fFrames->push_back(it.GetItem());
    phase.Step(t);
  }
  phase.mSeconds = BenchSeconds() - start;
  phase.mObjects = fHost.mObjects - before;
  return phase;
}

// What a frame row asks of its frame: the picture information, its page and its layer.
Phase Information(CountingHost& fHost, const std::vector<int32>& fFrames) {
  Phase phase;
  long before = fHost.mObjects;
  const int16 preview = 0, information = 1;
  double start = BenchSeconds();
  for (int32 frame : fFrames) {
    double t = BenchSeconds();
    CPictureArray record(frame, 1, 0, preview, information);
    BenchMust(record.LoadPictureInformation(), "LoadPictureInformation");
    phase.Step(t);
  }
  phase.mSeconds = BenchSeconds() - start;
  phase.mObjects = fHost.mObjects - before;
  return phase;
}

std::wstring NewPicture(TestTempDir& fWork, long fIndex) {
  const char* ext = fIndex % 2 ? ".jpg" : ".png";
  return TestWideText(fWork.File("new\\pic" + std::to_string(fIndex % kPerPage) + ext));
}

}  // namespace

int main() {
  TestTempDir root, work;
  CopyStage(PIX_STAGE_DIR, TestWideText(root.Path()));
  CreateDirectoryA(work.File("new").c_str(), nullptr);
  for (int f = 0; f < kPerPage; ++f)
    TestWritePicture(work.File("new\\pic" + std::to_string(f) + (f % 2 ? ".jpg" : ".png")), f % 2 ? TestPicFormat::Jpeg : TestPicFormat::Png,
                     TestPicPixels::Rgb, 40, 30, 72);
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
  double opened = BenchWorkingSetMiB();
  Phase scan = Scan(plugin, &frames);
  double scanned = BenchWorkingSetMiB();
  Phase information = Information(plugin, frames);
  double informed = BenchWorkingSetMiB();
  Phase relink;
  long before = plugin.mObjects;
  double start = BenchSeconds();
  for (int32 frame : frames) {
    double s = BenchSeconds();
    std::wstring path = NewPicture(work, relink.mFrames);
    BenchMust(OS_RelinkPictureBox(frame, reinterpret_cast<const uchar16*>(path.c_str()), 0), "OS_RelinkPictureBox");
    relink.Step(s);
  }
  relink.mSeconds = BenchSeconds() - start;
  relink.mObjects = plugin.mObjects - before;
  double relinked = BenchWorkingSetMiB();
  // The reference: the picture work a relink cannot do without, on the same files.
  Phase picture;
  start = BenchSeconds();
  for (long i = 0; i < 2000; ++i) {
    double s = BenchSeconds();
    PictureData data;
    if (!ImageUtils::Recognise(NewPicture(work, i), data) || ImageUtils::MakeProxy(NewPicture(work, i)).empty()) BenchMust(1, "proxy");
    picture.Step(s);
  }
  picture.mSeconds = BenchSeconds() - start;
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

  printf("road: the tool's host calls through the plug-in into the stand-in program's runtime in this process (no dialog, "
         "no program window); load %s\n", BenchLoadAverages().c_str());
  scan.Print("frame scan through the plug-in");
  information.Print("frame rows' information, plug-in");
  relink.Print("relink through the plug-in");
  picture.Print("reference: recognise and proxy only");
  hostScan.Print("frame scan in the test host");
  printf("working set MiB: document opened %.1f, after the frame scan %.1f, after the frame rows' information %.1f, "
         "after the relink %.1f\n", opened, scanned, informed, relinked);
  DocumentUtils::Close(doc);
  HostRuntime::StopServices();
  HostRuntime::UnloadPlugins();
  return 0;
}
