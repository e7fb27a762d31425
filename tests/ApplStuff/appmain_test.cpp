// The application object inside the test program: host list, factory, error list, module
// preferences and the plug-in preference store.
#include <gtest/gtest.h>

#include <algorithm>

#include "IUNI_PointerList.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TestMemory.h"
#include "UB_LLArray.h"
#include "UOS_MenuWrap.h"
#include "UOS_ObjectTypes.h"
#include "UZFKMainAccess.h"
#include "UnitApp.h"

namespace {

int32 CountOf(const std::vector<int32>& fKinds, int32 fKind) {
  return (int32)std::count(fKinds.begin(), fKinds.end(), fKind);
}

// A host that asks the module's factory again from inside its own NewObject.
class CallbackHost : public TestHost {
public:
  void* NewObject(int32 fKind, int32 fArgument) override {
    mNested = ZFK_NewObject(fKind, fArgument);
    mCalled = true;
    return TestHost::NewObject(fKind, fArgument);
  }
  void* mNested = nullptr;
  bool mCalled = false;
};

class AppMainTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = new CUnitApp();
    mApp->SetFolders(mDir.Path().c_str(), mDir.Path().c_str(), mDir.Path().c_str());
  }
  void TearDown() override {
    if (mApp) DestroyUnitApp(mApp);
  }
  // Hosts outlive the module's application object, as they do in a host program.
  TestHost mHost;
  TestHost mSecond;
  CallbackHost mCallbackHost;
  TestTempDir mDir;
  CUnitApp* mApp = nullptr;
};

}  // namespace

TEST_F(AppMainTest, HostListAndHostKind) {
  EXPECT_EQ(mApp->GetHostType(), 0);  // no host yet: asked again next time
  TestHost host(kHostKindOtherLayoutApp, 7);
  mApp->AddHostApplication(&host);
  struct Forget {
    CUnitApp*& mApp;
    ~Forget() { DestroyUnitApp(mApp); }  // before the host goes
  } forget{mApp};
  EXPECT_EQ(mApp->GetHostType(), kHostKindOtherLayoutApp);
  EXPECT_EQ(mApp->GetHostApplication(0), &host);
  EXPECT_EQ(mApp->GetHostApplication(1), nullptr);
  EXPECT_EQ(ZFK_GetHostApplication(), &host);
}

TEST_F(AppMainTest, NullHostIsStandaloneAndNeverAsked) {
  mApp->AddHostApplication(nullptr);
  IOS_Application* host = mApp->GetHostApplication(0);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetHostKind(), kHostKindStandalone);
  EXPECT_EQ(mApp->NewObject(kHostObjSpecial, 0), nullptr);
  CString serial;
  host->GetHostSerialNumber(&serial);
  EXPECT_STREQ(serial.Get(), "AppDefaultNoVersion");
  int32 header = 0, iface = 0, code = -1;
  host->GetHostVersion(&header, &iface, &code);
  EXPECT_EQ(header, 0x30000);
  EXPECT_EQ(iface, 1004);
  EXPECT_EQ(code, 0);
}

