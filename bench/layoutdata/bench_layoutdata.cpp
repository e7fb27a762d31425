// Opening and saving the 10^4-frame document of the layout benchmark with one record of the
// plug-in's data on every frame (read into each frame's data when opened, written back when
// saved after every frame was marked changed), beside the same document without records, in
// the same run and with the staged plug-in loaded. Prints the best of several rounds of each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchDocument.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "TestFiles.h"
#include "sdk/HostRuntime.h"
#include "sdk/doc/Document.h"

namespace {

constexpr int kRounds = 3;

struct Times {
  double mOpen = 1e9, mSave = 1e9;
};

// Opens, marks every frame's data changed when it has records (so the save writes all of them
// again) and saves under a new name.
bool Round(const std::string& fFile, const std::string& fSaved, bool fRecords, Times& fBest) {
  std::string error;
  double t = BenchSeconds();
  IDataBase* doc = DocumentUtils::Open(TestWideText(fFile), error);
  fBest.mOpen = std::min(fBest.mOpen, BenchSeconds() - t);
  if (!doc) {
    fprintf(stderr, "cannot open: %s\n", error.c_str());
    return false;
  }
  for (UID uid = 100; fRecords && uid < 100u + kPages * (2 + 3 * kPerPage); ++uid) {
    InterfacePtr<IKVData> data(static_cast<IKVData*>(doc->Instantiate(uid, pixiid::kKVData)));
    if (data && doc->GetClass(uid) == ClassID(25089)) data->MarkDirty();
  }
  t = BenchSeconds();
  bool saved = DocumentUtils::Save(doc, TestWideText(fSaved), error);
  fBest.mSave = std::min(fBest.mSave, BenchSeconds() - t);
  DocumentUtils::Close(doc);
  return saved;
}

}  // namespace

int main() {
  BenchPrintRoad(
      "opening and saving a document through the stand-in program's runtime in this process with the staged plug-in loaded (no program window), with the plug-in's records beside without");
  TestTempDir root, work;
  CopyStage(PIX_STAGE_DIR, TestWideText(root.Path()));
  TestWriteText(work.File("plain.lhd"), Document(work.Path()));
  TestWriteText(work.File("records.lhd"), Document(work.Path(), true));
  HostOptions options;
  options.mHostFolder = TestWideText(root.Path());
  HostRuntime::LoadPlugins(options);
  Times plain, records;
  for (int r = 0; r < kRounds; ++r)
    if (!Round(work.File("plain.lhd"), work.File("plain-saved.lhd"), false, plain) ||
        !Round(work.File("records.lhd"), work.File("records-saved.lhd"), true, records))
      return 1;
  printf("%d frames, best of %d rounds\n", kPages * kPerPage, kRounds);
  printf("open  without records %7.3f s   with one record per frame %7.3f s   ratio %.2f\n", plain.mOpen, records.mOpen,
         records.mOpen / plain.mOpen);
  printf("save  without records %7.3f s   with one record per frame %7.3f s   ratio %.2f\n", plain.mSave, records.mSave,
         records.mSave / plain.mSave);
  printf("both  without records %7.3f s   with one record per frame %7.3f s   ratio %.2f\n", plain.mOpen + plain.mSave,
         records.mOpen + records.mSave, (records.mOpen + records.mSave) / (plain.mOpen + plain.mSave));
  HostRuntime::UnloadPlugins();
  BenchPrintEndLoad();
  return 0;
}
