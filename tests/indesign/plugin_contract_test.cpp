// The module contract through the plug-in: the program's start-up loads Pixtrovar.pln in this
// process, the plug-in loads the test module as its tool module, and the suite drives the
// application object the plug-in's host object holds.
#include <windows.h>
#include <shlobj.h>

#include "../ApplStuff/ModuleContract.h"
#include "PluginInProcess.h"
#include "TestHost.h"
#include "UAppMain.h"

namespace {

const char* const kModuleName = "ZfkTestModule";

// Runs the shared contract suite against a module loaded by the plug-in, not by the test itself.
// LayOut must come first, because Load and LoadAgain depend on the files it places under mRoot.
class PluginDriver : public ModuleContractDriver {
public:
  PluginDriver() : mFurther(kHostKindLayoutApp, 8) {
    char appData[MAX_PATH];
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    mPrefFolder = std::string(appData) + "\\Quenvar\\InDesignCS4";
    mTempFolder = mTemp.Path() + "\\Quenvar\\InDesignCS4";
  }
  ~PluginDriver() override { Unload(); }

  std::string Describe() const override { return "Plugin"; }

  void LayOut(const std::vector<std::string>& fPluginFiles) override {
    // The stage tree goes in first, so the test module then overwrites any Pixtrovar.xdll that
    // came with it (FALSE allows overwriting). CreateDirectoryA makes one level only, so the
    // module's folder has to exist before its Plugins folder.
    CopyTree(BuildPath(PIX_STAGE_DIR), mRoot.Path());
    mModulePath = mRoot.Path() + "\\Plug-Ins\\Quenvar\\Pixtrovar.xdll";
    ASSERT_TRUE(CopyFileA(BuildPath(ZFK_TEST_MODULE_FILE).c_str(), mModulePath.c_str(), FALSE));
    CreateDirectoryA((mRoot.Path() + "\\Plug-Ins\\Quenvar\\" + kModuleName).c_str(), nullptr);
    CreateDirectoryA(PluginFolder().c_str(), nullptr);
    for (const std::string& file : fPluginFiles) {
      // A path without a backslash works too: npos + 1 wraps to 0 and the whole name is kept.
      std::string leaf = file.substr(file.find_last_of('\\') + 1);
      ASSERT_TRUE(CopyFileA(file.c_str(), (PluginFolder() + "\\" + leaf).c_str(), FALSE)) << file;
    }
  }

  // The plug-in loads the module and keeps its application object; the suite runs its life.
  COS_ZFKMain* Load() override {
    mMain = mPlugin.Load();
    return mMain ? mMain->TakeApplicationObject() : nullptr;
  }
  COS_ZFKMain* LoadAgain() override {
    // GetModuleHandleA finds only a module that is already loaded and adds no reference, so this
    // yields null before Load. The second application object gets mFurther as its host.
    HMODULE module = GetModuleHandleA(mModulePath.c_str());
    auto create = module ? (ZFK_CreateApplicationObjectProc)(void*)GetProcAddress(module, "CreateApplicationObject") : nullptr;
    return create ? create(&mFurther, (intptr_t)module, 0) : nullptr;
  }
  void Unload() override {
    mPlugin.Unload();
    // Cleared so that Host() gives null instead of a stale pointer after unloading.
    mMain = nullptr;
    EXPECT_EQ(GetModuleHandleA("Pixtrovar.pln"), nullptr) << "plug-in still loaded";
  }
  IOS_Application* Host() override { return mMain; }
  IOS_Application* FurtherHost() override { return &mFurther; }
  // The cast is unchecked: pass only a host that really is a TestHost, such as the one from
  // FurtherHost().
  std::vector<int32> KindsAskedOf(IOS_Application* fHost) override { return static_cast<TestHost*>(fHost)->mRequestedKinds; }

  std::vector<ContractMenuItem> MenuItems() override {
    std::vector<ContractMenuItem> items;
    ActionStateList states;
    for (const MenuEntry& e : HostRuntime::MenuEntries()) {
      std::string path = e.mPath.GetUTF8();
      // A path such as "File:-" counts as a separator; ":-" alone is too short to.
      bool separator = path.size() > 2 && path.compare(path.size() - 2, 2, ":-") == 0;
      if (e.mAction == kInvalidActionID || separator || HostRuntime::ActionName(e.mAction).IsEmpty()) continue;
      // Both lists grow together, after the skips, so index i below means the same entry in each.
      states.Add(e.mAction);
      items.push_back({e.mAction, path, "", 0});
    }
    HostRuntime::UpdateActionStates(states);
    for (size_t i = 0; i < items.size(); ++i) {
      const ActionStateEntry& e = states.GetNth(static_cast<int32_t>(i));
      items[i].mName = (e.mNameSet ? e.mName : HostRuntime::ActionName(items[i].mID)).GetUTF8();
      // Bit 0 alone decides: state 3 is enabled, state 2 is not.
      items[i].mEnabled = e.mState & 1;
    }
    return items;
  }
  std::string ModuleName() const override { return kModuleName; }
  std::string PrefFolder() const override { return mPrefFolder; }
  std::string TempFolder() const override { return mTempFolder; }
  std::string PluginFolder() const override { return mRoot.Path() + "\\Plug-Ins\\Quenvar\\" + kModuleName + "\\Plugins"; }
  std::string TestPluginFile() const override { return BuildPath(ZFK_TEST_PLUGIN_FILE); }
  std::string BrokenPluginFile() const override { return BuildPath(ZFK_BROKEN_PLUGIN_FILE); }
  std::string SafeMenuCommand() const override { return "Show"; }

private:
  // Declaration order matters: mPlugin is built from mRoot's path, and being destroyed in reverse
  // order it goes before both folders.
  TestTempDir mRoot;
  ModuleTempFolder mTemp;  // the process's (and so the program's) temporary folder
  PluginInProcess mPlugin{mRoot.Path()};
  TestHost mFurther;
  CIndesignMain* mMain = nullptr;
  std::string mPrefFolder, mTempFolder, mModulePath;
};

std::shared_ptr<ModuleContractDriver> MakePluginDriver() { return std::make_shared<PluginDriver>(); }

}  // namespace

// The parameter is the factory's address, so a driver is built only when the factory is called.
INSTANTIATE_TEST_SUITE_P(Plugin, ModuleContract, ::testing::Values(&MakePluginDriver),
                         [](const ::testing::TestParamInfo<ModuleContractFactory>&) { return std::string("Plugin"); });
