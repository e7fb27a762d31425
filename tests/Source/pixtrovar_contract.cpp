// The module contract against Pixtrovar.xdll as the build stages it for the layout program:
// the module and its image module load from the stage; plug-in files a test lays out go into
// the staged plug-in folder and are removed again when the test ends.
#include <set>

#include "ModuleContract.h"
#include "PixtrovarStage.h"
#include "TestWindows.h"
#include "UITestKit.h"

namespace {

// Collects bare names without their folder. A folder that is missing or cannot be listed gives an
// empty set, not an error.
std::set<std::string> FilesIn(const std::string& fFolder) {
  std::set<std::string> files;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((fFolder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    // Folders are skipped, which also keeps the "." and ".." entries out of the set.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.insert(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return files;
}

class StagedToolDriver : public ModuleContractDriver {
public:
  // The staged plug-in folder is listed here, before LayOut can copy anything into it, so mStaged
  // names what belongs to the stage and must survive the test.
  StagedToolDriver() : mHost(kHostKindLayoutApp, 6), mFurther(kHostKindLayoutApp, 6), mStaged(FilesIn(StagedPluginFolder())) {}
  ~StagedToolDriver() override {
    // The module goes before its files do: Windows does not delete a library file that is still
    // mapped into the process.
    Unload();
    for (const std::string& file : FilesIn(StagedPluginFolder()))
      if (!mStaged.count(file)) DeleteFileA((StagedPluginFolder() + "\\" + file).c_str());
  }

  std::string Describe() const override { return "StagedTool"; }
  void LayOut(const std::vector<std::string>& fPluginFiles) override {
    for (const std::string& file : fPluginFiles) {
      // "C:\\x\\a.dll" gives "a.dll". Without a backslash find_last_of answers npos, npos + 1 is
      // 0, and the whole name is kept.
      std::string leaf = file.substr(file.find_last_of('\\') + 1);
      // FALSE lets the copy replace a file of the same name. A failed copy ends LayOut only, so
      // the remaining files are not laid out.
      ASSERT_TRUE(CopyFileA(file.c_str(), (PluginFolder() + "\\" + leaf).c_str(), FALSE)) << file;
    }
  }
  // Answers null when the library does not load and also when it lacks the export. In the second
  // case mModule stays set until Unload frees it.
  COS_ZFKMain* Load() override {
    mModule = LoadLibraryA(StagedModule().c_str());
    if (!mModule) return nullptr;
    mCreate = (ZFK_CreateApplicationObjectProc)(void*)GetProcAddress(mModule, "CreateApplicationObject");
    return mCreate ? mCreate(&mHost, (intptr_t)GetModuleHandleA(nullptr), 0) : nullptr;
  }
  // Calls the entry point that Load found, with the second host, so it answers null before Load
  // and after Unload.
  COS_ZFKMain* LoadAgain() override { return mCreate ? mCreate(&mFurther, (intptr_t)GetModuleHandleA(nullptr), 0) : nullptr; }
  // Clearing both pointers makes a second call harmless, such as the destructor's after a test has
  // unloaded, and keeps LoadAgain from calling into freed code.
  void Unload() override {
    if (mModule) FreeLibrary(mModule);
    mModule = nullptr;
    mCreate = nullptr;
  }
  IOS_Application* Host() override { return &mHost; }
  IOS_Application* FurtherHost() override { return &mFurther; }
  // The cast holds only for a TestHost, so pass what Host or FurtherHost returned.
  std::vector<int32> KindsAskedOf(IOS_Application* fHost) override { return static_cast<TestHost*>(fHost)->mRequestedKinds; }
  std::vector<ContractMenuItem> MenuItems() override {
    std::vector<ContractMenuItem> items;
    for (const TestMenuItem& item : mHost.mMenuItems) items.push_back({item.mID, item.mPath, item.mName, item.mEnabled});
    return items;
  }
  std::string ModuleName() const override { return "Pixtrovar"; }
  std::string PrefFolder() const override { return ToolPrefFolder(); }
  std::string TempFolder() const override { return mTemp.Path() + "\\Quenvar\\InDesignCS3"; }
  std::string PluginFolder() const override { return StagedPluginFolder(); }
  std::string TestPluginFile() const override { return WinePath(ZFK_TEST_PLUGIN_FILE); }
  std::string BrokenPluginFile() const override { return WinePath(ZFK_BROKEN_PLUGIN_FILE); }
  // Every command of the tool opens a modal dialog: the lightest one is closed as soon as it shows.
  std::string SafeMenuCommand() const override {
    // The watcher has to be set before the command runs, because a modal dialog keeps its caller
    // waiting until it is closed.
    UIWhen([] { return TestFindOwnWindow(L"#32770", L"Search and replace"); }, UICloseBox);
    return "Search and replace";
  }

private:
  TestHost mHost;
  TestHost mFurther;
  ModuleTempFolder mTemp;
  std::set<std::string> mStaged;
  HMODULE mModule = nullptr;
  ZFK_CreateApplicationObjectProc mCreate = nullptr;
};

// Makes a new driver on each call, so every one takes its own listing of the stage.
std::shared_ptr<ModuleContractDriver> MakeStagedToolDriver() { return std::make_shared<StagedToolDriver>(); }

}  // namespace

// The suite is given the factory's address, not a driver, so no stage is touched while tests are
// being registered.
INSTANTIATE_TEST_SUITE_P(StagedTool, ModuleContract, ::testing::Values(&MakeStagedToolDriver),
                         [](const ::testing::TestParamInfo<ModuleContractFactory>&) { return std::string("StagedTool"); });