TEST_F(AppMainTest, FactoryAsksHostFirstThenBuiltInsThenOtherHosts) {
  TestHost& first = mHost;
  TestHost& second = mSecond;
  mApp->AddHostApplication(&first);
  mApp->AddHostApplication(&second);

  // Kind 1 is the host's own menu; kind 16 has no host answer, so the module makes a popup.
  void* menu = mApp->NewObject(kObjMenu, 0);
  EXPECT_EQ(menu, first.NewObject(kHostObjMenu, 0));
  IOS_ApplicationMenu* popup = (IOS_ApplicationMenu*)mApp->NewObject(kObjPopupMenu, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_NE((void*)popup, menu);
  popup->Release();

  CString* text = (CString*)mApp->NewObject(kObjString, 0);
  ASSERT_NE(text, nullptr);
  text->Assign("abc");
  EXPECT_STREQ(text->Get(), "abc");
  text->Release();

  // A type nobody makes: every host is asked once, and the answer is null.
  first.mRequestedKinds.clear();
  EXPECT_EQ(mApp->NewObject(20, 0), nullptr);
  EXPECT_EQ(CountOf(first.mRequestedKinds, 20), 1);
  EXPECT_EQ(CountOf(second.mRequestedKinds, 20), 1);
  // A built-in type is never offered to the further hosts.
  second.mRequestedKinds.clear();
  IUNI_PointerList* list = (IUNI_PointerList*)mApp->NewObject(kObjPointerList, 0);
  ASSERT_NE(list, nullptr);
  list->Release();
  EXPECT_EQ(CountOf(second.mRequestedKinds, kObjPointerList), 0);
}

TEST_F(AppMainTest, LogWriterOnlyWhenLoggingIsWanted) {
  TestHost& first = mHost;
  TestHost& second = mSecond;
  mApp->AddHostApplication(&first);
  mApp->AddHostApplication(&second);
  EXPECT_EQ(mApp->NewObject(kObjLogWriter, 0), nullptr);
  EXPECT_EQ(CountOf(second.mRequestedKinds, kObjLogWriter), 1);  // offered further on
  mApp->mWantsLogging = 1;
  EXPECT_EQ(mApp->NewObject(kObjLogWriter, 0), static_cast<void*>(&mApp->GetLogWriter()));
  EXPECT_EQ(mApp->NewObject(kObjPreferenceProvide, 0), static_cast<void*>(&mApp->GetPrefProvider()));
}

TEST_F(AppMainTest, NestedFactoryCallAnswersNull) {
  CallbackHost& host = mCallbackHost;
  mApp->AddHostApplication(&host);
  IUNI_PointerList* list = (IUNI_PointerList*)mApp->NewObject(kObjPointerList, 0);
  ASSERT_NE(list, nullptr);
  list->Release();
  EXPECT_TRUE(host.mCalled);
  EXPECT_EQ(host.mNested, nullptr);
  // The word is cleared on the way out: the next call works again.
  list = (IUNI_PointerList*)mApp->NewObject(kObjPointerList, 0);
  ASSERT_NE(list, nullptr);
  list->Release();
}

TEST_F(AppMainTest, ErrorListCollectsInOrder) {
  ZFK_ReportErrorToMain("a.cpp", 10, 1, 2, "not collected %ld", (long)1);  // collection is off
  EXPECT_EQ(mApp->CountErrors(kZFKErrorKindError), 0);
  mApp->SetCollectErrors(1);
  ZFK_ReportWarningToMain("w.cpp", 7, 5, 29003, "warn %s", "one");
  ZFK_ReportErrorToMain("e.cpp", 8, -1, 29025, "error %ld", (long)2);
  EXPECT_EQ(mApp->CountErrors(kZFKErrorKindWarning), 1);
  EXPECT_EQ(mApp->CountErrors(kZFKErrorKindError), 1);

  mApp->RewindErrors();
  int32 kind = 0, line = 0, osErr = 0, zfkErr = 0;
  CString file, text;
  ASSERT_EQ(mApp->NextError(&kind, &file, &line, &osErr, &zfkErr, &text), 1);
  EXPECT_EQ(kind, kZFKErrorKindWarning);
  EXPECT_STREQ(file.Get(), "w.cpp");
  EXPECT_EQ(line, 7);
  EXPECT_EQ(osErr, 5);
  EXPECT_EQ(zfkErr, 29003);
  EXPECT_STREQ(text.Get(), "warn one");
  ASSERT_EQ(mApp->NextError(&kind, &file, &line, &osErr, &zfkErr, &text), 1);
  EXPECT_EQ(kind, kZFKErrorKindError);
  EXPECT_EQ(osErr, -1);
  EXPECT_STREQ(text.Get(), "error 2");
  EXPECT_EQ(mApp->NextError(&kind, &file, &line, &osErr, &zfkErr, &text), 0);
}

TEST_F(AppMainTest, FirstStartMakesTheStandardChildrenAndWritesThem) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  ASSERT_EQ(mApp->ReadXTPref(), 0);
  EXPECT_EQ(mApp->mPreferencesReadCalls, 1);
  std::vector<int32> ids;
  for (CB_LLItem* item = mApp->GetPrefTree()->GetFirst(); item; item = item->GetNext())
    ids.push_back(static_cast<CB_LLArrayItem*>(item)->GetID());
  EXPECT_EQ(ids, (std::vector<int32>{-1, -2, -3, -4, -5, -200, -8}));
  mApp->GetToolSettings()->SetInt32(3, 1234);
  ASSERT_EQ(mApp->WriteXTPref(), 0);

  CString path;
  mApp->GetPrefFilePath(path);
  EXPECT_EQ(std::string(path.Get()), mDir.File("ZfkUnitApp.prf"));
  CB_LLArray back;
  ASSERT_EQ(back.ReadFromFile(path.Get()), 0);
  ASSERT_NE(back.GetCB_LLArray(-2), nullptr);
  EXPECT_EQ(back.GetCB_LLArray(-2)->GetValue<int32>(3, 0), 1234);
}

