#pragma once
// The plug-in loaded into the test program itself, from a temporary copy of the stage: the
// program's first start-up steps run here, and the plug-in's host object is reached through
// the workspace as a sibling plug-in would reach it.
#include <gtest/gtest.h>

#include <string>

#include "../../indesign/adapter/CIndesignMain.h"
#include "HostRun.h"
#include "TestFiles.h"
#include "sdk/HostRuntime.h"

class PluginInProcess {
public:
  explicit PluginInProcess(const std::string& fRoot) : mRoot(fRoot) {}
  ~PluginInProcess() { Unload(); }
  // Loads the plug-ins below the root in the program's user-interface language; the host object, or null.
  CIndesignMain* Load(int32_t fUILanguage = 0);
  void Unload();  // checks the leak counts first
  bool Loaded() const { return mLoaded; }

  // A copy of the stage in the folder without the tool's module, the test overlay's bindings
  // beside it (none: no overlay), loaded; the host object, or null.
  CIndesignMain* LoadStageWithoutModule(const char* fBindings);

private:
  std::string mRoot;
  bool mLoaded = false;
};

// A test suite against the plug-in loaded in-process without the tool's module, from a copy of
// the stage with the test overlay's bindings of Suite::kBindings.
template <class Suite>
class PluginWithoutModuleSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sRoot = new TestTempDir();
    sPlugin = new PluginInProcess(sRoot->Path());
    sMain = sPlugin->LoadStageWithoutModule(Suite::kBindings);
    ASSERT_NE(sMain, nullptr);
  }
  static void TearDownTestSuite() {
    delete sPlugin;
    delete sRoot;
  }

  inline static TestTempDir* sRoot = nullptr;
  inline static PluginInProcess* sPlugin = nullptr;
  inline static CIndesignMain* sMain = nullptr;
};
