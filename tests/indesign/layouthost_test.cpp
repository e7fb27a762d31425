// The stand-in layout program with the staged plug-in: start-up and shutdown order, a module
// that does not load, the refused Windows version, menus built from the module, the taken-over
// host action across a restart, scripts, and the main road on the sample document.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include "HostRun.h"
#include "LayoutSample.h"
#include "TestPictures.h"
#include "UITestKit.h"

namespace {

// Every run ends with nothing leaked and the given exit code.
void ExpectCleanEnd(const StageCopy& fStage, int fCode) {
  EXPECT_TRUE(fStage.JournalHas("leaks 0 0"));
  EXPECT_TRUE(fStage.JournalHas("exit " + std::to_string(fCode)));
}

// Each line starts with its text, in this order (others may stand between them).
void ExpectInOrder(const StageCopy& fStage, const std::vector<std::string>& fLines) {
  int at = 0;
  for (const std::string& line : fLines) {
    int found = fStage.Find(line, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << line;
    at = found + 1;
  }
}

}  // namespace

TEST(LayoutHost, StartsAndStopsInTheProgramsOrder) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_EQ(stage.Run("pump\nquit\n"), 0);
  ExpectInOrder(stage, {"GetPlugIn Pixtrovar.pln", "factory 52 registered", "Load Pixtrovar.pln 1", "add-action 2563 0xA7100",
                        "startup-service", "module SetLanguage 2", "module Start", "add-action 684301 0xA7100 \"Show\"",
                        "palette-startup", "schedule \"AppReady\"", "change 260", "module AppReady", "module AppReadyFinish",
                        "workspace-written", "palette-shutdown", "remove-action 684301", "shutdown-service", "module Terminate",
                        "Unload Pixtrovar.pln 1", "FreeLibrary Pixtrovar.pln"});
  // "AppReady" waits for the queue: nothing of it before the program is idle.
  EXPECT_LT(stage.Find("change 260"), stage.Find("command \"AppReady\""));
  ExpectCleanEnd(stage, 0);
}

TEST(LayoutHost, TheInterfaceLanguageFollowsTheProgram) {
  struct Case {
    const char* mCode;
    const char* mExpected;
  } cases[] = {{"19", "module SetLanguage 1"}, {"18", "module SetLanguage 3"}, {"9", "module SetLanguage 2"}, {"275", "module SetLanguage 1"}};
  StageCopy stage;
  stage.UseTestModule();
  for (const Case& c : cases) {
    ASSERT_EQ(stage.Run("quit\n", {"--ui-language", c.mCode}), 0) << c.mCode;

    EXPECT_TRUE(stage.JournalHas(c.mExpected)) << c.mCode;
  }
}

// The plug-in stays loaded without a module: the alert, then the program goes on as usual.
TEST(LayoutHost, GoesOnWhenTheModuleCannotBeLoaded) {
  struct Case {
    const char* mWhat;
    const char* mAlert;
  } cases[] = {{"missing", "Could not load: Pixtrovar.xdll"}, {"junk", "Could not load: Pixtrovar.xdll"},
               {"no export", "Could not init: Pixtrovar.xdll"}};
  for (const Case& c : cases) {
    StageCopy stage;
    std::string what = c.mWhat;
    if (what == "missing") {
      DeleteFileA(stage.ModuleFile().c_str());
    } else if (what == "junk") {
      TestWriteText(stage.ModuleFile(), "MZ but not a library");
    } else {
      ASSERT_TRUE(CopyFileA((stage.Root() + "\\layoutrt.dll").c_str(), stage.ModuleFile().c_str(), FALSE));
    }
    ASSERT_EQ(stage.Run("pump\nexpect-alert \"Could not\"\nquit\n"), 0) << what;
    EXPECT_TRUE(stage.JournalHas(std::string("warning-alert \"") + c.mAlert + "\"")) << what;
    EXPECT_TRUE(stage.JournalHas("answer 1")) << what;
    EXPECT_TRUE(stage.JournalHas("command \"AppReady\" 0")) << what;
    EXPECT_TRUE(stage.JournalHas("Unload Pixtrovar.pln 1")) << what;
    ExpectCleanEnd(stage, 0);
  }
}

TEST(LayoutHost, RefusesAWindowsVersionOfSevenOrLater) {
  StageCopy stage;
  stage.UseTestModule();
  stage.UseLaterWindows();
  ASSERT_EQ(stage.Run("quit\n", {}, "LayoutHost-win10.exe"), 0);
  EXPECT_TRUE(stage.JournalHas("warning-alert \"Quorvell does not run with this Windows Version!\""));
  EXPECT_FALSE(stage.JournalHas("module Start"));
  ExpectCleanEnd(stage, 0);
}

// The module's menu under "Plug-ins": states from its UpdateMenus, a choice or a shortcut
// reaches DoMenuCommand.
TEST(LayoutHost, ShowsTheModulesMenuAndRunsItsCommands) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_EQ(stage.Run("menu-state \"Plug-ins:Show\"\nmenu-state \"Plug-ins:About\"\nmenu-state \"Plug-ins:Tools:Commands run: 0\"\n"
                      "menu-state \"Plug-ins:Panel\"\nmenu \"Plug-ins:Show\"\nmenu \"Plug-ins:About\"\nkey \"Ctrl+Shift+P\"\nquit\n"),
            0);
  // No document: the module disables Show.
  EXPECT_TRUE(stage.JournalHas("menu-state Plug-ins:Show enabled 0 checked 0 \"Show\""));
  EXPECT_TRUE(stage.JournalHas("menu-state Plug-ins:About enabled 1 checked 0 \"About\""));
  EXPECT_TRUE(stage.JournalHas("menu-state Plug-ins:Tools:Commands run: 0 enabled 1"));
  // The module's shortcut (its Shift and Ctrl bits) shows beside the item and runs it.
  EXPECT_TRUE(stage.JournalHas("menu-state Plug-ins:Panel enabled 1 checked 0 \"Panel\tCtrl+Shift+P\""));
  ExpectInOrder(stage, {"action 684301 \"Show\"", "module DoMenuCommand 684301", "action 684304 \"About\"", "module DoMenuCommand 684304",
                        "action 684305 \"Panel\"", "module DoMenuCommand 684305"});
  ExpectCleanEnd(stage, 0);
}