// A preference file that exists but cannot be read is never lost: a copy is kept beside it and
// the start-up reports it. Regression: a NUL inside a counted string passed (the text was cut at
// it and the cut file written at shutdown), and a surrogate on its own read as U+FFFD.
TEST_F(AppMainTest, UnreadablePreferenceFileIsKept) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  mApp->SetCollectErrors(1);
  CB_LLArray tree;
  CB_LLArray* settings = tree.AddCB_LLArray(-2, 0);
  for (int32 i = 0; i < 50; ++i) settings->AddCString(i, "a settings set worth keeping");
  ASSERT_EQ(settings->SetCWStringText(60, (const uchar16*)L"C:\\Bilder\\\u20ACuro"), 1);
  std::string path = mDir.File("ZfkUnitApp.prf");
  ASSERT_EQ(tree.WriteToFile(path.c_str(), 0), 0);  // not scrambled: the damage is put at a text
  const std::vector<unsigned char> whole = TestReadFile(path);
  // Overwrites the first occurrence of fFind in the file's bytes with fPut.
  auto patched = [&](const std::string& fFind, const std::string& fPut) {
    std::string bytes(whole.begin(), whole.end());
    size_t at = bytes.find(fFind);
    EXPECT_NE(at, std::string::npos) << fFind;
    if (at != std::string::npos) bytes.replace(at, fPut.size(), fPut);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* mDamage;
    std::vector<unsigned char> mBytes;
  } cases[] = {
      {"cut short, as by a full disk", std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() / 2)},
      {"a NUL inside a string", patched("worth", std::string(1, '\0'))},
      {"a surrogate on its own", patched("\xE2\x82\xAC", "\xED\xA0\x80")},
  };
  int32 warnings = 0;
  for (const Case& c : cases) {
    DeleteFileA((path + ".damaged").c_str());
    ASSERT_TRUE(TestWriteFile(path, c.mBytes));
    mApp->ReadXTPref();
    EXPECT_EQ(mApp->CountErrors(kZFKErrorKindWarning), ++warnings) << c.mDamage;
    EXPECT_EQ(mApp->CountErrors(kZFKErrorKindError), 0) << c.mDamage;
    EXPECT_EQ(TestReadFile(path + ".damaged"), c.mBytes) << c.mDamage;
    ASSERT_EQ(mApp->WriteXTPref(), 0);
    EXPECT_EQ(TestReadFile(path + ".damaged"), c.mBytes) << "the new file does not touch the copy";
    CB_LLArray back;
    EXPECT_EQ(back.ReadFromFile(path.c_str()), 0);
  }
}

