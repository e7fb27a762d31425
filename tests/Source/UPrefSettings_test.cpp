// Settings sets in the module preference file, across sessions of the staged module.
#include <gtest/gtest.h>

#include "PixtrovarStage.h"
#include "UPixtrovarMain.h"

namespace {

// A preference file as an earlier session (or an older version) left it: the tool's node 100.
void WriteToolNode(const std::string& fPath, const std::function<void(CB_LLArray*)>& fFill) {
  CB_LLArray tree;
  fFill(tree.AddCB_LLArray(kPrefToolSettings, 0)->AddCB_LLArray(CPrefSettings::kToolNode, 0));
  ASSERT_EQ(tree.WriteToFile(fPath.c_str(), 1), 0);
}


std::vector<std::wstring> SetNames(CPrefSettings& fSet) {
  std::vector<std::wstring> names;
  CWString name;
  fSet.BeginSetNames();
  while (fSet.NextSetName(name)) names.push_back(name.Get() ? name.Get() : L"");
  return names;
}

}  // namespace

TEST(SettingsSets, AreMadeCopiedDeletedAndSelectedAndOutliveTheModule) {
  StageLock bothSessions;  // no other test may replace the preference file in between
  {
    ToolSession session;
    CPixtrovarMain* app = session.Load();
    ASSERT_NE(app, nullptr);
    CPrefSettings& set = app->PREFSET;
    EXPECT_EQ(set.mCurSet, 0);
    EXPECT_EQ(set.CountSets(), 1);
    EXPECT_EQ(SetNames(set), std::vector<std::wstring>({L"Manual selection"}));
    EXPECT_EQ(set.mUseLastModified, 1);
    EXPECT_EQ(set.mShowPictureInformation, 1);
    EXPECT_EQ(set.mAllOpenDocu, 0);

    // A new set: the defaults and no folders.
    EXPECT_EQ(set.AddSet(L"Print"), 1);
    set.mSetName.Assign(L"Print");
    set.ResetToDefaults();
    set.mDPI = 300;
    set.AddPath(L"C:\\Bilder\\Grüße", 1);
    EXPECT_EQ(set.SaveToSet(1), 0);
    // A copy: the current values and folders.
    EXPECT_EQ(set.AddSet(L"Print Copy"), 2);
    set.mSetName.Assign(L"Print Copy");
    EXPECT_EQ(set.SaveToSet(2), 0);
    EXPECT_EQ(set.AddSet(L"Scratch"), 3);
    set.DeleteSet(3);
    set.DeleteSet(0);  // set 0 always stays
    EXPECT_EQ(SetNames(set), std::vector<std::wstring>({L"Manual selection", L"Print", L"Print Copy"}));

    ASSERT_EQ(set.SelectSet(0), 0);
    EXPECT_EQ(set.mDPI, 0);
    EXPECT_EQ(set.CountPaths(), 0);
    EXPECT_NE(set.SelectSet(7), 0);  // no such set: nothing changes
    EXPECT_EQ(set.mCurSet, 0);
    ASSERT_EQ(set.SelectSet(2), 0);
    EXPECT_STREQ(set.mSetName.Get(), L"Print Copy");
    EXPECT_EQ(set.mDPI, 300);
    EXPECT_EQ(set.CountPaths(), 1);
    EXPECT_EQ(app->AskAndSaveSet(), 0);  // nothing was changed: no question, no reload
  }
  ToolSession again;
  CPixtrovarMain* app = again.Load(false);
  ASSERT_NE(app, nullptr);
  CPrefSettings& set = app->PREFSET;
  EXPECT_EQ(set.mCurSet, 2);
  EXPECT_STREQ(set.mSetName.Get(), L"Print Copy");
  EXPECT_EQ(set.mDPI, 300);
  CWString path;
  int32 valid = 0;
  set.RewindPaths();
  ASSERT_TRUE(set.NextPath(path, valid));
  EXPECT_EQ(std::wstring(path.Get()), L"C:\\Bilder\\Grüße");
  EXPECT_EQ(valid, 1);
}

// A stored index of a set that is gone falls back to set 0, in memory and in the file.
TEST(SettingsSets, AStaleSetIndexFallsBackToSetZero) {
  ToolSession session;
  WriteToolNode(session.PrefFile(), [](CB_LLArray* fNode) {
    fNode->AddInt32(CPrefSettings::kCurSetKey, 5);
    fNode->AddInt32(18, 250);  // mDPI of set 0
  });
  CPixtrovarMain* app = session.Load(false);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->PREFSET.mCurSet, 0);
  EXPECT_EQ(app->PREFSET.mDPI, 250);
  EXPECT_EQ(app->PREFSET.SaveToSet(app->PREFSET.mCurSet), 0);  // saving writes where it says
  session.End();
  CB_LLArray tree;
  CB_LLArray* node = StoredToolNode(tree, session.PrefFile());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetValue<int32>(CPrefSettings::kCurSetKey, -1), 0);
}

// A named set of an older version has no switch keys (all read as 0), its name and folder entries
// in the narrow form only; saving writes the name and the entries whole.
TEST(SettingsSets, OlderNamedSetsReadAsZeroAndTheirFoldersAreWrittenWhole) {
  ToolSession session;
  WriteToolNode(session.PrefFile(), [](CB_LLArray* fNode) {
    fNode->AddInt32(CPrefSettings::kCurSetKey, 1);
    CB_LLArray* old = fNode->AddCB_LLArray(CPrefSettings::kAllSets, 0)->AddCB_LLArray(CPrefSettings::kNamedSet, 0);
    old->AddCString(CPrefSettings::kSetName, "Old Gr\xfc\xdf" "e");
    old->AddCB_LLArray(CPrefSettings::kFolderEntry, 0)->AddCString(CPrefSettings::kPathNarrow, "C:\\Bilder\\Gr\xfc\xdf" "e");
  });
  CPixtrovarMain* app = session.Load(false);
  ASSERT_NE(app, nullptr);
  CPrefSettings& set = app->PREFSET;
  EXPECT_EQ(set.mCurSet, 1);
  EXPECT_EQ(set.mUseLastModified, 0);
  EXPECT_EQ(set.mIgnoreSuffix, 0);
  EXPECT_EQ(set.mShowPictureInformation, 0);
  EXPECT_EQ(std::wstring(set.mSetName.Get()), L"Old Grüße") << "a name in the code page reads as it was";
  ASSERT_EQ(set.SaveToSet(1), 0);
  session.End();

  CB_LLArray tree;
  CB_LLArray* node = StoredToolNode(tree, session.PrefFile());
  ASSERT_NE(node, nullptr);
  CB_LLArray* named = node->GetCB_LLArray(CPrefSettings::kAllSets)->GetCB_LLArray(CPrefSettings::kNamedSet);
  EXPECT_EQ(std::wstring(named->GetCWStringText(CPrefSettings::kSetNameWString)), L"Old Grüße");
  EXPECT_STREQ(named->GetCStringText(CPrefSettings::kSetName), "Old Gr\xfc\xdf" "e") << "kept for older readers";
  CB_LLArray* entry = named->GetCB_LLArray(CPrefSettings::kFolderEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::wstring(entry->GetCWStringText(CPrefSettings::_kPathWString)), L"C:\\Bilder\\Grüße");
  EXPECT_STREQ(entry->GetCStringText(CPrefSettings::kPathNarrow), "C:\\Bilder\\Gr\xfc\xdf" "e");
  EXPECT_EQ(entry->GetValue<int32>(CPrefSettings::_kPathValid, -1), 0);
}