// Action 2563 goes to the module first. The test module takes it over; the tool's module
// declines, so the program's own component runs it. The saved component survives the restart,
// and the first interception of a run starts the list afresh.
TEST(LayoutHost, OffersTheTakenOverHostActionToTheModuleFirst) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_EQ(stage.Run("menu \"File:Links...\"\nquit\n"), 0);
  ExpectInOrder(stage, {"add-action 2563 0xA7100", "action 2563", "module HostActionRequest 106"});
  EXPECT_FALSE(stage.JournalHas("host-action 2563"));
  ExpectCleanEnd(stage, 0);
}

TEST(LayoutHost, TheTakenOverHostActionSurvivesARestart) {
  StageCopy stage;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(stage.Run("menu-state \"File:Links...\"\nmenu \"File:Links...\"\nquit\n"), 0) << run;
    EXPECT_EQ(stage.JournalHas("workspace-read"), run == 1);
    ExpectInOrder(stage, {"add-action 2563 0xA7100", "menu-state File:Links... enabled 1", "action 2563", "host-action 2563",
                          "workspace-written"});
    ExpectCleanEnd(stage, 0);
  }
  std::vector<unsigned char> bytes = TestReadFile(stage.Root() + "\\Workspace.xml");
  std::string workspace(bytes.begin(), bytes.end());
  // Version 2, one pair: the program's component 0x2010 for action 2563 (0xA03).
  EXPECT_NE(workspace.find("<data impl=\"0xA7131\">02000100000010200000030A0000</data>"), std::string::npos) << workspace;
}

TEST(LayoutHost, AFailingScriptStepEndsTheRunWithItsLine) {
  StageCopy stage;
  stage.UseTestModule();
  EXPECT_EQ(stage.Run("pump\n\n# a comment\nmenu \"Plug-ins:Nothing\"\nquit\n"), 2);
  EXPECT_TRUE(stage.JournalHas("script-error line 4: menu: no menu item Plug-ins:Nothing"));
  EXPECT_TRUE(stage.JournalHas("Unload Pixtrovar.pln 1"));
  ExpectCleanEnd(stage, 2);
}

// A waiting step has no time limit of its own: another program's work may take long.
TEST(LayoutHost, AWaitingStepWaitsForAsLongAsTheFileTakes) {
  StageCopy stage;
  stage.UseTestModule();
  std::string flag = stage.Root() + "\\late.done";
  std::thread late([&] {
    Sleep(12000);
    TestWriteText(flag, "done");
  });
  int code = stage.Run("wait-file late.done\nquit\n");
  late.join();
  EXPECT_EQ(code, 0);
  ExpectCleanEnd(stage, 0);
}

// Documents of any name, in a folder of any name: the script (UTF-8) opens them all, names each
// by its exact name, never by a part of it, and saves them by handle; a document that does not
// open is told with its reason and left out, byte for byte, while the others go on. With
// nothing changed no file is rewritten.
TEST(LayoutHost, OpensNamesEachDocumentExactlyAndSkipsTheBrokenOnes) {
  StageCopy stage;
  stage.UseTestModule();
  std::string folder = stage.Root() + u8"\\Aufträge 2026";
  std::wstring wideFolder = TestWideUTF8(folder);
  ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
  std::vector<unsigned char> bytes = TestReadFile(BuildPath(LH_SAMPLES_DIR) + "\\harbour\\harbour.lhd");
  const std::string sample(bytes.begin(), bytes.end());
  const char* good[] = {u8"Katalog.lhd", u8"Katalog-2.lhd", u8"mit Leerzeichen.lhd", u8"Übersicht Straße.lhd", u8"Каталог.lhd",
                        u8"目录.lhd", u8"sommer.lhd", u8"Sommer.lhd"};
  struct Broken {
    const char* mName;
    std::string mText;
    const char* mReason;
  } broken[] = {{u8"abgeschnitten.lhd", sample.substr(0, sample.size() / 2), "line "},
                {u8"kein xml.lhd", "this is not XML <", ""},
                {u8"fremd.lhd", sample.substr(0, sample.find("<layers>")) + "<unknown/>" + sample.substr(sample.find("<layers>")),
                 "unknown element <unknown>"}};
  std::string script;
  for (const char* name : good) {
    ASSERT_TRUE(TestWriteTextW(TestWideUTF8(folder + "\\" + name), sample)) << name;
    script += "try-open \"" + folder + "\\" + name + "\"\n";
  }
  for (const Broken& b : broken) {
    ASSERT_TRUE(TestWriteTextW(TestWideUTF8(folder + "\\" + b.mName), b.mText)) << b.mName;
    script += "try-open \"" + folder + "\\" + b.mName + "\"\n";
  }
  struct Named {
    const char* mName;
    const char* mFile;
  } named[] = {{"Katalog", u8"Katalog.lhd"}, {"Katalog-2.lhd", u8"Katalog-2.lhd"}, {u8"Übersicht Straße", u8"Übersicht Straße.lhd"},
               {u8"каталог.LHD", u8"Каталог.lhd"}, {u8"目录", u8"目录.lhd"}, {"Sommer", u8"Sommer.lhd"}, {"sommer", u8"sommer.lhd"}};
  for (const Named& n : named) script += std::string("activate \"") + n.mName + "\"\nsave\n";
  int code = stage.Run(script + "save-all\nquit\n");
  int error = stage.Find("script-error");
  ASSERT_EQ(code, 0) << (error >= 0 ? stage.Journal()[static_cast<size_t>(error)] : "");
  int at = 0;
  for (const Named& n : named) {
    at = stage.Find("unchanged " + folder + "\\" + n.mFile, at);
    EXPECT_GE(at, 0) << n.mName;
    at = std::max(at, 0);
  }
  for (const char* name : good) EXPECT_GE(stage.Find("unchanged " + folder + "\\" + name, at), 0) << name;
  for (const Broken& b : broken) {
    std::string line = "skipped " + folder + "\\" + b.mName + ": ";
    int found = stage.Find(line);
    ASSERT_GE(found, 0) << b.mName;
    EXPECT_NE(stage.Journal()[static_cast<size_t>(found)].find(b.mReason, line.size()), std::string::npos) << stage.Journal()[static_cast<size_t>(found)];
    EXPECT_EQ(TestReadTextW(TestWideUTF8(folder + "\\" + b.mName)), b.mText) << b.mName;
  }
  for (const char* name : good) EXPECT_EQ(TestReadTextW(TestWideUTF8(folder + "\\" + name)), sample) << name;
  EXPECT_FALSE(stage.JournalHas("save "));
  ExpectCleanEnd(stage, 0);
  // A name only some documents match in letter case, or none: the step fails and says why.
  std::string sommer = "try-open \"" + folder + u8"\\sommer.lhd\"\ntry-open \"" + folder + u8"\\Sommer.lhd\"\n";
  EXPECT_EQ(stage.Run(sommer + "activate SOMMER\nquit\n"), 2);
  EXPECT_TRUE(stage.JournalHas("script-error line 3: activate: more than one open document is named so: give its path"));
  EXPECT_EQ(stage.Run(sommer + "activate somm\nquit\n"), 2);
  EXPECT_TRUE(stage.JournalHas("script-error line 3: activate: no such document"));
}