// Regression: loading the preferences while one allocation failed crashed (a string without
// memory read as a path) and could leak; a load that lost values to a failed allocation then
// let the next write replace the user's file with the defaults. Every failure point in turn:
// the load answers an error or the whole tree, and the file stays byte for byte unless a whole
// tree is written over it.
TEST_F(AppMainTest, LoadingWhileAnAllocationFailsNeverLosesTheFile) {
  std::string path = mDir.File("ZfkUnitApp.prf");
  CB_LLArray tree;
  CB_LLArray* settings = tree.AddCB_LLArray(kPrefToolSettings, 0);
  settings->SetInt32(3, 1234);
  settings->SetCStringText(4, "a settings set worth keeping");
  settings->AddCB_LLArray(5, 0)->SetInt32(6, 77);
  ASSERT_EQ(tree.WriteToFile(path.c_str(), 1), 0);
  const std::vector<unsigned char> original = TestReadFile(path);
  auto whole = [](CB_LLArray* fSettings) {
    CB_LLArray* nested = fSettings ? fSettings->GetCB_LLArray(5) : nullptr;
    return fSettings && fSettings->GetValue<int32>(3, 0) == 1234 &&
           std::string(fSettings->GetCStringText(4)) == "a settings set worth keeping" && nested &&
           nested->GetValue<int32>(6, 0) == 77;
  };
  DestroyUnitApp(mApp);
  mApp = nullptr;
  for (int nth = 1;; ++nth) {
    ASSERT_LT(nth, 5000) << "the load never finished";
    bool failed;
    long live;
    {
      TestFailingNthAllocation failing(nth);  // only the n-th fails: the write after the load has memory
      CUnitApp* app = new CUnitApp();
      app->SetFolders(mDir.Path().c_str(), mDir.Path().c_str(), mDir.Path().c_str());
      app->AddHostApplication(&mHost);
      if (app->ReadXTPref() == 0) {
        EXPECT_TRUE(whole(app->GetPrefChild(kPrefToolSettings))) << "part of a tree when request " << nth << " failed";
      }
      (void)app->WriteXTPref();
      DestroyUnitApp(app);
      failed = failing.Failed();
      live = failing.LiveBlocks();
    }
    EXPECT_EQ(live, 0) << "leak when request " << nth << " failed";
    CB_LLArray back;
    if (TestReadFile(path) != original) {
      EXPECT_EQ(back.ReadFromFile(path.c_str()), 0);
      EXPECT_TRUE(whole(back.GetCB_LLArray(kPrefToolSettings))) << "file lost values when request " << nth << " failed";
      ASSERT_TRUE(TestWriteFile(path, original));
    }
    if (!failed) break;
  }
}

// Regression: a preference path that could not be made read as "no file", and the defaults
// then replaced the user's file.
TEST_F(AppMainTest, APreferencePathWithoutMemoryIsNoMissingFile) {
  std::string path = mDir.File("ZfkUnitApp.prf");
  CB_LLArray tree;
  tree.AddCB_LLArray(kPrefToolSettings, 0)->SetInt32(3, 1234);
  ASSERT_EQ(tree.WriteToFile(path.c_str(), 1), 0);
  mApp->AddHostApplication(&mHost);
  {
    TestFailingAllocations failing;  // the path is the first thing to need memory
    (void)mApp->ReadXTPref();
  }
  EXPECT_NE(mApp->WriteXTPref(), 0);
  CB_LLArray back;
  ASSERT_EQ(back.ReadFromFile(path.c_str()), 0);
  ASSERT_NE(back.GetCB_LLArray(kPrefToolSettings), nullptr);
  EXPECT_EQ(back.GetCB_LLArray(kPrefToolSettings)->GetValue<int32>(3, 0), 1234);
}

