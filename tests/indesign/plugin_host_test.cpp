// The plug-in's host object and host menu, in this process without a tool module: the id
// range of the module's items, separators, submenus, states, texts, shortcuts, modal state,
// what host-side shutdown leaves behind, the panels (indexes, size limits, selection) and the
// plug-in's strings in the program's language.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "PluginIDs.h"
#include "PluginInterfaces.h"
#include "PluginInProcess.h"
#include "sdk/Widgets.h"

namespace {

class PluginHost : public ::testing::Test {
protected:
  void SetUp() override {
    CopyTree(BuildPath(PIX_STAGE_DIR), mRoot.Path());
    DeleteFileA((mRoot.Path() + "\\Plug-Ins\\Quenvar\\Pixtrovar.xdll").c_str());  // no module: "Could not load: "
    mMain = mPlugin.Load();
    ASSERT_NE(mMain, nullptr);
    mMenu = static_cast<IOS_ApplicationMenu*>(mMain->NewObject(kHostObjMenu, 0));
    ASSERT_EQ(mMenu, &mMain->Menu());
    mMenuRoot = mMenu->GetMenuRoot(0);
  }
  void TearDown() override { mPlugin.Unload(); }

  InterfacePtr<IActionManager> Actions() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<IActionManager>(app->QueryActionManager());
  }
  int16_t StateOf(ActionID fAction, std::string* fName = nullptr) {
    ActionStateList list;
    list.Add(fAction);
    HostRuntime::UpdateActionStates(list);
    if (fName) *fName = list.GetNth(0).mName.GetUTF8();
    return list.GetNth(0).mState;
  }

  TestTempDir mRoot;
  PluginInProcess mPlugin{mRoot.Path()};
  CIndesignMain* mMain = nullptr;
  IOS_ApplicationMenu* mMenu = nullptr;
  OS_MenuRef mMenuRoot = nullptr;
};

}  // namespace

// 187 ids; one the program already knows is skipped, a separator's is never handed out again.
TEST_F(PluginHost, HandsOutTheModulesIdRange) {
  Actions()->AddAction(hostclass::kHostActionComponent, kFirstModuleAction + 1, PMString("Other"), PMString("x"), 0, 1,
                       kInvalidInterfaceID, 0);
  EXPECT_EQ(mMenu->AddItem(mMenuRoot, "First"), kFirstModuleAction);
  int32 separator = mMenu->AddItem(mMenuRoot, "-");
  EXPECT_EQ(separator, kFirstModuleAction + 2);
  std::vector<int32> ids;
  for (int32 id; (id = mMenu->AddItem(mMenuRoot, "Item")) != -1;) ids.push_back(id);
  EXPECT_EQ(ids.size(), 187u - 3);
  EXPECT_EQ(ids.back(), kLastModuleAction);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), separator), 0);
  EXPECT_EQ(mMenu->CountItems(mMenuRoot), 187 - 2);
  EXPECT_EQ(mMenu->AddItem(nullptr, "No path"), -1);
}

TEST_F(PluginHost, TurnsAnItemIntoASubmenu) {
  int32 tools = mMenu->AddItem(mMenuRoot, "Tools");
  mMenu->AddItem(mMenuRoot, "Other");
  OS_MenuRef sub = mMenu->MakeSubMenu(nullptr, tools);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(static_cast<PMString*>(sub)->GetUTF8(), "Main:Plugin_Menu:Tools");
  EXPECT_FALSE(Actions()->IsValidAction(tools));
  EXPECT_EQ(mMenu->CountItems(mMenuRoot), 1);
  EXPECT_EQ(mMenu->MakeSubMenu(nullptr, tools), nullptr);
  int32 inner = mMenu->AddItem(sub, "Inner");
  EXPECT_EQ(mMenu->CountItems(sub), 1);
  bool declared = false, placed = false;
  for (const MenuEntry& e : HostRuntime::MenuEntries()) {
    declared |= e.mAction == kInvalidActionID && e.mPath.GetUTF8() == "Main:Plugin_Menu:Tools:";
    placed |= e.mAction == inner && e.mPath.GetUTF8() == "Main:Plugin_Menu:Tools";
  }
  EXPECT_TRUE(declared);
  EXPECT_TRUE(placed);
}