// The tool's own module, as staged: loads, starts and unloads cleanly.
TEST(LayoutHost, RunsTheStagedToolModule) {
  StageCopy stage;
  ASSERT_EQ(stage.Run("pump\nquit\n"), 0);
  EXPECT_TRUE(stage.JournalHas("Load Pixtrovar.pln 1"));
  EXPECT_FALSE(stage.JournalHas("warning-alert"));
  EXPECT_TRUE(stage.JournalHas("command \"AppReady\" 0"));
  ExpectCleanEnd(stage, 0);
}

// The main road: open the sample document, choose the tool's command, save it (nothing changed:
// the file is left alone) and a copy, quit.
TEST(LayoutHost, RunsTheToolsCommandOnTheSampleDocument) {
  StageCopy stage;
  stage.UseTestModule();
  stage.CopySamples();
  ASSERT_EQ(stage.Run("open samples\\harbour\\harbour.lhd\npump\nmenu \"Plug-ins:Show\"\nsave\n"
                      "save-as samples\\harbour\\copy.lhd\nclose\nquit\n"),
            0);
  std::string folder = stage.Root() + "\\samples\\harbour\\";
  ExpectInOrder(stage, {"open " + folder + "harbour.lhd handle 1", "action 684301 \"Show\"", "module DoMenuCommand 684301",
                        "unchanged " + folder + "harbour.lhd", "save " + folder + "copy.lhd", "close handle 1", "exit 0"});
  EXPECT_TRUE(TestFileExists(folder + "copy.lhd"));
  ExpectCleanEnd(stage, 0);
}

// For a person to look at: a document open and the tool's menu pulled down.
TEST(LayoutHost, PullsDownTheToolsMenuOverADocument) {
  StageCopy stage;
  stage.UseTestModule();
  stage.CopySamples();
  std::string flag = stage.Root() + "\\shot.done";
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    std::string* flagPath = static_cast<std::string*>(p);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto shown = [] {
      HWND menu = FindWindowW(L"#32768", nullptr);
      return menu && IsWindowVisible(menu);
    };
    for (int i = 0; i < 400 && !shown(); ++i) Sleep(25);
    Sleep(300);
    UIScreenshot("layouthost_plugins_menu");
    TestWriteText(*flagPath, "done");
    CoUninitialize();
    return 0;
  }, &flag, 0, nullptr);
  // The document comes from the command line this time.
  ASSERT_EQ(stage.Run("wait 300\nshow-menu \"Plug-ins\"\nwait-file shot.done\nclose-menu\nquit\n", {stage.Root() + "\\samples\\harbour\\harbour.lhd"}), 0);
  EXPECT_TRUE(stage.JournalHas("open " + stage.Root() + "\\samples\\harbour\\harbour.lhd handle 1"));
  WaitForSingleObject(thread, 20000);
  CloseHandle(thread);
  EXPECT_TRUE(TestFileExists(BuildPath(LH_SHOT_DIR) + "\\layouthost_plugins_menu.png"));
  ExpectCleanEnd(stage, 0);
}

// A workspace file that cannot be read is kept aside, and the program starts with a fresh one.
// Bytes FF FE switched the parser to UTF-16, which then read past the text.
TEST(LayoutHost, KeepsAnUnreadableWorkspaceAside) {
  for (const char* text : {"<workspace><data impl=\"0xA7131\">0G</data>",
                           "<workspace>\xFF\xFE<data impl=\"0xA7131\">00</data></workspace>"}) {
    StageCopy stage;
    ASSERT_TRUE(TestWriteText(stage.Root() + "\\Workspace.xml", text));
    ASSERT_EQ(stage.Run("quit\n"), 0);
    EXPECT_TRUE(stage.JournalHas("workspace-unreadable"));
    std::vector<unsigned char> kept = TestReadFile(stage.Root() + "\\Workspace.xml.damaged");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
    EXPECT_TRUE(stage.JournalHas("workspace-written"));
    ExpectCleanEnd(stage, 0);
  }
}

