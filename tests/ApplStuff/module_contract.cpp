#include "ModuleContract.h"

#include <windows.h>

#include "TestFiles.h"
#include "UB_LLArray.h"

namespace {

std::string ReadText(const std::string& fPath) {
  std::vector<unsigned char> bytes = TestReadFile(fPath);
  return std::string(bytes.begin(), bytes.end());
}

const ContractMenuItem* FindItem(const std::vector<ContractMenuItem>& fItems, const std::string& fName) {
  for (const ContractMenuItem& item : fItems)
    if (item.mName == fName) return &item;
  return nullptr;
}

// Writes a preference file beside the module's as a user's earlier session left it.
void WritePreferences(const std::string& fPath, bool fTraceOn, const char* fSecret) {
  CB_LLArray tree;
  CB_LLArray* reserved = tree.AddCB_LLArray(-3, 0);
  reserved->AddCString(1, "kept across sessions");
  if (fTraceOn) tree.AddCB_LLArray(-5, 0)->AddInt32(-4, 1);
  if (fSecret) tree.AddCB_LLArray(-4, 0)->AddCB_LLArray(10, 0)->AddCString(2, fSecret);
  ASSERT_EQ(tree.WriteToFile(fPath.c_str(), 1), 0);
}

}  // namespace

void ModuleContract::SetUp() {
  // The preference folder of a host is shared by every process of this Wine prefix: one
  // contract test at a time.
  mLock = CreateMutexA(nullptr, FALSE, "Local\\ZfkModuleContract");
  WaitForSingleObject(mLock, INFINITE);
  mDriver = GetParam()();
  DeleteFileA(PrefFile().c_str());
  DeleteFileA((PrefFile() + ".damaged").c_str());
  DeleteFileA((mDriver->PrefFolder() + "\\LOGGING.config").c_str());
}

void ModuleContract::TearDown() {
  if (mDriver) {
    mDriver->Unload();
    DeleteFileA(PrefFile().c_str());
    DeleteFileA((mDriver->PrefFolder() + "\\LOGGING.config").c_str());
    mDriver.reset();
  }
  ReleaseMutex(mLock);
  CloseHandle(mLock);
}

std::string ModuleContract::PrefFile() const { return mDriver->PrefFolder() + "\\" + mDriver->ModuleName() + ".prf"; }

// The whole life of a module in its host, and the preference file it leaves behind.
TEST_P(ModuleContract, RunsItsLifeInTheHost) {
  mDriver->LayOut({});
  mApp = mDriver->Load();
  ASSERT_NE(mApp, nullptr);
  EXPECT_STREQ(mApp->GetModuleName(), mDriver->ModuleName().c_str());
  EXPECT_EQ(mApp->SetLanguage(2, 0), 0);
  EXPECT_EQ(mApp->Start(0), 0);
  EXPECT_EQ(mApp->NewObject(20, 0), nullptr);  // made by nobody
  EXPECT_EQ(mApp->UpdateMenus(0), 0);

  std::vector<ContractMenuItem> items = mDriver->MenuItems();
  ASSERT_FALSE(items.empty());
  for (const ContractMenuItem& item : items) {
    EXPECT_GE(item.mID, 684301) << item.mName;
    EXPECT_LE(item.mID, 684487) << item.mName;
    EXPECT_EQ(item.mPath.rfind("Main:Plugin_Menu", 0), 0u) << item.mName;
  }
  const ContractMenuItem* command = FindItem(items, mDriver->SafeMenuCommand());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(mApp->DoMenuCommand(command->mID, 0), 0);

  EXPECT_EQ(mApp->Terminate(0), 0);  // a layout host: the object is gone now
  mApp = nullptr;

  CB_LLArray prefs;
  ASSERT_EQ(prefs.ReadFromFile(PrefFile().c_str()), 0);
  std::vector<int32> ids;
  for (CB_LLItem* item = prefs.GetFirst(); item; item = item->GetNext())
    ids.push_back(static_cast<CB_LLArrayItem*>(item)->GetID());
  for (int32 id : {-1, -2, -3, -4, -5, -200, -8})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "child " << id;
}

// One whole session of the module without plug-ins: load, start, terminate.
void ModuleContract::RunSession() {
  mDriver->LayOut({});
  mApp = mDriver->Load();
  ASSERT_NE(mApp, nullptr);
  mApp->Start(0);
  mApp->Terminate(0);
  mApp = nullptr;
}

// What the user had in the preference file is read at start and written back at the end.
TEST_P(ModuleContract, KeepsThePreferenceFile) {
  WritePreferences(PrefFile(), false, nullptr);
  ASSERT_NO_FATAL_FAILURE(RunSession());
  CB_LLArray prefs;
  ASSERT_EQ(prefs.ReadFromFile(PrefFile().c_str()), 0);
  ASSERT_NE(prefs.GetCB_LLArray(-3), nullptr);
  EXPECT_STREQ(prefs.GetCB_LLArray(-3)->GetCStringText(1), "kept across sessions");
}