TEST_F(PluginHost, RemovesItemsByPosition) {
  int32 a = mMenu->AddItem(mMenuRoot, "A");
  int32 b = mMenu->AddItem(mMenuRoot, "B");
  for (int32 position : {0, 3, 0x10000 + 3}) EXPECT_EQ(mMenu->RemoveItemAt(mMenuRoot, position), 0) << position;
  // Compared as a 16-bit number: 0x10002 is the second item.
  EXPECT_EQ(mMenu->RemoveItemAt(mMenuRoot, 0x10002), 1);
  EXPECT_FALSE(Actions()->IsValidAction(b));
  EXPECT_TRUE(Actions()->IsValidAction(a));
  EXPECT_EQ(mMenu->CountItems(mMenuRoot), 1);
}

TEST_F(PluginHost, ReportsNamesAndStates) {
  int32 id = mMenu->AddItem(mMenuRoot, "Relink");
  struct Case {
    int16 mEnabled, mChecked, mState;
  } cases[] = {{1, 0, 1}, {1, 1, 3}, {0, 1, 2}, {0, 0, 0}};
  for (const Case& c : cases) {
    mMenu->EnableItem(nullptr, id, c.mEnabled);
    mMenu->CheckItem(nullptr, id, c.mChecked);
    EXPECT_EQ(StateOf(id), c.mState);
    EXPECT_EQ(mMenu->IsItemEnabled(nullptr, id), c.mEnabled);
    EXPECT_EQ(mMenu->IsItemChecked(nullptr, id), c.mChecked);
  }
  EXPECT_EQ(mMenu->SetItemText(nullptr, id, "Relink all"), 1);
  std::string name;
  StateOf(id, &name);
  EXPECT_EQ(name, "Relink all");
  char buffer[8];
  int32 length = sizeof buffer;
  EXPECT_EQ(mMenu->GetItemText(nullptr, id, buffer, &length), 1);
  EXPECT_STREQ(buffer, "Relink ");
  EXPECT_EQ(mMenu->SetItemText(nullptr, id + 1, "x"), 0);
  EXPECT_EQ(mMenu->IsItemEnabled(nullptr, id + 1), 0);
}

// Modifier bits 1, 2 and 4 become the program's 0x10, 0x100 and 0x1; a shortcut held by
// another action moves to the item.
TEST_F(PluginHost, GivesItemsShortcuts) {
  int32 first = mMenu->AddItem(mMenuRoot, "First");
  int32 second = mMenu->AddItem(mMenuRoot, "Second");
  InterfacePtr<IShortcutManager> shortcuts(Actions(), hostiid::kShortcutManager);
  EXPECT_EQ(mMenu->SetItemShortcut(nullptr, first, 'R', 7), 0);
  EXPECT_EQ(shortcuts->GetActionOfShortcut(PMString("DefaultContext"), VirtualKey{'R'}, 0x111), first);
  EXPECT_EQ(mMenu->SetItemShortcut(nullptr, second, 'R', 7), 0);
  EXPECT_EQ(shortcuts->GetActionOfShortcut(PMString("DefaultContext"), VirtualKey{'R'}, 0x111), second);
  EXPECT_EQ(mMenu->SetItemShortcut(nullptr, second + 5, 'R', 0), -1);
}

// Host-side shutdown takes every action and menu entry of the plug-in; old path handles then
// find nothing (they stay allocated), so a late call from the module is harmless.
TEST_F(PluginHost, ShutdownOfTheHostSideLeavesNothingBehind) {
  int32 tools = mMenu->AddItem(mMenuRoot, "Tools");
  OS_MenuRef sub = mMenu->MakeSubMenu(nullptr, tools);
  mMenu->AddItem(sub, "Inner");
  mMenu->AddItem(mMenuRoot, "-");
  HostRuntime::StartServices();
  HostRuntime::StopServices();  // the palette manager's shutdown
  for (const MenuEntry& e : HostRuntime::MenuEntries()) EXPECT_EQ(e.mPath.GetUTF8().rfind("Main:Plugin_Menu", 0), std::string::npos);
  for (ActionID id = kFirstModuleAction; id <= kLastModuleAction; ++id) EXPECT_FALSE(Actions()->IsValidAction(id)) << id;
  EXPECT_EQ(mMenu->CountItems(sub), 0);
  EXPECT_EQ(mMenu->AddItem(sub, "Late"), -1);
  EXPECT_EQ(mMenu->MakeSubMenu(nullptr, tools), nullptr);
}