namespace {

// The panel tool window of that title when it is on screen and holds the module dialog's button.
bool PanelShowsDialog(const wchar_t* fTitle) {
  HWND panel = FindWindowW(L"LayoutHostPanel", fTitle);
  if (!panel || !IsWindowVisible(panel)) return false;
  bool found = false;
  EnumChildWindows(panel, [](HWND fChild, LPARAM fFound) -> BOOL {
    wchar_t text[32] = {};
    GetWindowTextW(fChild, text, 32);
    if (wcscmp(text, L"Refresh") == 0 && IsWindowVisible(fChild)) *reinterpret_cast<bool*>(fFound) = true;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct PanelWatch {
  std::string mFlag;
  std::string mShot;
  bool mShown = false;
};

// Waits on another thread for the panel, looks at it (and takes the screenshot when named), then
// lets the script go on.
HANDLE WatchPanel(PanelWatch& fWatch) {
  return CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    PanelWatch* w = static_cast<PanelWatch*>(p);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (int i = 0; i < 400 && !(w->mShown = PanelShowsDialog(L"Test Panel")); ++i) Sleep(25);
    if (w->mShown && !w->mShot.empty()) {
      Sleep(300);
      UIScreenshot(w->mShot.c_str());
    }
    TestWriteText(w->mFlag, "done");
    CoUninitialize();
    return 0;
  }, &fWatch, 0, nullptr);
}

}  // namespace

// The module opens its dialog in a panel; a second request while it is on screen gets none.
// The panel and its dialog come back with the workspace in the next run; closed, the panel
// comes back hidden.
TEST(LayoutHost, APanelDialogSurvivesARestart) {
  StageCopy stage;
  stage.UseTestModule();
  PanelWatch first{stage.Root() + "\\first.done", ""};
  HANDLE thread = WatchPanel(first);
  ASSERT_EQ(stage.Run("menu \"Plug-ins:Panel\"\nwait-file first.done\nmenu \"Plug-ins:Panel\"\nquit\n"), 0);
  WaitForSingleObject(thread, 20000);
  CloseHandle(thread);
  EXPECT_TRUE(first.mShown);
  ExpectInOrder(stage, {"panel-registered 0xA7164 \"Test Panel\"", "panel-shown 0xA7164", "module OpenPanel 1",
                        "module OpenPanel 0", "workspace-written"});
  ExpectCleanEnd(stage, 0);

  PanelWatch second{stage.Root() + "\\second.done", "layouthost_panel"};
  thread = WatchPanel(second);
  ASSERT_EQ(stage.Run("wait-file second.done\nquit\n"), 0);
  WaitForSingleObject(thread, 20000);
  CloseHandle(thread);
  EXPECT_TRUE(second.mShown);
  EXPECT_TRUE(stage.JournalHas("panel-restored 0xA7164 shown"));
  EXPECT_FALSE(stage.JournalHas("module OpenPanel"));
  EXPECT_TRUE(TestFileExists(BuildPath(LH_SHOT_DIR) + "\\layouthost_panel.png"));
  ExpectCleanEnd(stage, 0);
  // The panel's widgets are saved with their streams: the panel view's three values among them.
  std::vector<unsigned char> bytes = TestReadFile(stage.Root() + "\\Workspace.xml");
  std::string workspace(bytes.begin(), bytes.end());
  EXPECT_NE(workspace.find("<data impl=\"0xA7114\">0100000000000000000000000000</data>"), std::string::npos) << workspace;

  // Without its module the restored panel has nothing to show: the program puts it away.
  DeleteFileA(stage.ModuleFile().c_str());
  ASSERT_EQ(stage.Run("pump\nexpect-alert \"Could not\"\nquit\n"), 0);
  ExpectInOrder(stage, {"panel-restored 0xA7164 shown", "panel-put-away 0xA7164", "panel-closed 0xA7164"});
  ExpectCleanEnd(stage, 0);
}

namespace {

// The text with the first match of fFrom (searched from the panel entry on) replaced.
std::string InPanel(std::string fText, const std::string& fFrom, const std::string& fTo) {
  size_t at = fText.find(fFrom, fText.find("<panel "));
  return at == std::string::npos ? std::string() : fText.replace(at, fFrom.size(), fTo);
}

}  // namespace

// A workspace whose panel entry was mutated is restored or set aside, never a crash: forged
// entries of each field, and seeded byte mutations of the entry.
TEST(LayoutHostWorkspace, AMutatedPanelEntryIsRestoredOrSetAside) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_EQ(stage.Run("menu \"Plug-ins:Panel\"\nwait-window \"Test Panel\"\nquit\n"), 0);
  std::vector<unsigned char> bytes = TestReadFile(stage.Root() + "\\Workspace.xml");
  const std::string written(bytes.begin(), bytes.end());
  ASSERT_NE(std::string::npos, written.find("<panel ")) << written;
  const size_t data = written.find(">", written.find("<data", written.find("<panel "))) + 1;
  std::vector<std::pair<std::string, std::string>> cases = {
      {"root widget of a class that is no widget", InPanel(written, "class=\"", "class=\"0xA7131\" x=\"")},
      {"root widget with a parent", InPanel(written, "parent=\"-1\"", "parent=\"0\"")},
      {"widget whose parent comes later", InPanel(InPanel(written, "parent=\"-1\"", "parent=\"-1\" "), "parent=\"0\"", "parent=\"7\"")},
      {"largest size", InPanel(InPanel(written, "width=\"", "width=\"2147483647\" w=\""), "left=\"", "left=\"2147483647\" l=\"")},
      {"smallest position", InPanel(written, "top=\"", "top=\"-2147483648\" t=\"")},
      {"a count of 2^31 at the start of a widget's data", written.substr(0, data) + "FFFFFF7FFFFFFF7F" + written.substr(data + 16)},
      {"a widget's data cut by one byte", written.substr(0, data) + written.substr(data + 2)},
      {"no widgets", InPanel(written, "<widget", "<nowidget")},
      {"an unknown action", InPanel(written, "action=\"", "action=\"99999999\" a=\"")},
      {"a very long title", InPanel(written, "title=\"", "title=\"" + std::string(20000, 'T'))},
  };
  std::mt19937 random(20261216);
  const size_t panel = written.find("<panel "), panelEnd = written.find("</panel>");
  for (int i = 0; i < 6; ++i) {
    std::string text = written;
    for (int e = 0; e < 3; ++e) text[panel + random() % (panelEnd - panel)] = "0-9F\"<>/ x"[random() % 11];
    cases.push_back({"seeded mutation " + std::to_string(i), text});
  }
  for (const auto& c : cases) {
    ASSERT_FALSE(c.second.empty()) << c.first;
    DeleteFileA((stage.Root() + "\\Workspace.xml.damaged").c_str());
    ASSERT_TRUE(TestWriteText(stage.Root() + "\\Workspace.xml", c.second));
    EXPECT_EQ(0, stage.Run("pump\nquit\n")) << c.first;
    EXPECT_TRUE(stage.JournalHas("workspace-read") || stage.JournalHas("workspace-unreadable")) << c.first;
    ExpectCleanEnd(stage, 0);
  }
}