// A preference file that exists but cannot be read is kept, never replaced by an empty tree.
TEST_P(ModuleContract, NeverLosesAnUnreadablePreferenceFile) {
  WritePreferences(PrefFile(), false, nullptr);
  std::vector<unsigned char> bytes = TestReadFile(PrefFile());
  bytes.resize(bytes.size() - 5);
  ASSERT_TRUE(TestWriteFile(PrefFile(), bytes));
  ASSERT_NO_FATAL_FAILURE(RunSession());  // a warning, not a start-up failure
  EXPECT_EQ(TestReadFile(PrefFile() + ".damaged"), bytes);
}

TEST_P(ModuleContract, WritesTheStructuredAndTheTraceLog) {
  const char* secret = "pw-Kq83-secret";
  WritePreferences(PrefFile(), true, secret);
  TestWriteText(mDriver->PrefFolder() + "\\LOGGING.config",
                "// every line of the framework\n[OUTPUT]\nACTIVE=YES\nCLEARLOG=YES\nMODUS=DEBUG\n"
                "[SOURCETYPE]\nDEFAULT=YES\nFILEIO=YES\nUSERTYPE1=YES\n");
  ASSERT_NO_FATAL_FAILURE(RunSession());

  std::string csv = ReadText(mDriver->TempFolder() + "\\LOGGING.csv");
  EXPECT_EQ(csv.rfind("\r\n\r\n\r\n\r\nLEVEL\tTIME\tPROCESS\tFILE\tLINE\tINFOTAG\tMETHODE/FUNCTION\tINFOTEXT\r\n", 0), 0u);
  EXPECT_NE(csv.find("ProductNo ["), std::string::npos);
  EXPECT_NE(csv.find("COS_ZFKMain::LoadPlugins"), std::string::npos);
  EXPECT_NE(csv.find("Load from Folder"), std::string::npos);

  std::string trace = ReadText(mDriver->TempFolder() + "\\" + mDriver->ModuleName() + "_Log.txt");
  EXPECT_NE(trace.find("Trace XTension and Exception Handling"), std::string::npos);
  EXPECT_NE(trace.find("Operating System Version"), std::string::npos);
  EXPECT_NE(trace.find("Preference File of this XTension"), std::string::npos);
  EXPECT_NE(trace.find("[Entry Methode:COS_ZFKMain::~COS_ZFKMain"), std::string::npos);
  EXPECT_EQ(trace.find(secret), std::string::npos);
  EXPECT_EQ(csv.find(secret), std::string::npos);
}

// Every plug-in module of the plug-in folder is started; one that cannot start is unloaded and
// the others go on; their preferences end up in the module's own file.
TEST_P(ModuleContract, LoadsItsPluginModules) {
  mDriver->LayOut({mDriver->TestPluginFile(), mDriver->BrokenPluginFile()});
  TestWriteText(mDriver->PluginFolder() + "\\Junk.XDLL", "not a library");
  TestWriteText(mDriver->PluginFolder() + "\\Old.xdll.bak", "skipped");
  mApp = mDriver->Load();
  ASSERT_NE(mApp, nullptr);
  mApp->Start(0);
  std::string good = mDriver->TestPluginFile().substr(mDriver->TestPluginFile().find_last_of('\\') + 1);
  std::string broken = mDriver->BrokenPluginFile().substr(mDriver->BrokenPluginFile().find_last_of('\\') + 1);
  EXPECT_NE(GetModuleHandleA(good.c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleA(broken.c_str()), nullptr);

  // A type nobody makes is asked of the plug-in, whose own factory asks this module again: the
  // nested request answers null instead of recursing.
  EXPECT_EQ(mApp->NewObject(20, 0), nullptr);
  CString* made = (CString*)mApp->NewObject(900, 0);  // a type only the plug-in makes
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->Get(), "made by the test plug-in");
  made->Release();

  mApp->Terminate(0);
  mApp = nullptr;
  EXPECT_EQ(GetModuleHandleA(good.c_str()), nullptr);  // unloaded with the object

  CB_LLArray prefs;
  ASSERT_EQ(prefs.ReadFromFile(PrefFile().c_str()), 0);
  CB_LLArray* plugins = prefs.GetCB_LLArray(-8);
  ASSERT_NE(plugins, nullptr);
  CB_LLArray* entry = plugins->GetCB_LLArray(501);
  ASSERT_NE(entry, nullptr);
  COS_DisposeHandle block;
  ASSERT_EQ(entry->GetStreamHandle(0, block), 1);
  std::unique_ptr<CB_LLArray> stored(block.ToArray());
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(stored->GetCB_LLArray(-2), nullptr);
  EXPECT_EQ(stored->GetCB_LLArray(-2)->GetValue<int32>(5, 0), 4242);
}

// A second call of the export joins the further host to the running object.
TEST_P(ModuleContract, SecondCreateJoinsTheRunningObject) {
  mDriver->LayOut({});
  mApp = mDriver->Load();
  ASSERT_NE(mApp, nullptr);
  mApp->Start(0);
  COS_ZFKMain* again = mDriver->LoadAgain();
  EXPECT_EQ(again, mApp);
  EXPECT_EQ(mApp->NewObject(25, 0), nullptr);
  std::vector<int32> asked = mDriver->KindsAskedOf(mDriver->FurtherHost());
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 25), 1);
  mApp->Terminate(0);
  mApp = nullptr;
}
