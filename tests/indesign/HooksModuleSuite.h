#pragma once
// An in-process suite whose stage holds the test module among the tool's module plug-ins. The
// module answers from the `.answers` script beside it and journals its calls to `.calls`; each
// test starts with no answers and no calls. The suite starts as the program does, through the
// start-up services, so the plug-in's main object holds the module's hooks object too.
#include <windows.h>

#include <string>
#include <vector>

#include "InProcessSuite.h"

template <class Suite>
class HooksModuleSuite : public InProcessSuite<Suite> {
public:
  static void SetUpTestSuite() {
    InProcessSuite<Suite>::SetUpTestSuite();
    HostRuntime::StartServices();
  }
  static void PrepareStage(const std::string& fRoot) {
    ASSERT_TRUE(CopyFileA(BuildPath(ZFK_HOOKS_MODULE_FILE).c_str(), (ModulePluginFolder(fRoot) + "\\" + kHooksModule).c_str(), FALSE));
  }

protected:
  static constexpr const char* kHooksModule = "ZfkHooksModule.xdll";
  static std::string ModulePluginFolder(const std::string& fRoot) { return fRoot + "\\Plug-Ins\\Quenvar\\Pixtrovar\\Plugins"; }
  void SetUp() override {
    Answers("");
    DeleteFileA(HooksFile(".calls").c_str());
  }
  static std::string HooksFile(const char* fSuffix) {
    return ModulePluginFolder(InProcessSuite<Suite>::sRoot.Path()) + "\\" + kHooksModule + fSuffix;
  }
  static void Answers(const std::string& fScript) { ASSERT_TRUE(TestWriteText(HooksFile(".answers"), fScript)); }
  static std::string Calls() {
    std::vector<unsigned char> bytes = TestReadFile(HooksFile(".calls"));
    return std::string(bytes.begin(), bytes.end());
  }
};