TEST_F(PluginHost, KeepsTheModalStateWhileCallsNest) {
  struct Step {
    int16 mFlag;
    int32 mCount;
  } steps[] = {{1, 1}, {1, 2}, {0, 1}, {0, 0}, {0, 0}, {1, 1}, {0, 0}};
  for (const Step& s : steps) {
    mMain->SetModalState(s.mFlag);
    EXPECT_EQ(mMain->ModalCount(), s.mCount);
    EXPECT_EQ(HostRuntime::ModalStateHeld(), s.mCount > 0);
  }
}

TEST_F(PluginHost, AnswersTheHostQueries) {
  EXPECT_EQ(mMain->GetHostKind(), kHostKindLayoutApp);
  EXPECT_EQ(mMain->GetHostVariant(), 4);
  EXPECT_EQ(mMain->GetInterfaceVersion(), 0x30000);
  int32 header = -1, number = -1, code = -1;
  EXPECT_EQ(mMain->GetHostVersion(&header, &number, &code), 0);
  EXPECT_EQ(header, 0);
  EXPECT_EQ(number, 1004);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(mMain->GetHostVersion(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mMain->GetOtherHost(33, 0), mMain);
  EXPECT_EQ(mMain->GetOtherHost(1, 0), nullptr);
  EXPECT_EQ(mMain->GetOtherHost(7, 0), nullptr);
  EXPECT_EQ(mMain->NewObject(20, 0), nullptr);  // no module: nobody makes it
  EXPECT_EQ(mMain->CheckIdleCounter(), 1);      // the idle task is installed and has not run yet
  int16 out16 = 0;
  int32 out32 = 0;
  mMain->Notify(kNotifyBothOutputsOne, &out16, &out32, 0, 0);
  EXPECT_EQ(out16, 1);
  EXPECT_EQ(out32, 1);
  EXPECT_EQ(mMain->QuitApplication(0), 1);
  EXPECT_TRUE(HostRuntime::RunIdle());
  EXPECT_TRUE(HostRuntime::QuitRequested());
}

// Databases live above 4 GB, so an address squeezed into 32 bits anywhere fails at once.
TEST_F(PluginHost, PlacesDatabasesAbove4GB) {
  IDataBase* db = GetExecutionContextSession()->GetSessionDataBase();
  ASSERT_NE(db, nullptr);
  EXPECT_GT(reinterpret_cast<uintptr_t>(db), static_cast<uintptr_t>(0xFFFFFFFFu));
}

// Which dialog each panel shows is kept with the workspace across a restart of the program.
TEST_F(PluginHost, KeepsThePanelListWithTheWorkspace) {
  auto panels = [] {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    return InterfacePtr<IQuorvellPanelUIDList>(workspace, pixiid::kPanelUIDList);
  };
  ASSERT_TRUE(panels());
  EXPECT_EQ(panels()->FirstFreeIndex(), 0);
  for (int32 index : {0, 1, 3}) panels()->Set(index, 30100 + index, 0x400);
  panels()->Set(1, 30200, 0x440);  // replaces the entry of index 1
  EXPECT_EQ(panels()->FirstFreeIndex(), 2);
  EXPECT_EQ(panels()->FindIndex(30200), 1);
  EXPECT_EQ(panels()->FindIndex(30101), -1);
  HostRuntime::StartServices();
  mPlugin.Unload();  // writes the workspace

  ASSERT_NE(mPlugin.Load(), nullptr);
  HostRuntime::StartServices();  // reads it
  int32 resID = 0, flags = 0;
  ASSERT_EQ(panels()->Get(1, &resID, &flags), 1);
  EXPECT_EQ(resID, 30200);
  EXPECT_EQ(flags, 0x440);
  EXPECT_EQ(panels()->Get(2, &resID, &flags), 0);
  EXPECT_EQ(resID, 30200);  // untouched when not found
  EXPECT_EQ(panels()->FirstFreeIndex(), 2);
}

// Action 2563 is taken over whenever it is registered: a second registration keeps it the
// plug-in's, and the component recorded first still answers for it; both go with the workspace
// as the list's version 2. A workspace holding the list's version 1 reads as an unchanged list.
TEST_F(PluginHost, KeepsTheComponentsOfTheTakenOverActionWithTheWorkspace) {
  auto saved = [] {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    return InterfacePtr<IActionSaveList>(workspace, pixiid::kActionSaveList);
  };
  const int32 host = static_cast<int32>(hostclass::kHostActionComponent.Get()), other = 0x3030;
  HostRuntime::StartServices();  // the program's own actions, 2563 among them
  ASSERT_TRUE(saved());
  EXPECT_EQ(saved()->Find(kHostInterceptableAction), host);
  Actions()->AddAction(ClassID(other), kHostInterceptableAction, PMString("Links..."), PMString("File"), 0, 1, kInvalidInterfaceID, 0);
  EXPECT_EQ(Actions()->GetComponentClass(kHostInterceptableAction), pixclass::kActionComponent);
  EXPECT_EQ(saved()->Find(kHostInterceptableAction), host);
  mPlugin.Unload();  // writes the workspace
  const std::string file = mRoot.File("Workspace.xml");
  std::vector<unsigned char> bytes = TestReadFile(file);
  std::string workspace(bytes.begin(), bytes.end());
  // Version 2, two pairs: (0x2010, 2563) and (0x3030, 2563).
  EXPECT_NE(workspace.find("<data impl=\"0xA7131\">02000200000010200000030A000030300000030A0000</data>"), std::string::npos)
      << workspace;

  ASSERT_TRUE(TestWriteText(file, "<?xml version=\"1.0\"?>\n<workspace format=\"1\"><data impl=\"0xA7131\">0100</data></workspace>\n"));
  ASSERT_NE(mPlugin.Load(), nullptr);
  HostRuntime::StartServices();  // reads it: a read that went on past the version would fail
  EXPECT_FALSE(TestFileExists(file + ".damaged")) << "the workspace was read";
  EXPECT_EQ(saved()->Find(kHostInterceptableAction), host);
}

namespace {

// A module dialog as a panel sees it: its limits, and what the panel tells it.
class FakePanelDialog : public COS_DlogOwner {
public:
  explicit FakePanelDialog(int32 fResID) : mResID(fResID) {}
  void DlogDetach(int32) override { ++mDetached; }
  int16 DlogResize(int32, int32) override { return 0; }
  void DlogRedraw() override {}
  int32 GetResID() override { return mResID; }
  int32 GetDlogFlags() override { return 0; }
  int16 IsResizable() override { return mResizable; }
  int32 GetOpenFlags() override { return kDlogHostPanel; }
  void DlogRefresh() override { ++mRefreshed; }
  void GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) override {
    *fWidth = mLimits[0];
    *fHeight = mLimits[1];
    *fMaxWidth = mLimits[2];
    *fMaxHeight = mLimits[3];
  }
  const char* GetTitle() override { return "Fake panel"; }
  void DlogNotify(int32 fKind, int32, int32) override { mNotified = fKind; }
  int32 DlogReserved() override { return 0; }

  int32 mResID;
  int16 mResizable = 0;
  int32 mLimits[4] = {300, 120, 300, 120};
  int mDetached = 0, mRefreshed = 0;
  int32 mNotified = 0;
};

}  // namespace