// The panel follows its dialog: resizable within the dialog's limits (heights with room for the
// size grip), and the dialog hears when another document brings its selection to the front.
TEST(LayoutHost, APanelKeepsItsDialogsLimitsAndPassesOnSelectionChanges) {
  StageCopy stage;
  stage.UseTestModule();
  stage.CopySamples();
  ASSERT_EQ(stage.Run("menu \"Plug-ins:Panel\"\nwait-window \"Test Panel\"\nresize-panel \"Test Panel\" 1000 1000\n"
                      "resize-panel \"Test Panel\" 10 10\nresize-panel \"Test Panel\" 400 200\n"
                      "open samples\\harbour\\harbour.lhd\npump\nquit\n"),
            0);
  ExpectInOrder(stage, {"panel-resizable 0xA7164 1", "panel-size \"Test Panel\" 480 275", "panel-size \"Test Panel\" 300 135",
                        "panel-size \"Test Panel\" 400 200", "selection-changed", "module PanelChanged 2"});
  ExpectCleanEnd(stage, 0);
}

// Stories as the program draws them (lines at the fixed metrics, the thread from frame 30 to
// frame 32, an inline picture in story 80, an overset mark on frame 34), and text edits from a
// script, each an undo step. For a person to look at: the whole view after the edits at 100 %,
// where the text can be read (at the window's quarter scale a letter is three pixels high).
TEST(LayoutHost, DrawsTextFramesAndEditsTheirStories) {
  StageCopy stage;
  std::string words, more;
  for (int i = 0; i < 40; ++i) words += "harbour quay anchor ";
  for (int i = 0; i < 60; ++i) more += "overset text ";
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="text" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="60 40 280 280"><text uid="31" story="80"/></frame>
    <frame uid="32" layer="10" bounds="320 40 540 280"><text uid="33" story="80"/></frame>
    <frame uid="34" layer="10" bounds="600 40 680 555"><text uid="35" story="81"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80" frames="31 33"><p>Quay: )" + std::string("\xEF\xBF\xBC") + words + R"(</p>
      <owned at="6" class="0x208" uid="90"><frame uid="91" layer="10" bounds="0 0 60 60"><image uid="92" format="PNG"><link uid="93" path="missing.png" stored="linked"/></image></frame></owned></story>
    <story uid="81"><p>)" + more + R"(</p></story>
  </stories>
</layout-document>
)";
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\text.lhd", doc));
  CreateDirectoryA(BuildPath(LH_SHOT_DIR).c_str(), nullptr);
  const std::string shot = BuildPath(LH_SHOT_DIR) + "\\text_frames.png";
  DeleteFileA(shot.c_str());
  // The last step asks for a zoom past the largest: the script ends there, with the reason.
  ASSERT_EQ(stage.Run("open text.lhd\ntext-insert 81 0 \"Overset: \"\ntext-copy 81 0 9\ntext-paste 81 9\ntext-cut 81 0 9\n"
                      "undo\nredo\ntext-delete 81 0 400\nundo\nscreenshot " + shot + " 100\nscreenshot too-large.png 1000\nquit\n"),
            2);
  ExpectInOrder(stage, {"text 81 \"Overset: overset text", "text 81 \"Overset: Overset: overset text", "text 81 \"Overset: overset text",
                        "text 81 \"verset text overset", "screenshot ", "script-error line 11: screenshot: the zoom is not between 5 and 400"});
  EXPECT_TRUE(TestFileExists(shot));
  EXPECT_FALSE(TestFileExists(stage.Root() + "\\too-large.png"));
  ExpectCleanEnd(stage, 2);
}

