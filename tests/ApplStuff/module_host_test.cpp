// The module contract against the test host, with the module laid out as inside the layout
// program: <host folder>\Plug-Ins\Quenvar\<module>.xdll and its plug-in modules in
// <host folder>\Plug-Ins\Quenvar\<module>\Plugins.
#include <windows.h>
#include <shlobj.h>

#include "ModuleContract.h"
#include "IOS_HostAction.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "UAppMain.h"

namespace {

// A build path of this machine as the program sees it under Wine.
std::string BuildPath(const char* fUnixPath) {
  // Wine maps drive Z: to the Unix root, so an absolute path such as /opt/t/p.xdll comes back as
  // Z:\opt\t\p.xdll. Every slash has to be turned, because LayOut and the contract tests cut the
  // file name off at the last backslash.
  std::string path = std::string("Z:") + fUnixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

const char* const kModuleName = "ZfkTestModule";

// Plays the layout program for one test, with two hosts, a folder tree of its own and the loaded
// library. The expected order is LayOut, Load, the test's calls with Terminate as the last one,
// then Unload.
class TestHostDriver : public ModuleContractDriver {
public:
  // Version code 6: these files stay apart from the folders other tests use.
  TestHostDriver() : mHost(kHostKindLayoutApp, 6), mFurther(kHostKindLayoutApp, 6) {
    char appData[MAX_PATH];
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    // The leaf has to match what the module derives from the host kind and version code 6; the
    // AppDataFolder test in paths_test.cpp pins the same pair to InDesignCS3. With another code
    // the tests would look for the .prf in the wrong folder.
    mPrefFolder = std::string(appData) + "\\Quenvar\\InDesignCS3";
    mTempFolder = mTemp.Path() + "\\Quenvar\\InDesignCS3";
    TestDocument doc{1, 2, 1, {{"Layer 1", true, false}}, {}};
    doc.mFrames.push_back({101, 1, false, "Layer 1", L"", false, 300, 1, 4, 600, 300});
    mHost.mDocuments.push_back(doc);
    mHost.mFrontDocument = 1;
  }
  // Runs before the members are destroyed, so the library is released while the hosts it was given
  // and the folder it was loaded from still exist.
  ~TestHostDriver() override { Unload(); }

  std::string Describe() const override { return "TestHost"; }

  // Has to run before Load, since it sets mModulePath. CreateDirectoryA makes just the last part
  // of a path, so the folders are created from the outside in. A failed assertion returns from
  // this method alone, and the caller goes on.
  void LayOut(const std::vector<std::string>& fPluginFiles) override {
    std::string quenvar = mRoot.Path() + "\\Host\\Plug-Ins\\Quenvar";
    CreateDirectoryA((mRoot.Path() + "\\Host").c_str(), nullptr);
    CreateDirectoryA((mRoot.Path() + "\\Host\\Plug-Ins").c_str(), nullptr);
    CreateDirectoryA(quenvar.c_str(), nullptr);
    CreateDirectoryA((quenvar + "\\" + kModuleName).c_str(), nullptr);
    CreateDirectoryA(PluginFolder().c_str(), nullptr);
    mModulePath = quenvar + "\\" + kModuleName + ".xdll";
    ASSERT_TRUE(CopyFileA(BuildPath(ZFK_TEST_MODULE_FILE).c_str(), mModulePath.c_str(), FALSE));
    for (const std::string& file : fPluginFiles) {
      std::string leaf = file.substr(file.find_last_of('\\') + 1);
      ASSERT_TRUE(CopyFileA(file.c_str(), (PluginFolder() + "\\" + leaf).c_str(), FALSE)) << file;
    }
  }

  // LoadLibraryA counts its references and Unload gives back one, so each Load needs its own
  // Unload. If the export is missing, mModule stays set and Unload still frees the library.
  COS_ZFKMain* Load() override {
    mModule = LoadLibraryA(mModulePath.c_str());
    if (!mModule) return nullptr;
    mCreate = (ZFK_CreateApplicationObjectProc)(void*)GetProcAddress(mModule, "CreateApplicationObject");
    if (!mCreate) return nullptr;
    return mCreate(&mHost, (intptr_t)GetModuleHandleA(nullptr), 0);
  }
  // Calls the export again without loading the library again, so the module sees a second host
  // while its object is running. Answers null before a successful Load and after Unload.
  COS_ZFKMain* LoadAgain() override { return mCreate ? mCreate(&mFurther, (intptr_t)GetModuleHandleA(nullptr), 0) : nullptr; }
  // May be called repeatedly: TearDown calls it and the destructor calls it again. Clearing
  // mCreate matters because its address lies in the library just freed.
  void Unload() override {
    if (mModule) FreeLibrary(mModule);
    mModule = nullptr;
    mCreate = nullptr;
  }
  IOS_Application* Host() override { return &mHost; }
  IOS_Application* FurtherHost() override { return &mFurther; }
  std::vector<int32> KindsAskedOf(IOS_Application* fHost) override {
    return static_cast<TestHost*>(fHost)->mRequestedKinds;
  }
  std::vector<ContractMenuItem> MenuItems() override {
    std::vector<ContractMenuItem> items;
    for (const TestMenuItem& item : mHost.mMenuItems) items.push_back({item.mID, item.mPath, item.mName, item.mEnabled});
    return items;
  }
  std::string ModuleName() const override { return kModuleName; }
  std::string PrefFolder() const override { return mPrefFolder; }
  std::string TempFolder() const override { return mTempFolder; }
  std::string PluginFolder() const override {
    return mRoot.Path() + "\\Host\\Plug-Ins\\Quenvar\\" + kModuleName + "\\Plugins";
  }
  // Lower case on purpose: the extension test ignores case.
  std::string TestPluginFile() const override { return BuildPath(ZFK_TEST_PLUGIN_FILE); }
  std::string BrokenPluginFile() const override { return BuildPath(ZFK_BROKEN_PLUGIN_FILE); }
  std::string SafeMenuCommand() const override { return "Show"; }

  TestHost mHost;
  TestHost mFurther;

private:
  TestTempDir mRoot;
  ModuleTempFolder mTemp;  // the process's temporary folder is this test's own
  std::string mPrefFolder, mTempFolder, mModulePath;
  HMODULE mModule = nullptr;
  ZFK_CreateApplicationObjectProc mCreate = nullptr;
};

std::shared_ptr<ModuleContractDriver> MakeTestHostDriver() { return std::make_shared<TestHostDriver>(); }

}  // namespace

// GoogleTest needs a distinct name for each parameter. The name function returns a constant, which
// fits a single factory; a second one in Values needs a name of its own.
INSTANTIATE_TEST_SUITE_P(TestHost, ModuleContract, ::testing::Values(&MakeTestHostDriver),
                         [](const ::testing::TestParamInfo<ModuleContractFactory>&) { return std::string("TestHost"); });

// What only the test module and the test host show: the menu tree it builds, its enabled states,
// its commands on the document model, its counter across sessions, and the build tags.
class TestModuleInHost : public ::testing::Test {
protected:
  // The mutex name equals the one in ModuleContract::SetUp because both work on the same
  // preference file. It is taken before the file is deleted, and without that file the command
  // counter starts at 0.
  void SetUp() override {
    mLock = CreateMutexA(nullptr, FALSE, "Local\\ZfkModuleContract");
    WaitForSingleObject(mLock, INFINITE);
    mPref = mDriver.PrefFolder() + "\\" + kModuleName + ".prf";
    DeleteFileA(mPref.c_str());
    mDriver.LayOut({});
  }
  void TearDown() override {
    mDriver.Unload();
    DeleteFileA(mPref.c_str());
    ReleaseMutex(mLock);
    CloseHandle(mLock);
  }
  TestHostDriver mDriver;
  std::string mPref;
  HANDLE mLock = nullptr;
};

// Session 0 finds no preference file and shows "Commands run: 0"; its one successful command,
// Show, is counted and stored, so session 1 shows 1. Unloading the library between the sessions
// keeps the count from merely surviving in the module's memory.
TEST_F(TestModuleInHost, BuildsItsMenuAndRunsItsCommands) {
  for (int session = 0; session < 2; ++session) {
    mDriver.mHost.mMenuItems.clear();
    COS_ZFKMain* app = mDriver.Load();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ((intptr_t)GetModuleHandleA(nullptr), app->GetLoaderArgument());   // the host's instance, kept
    app->SetLanguage(2, 0);
    ASSERT_EQ(app->Start(0), 0);
    TestHost& host = mDriver.mHost;
    ASSERT_EQ(host.mMenuItems.size(), 6u);
    EXPECT_EQ(host.mMenuItems[0].mName, "Show");
    EXPECT_EQ(host.mMenuItems[0].mID, 684301);
    EXPECT_EQ(host.mMenuItems[1].mName, "Tools");
    EXPECT_TRUE(host.mMenuItems[1].mIsSubMenu);
    EXPECT_EQ(host.mMenuItems[2].mPath, "Main:Plugin_Menu:Tools");
    // The counter the last session stored comes back from the preference file.
    EXPECT_EQ(host.mMenuItems[2].mName, session == 0 ? "Commands run: 0" : "Commands run: 1");
    EXPECT_EQ(host.mMenuItems[3].mName, "-");
    EXPECT_EQ(host.mMenuItems[4].mName, "About");
    EXPECT_EQ(host.mMenuItems[5].mName, "Panel");

    host.mDocuments.clear();
    app->UpdateMenus(0);
    EXPECT_EQ(host.FindMenuItem("Show")->mEnabled, 0);  // no document open
    host.mDocuments.push_back({1, 2, 1, {{"Layer 1", true, false}}, {{101, 1, false, "Layer 1", L"", false, 300, 1, 4, 600, 300}}});
    app->UpdateMenus(0);
    EXPECT_EQ(host.FindMenuItem("Show")->mEnabled, 1);

    // Session 0 leaves 101 here, so without the reset session 1 would pass even if Show did
    // nothing.
    host.mSelection = 0;
    EXPECT_EQ(app->DoMenuCommand(684301, 0), 0);
    EXPECT_EQ(host.mSelection, 101);
    EXPECT_EQ(app->DoMenuCommand(684305 + 50, 0), errNotImplemented);
    EXPECT_EQ(app->HostActionRequest(kHostActionRequestIntercept, 0), errUserCancelled);
    // Terminate ends the object while its code is still mapped; app must not be used after it.
    app->Terminate(0);
    mDriver.Unload();
  }
}

TEST(TestModuleFile, CarriesTheBuildTags) {
  std::vector<unsigned char> bytes = TestReadFile(BuildPath(ZFK_TEST_MODULE_FILE));
  // Built from a range, so zero bytes in the binary don't end the text. The file tag is looked for
  // in two halves, and what stands between them isn't checked.
  std::string text(bytes.begin(), bytes.end());
  for (const char* tag : {"<ZFK_VERSION_LIB_TAG>0x00030000</ZFK_VERSION_LIB_TAG>",
                          "<ZFK_HEADERTYPE_VA_LIB_TAG>9L</ZFK_HEADERTYPE_VA_LIB_TAG>",
                          "<ZFK_OS_VERSION_LIB_TAG>0x0501</ZFK_OS_VERSION_LIB_TAG>", "<ZFK_FILE_LIB_TAG>\"",
                          "UOS_ZFKMain.cpp\"</ZFK_FILE_LIB_TAG>", "<ZFK_RELEASE_VERSION>1</ZFK_RELEASE_VERSION>",
                          "<ZFK_INTERFACE_VERSION_TAG>1004</ZFK_INTERFACE_VERSION_TAG>"})
    EXPECT_NE(text.find(tag), std::string::npos) << tag;
}

// Started without a host, a module is a stand-alone program's: it stays alive after Terminate,
// takes its plug-in modules from "<module folder>\<name>\PlugIns" and is deleted by its program.
TEST(StandaloneModule, OutlivesTerminateAndIsDeletedByItsProgram) {
  HANDLE lock = CreateMutexA(nullptr, FALSE, "Local\\ZfkModuleContract");
  WaitForSingleObject(lock, INFINITE);
  char appData[MAX_PATH];
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  std::string pref = std::string(appData) + "\\Quenvar\\APP\\" + kModuleName + ".prf";
  DeleteFileA(pref.c_str());
  TestTempDir dir;
  std::string module = dir.File(std::string(kModuleName) + ".xdll");
  ASSERT_TRUE(CopyFileA(BuildPath(ZFK_TEST_MODULE_FILE).c_str(), module.c_str(), FALSE));
  CreateDirectoryA(dir.File(kModuleName).c_str(), nullptr);
  CreateDirectoryA(dir.File(std::string(kModuleName) + "\\PlugIns").c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(BuildPath(ZFK_TEST_PLUGIN_FILE).c_str(),
                        dir.File(std::string(kModuleName) + "\\PlugIns\\ZfkTestPlugin.xdll").c_str(), FALSE));

  HMODULE library = LoadLibraryA(module.c_str());
  ASSERT_NE(library, nullptr);
  auto create = (ZFK_CreateApplicationObjectProc)(void*)GetProcAddress(library, "CreateApplicationObject");
  ASSERT_NE(create, nullptr);
  COS_ZFKMain* app = create(nullptr, 0, 0);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Terminate(0), 0);
  EXPECT_EQ(app->Terminate(1), 0);
  EXPECT_EQ(app->GetDevID(), 77);  // still alive
  // Kind 900 comes from the plug-in, so this shows that the plug-in still works after both
  // Terminate calls. The caller has to release the object.
  CString* made = (CString*)app->NewObject(900, 0);
  ASSERT_NE(made, nullptr);
  made->Release();
  EXPECT_EQ(app->NewObject(kHostObjSpecial, 0), nullptr);  // no host to make host objects
  // The destructor's code lives in the library, so the delete has to come before FreeLibrary.
  delete app;
  EXPECT_TRUE(TestFileExists(pref));
  FreeLibrary(library);
  DeleteFileA(pref.c_str());
  ReleaseMutex(lock);
  CloseHandle(lock);
}
