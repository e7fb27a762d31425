#pragma once
// A test suite against the plug-in loaded in-process from a copy of the stage, its module started
// once for the suite (Suite::kName names it); each test opens documents from texts in its own
// folder, and every document still open is closed after it. A suite may add to its copy of the
// stage first (Suite::PrepareStage).
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"
#include "PluginInProcess.h"
#include "TestFiles.h"
#include "TestModuleApp.h"
#include "sdk/doc/Document.h"

template <class Suite>
class InProcessSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sPlugin = new PluginInProcess(sRoot.Path());
    CopyTree(BuildPath(PIX_STAGE_DIR), sRoot.Path());
    Suite::PrepareStage(sRoot.Path());
    sMain = sPlugin->Load();
    ASSERT_NE(sMain, nullptr);
    TestStartModule(sMain, Suite::kName);
  }
  static void TearDownTestSuite() {
    TestStopModule();
    delete sPlugin;
    sPlugin = nullptr;
  }
  // What a suite adds to its copy of the stage before the plug-in loads (Suite hides it).
  static void PrepareStage(const std::string&) {}
  void TearDown() override {
    for (IDataBase* d : DocumentUtils::OpenDocuments()) DocumentUtils::Close(d);
  }

  IDataBase* Open(const std::string& fText, const std::string& fName = "doc.lhd") {
    std::string path = mDir.File(fName), error;
    EXPECT_TRUE(TestWriteText(path, fText));
    IDataBase* db = DocumentUtils::Open(TestWideText(path), error);
    EXPECT_NE(db, nullptr) << error;
    return db;
  }

  inline static TestTempDir sRoot;
  inline static PluginInProcess* sPlugin = nullptr;
  inline static CIndesignMain* sMain = nullptr;
  TestTempDir mDir;
};