// Pictures at their place in their frames, cut to them: one moved and scaled inside its frame,
// one larger than its frame and starting left of it, one at the place a new picture gets. For a
// person to look at: the view at 100 %.
TEST(LayoutHost, DrawsAPictureAtItsPlaceCutToItsFrame) {
  StageCopy stage;
  ASSERT_TRUE(TestWritePicture(stage.Root() + "\\pic.png", TestPicFormat::Png, TestPicPixels::Rgb, 40, 20, 72));
  ASSERT_TRUE(TestWritePicture(stage.Root() + "\\proxy.jpg", TestPicFormat::Jpeg, TestPicPixels::Rgb, 40, 20, 72));
  const std::string proxy = "<proxy>" + Base64Text(TestReadFile(stage.Root() + "\\proxy.jpg")) + "</proxy>";
  std::string frames;
  auto frame = [&](int fUID, const char* fBounds, const char* fPlace) {
    frames += "<frame uid=\"" + std::to_string(fUID) + "\" layer=\"10\" bounds=\"" + fBounds + "\"><image uid=\"" + std::to_string(fUID + 1) +
              "\" format=\"PNG\" px=\"40 20\" dpi=\"72\" colour=\"RGB\" " + fPlace + "><link uid=\"" + std::to_string(fUID + 2) +
              "\" path=\"pic.png\" stored=\"linked\"/>" + proxy + "</image></frame>";
  };
  frame(30, "40 40 140 240", R"(offset="30 20" scale="2 2")");
  frame(33, "40 300 140 500", R"(offset="-20 10" scale="10 2.5")");
  frame(36, "200 40 300 240", "");
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\placed.lhd", R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="placed" next-uid="200"><setup page-width="595" page-height="842"/>
<layers><layer uid="10" name="Main"/></layers><spreads><spread uid="20"><page uid="21"/>)" + frames +
                                                                 "</spread></spreads></layout-document>\n"));
  CreateDirectoryA(BuildPath(LH_SHOT_DIR).c_str(), nullptr);
  const std::string shot = BuildPath(LH_SHOT_DIR) + "\\placed_pictures.png";
  DeleteFileA(shot.c_str());
  ASSERT_EQ(stage.Run("open placed.lhd\nscreenshot " + shot + " 100\nquit\n"), 0);
  EXPECT_TRUE(TestFileExists(shot));
  ExpectCleanEnd(stage, 0);
}

const std::string kAnchor = "\xEF\xBB\xBF";

// "ab^cd^ef^gh^ij" in story 80: hidden links over "cd" and "gh" of the text frames' key, with
// the text pre-process bound by the test overlay.
void WriteLinkedStory(const StageCopy& fStage, const std::string& fLeaf) {
  ASSERT_TRUE(TestWriteText(fStage.Root() + "\\bindings.xml", R"(<bindings>
  <class id="0xA7156"><bind iid="0x12D" impl="0xA713B"/></class>
</bindings>)"));
  std::string owned, threads;
  const char* texts[] = {"BFQT:ZOrb1\tA\tB\t\t", "BFQ4", "BFQT:ZOrb1\tC\tD\t\t", "BFQ4"};
  for (int i = 0; i < 4; ++i) {
    std::string uid = std::to_string(90 + i);
    owned += "<owned at=\"" + std::to_string(2 + 3 * i) + "\" class=\"0xA7111\" uid=\"" + uid +
             "\" hierarchy=\"1\"><data impl=\"0xA711C\">0100</data></owned>";
    threads += "<thread dict=\"" + uid + "\" key=\"0\">" + texts[i] + "</thread>";
  }
  ASSERT_TRUE(TestWriteText(fStage.Root() + "\\" + fLeaf, R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="links" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/><frame uid="30" layer="10" bounds="100 100 400 500"><text uid="31" story="80"/></frame></spread></spreads>
  <stories><story uid="80"><p>ab)" + kAnchor + "cd" + kAnchor + "ef" + kAnchor + "gh" + kAnchor + "ij</p>" + threads +
                                                               owned + "</story></stories>\n</layout-document>\n"));
}

std::string SavedText(const StageCopy& fStage, const std::string& fLeaf) {
  std::vector<unsigned char> bytes = TestReadFile(fStage.Root() + "\\" + fLeaf);
  return std::string(bytes.begin(), bytes.end());
}

int Occurrences(const std::string& fText, const std::string& fPart) {
  int count = 0;
  for (size_t at = fText.find(fPart); at != std::string::npos; at = fText.find(fPart, at + 1)) ++count;
  return count;
}