TEST_F(AppMainTest, PluginPreferencesAreKeptInTheTree) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  mApp->ReadXTPref();
  COS_PreferenceProvide& provider = mApp->GetPrefProvider();
  int32 length = -1;
  EXPECT_EQ(provider.GetPreferenceFromModule(501, &length), nullptr);
  EXPECT_EQ(length, 0);
  CB_LLArray* plugins = mApp->GetPrefTree()->GetCB_LLArray(kPrefPlugins);
  ASSERT_NE(plugins, nullptr);
  CB_LLArray* entry = plugins->GetCB_LLArray(501);
  ASSERT_NE(entry, nullptr);  // asking made the empty entry, which the next file write keeps

  COS_DisposeHandle block("\x01\x02\x03", 3);
  entry->SetStreamHandle(0, block);
  {
    // Regression: the answer was a block the asking module had to free, though this module
    // made it. Now it is one of this module's blocks, freed here by the next ask.
    TestFailingNthAllocation counting(0);
    uint8* bytes = provider.GetPreferenceFromModule(501, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(counting.LiveBlocks(), 1);
    EXPECT_EQ(provider.GetPreferenceFromModule(502, &length), nullptr);
    EXPECT_EQ(counting.LiveBlocks(), 0);
  }

  int32 size = 0;
  uint8* whole = mApp->WriteModulePreferences(&size);
  ASSERT_NE(whole, nullptr);
  EXPECT_GT(size, 8);
}

TEST_F(AppMainTest, TraceSwitchIsReadFromThePreferences) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  EXPECT_EQ(mApp->IsTraceLogOn(), 0);  // no tree
  mApp->ReadXTPref();
  EXPECT_EQ(mApp->IsTraceLogOn(), 0);
  mApp->GetPrefChild(kPrefSwitches)->SetInt32(kPrefSwitchTraceLog, 1);
  EXPECT_EQ(mApp->IsTraceLogOn(), 1);
}

// Two wrappers of the application menu reach the same host menu; destroying one removes nothing.
TEST_F(AppMainTest, MenuWrappersShareTheHostMenu) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  int32 id = 0;
  {
    COS_MenuWrap menu(0);
    ASSERT_EQ(menu.mConstructFailed, 0);
    id = menu.AddItem(menu.GetMenuRoot(0), "First");
    EXPECT_EQ(id, 684301);
  }
  COS_MenuWrap again(0);
  again.EnableItem(nullptr, id, 0);
  EXPECT_EQ(again.IsItemEnabled(nullptr, id), 0);
  ASSERT_NE(host.FindMenuItem("First"), nullptr);
  EXPECT_EQ(host.FindMenuItem("First")->mPath, "Main:Plugin_Menu");
}

TEST_F(AppMainTest, ShortcutRunsOnlyAnEnabledItem) {
  TestHost& host = mHost;
  mApp->AddHostApplication(&host);
  COS_MenuWrap menu(0);
  int32 id = menu.AddItem(menu.GetMenuRoot(0), "Run");
  mApp->AddShortcut(nullptr, id, 'R', 4);
  EXPECT_EQ(mApp->RunShortcut('R', 5), 0);  // other modifiers
  EXPECT_EQ(mApp->RunShortcut('R', 4), 1);
  EXPECT_EQ(mApp->mLastCommand, id);
  mApp->mLastCommand = 0;
  menu.EnableItem(nullptr, id, 0);
  EXPECT_EQ(mApp->RunShortcut('R', 4), 0);
  EXPECT_EQ(mApp->mLastCommand, 0);
}

TEST_F(AppMainTest, QuitAsksTheApplicationThenTheHost) {
  EXPECT_EQ(mApp->Quit(), errNoHostApplication);
  mApp->AddHostApplication(&mHost);
  mApp->mRefuseQuit = 7;
  EXPECT_EQ(mApp->Quit(), 7);
  EXPECT_EQ(mHost.mQuitRequests, 0);
  mApp->mRefuseQuit = 0;
  EXPECT_EQ(mApp->Quit(), 0);
  EXPECT_EQ(mHost.mQuitRequests, 1);
}

TEST(PointerList, FindAndCursor) {
  IUNI_PointerList list;
  int a = 0, b = 0;
  list.Append(&a);
  list.Append(&b);
  list.Append(&a);
  EXPECT_EQ(list.Find(&a), 0);
  EXPECT_EQ(list.Find(nullptr), -1);
  EXPECT_EQ(list.GetAt(7), nullptr);
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.GetAt(-1), &a);
  list.SetAt(-1, &b);
  EXPECT_EQ(list.GetAt(0), &b);
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.Next(), 0);
  EXPECT_EQ(list.GetAt(-1), nullptr);  // past the end
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
}
