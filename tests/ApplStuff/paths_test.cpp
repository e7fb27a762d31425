// Framework paths, folder tokens and the per-host application-data folder.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TestHost.h"
#include "UOS_FSSpec.h"
#include "UOS_FileSystem.h"
#include "UZFK_FileTools.h"
#include "UnitApp.h"

namespace {

// Drops the error code and returns whatever the call left in out, which is how the last row of the
// table can compare the path of a failed call.
std::string Resolve(const char* fPath) {
  CString out;
  ZFK_ResolvePath(fPath, out);
  return out.Get();
}

class PathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    mApp = new CUnitApp();
    mApp->AddHostApplication(&mHost);
    // Relative paths are resolved from the third folder, C:\a\b\c, which is three levels deep; the
    // counts of ".." in the tests rest on that depth.
    mApp->SetFolders("C:\\pref", "C:\\temp", "C:\\a\\b\\c");
  }
  void TearDown() override { DestroyUnitApp(mApp); }
  TestHost mHost;
  CUnitApp* mApp = nullptr;
};

}  // namespace

// ":PREFS:x" shows the prefix rule: ":PREF" becomes C:\pref and the rest, "S:x", follows directly
// as S\x. "..\..\x" drops c and b and leaves C:\a\x.
TEST_F(PathsTest, ResolvesFrameworkPaths) {
  struct Case {
    const char* mIn;
    const char* mOut;
  } cases[] = {
      {":PREF:a:b.txt", "C:\\pref\\a\\b.txt"},
      {":PREF:LOGGING.config", "C:\\pref\\LOGGING.config"},
      {":TEMP:HTML:", "C:\\temp\\HTML\\"},
      {":pref:x", "C:\\a\\b\\c\\pref\\x"},      // the roots are case-sensitive
      {":PREFS:x", "C:\\prefS\\x"},             // a root is matched as a prefix
      {":sub:file.txt", "C:\\a\\b\\c\\sub\\file.txt"},
      {"\\\\server\\share\\x.tif", "\\\\server\\share\\x.tif"},
      {"D:\\pics\\x.tif", "D:\\pics\\x.tif"},
      {"plain.txt", "plain.txt"},
      {"..\\..\\x", "C:\\a\\x"},
      {"..:x", "C:\\a\\b\\x"},
      {"..\\..\\..\\..\\..\\x", "C:\\"},         // climbs above the root: the root, without the rest
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.mIn), c.mOut) << c.mIn;
}

// Regression: a path above the root resolved to the bare drive "C:" with success, so the file
// tests answered 1 for a missing file and temporary names were looked for without end.
TEST_F(PathsTest, APathAboveTheRootIsAnError) {
  CString out;
  EXPECT_EQ(ZFK_ResolvePath("..\\..\\..\\..\\..\\missing.txt", out), errPathAboveRoot);
  EXPECT_STREQ(out.Get(), "C:\\");
  EXPECT_EQ(ZFK_FileExists("..\\..\\..\\..\\..\\missing.txt"), 0);
  EXPECT_EQ(ZFK_FileExists("..\\..\\..\\..\\.."), 0);
  CString temp;
  // Four steps are one more than the base folder has levels, so this is the shortest climb that
  // fails.
  EXPECT_EQ(ZFK_MakeTempFileName("..\\..\\..\\..", temp, "t"), errPathAboveRoot);
  // 40,000 steps are counted in one pass (they took quadratic time).
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "..\\";
  EXPECT_EQ(ZFK_ResolvePath((many + "x").c_str(), out), errPathAboveRoot);
  EXPECT_EQ(ZFK_ResolvePath("..\\..\\x", out), 0);
}

TEST(FSSpec, WalksFolders) {
  COS_FSSpec folder("C:\\a\\b\\");
  // GoToParent answers 1 when it moved up and 0 at the root, while SetPath answers 0 for success,
  // so the two results read the opposite way.
  EXPECT_EQ(folder.GoToParent(), 1);
  EXPECT_STREQ(folder.GetText(), "C:\\a\\");
  COS_FSSpec root("C:\\");
  EXPECT_EQ(root.GoToParent(), 0);
  EXPECT_STREQ(root.GetText(), "C:\\");  // the root keeps its backslash
  COS_FSSpec deep("C:\\a\\b\\c\\");
  EXPECT_EQ(deep.SetPath("..\\..\\x"), 0);
  EXPECT_STREQ(deep.GetText(), "C:\\a\\x");
  COS_FSSpec shallow("C:\\a\\");
  EXPECT_EQ(shallow.SetPath("..\\..\\..\\x"), 29022);
  COS_FSSpec file("C:\\a\\b.txt");
  file.StripFileName();
  EXPECT_STREQ(file.GetText(), "C:\\a\\");
}

TEST(SpecialFolders, ResolvesTokens) {
  CString folder;
  ASSERT_EQ(OS_GetSpecialFolder(folder, "%SysVolume%"), 0);
  EXPECT_EQ(folder.GetLength(), 2);
  EXPECT_EQ(folder.GetAt(1), ':');
  ASSERT_EQ(OS_GetSpecialFolder(folder, "%SysTemporary%"), 0);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string expected(temp);
  // GetTempPathA ends its result with a backslash, and the token's folder comes without one.
  expected.pop_back();
  EXPECT_EQ(std::string(folder.Get()), expected);
  for (const char* token : {"%SysUserPreferences%", "%SysPreferences%", "%System%", "%SysApplication%"}) {
    EXPECT_EQ(OS_GetSpecialFolder(folder, token), 0) << token;
    EXPECT_GT(folder.GetLength(), 2) << token;
  }
  // "%sysTemporary%" fails on its case and "SysVolume" on its missing percent signs; an unknown
  // token answers -43.
  for (const char* token : {"%sysTemporary%", "%Nothing%", "SysVolume", ""})
    EXPECT_EQ(OS_GetSpecialFolder(folder, token), -43) << token;
}

TEST(AppDataFolder, NamesTheHostFolder) {
  struct Case {
    int32 mKind, mCode;
    const char* mLeaf;
  } cases[] = {{kHostKindStandalone, 8, "APP"},          {kHostKindOtherLayoutApp, 5, "QuarkXPress7"},
               {kHostKindOtherLayoutApp, 7, "QuarkXPress80"}, {kHostKindOtherLayoutApp, 6, "QuarkXPress"},
               {kHostKindLayoutApp, 6, "InDesignCS3"},      {kHostKindLayoutApp, 8, "InDesignCS4"},
               {kHostKindLayoutApp, 5, "InDesign"}};
  TestTempDir dir;
  for (const Case& c : cases) {
    // Still in scope when DestroyUnitApp runs, so the host outlives the app it was added to.
    TestHost host(c.mKind, c.mCode);
    CUnitApp* app = new CUnitApp();
    app->AddHostApplication(&host);
    CString folder((dir.Path() + "\\").c_str());
    app->MakeAppDataFolder(folder);
    std::string expected = dir.Path() + "\\Quenvar\\" + c.mLeaf;
    EXPECT_EQ(std::string(folder.Get()), expected) << c.mLeaf;
    EXPECT_TRUE(TestFileExists(expected)) << c.mLeaf;
    DestroyUnitApp(app);
  }
}