// A script's deletion that cuts a hidden link: the link's other anchor goes with the same
// edit; at the story's end a space takes its place first and goes at the next idle moment. The
// saved document keeps no anchor.
TEST(LayoutHost, RepairsTheHiddenLinksAScriptedDeleteCuts) {
  StageCopy stage;
  WriteLinkedStory(stage, "links.lhd");
  ASSERT_EQ(stage.Run("open links.lhd\ntext-delete 80 1 4\ntext-delete 80 7 10\npump\nsave\nquit\n"), 0);
  ExpectInOrder(stage, {"text 80 \"adef" + kAnchor + "gh" + kAnchor + "ij\"", "text 80 \"adef gh\""});
  std::string saved = SavedText(stage, "links.lhd");
  EXPECT_NE(saved.find("<p>adefgh</p>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("0xA7111"), std::string::npos) << saved;
  ExpectCleanEnd(stage, 0);
}

// A copied link pasted twice by a script: each paste brings objects of its own with the
// anchors' texts, through undo and redo and into the saved document.
TEST(LayoutHost, PastesACopiedHiddenLinkTwice) {
  StageCopy stage;
  WriteLinkedStory(stage, "copy.lhd");
  ASSERT_EQ(stage.Run("open copy.lhd\ntext-copy 80 2 6\ntext-paste 80 14\ntext-paste 80 18\nundo\nredo\npump\nsave\nquit\n"), 0);
  const std::string link = kAnchor + "cd" + kAnchor;
  ExpectInOrder(stage, {"text 80 \"ab" + link + "ef" + kAnchor + "gh" + kAnchor + "ij" + link + "\"",
                        "text 80 \"ab" + link + "ef" + kAnchor + "gh" + kAnchor + "ij" + link + link + "\""});
  std::string saved = SavedText(stage, "copy.lhd");
  EXPECT_EQ(Occurrences(saved, "class=\"0xA7111\""), 8) << saved;
  EXPECT_EQ(Occurrences(saved, "BFQT:ZOrb1\tA\tB\t\t</thread>"), 3) << saved;
  EXPECT_EQ(Occurrences(saved, "BFQ4</thread>"), 4) << saved;
  ExpectCleanEnd(stage, 0);
}

// Edit > Copy of a frame whose story holds two hidden links, its document closed, then Edit >
// Paste twice into another window: each paste is a new frame whose story owns objects of its
// own, one for each anchor and each with its anchor's text, kept through undo and redo into the
// saved document; the program ends clean with the scrap still holding them.
TEST(LayoutHost, PastesACopiedFrameWithHiddenLinksTwice) {
  StageCopy stage;
  WriteLinkedStory(stage, "copy.lhd");
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\into.lhd", R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="into" next-uid="50"><setup page-width="595" page-height="842"/>
<layers><layer uid="10" name="Main"/></layers><spreads><spread uid="20"><page uid="21"/></spread></spreads></layout-document>
)"));
  ASSERT_EQ(stage.Run("open copy.lhd\nselect-items 30\ncopy\nclose\nopen into.lhd\npaste\nshow-selection\npaste\nshow-selection\n"
                      "undo\nredo\nsave\nquit\n"),
            0);
  std::set<std::string> frames;
  for (const std::string& line : stage.Journal())
    if (line.rfind("selection items ", 0) == 0) frames.insert(line);
  EXPECT_EQ(frames.size(), 2u) << "two pastes, two new frames";
  const std::string saved = SavedText(stage, "into.lhd");
  EXPECT_EQ(Occurrences(saved, "<text uid="), 2) << saved;
  EXPECT_EQ(Occurrences(saved, "BFQT:ZOrb1\tA\tB\t\t</thread>"), 2) << saved;
  EXPECT_EQ(Occurrences(saved, "BFQT:ZOrb1\tC\tD\t\t</thread>"), 2) << saved;
  EXPECT_EQ(Occurrences(saved, "BFQ4</thread>"), 4) << saved;
  // Eight objects of their own, each named by one thread.
  auto values = [&](const std::string& fPrefix) {
    std::multiset<std::string> out;
    for (size_t at = saved.find(fPrefix); at != std::string::npos; at = saved.find(fPrefix, at + 1)) {
      size_t start = at + fPrefix.size();
      out.insert(saved.substr(start, saved.find('"', start) - start));
    }
    return out;
  };
  std::multiset<std::string> owned = values("class=\"0xA7111\" uid=\""), named = values("<thread dict=\"");
  EXPECT_EQ(owned.size(), 8u) << saved;
  EXPECT_EQ(std::set<std::string>(owned.begin(), owned.end()).size(), 8u) << saved;
  EXPECT_EQ(named, owned) << saved;
  ExpectCleanEnd(stage, 0);
}

// The front window's selection as scripts make it, journaled and drawn; for a person to look at,
// the window with two frames selected.
TEST(LayoutHost, SelectsInTheLayoutWindow) {
  StageCopy stage;
  stage.UseTestModule();
  stage.CopySamples();
  struct Shot {
    std::string mJournal, mDone;
    bool mShot;
  } shot{stage.Root() + "\\journal.txt", stage.Root() + "\\shot.done", false};
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    Shot* s = static_cast<Shot*>(p);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto selected = [s] {
      std::vector<unsigned char> bytes = TestReadFile(s->mJournal);
      return std::string(bytes.begin(), bytes.end()).find("selection items 32 46") != std::string::npos;
    };
    for (int i = 0; i < 800 && !selected(); ++i) Sleep(25);
    UIScreenshot("layouthost_selection");
    // A click inside frame 43 (on the second spread), as the user makes it, before the script goes on.
    HWND frame = FindWindowW(L"LayoutHostFrame", nullptr);
    HWND client = FindWindowExW(frame, nullptr, L"MDIClient", nullptr);
    HWND doc = FindWindowExW(client, nullptr, L"LayoutHostDocument", nullptr);
    PostMessageW(doc, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 100));
    TestWriteText(s->mDone, "done");
    CoUninitialize();
    return 0;
  }, &shot, 0, nullptr);
  ASSERT_EQ(stage.Run("open samples\\harbour\\harbour.lhd\nselect-items 32 46\nshow-selection\npump\nwait-file shot.done\n"
                      "show-selection\nselect-text 52 0 7\nshow-selection\nselect-items\nshow-selection\nquit\n"),
            0);
  WaitForSingleObject(thread, 30000);
  CloseHandle(thread);
  ExpectInOrder(stage, {"select 32 46", "selection-changed", "selection items 32 46", "select 43", "selection items 43", "select text 52 0 7",
                        "selection text 52 items 50", "deselect", "selection items"});
  EXPECT_TRUE(TestFileExists(BuildPath(LH_SHOT_DIR) + "\\layouthost_selection.png"));
  ExpectCleanEnd(stage, 0);
  // The module selects the first frame of page 1 through the plug-in, and the window shows its page.
  ASSERT_EQ(stage.Run("open samples\\harbour\\harbour.lhd\nmenu \"Plug-ins:Show\"\nshow-selection\nquit\n"), 0);
  ExpectInOrder(stage, {"module DoMenuCommand 684301", "select 32 show 31", "selection-changed", "selection items 32 shown 31"});
  struct {
    const char* mStep;
    const char* mError;
  } refused[] = {{"select-items 33", "select-items: not page items of the document"},
                 {"select-text 52 0 99", "select-text: no such text range"},
                 {"select-text 99 0 1", "select-text: no such text range"}};
  for (const auto& r : refused) {
    EXPECT_EQ(stage.Run(std::string("open samples\\harbour\\harbour.lhd\n") + r.mStep + "\nquit\n"), 2) << r.mStep;
    EXPECT_GE(stage.Find(std::string("script-error line 2: ") + r.mError), 0) << r.mStep;
  }
}

