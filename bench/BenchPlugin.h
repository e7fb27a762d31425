#pragma once
// What the plug-in benchmarks share: the plug-ins below a copy of the staged program folder
// loaded into the benchmark itself, its documents and the test module.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CIndesignMain.h"
#include "HostRun.h"
#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "TestFiles.h"
#include "TestModuleApp.h"
#include "sdk/HostRuntime.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"

// Loads the plug-ins below the host folder; the plug-in's host object reached through the
// workspace as a sibling plug-in reaches it, or null.
inline CIndesignMain* BenchLoadPlugin(const std::wstring& fHostFolder) {
  HostOptions options;
  options.mHostFolder = fHostFolder;
  HostRuntime::LoadPlugins(options);
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IPluginCommunicate> door(workspace, pixiid::kPluginCommunicate);
  return door ? static_cast<CIndesignMain*>(door->GetMain(1)) : nullptr;
}

// A copy of the staged program folder and a work folder. Load, Open and StartModule report a
// failure on stderr; the destructor stops the module, closes the documents and unloads the
// plug-ins.
class BenchHost {
public:
  explicit BenchHost(const std::string& fStage) { CopyTree(fStage, mRoot.Path()); }
  ~BenchHost() {
    fflush(stdout);  // the figures are out before the teardown, whatever it does
    StopModule();
    for (IDataBase* doc : mDocs) DocumentUtils::Close(doc);
    if (mLoaded) HostRuntime::UnloadPlugins();
  }
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  // The test hooks module beside the plug-in, answering as the lines say (before Load).
  bool PlaceHooks(const std::string& fModuleFile, const std::string& fAnswers) {
    bool placed = CopyFileA(fModuleFile.c_str(), HooksFile().c_str(), FALSE) && SetHooksAnswers(fAnswers);
    if (!placed) fprintf(stderr, "cannot place the test module\n");
    return placed;
  }
  bool SetHooksAnswers(const std::string& fAnswers) { return TestWriteText(HooksFile() + ".answers", fAnswers); }
  bool Load() {
    mLoaded = true;
    mMain = BenchLoadPlugin(TestWideText(mRoot.Path()));
    if (!mMain) fprintf(stderr, "cannot load the plug-in\n");
    return mMain != nullptr;
  }
  // The document written into the work folder under the name and opened; null when it cannot be.
  IDataBase* Open(const std::string& fName, const std::string& fText) {
    std::string error;
    IDataBase* doc = TestWriteText(mWork.File(fName), fText) ? DocumentUtils::Open(TestWideText(mWork.File(fName)), error) : nullptr;
    if (doc) mDocs.push_back(doc);
    else fprintf(stderr, "cannot open %s: %s\n", fName.c_str(), error.c_str());
    return doc;
  }
  void Close(IDataBase* fDoc) {
    mDocs.erase(std::remove(mDocs.begin(), mDocs.end(), fDoc), mDocs.end());
    DocumentUtils::Close(fDoc);
  }
  void StartModule(const char* fName) {
    TestStartModule(mMain, fName);
    mStarted = true;
  }
  void StopModule() {
    if (mStarted) TestStopModule();
    mStarted = false;
  }
  CIndesignMain* Main() const { return mMain; }
  const TestTempDir& Work() const { return mWork; }

private:
  std::string HooksFile() const { return mRoot.Path() + "\\Plug-Ins\\Quenvar\\Pixtrovar\\Plugins\\ZfkHooksModule.xdll"; }

  TestTempDir mRoot, mWork;
  CIndesignMain* mMain = nullptr;
  std::vector<IDataBase*> mDocs;
  bool mLoaded = false, mStarted = false;
};