// 19 panels: a dialog on screen gets no second one, the twentieth dialog waits until a panel is
// hidden and then takes the lowest such index from the dialog it showed.
TEST_F(PluginHost, HandsOutNineteenPanelsAndReusesAHiddenOne) {
  std::vector<std::unique_ptr<FakePanelDialog>> dialogs;
  for (int32 n = 0; n < 20; ++n) dialogs.push_back(std::make_unique<FakePanelDialog>(40000 + n));
  for (int32 n = 0; n < 19; ++n) EXPECT_NE(mMain->CreatePanel(kDlogHostPanel, dialogs[n].get(), 0), nullptr) << n;
  EXPECT_EQ(mMain->CreatePanel(kDlogHostPanel, dialogs[4].get(), 0), nullptr);
  EXPECT_EQ(mMain->CreatePanel(kDlogHostPanel, dialogs[19].get(), 0), nullptr);
  EXPECT_EQ(mMain->ClosePanel(40005, 0), 1);
  EXPECT_EQ(mMain->ClosePanel(40003, 0), 1);
  HWND window = mMain->CreatePanel(kDlogHostPanel, dialogs[19].get(), 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(mMain->GetPanelWindow(40019, 0), window);
  EXPECT_EQ(mMain->GetPanelWindow(40003, 0), nullptr);
  EXPECT_EQ(dialogs[3]->mDetached, 1);
  {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQuorvellPanelUIDList> list(workspace, pixiid::kPanelUIDList);
    EXPECT_EQ(list->FindIndex(40019), 3);
  }
  mPlugin.Unload();  // the panels let go of the dialogs before they go
}

// A user's resize stays within the dialog's limits; a resizable dialog's heights get 15 more.
// Less than 1e-8 beyond a limit is taken as the limit itself. A selection change refreshes the
// dialog and tells it of the change (kind 2).
TEST_F(PluginHost, KeepsAPanelWithinItsDialogsLimits) {
  FakePanelDialog dialog(40100);
  dialog.mResizable = 1;
  dialog.mLimits[0] = 200, dialog.mLimits[1] = 100, dialog.mLimits[2] = 400, dialog.mLimits[3] = 300;
  ASSERT_NE(mMain->CreatePanel(kDlogHostPanel, &dialog, 0), nullptr);
  InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IControlView> panel(app->QueryPanelManager()->QueryPanelView(kFirstPanelWidget));
  ASSERT_TRUE(panel);
  app.reset(nullptr);
  struct Case {
    PMPoint mAsked, mGiven;
  } cases[] = {{{300, 200}, {300, 200}},
               {{400 + 1e-9, 315 + 1e-9}, {400 + 1e-9, 315 + 1e-9}},
               {{400 + 1e-6, 315 + 1e-6}, {400, 315}},
               {{200 - 1e-6, 115 - 1e-9}, {200, 115 - 1e-9}},
               {{10, 10}, {200, 115}}};
  for (const Case& c : cases) {
    PMPoint given = panel->ConstrainDimensions(c.mAsked);
    EXPECT_EQ(given.x, c.mGiven.x) << c.mAsked.x;
    EXPECT_EQ(given.y, c.mGiven.y) << c.mAsked.y;
  }
  panel.reset(nullptr);
  HostRuntime::ActiveSelectionChanged();  // the panel's observer attached with its first show
  EXPECT_EQ(dialog.mRefreshed, 1);
  EXPECT_EQ(dialog.mNotified, 2);
  mPlugin.Unload();
}

// The low byte of the program's language code picks the plug-in's string table; a language
// without one gets language 1's, a key no table has stays itself.
TEST(PluginStrings, FollowTheProgramsLanguage) {
  struct Case {
    int32_t mLanguage;
    const char* mAbout;
  } cases[] = {{0, "Pixtrovar, version 1.0"}, {5, "Pixtrovar, version 1.0 (ja)"}, {0x105, "Pixtrovar, version 1.0 (ja)"},
               {19, "Pixtrovar, version 1.0"}};
  TestTempDir root;
  CopyTree(BuildPath(PIX_STAGE_DIR), root.Path());
  DeleteFileA((root.Path() + "\\Plug-Ins\\Quenvar\\Pixtrovar.xdll").c_str());  // the strings are the plug-in's own
  for (const Case& c : cases) {
    PluginInProcess plugin(root.Path());
    ASSERT_NE(plugin.Load(c.mLanguage), nullptr);
    EXPECT_EQ(StringUtils::Translate(PMString("0xA7100kQuorvellAboutBoxStringKey")).GetUTF8(), c.mAbout) << c.mLanguage;
    EXPECT_EQ(StringUtils::Translate(PMString("noSuchKey")).GetUTF8(), "noSuchKey");
  }
}