// A simulated drop of text at a client point of the front window goes into the story of the text
// frame under it, at the character the point hits; beside every text frame nothing takes it.
TEST(LayoutHost, DropsTextIntoTheFrameUnderThePoint) {
  StageCopy stage;
  const char kDrop[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="drop" next-uid="90">
  <setup page-width="400" page-height="800"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="30"><page uid="31"/><frame uid="50" layer="10" bounds="40 40 200 360"><text uid="51" story="80"/></frame></spread></spreads>
  <stories><story uid="80"><p>Hello world</p></story></stories>
</layout-document>
)";
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\drop.lhd", kDrop));
  ASSERT_EQ(stage.Run("open drop.lhd\ndrop 35 35 \"xy\"\nquit\n"), 0);
  ExpectInOrder(stage, {"drop 35 35 into story 80 at 3"});
  ExpectCleanEnd(stage, 0);
  EXPECT_EQ(stage.Run("open drop.lhd\ndrop 110 100 \"xy\"\nquit\n"), 2);
  EXPECT_GE(stage.Find("script-error line 2: drop: nothing took the drop"), 0);
}

// A table as the layout window draws it: its cells in the frame that shows them, their text,
// and the pictures anchored in cells by file name (red: the file is missing). For a person to
// look at: table_built.png.
TEST(LayoutHost, DrawsTablesWithThePicturesInTheirCells) {
  StageCopy stage;
  stage.UseTestModule();
  const char kTables[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="tables" next-uid="200">
  <setup page-width="595" page-height="842"/>
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="20"><page uid="21"/>
    <frame uid="30" layer="10" bounds="72 60 500 540"><text uid="31" story="80" flags="3"/></frame>
  </spread></spreads>
  <stories>
    <story uid="80"><p>&#xE016;</p>
      <table uid="90" at="0" widths="170 130 180"><row height="60"><cell uid="91">Berth</cell><cell uid="92">Length</cell><cell uid="93">View</cell></row><row height="100"><cell uid="94">North quay</cell><cell uid="95">120 m</cell><cell uid="96">&#xFFFC;</cell></row><row height="100"><cell uid="97">South pier</cell><cell uid="98">80 m</cell><cell uid="99">&#xFFFC;</cell></row></table>
      <owned at="37" class="0x208" uid="70"><frame uid="60" layer="10" bounds="0 0 80 120"><image uid="61" format="PNG"><link uid="62" path="Links\harbour.png" stored="linked"/></image></frame></owned>
      <owned at="55" class="0x208" uid="71"><frame uid="63" layer="10" bounds="0 0 80 120"><image uid="64" format="PNG"><link uid="65" path="Links\buoy.png" stored="linked"/></image></frame></owned>
    </story>
  </stories>
</layout-document>
)";
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\tables.lhd", kTables));
  CreateDirectoryA((stage.Root() + "\\Links").c_str(), nullptr);
  ASSERT_TRUE(TestWritePicture(stage.Root() + "\\Links\\harbour.png", TestPicFormat::Png, TestPicPixels::Rgb, 120, 80, 72));
  struct Shot {
    std::string mJournal, mDone;
    bool mShot;
  } shot{stage.Root() + "\\journal.txt", stage.Root() + "\\shot.done", false};
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    Shot* s = static_cast<Shot*>(p);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the picture writer is a COM one
    auto drawn = [s] {
      std::vector<unsigned char> bytes = TestReadFile(s->mJournal);
      return std::string(bytes.begin(), bytes.end()).find("tables-drawn") != std::string::npos;
    };
    for (int i = 0; i < 800 && !drawn(); ++i) Sleep(25);
    s->mShot = UIScreenshot("table_built");
    TestWriteText(s->mDone, "done");
    CoUninitialize();
    return 0;
  }, &shot, 0, nullptr);
  ASSERT_EQ(stage.Run("open tables.lhd\npump\njournal \"tables-drawn\"\nwait-file shot.done\nquit\n"), 0);
  WaitForSingleObject(thread, 30000);
  CloseHandle(thread);
  EXPECT_TRUE(shot.mShot);
  ExpectCleanEnd(stage, 0);
}

// Bound by the test overlay, the plug-in's responder turns the program's document signals into
// the module's document events: opened, saved, saved under another path (with the path before),
// closing.
TEST(LayoutHost, TheOverlaysResponderTurnsDocumentSignalsIntoModuleEvents) {
  StageCopy stage;
  stage.UseTestModule();
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\bindings.xml", R"(<bindings>
  <class id="0xA7154"><bind iid="0x124" impl="0xA713A"/><bind iid="0x12B" impl="0xA7139"/></class>
</bindings>)"));
  ASSERT_TRUE(TestWriteText(stage.Root() + "\\signals.lhd", R"(<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="signals" next-uid="40">
  <layers><layer uid="10" name="Main"/></layers>
  <spreads><spread uid="30"><page uid="31"/></spread></spreads>
</layout-document>
)"));
  const std::string before = stage.Root() + "\\signals.lhd", after = stage.Root() + "\\renamed.lhd";
  ASSERT_EQ(stage.Run("open " + before + "\nsave\nsave-as " + after + "\nclose\nquit\n"), 0);
  ExpectInOrder(stage, {"signal 3599", "module DocumentEvent 100 \"" + before + "\" \"-\"", "signal 3596",
                        "module DocumentEvent 102 \"" + before + "\" \"-\"", "signal 3602", "signal 3603",
                        "module DocumentEvent 104 \"" + after + "\" \"" + before + "\"", "signal 3601",
                        "module DocumentEvent 103 \"-\" \"-\""});
  // The hooks, the selection extensions and the table suite are registered: the load journal
  // misses none of them, and no class of the plug-in lacks one or has two for one interface.
  int factory = stage.Find("factory 52 registered");
  ASSERT_GE(factory, 0);
  for (const char* id : {"0xA7118", "0xA712F", "0xA7134", "0xA7139", "0xA713A"})
    EXPECT_EQ(stage.Journal()[factory].find(std::string(" ") + id), std::string::npos) << stage.Journal()[factory];
  EXPECT_FALSE(stage.JournalHas("error class"));
  ExpectCleanEnd(stage, 0);
}
