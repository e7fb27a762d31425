// The wizard driven page by page on real host folders, with a screenshot of every page; the
// copy page's cancel and a close of the frame window while files are copied; post-install
// commands; a data file that fails its check; the shipped installer into the stand-in layout
// program; the about box of the "Info" menu; pages in the browser item and in MDI child frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "HostRun.h"
#include "InstallerTestSupport.h"
#include "UB_LLArray.h"
#include "UITestKit.h"
#include "UInstallCopyJob.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UInstallerPage.h"
#include "UOS_Dlog.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogMgr.h"
#include "UZFKX_StdUeberWap.h"

namespace {

// The copy seam: counts copies and runs the test's action at the chosen one.
int32 gCopies = 0;
int32 gActAt = 0;
std::function<void()> gAction;
int16 gFailWith = 0;
std::vector<std::wstring> gTargets;  // every path the seam was asked to copy to

int16 SeamCopy(const wchar_t* fTarget, const wchar_t* fSource) {
  gTargets.push_back(fTarget);
  if (++gCopies == gActAt) {
    if (gAction) gAction();
    if (gFailWith) return gFailWith;
  }
  return CopyFileW(fSource, fTarget, FALSE) ? 0 : 29003;
}

// Asks a page to repaint, from another thread, for as long as it shows, and keeps the longest
// time a request waited for its painting: the page's thread may be busy, not deaf.
class RepaintWatch {
public:
  explicit RepaintWatch(HWND fPage) : mThread([this, fPage] { Run(fPage); }) {}
  ~RepaintWatch() {
    mStop = true;
    mThread.join();
    EXPECT_GE(mRequests.load(), 10) << "repaints the page made while it showed";
    EXPECT_LT(mLongest.load(), 1000u) << "a repaint waited that long (ms)";
  }

private:
  void Run(HWND fPage) {
    for (; !mStop && IsWindow(fPage); Sleep(50)) {
      if (!IsWindowVisible(fPage)) continue;
      InvalidateRect(fPage, nullptr, FALSE);
      const DWORD asked = GetTickCount();
      while (!mStop && IsWindowVisible(fPage) && GetUpdateRect(fPage, nullptr, FALSE)) Sleep(10);
      if (!IsWindowVisible(fPage)) continue;  // closed meanwhile: nothing to paint
      mLongest = std::max<DWORD>(mLongest.load(), GetTickCount() - asked);
      ++mRequests;
    }
  }
  std::atomic<bool> mStop{false};
  std::atomic<DWORD> mLongest{0};
  std::atomic<int> mRequests{0};
  std::thread mThread;
};

bool Enabled(HWND fDialog, int32 fItem) { return IsWindowEnabled(UIItem(fDialog, fItem)) != FALSE; }

HWND WaitForPage(int32 fPage) {
  HWND page = nullptr;
  PumpUntil([&] { return (page = UIDialogWindow(fPage)) != nullptr && IsWindowVisible(page); });
  UIPump(30);
  return page;
}

struct WizardTest : public ::testing::Test {
  void SetUp() override {
    CInstallCopyJob::sCopyProc = SeamCopy;
    gCopies = gActAt = 0;
    gTargets.clear();
    gAction = nullptr;
    gFailWith = 0;
  }
  void TearDown() override {
    session.reset();
    CInstallerPage::sPagesInBrowser = -1;
    CInstallCopyJob::sCopyProc = [](const wchar_t* t, const wchar_t* s) -> int16 { return CopyFileW(s, t, FALSE) ? 0 : 5; };
    SetEnvironmentVariableA("INSTALLPROBE_OUT", nullptr);
    SetEnvironmentVariableA("INSTALLPROBE_EXIT", nullptr);
    SetEnvironmentVariableA("INSTALLPROBE_SLEEP", nullptr);
  }
  void Start(const std::vector<TestProduct>& fProducts) { Start(folders, fProducts); }
  void Start(InstallerFolders& fFolders, const std::vector<TestProduct>& fProducts) {
    fFolders.WriteDataFile(fProducts);
    session.reset(new InstallerSession(fFolders));
    ASSERT_EQ(0, session->App().PrepareData()) << ErrorTexts(session->App());
  }
  // The copy page opened as the component page's Continue does, for the first product.
  void OpenCopyPage(const InstallerFolders& fFolders) {
    CInstallerMain& app = session->App();
    app.mSelectedProduct = 0;
    app.GetSelectedProduct()->SetCWStringText(kProdChosenProgram, TestWideText(fFolders.HostProgram()).c_str());
    app.NextPage(kPageComponents);
  }
  // The product page's search below the root, the first product chosen: the component page.
  HWND SearchForPrograms(const std::string& fRoot) {
    CInstallerMain& app = session->App();
    app.mProgramSearchRoot.Assign(fRoot.c_str());
    EXPECT_EQ(0, app.PrepareData()) << ErrorTexts(app);
    app.mSelectedProduct = 0;
    app.ClearAbortConfirmation();
    app.NextPage(kPageProduct);
    return WaitForPage(kPageComponents);
  }
  bool Ended() { return PumpUntil([&] { return session->FrameGone() || UIDialogWindow(kPageFinish); }, 20000); }
  std::string Quenvar() const { return Quenvar(folders); }
  static std::string Quenvar(const InstallerFolders& fFolders) { return fFolders.PlugIns() + "\\Quenvar"; }

  InstallerFolders folders;
  std::unique_ptr<InstallerSession> session;
};

}  // namespace

TEST_F(WizardTest, EveryPageFromLanguageToCompletionInstallsIntoTheFoundHost) {
  Start({folders.PayloadProduct()});
  CInstallerMain& app = session->App();
  app.OpenPage(kPageLanguage);

  HWND page = WaitForPage(kPageLanguage);
  ASSERT_TRUE(page);
  UIChoosePopup(page, 5, 0);  // German: the page comes again in German
  page = WaitForPage(kPageLanguage);
  EXPECT_EQ(1, app.GetLanguage());
  EXPECT_EQ("Weiter", UIText(page, 6));
  UIScreenshot("installer_20000_language_de", page);
  UIChoosePopup(page, 5, 1);
  page = WaitForPage(kPageLanguage);
  EXPECT_EQ("Continue", UIText(page, 6));
  UIScreenshot("installer_20000_language", page);
  UIClick(page, 6);

  page = WaitForPage(kPageLicense);
  ASSERT_TRUE(page);
  // This system has no HTML engine: the page's text stands in the browser's place.
  EXPECT_FALSE(UIVisible(page, 2));
  EXPECT_TRUE(UIVisible(page, 8));
  EXPECT_NE(std::string::npos, UIText(page, 8).find("Use it well.")) << UIText(page, 8);
  EXPECT_FALSE(Enabled(page, 5));  // refused until accepted
  UIClick(page, 3);
  EXPECT_TRUE(Enabled(page, 5));
  UIClick(page, 3);  // refused again
  EXPECT_FALSE(Enabled(page, 5));
  UIClick(page, 4);  // Back and forth keeps the refusal
  page = WaitForPage(kPageLanguage);
  UIClick(page, 6);
  page = WaitForPage(kPageLicense);
  EXPECT_FALSE(Enabled(page, 5));
  UIClick(page, 3);
  UIScreenshot("installer_20001_license", page);
  UIClick(page, 5);

  page = WaitForPage(kPageProduct);
  ASSERT_TRUE(page);
  EXPECT_FALSE(UIVisible(page, 5));
  UIScreenshot("installer_20002_product", page);
  {
    // What Continue shows while the search runs (the search itself comes at once here).
    COS_Dlog* product = app.GetDlogMgr().FindDlogByResID(kPageProduct);
    product->FindItem(4)->Show(1);
    product->FindItem(5)->Show(1);
    UIScreenshot("installer_20002_product_searching", page);
    product->FindItem(4)->Show(0);
    product->FindItem(5)->Show(0);
  }
  UIClick(page, 7);
  EXPECT_TRUE(UIVisible(page, 4));  // searching, with the animation, until the next page comes
  EXPECT_TRUE(UIVisible(page, 5));

  page = WaitForPage(kPageComponents);
  ASSERT_TRUE(page);
  EXPECT_TRUE(UIVisible(page, 3));
  EXPECT_FALSE(UIVisible(page, 4));
  EXPECT_TRUE(UIVisible(page, 11));  // the found program, chosen in the popup
  EXPECT_FALSE(UIVisible(page, 12));
  EXPECT_NE(std::string::npos, UIText(page, 11).find(folders.HostProgram())) << UIText(page, 11);
  EXPECT_TRUE(Enabled(page, 17));
  UIScreenshot("installer_20003_components_found", page);
  EXPECT_TRUE(Enabled(page, 17));
  UIClick(page, 14);  // picked by hand: the edit field, Continue only for an existing file
  EXPECT_TRUE(UIVisible(page, 12));
  EXPECT_FALSE(UIVisible(page, 11));
  UIType(page, 12, L"C:\\nowhere\\host.exe");
  EXPECT_FALSE(Enabled(page, 17));
  const std::string program = folders.HostProgram();
  std::wstring host(program.begin(), program.end());
  UIType(page, 12, host.c_str());
  UIPump(50);
  EXPECT_TRUE(Enabled(page, 17)) << UIText(page, 12);
  UIScreenshot("installer_20003_components_by_hand", page);

  gActAt = 2;
  gAction = [] { UIScreenshot("installer_20004_copying", UIDialogWindow(kPageInstall)); };
  UIClick(page, 17);
  page = WaitForPage(kPageFinish);
  ASSERT_TRUE(page);
  UIScreenshot("installer_20007_finish", page);
  EXPECT_EQ(4, gCopies);
  TreeSnapshot after = SnapshotTree(Quenvar());
  EXPECT_EQ("W:new module", after["Pixtrovar.xdll"]);
  EXPECT_EQ("W:new image module", after["Pixtrovar\\Plugins\\ZFK_Images.xdll"]);
  UIClick(page, 3);  // Finish quits without a question
  EXPECT_TRUE(PumpUntil([&] { return session->FrameGone(); }));
}

TEST_F(WizardTest, AProductOutsideItsWindowsRangeIsRefusedOnItsPage) {
  TestProduct product = folders.PayloadProduct();
  product.mMaxWindows = "5.0";
  Start({product});
  session->App().NextPage(kPageLicense);
  HWND page = WaitForPage(kPageProduct);
  ASSERT_TRUE(page);
  std::string message;
  UIWhenOpen(kZFKX_StdMsgDlogID, [&](HWND fAlert) {
    message = UIText(fAlert, 4);
    UIScreenshot("installer_20002_windows_refused", fAlert);
    UIClick(fAlert, MessageButton(2, 4));
  });
  UIClick(page, 7);
  UIPump(100);
  EXPECT_EQ("Product does not run above Windows 5.0", message);
  EXPECT_TRUE(UIDialogWindow(kPageProduct));
  EXPECT_FALSE(UIDialogWindow(kPageComponents));
}

TEST_F(WizardTest, CancelOrClosingTheFrameWhileCopyingPutsEverythingBack) {
  struct Case { const char* name; bool closeFrame; };
  for (const Case& c : {Case{"cancel", false}, Case{"frame closed", true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    InstallerFolders fresh;
    const TreeSnapshot before = SnapshotTree(fresh.Programs());
    Start(fresh, {fresh.PayloadProduct()});
    gActAt = 3;
    gAction = [&] {
      AnswerAbortQuestion(true);
      if (c.closeFrame) PostMessageA(session->Frame(), WM_CLOSE, 0, 0);
      else PostMessageA(UIItem(UIDialogWindow(kPageInstall), 6), BM_CLICK, 0, 0);
    };
    OpenCopyPage(fresh);
    EXPECT_TRUE(PumpUntil([&] { return session->FrameGone(); }, 20000));
    EXPECT_LT(gCopies, 5);
    EXPECT_EQ(before, SnapshotTree(fresh.Programs()));
    session.reset();
  }
}

TEST_F(WizardTest, CancelAnsweredNoGoesOnCopying) {
  Start({folders.PayloadProduct()});
  gActAt = 2;
  gAction = [] {
    AnswerAbortQuestion(false);
    PostMessageA(UIItem(UIDialogWindow(kPageInstall), 6), BM_CLICK, 0, 0);
  };
  OpenCopyPage(folders);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(UIDialogWindow(kPageFinish));
  EXPECT_EQ("W:new module", SnapshotTree(Quenvar())["Pixtrovar.xdll"]);
}

// Commands run only on a complete copy (the rollback of a failed one would take away what they
// work on) and get their folder with its closing backslash, a set-up component's program as
// written; a set-up component without a program runs no command. A command that fails is
// reported in the error list, and the installation stays. A command that takes its time is
// waited for to its end, the page repainting meanwhile.
TEST_F(WizardTest, PostInstallCommandsRunAfterACompleteCopyOnlyAndTheirFailureIsReported) {
  struct Case { const char* name; const char* exitCode; const char* sleep; int16 failCopy; bool temporary; const char* setUp; bool commandFails; bool ran; };
  const Case cases[] = {
      {"succeeds", nullptr, nullptr, 0, false, nullptr, false, true},
      {"on the temporary folder", nullptr, nullptr, 0, true, nullptr, false, true},
      {"exit code 3", "3", nullptr, 0, false, nullptr, true, true},
      {"seconds long", nullptr, "3000", 0, false, nullptr, false, true},
      {"copy failed first", nullptr, nullptr, 5, false, nullptr, false, false},
      {"on a set-up program", nullptr, nullptr, 0, false, "\\InstData\\Tools\\Set up.exe", false, true},
      {"on a set-up component without its program", nullptr, nullptr, 0, false, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    InstallerFolders fresh;
    std::string tools = fresh.Setup() + "\\InstData\\Tools";
    CreateDirectoryA(tools.c_str(), nullptr);
    CreateDirectoryA((fresh.Setup() + "\\InstData\\Empty").c_str(), nullptr);
    CopyFileA(FixturePath("LayoutHostStub.exe").c_str(), (tools + "\\Register.exe").c_str(), FALSE);
    CopyFileA(FixturePath("LayoutHostStub.exe").c_str(), (tools + "\\Set up.exe").c_str(), FALSE);
    std::string probe = fresh.Root() + "\\probe.txt";
    TestProduct product = fresh.PayloadProduct();
    if (c.temporary) product.mComponents.push_back({"Register", "\\InstData\\Empty", "%SysTemporary%", 0, ""});
    if (c.setUp) {
      product.mInfoPage = "\\InstData\\Info_en.htm";
      product.mComponents.push_back({"Converter set-up", "%RUN%", c.setUp, 0, ""});
    }
    product.mComponents.back().mCommand = "\\InstData\\Tools\\Register.exe";
    const TreeSnapshot before = SnapshotTree(fresh.Programs());
    SetEnvironmentVariableA("INSTALLPROBE_OUT", probe.c_str());
    SetEnvironmentVariableA("INSTALLPROBE_EXIT", c.exitCode);
    SetEnvironmentVariableA("INSTALLPROBE_SLEEP", c.sleep);
    if (c.setUp && !*c.setUp) CloseErrorList();  // "Missing Installer" at the start
    Start(fresh, {product});
    gActAt = 2;
    gFailWith = c.failCopy;
    if (c.commandFails || c.failCopy) CloseErrorList();
    OpenCopyPage(fresh);
    const DWORD started = GetTickCount();
    std::unique_ptr<RepaintWatch> repaint(c.sleep ? new RepaintWatch(UIDialogWindow(kPageInstall)) : nullptr);
    ASSERT_TRUE(Ended());
    if (repaint) {
      EXPECT_GE(GetTickCount() - started, 3000u) << "waited for the command's end";
      repaint.reset();
    }
    std::vector<unsigned char> bytes = TestReadFile(probe);
    std::string recorded(bytes.begin(), bytes.end());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string argument = c.temporary ? std::string(temp) : fresh.PlugIns() + "\\Quenvar\\";
    if (c.setUp) argument = fresh.Setup() + c.setUp;
    EXPECT_EQ(c.ran ? "arg:" + argument + "\nstdin:eof\n" : "", recorded);
    if (c.failCopy) {
      EXPECT_TRUE(session->FrameGone());
      EXPECT_EQ(before, SnapshotTree(fresh.Programs()));
      EXPECT_NE(std::string::npos, ErrorTexts(session->App()).find("Installation aborted!"));
    } else {
      EXPECT_TRUE(UIDialogWindow(kPageFinish));
      EXPECT_EQ("W:new module", SnapshotTree(Quenvar(fresh))["Pixtrovar.xdll"]);
      EXPECT_EQ(c.commandFails, ErrorTexts(session->App()).find("Command failed: " + tools + "\\Register.exe") != std::string::npos)
          << ErrorTexts(session->App());
    }
    session.reset();
  }
}

// cmd.exe expands %NAME% inside a quoted argument: a batch file never gets an argument it would
// change. A host folder whose name holds a percent sign leaves the command unrun and named in
// the error list; one without it runs the batch file with the argument intact.
TEST_F(WizardTest, ABatchFileCommandNeverGetsAnArgumentTheShellWouldExpand) {
  struct Case { const char* host; bool runs; };
  const Case cases[] = {{"Plain Name", true}, {"50%PATH%off", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    SetUp();
    InstallerFolders fresh;
    std::string tools = fresh.Setup() + "\\InstData\\Tools", host = fresh.Programs() + "\\" + c.host;
    CreateDirectoryA(tools.c_str(), nullptr);
    CreateDirectoryA(host.c_str(), nullptr);
    CreateDirectoryA((host + "\\Plug-Ins").c_str(), nullptr);
    CopyFileA(fresh.HostProgram().c_str(), (host + "\\LayoutHostStub.exe").c_str(), FALSE);
    std::string probe = fresh.Root() + "\\probe.txt";
    ASSERT_TRUE(TestWriteText(tools + "\\Register.cmd", "@echo arg:%~1> \"%INSTALLPROBE_OUT%\"\r\n"));
    TestProduct product = fresh.PayloadProduct();
    product.mComponents[0].mCommand = "\\InstData\\Tools\\Register.cmd";
    SetEnvironmentVariableA("INSTALLPROBE_OUT", probe.c_str());
    Start(fresh, {product});
    if (!c.runs) CloseErrorList();
    CInstallerMain& app = session->App();
    app.mSelectedProduct = 0;
    app.GetSelectedProduct()->SetCWStringText(kProdChosenProgram, TestWideText(host + "\\LayoutHostStub.exe").c_str());
    app.NextPage(kPageComponents);
    ASSERT_TRUE(Ended());
    std::vector<unsigned char> bytes = TestReadFile(probe);
    std::string recorded(bytes.begin(), bytes.end());
    EXPECT_TRUE(UIDialogWindow(kPageFinish));
    if (c.runs) {
      EXPECT_EQ("arg:" + host + "\\Plug-Ins\\Quenvar\\\r\n", recorded);
    } else {
      EXPECT_EQ("", recorded);
      EXPECT_NE(std::string::npos, ErrorTexts(app).find("Command refused: " + tools + "\\Register.cmd")) << ErrorTexts(app);
    }
    session.reset();
  }
}

TEST_F(WizardTest, ADataFileThatFailsItsCheckShowsTheErrorsAndOpensNoPage) {
  TestProduct product = folders.PayloadProduct();
  product.mComponents[0].mSource = "\\InstData\\Missing";
  folders.WriteDataFile({product});
  session.reset(new InstallerSession(folders));
  CloseErrorList();
  EXPECT_NE(0, session->App().Start(0));
  UIPump(50);
  EXPECT_TRUE(session->FrameGone());
  EXPECT_FALSE(UIDialogWindow(kPageLanguage));
  EXPECT_NE(std::string::npos, ErrorTexts(session->App()).find("Missing Dir: [Pixtrovar] 001 \\InstData\\Missing"));
}

// Without its "Info" menu the installer does nothing more: no data file is read, no error list
// and no page opens, and Start answers 0.
TEST_F(WizardTest, WithoutTheInfoMenuStartDoesNothingMore) {
  TestProduct product = folders.PayloadProduct();
  product.mComponents[0].mSource = "\\InstData\\Missing";
  folders.WriteDataFile({product});
  session.reset(new InstallerSession(folders));
  DestroyWindow(session->Frame());
  UIPump(20);
  UIWhenOpen(kZFKX_ErrorListDlogID, [](HWND fDialog) { UIClick(fDialog, 3); }, 1000);
  EXPECT_EQ(0, session->App().Start(0));
  UIPump(50);
  UIForgetPlans();
  EXPECT_EQ("", ErrorTexts(session->App()));
  EXPECT_FALSE(UIDialogWindow(kPageSplash));
  EXPECT_FALSE(UIDialogWindow(kPageLanguage));
}

// The developer switch deletes the files below the preference folder's parent, only when the
// switch file says so and only when that parent's path names "Quenvar"; folders stay.
TEST_F(WizardTest, TheDeveloperSwitchDeletesPreferenceFilesOnlyBelowAQuenvarFolder) {
  struct Case { const char* name; const char* switchText; const char* parent; bool deletes; };
  const Case cases[] = {
      {"no switch file", nullptr, "Quenvar", false},
      {"switch off", "[Installer]\r\nPrefDelActive=0\r\n", "Quenvar", false},
      {"other key", "[Installer]\r\nPrefDel=1\r\n", "Quenvar", false},
      {"switch on", "[Installer]\r\nPrefDelActive=1\r\n", "my QUENVAR prefs", true},
      {"on, no Quenvar in the path", "[Installer]\r\nPrefDelActive=1\r\n", "Other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    InstallerFolders fresh;
    fresh.WriteDataFile({fresh.PayloadProduct()});
    std::string parent = fresh.Root() + "\\" + c.parent, prefs = parent + "\\Installer";
    for (const std::string& folder : {parent, prefs, parent + "\\Other Tool", parent + "\\Other Tool\\Deep"})
      CreateDirectoryA(folder.c_str(), nullptr);
    TestWriteText(prefs + "\\Installer.prefs", "prefs");
    TestWriteText(parent + "\\Other Tool\\Deep\\Tool.prefs", "other prefs");
    if (c.switchText) TestWriteText(fresh.Root() + "\\Developer.ini", c.switchText);
    session.reset(new InstallerSession(fresh));
    CInstallerMain& app = session->App();
    app.mDeveloperFile.Assign((fresh.Root() + "\\Developer.ini").c_str());
    app.GetPrefFolder().Assign((prefs + "\\").c_str());
    std::string alert;
    UIWhenOpen(kZFKX_StdMsgDlogID, [&](HWND fAlert) {
      alert = UIText(fAlert, 4);
      UIClick(fAlert, MessageButton(2, 4));
    }, 3000);
    ASSERT_EQ(0, app.PrepareData()) << ErrorTexts(app);
    UIForgetPlans();
    const TreeSnapshot expected = c.deletes
        ? TreeSnapshot{{"Installer", "D"}, {"Other Tool", "D"}, {"Other Tool\\Deep", "D"}}
        : TreeSnapshot{{"Installer", "D"}, {"Installer\\Installer.prefs", "W:prefs"}, {"Other Tool", "D"},
                       {"Other Tool\\Deep", "D"}, {"Other Tool\\Deep\\Tool.prefs", "W:other prefs"}};
    EXPECT_EQ(expected, SnapshotTree(parent));
    EXPECT_EQ(c.deletes ? "Pr\xE4" "ferenz Files deleted!" : "", alert);
    session.reset();
  }
}

TEST_F(WizardTest, TheSplashClosesOnAClick) {
  Start({folders.PayloadProduct()});
  bool shown = false;
  UIWhenOpen(kPageSplash, [&](HWND fSplash) {
    shown = true;
    UIScreenshot("installer_20006_splash", fSplash);
    session->App().GetDlogMgr().FindDlogByResID(kPageSplash)->ItemHit(1, 0);
  });
  DWORD start = GetTickCount();
  session->App().GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kPageSplash, &session->App(), nullptr);
  EXPECT_TRUE(shown);
  EXPECT_LT(GetTickCount() - start, 5000u);  // well before its ten seconds
  EXPECT_FALSE(UIDialogWindow(kPageSplash));
}

TEST_F(WizardTest, OnlyTheSetUpProgramChosenSkipsCopyingAndStartsIt) {
  std::string tools = folders.Setup() + "\\InstData\\Tools";
  CreateDirectoryA(tools.c_str(), nullptr);
  CopyFileA(FixturePath("LayoutHostStub.exe").c_str(), (tools + "\\Set up.exe").c_str(), FALSE);
  std::string probe = folders.Root() + "\\started.txt";
  SetEnvironmentVariableA("INSTALLPROBE_OUT", probe.c_str());
  TestProduct product = folders.PayloadProduct();
  product.mInfoPage = "\\InstData\\Info_en.htm";
  product.mComponents[0].mSelected = 0;
  product.mComponents.push_back({"Converter set-up", "%RUN%", "\\InstData\\Tools\\Set up.exe", 0, "", 0});
  Start({product});
  const TreeSnapshot before = SnapshotTree(folders.Programs());
  session->App().mSelectedProduct = 0;
  session->App().ClearAbortConfirmation();
  session->App().NextPage(kPageProduct);
  HWND page = WaitForPage(kPageComponents);
  ASSERT_TRUE(page);
  EXPECT_TRUE(UIVisible(page, 4));
  EXPECT_FALSE(Enabled(page, 17));  // no component chosen yet
  UIClick(page, 4);
  EXPECT_TRUE(Enabled(page, 17));
  UIClick(page, 17);

  HWND information = WaitForPage(kPageRunExternal);
  ASSERT_TRUE(information);
  EXPECT_TRUE(UIDialogWindow(kPageFinish));
  EXPECT_NE(std::string::npos, UIText(information, 6).find("The set-up program starts next."));
  UIScreenshot("installer_20005_information", information);
  EXPECT_EQ(before, SnapshotTree(folders.Programs()));  // nothing was copied
  UIClick(information, 3);
  EXPECT_TRUE(PumpUntil([&] { return session->FrameGone(); }));
  EXPECT_TRUE(PumpUntil([&] { return TestFileExists(probe); }, 20000));  // started, not waited for
}

TEST_F(WizardTest, TheShippedDataFilePassesItsCheckAndTheStagedModulesInstall) {
  InstallerFolders shipped;
  {
    // The installer's own folder in the build, with the data file and pages it ships.
    InstallerSession check(shipped);
    check.App().GetModuleFolder().Assign(INSTALLER_SHIPPED);
    check.App().StartErrorCollection();
    EXPECT_EQ(0, check.App().ReadInstallData());
    EXPECT_EQ(0, check.App().CheckInstallData()) << ErrorTexts(check.App());
    check.App().StopErrorCollection();
  }
  TestProduct product;
  std::string payload = std::string(INSTALLER_SHIPPED) + "\\InstData\\Pixtrovar";
  product.mComponents.push_back({"Pixtrovar plug-in", payload, "%Prog%\\Plug-Ins\\Quenvar", 1, ""});
  Start({product});
  OpenCopyPage(folders);
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(UIDialogWindow(kPageFinish)) << ErrorTexts(session->App());
  EXPECT_EQ(TestReadFile(payload + "\\Pixtrovar.xdll"), TestReadFile(Quenvar() + "\\Pixtrovar.xdll"));
  EXPECT_EQ(TestReadFile(payload + "\\Pixtrovar\\Plugins\\ZFK_Images.xdll"),
            TestReadFile(Quenvar() + "\\Pixtrovar\\Plugins\\ZFK_Images.xdll"));
  EXPECT_FALSE(TestFileExists(folders.PlugIns() + "\\Other\\Pixtrovar.xdll"));  // the stray old copy went
}

// The shipped installer, its data file and payload, into a copy of the staged layout program:
// the component page finds the program by its version, the copy replaces an older
// installation, and the program then starts with the plug-in and the tool's menu.
TEST_F(WizardTest, TheShippedInstallerInstallsIntoTheLayoutProgramWhichThenLoadsTheTool) {
  StageCopy host;
  TestRemoveTree(host.Root() + "\\Plug-Ins");
  TestRemoveTree(host.Root() + "\\Quenvar");  // the staged manual: the installer brings it
  CreateDirectoryA((host.Root() + "\\Plug-Ins").c_str(), nullptr);
  CreateDirectoryA(host.Quenvar().c_str(), nullptr);
  TestWriteText(host.ModuleFile(), "an older module");
  ASSERT_EQ(0, host.Run("quit\n"));
  EXPECT_FALSE(host.JournalHas("GetPlugIn Pixtrovar.pln"));  // nothing installed yet

  session.reset(new InstallerSession(folders));
  CInstallerMain& app = session->App();
  app.GetModuleFolder().Assign(INSTALLER_SHIPPED);
  HWND page = SearchForPrograms(host.Root());
  ASSERT_TRUE(page);
  EXPECT_NE(std::string::npos, UIText(page, 11).find(host.Root() + "\\LayoutHost.exe")) << UIText(page, 11);
  UIScreenshot("installer_20003_components_layout_program", page);
  UIClick(page, 17);
  page = WaitForPage(kPageFinish);
  ASSERT_TRUE(page) << ErrorTexts(app);
  UIClick(page, 3);
  ASSERT_TRUE(PumpUntil([&] { return session->FrameGone(); }));
  session.reset();

  const std::string payload = std::string(INSTALLER_SHIPPED) + "\\InstData\\Pixtrovar";
  for (const char* file : {"Pixtrovar.pln", "Pixtrovar.xdll", "Pixtrovar\\Plugins\\ZFK_Images.xdll"})
    EXPECT_EQ(TestReadFile(payload + "\\" + file), TestReadFile(host.Quenvar() + "\\" + file)) << file;
  for (const char* file : {"Pixtrovar_GB.pdf", "Pixtrovar_D.pdf"}) {
    std::vector<unsigned char> manual = TestReadFile(std::string(INSTALLER_SHIPPED) + "\\InstData\\Manual\\" + file);
    EXPECT_FALSE(manual.empty()) << file;
    EXPECT_EQ(manual, TestReadFile(host.Root() + "\\Quenvar\\" + file)) << file;
  }
  ASSERT_EQ(0, host.Run("pump\nmenu-state \"Plug-ins:Pixtrovar:Show Pixtrovar \"\n"
                        "menu-state \"Plug-ins:Pixtrovar:Open documentation\"\nquit\n"));
  EXPECT_TRUE(host.JournalHas("Load Pixtrovar.pln 1"));
  EXPECT_TRUE(host.JournalHas("command \"AppReady\" 0"));
  EXPECT_FALSE(host.JournalHas("warning-alert"));
  // The tool's menu under the program's "Plug-ins" menu (its command waits for a document).
  EXPECT_TRUE(host.JournalHas("add-action 684301 0xA7100 \"Show Pixtrovar \""));
  EXPECT_NE(-1, host.Find("menu-state Plug-ins:Pixtrovar:Open documentation enabled"));  // the installed manual
  EXPECT_TRUE(host.JournalHas("menu-state Plug-ins:Pixtrovar:Show Pixtrovar  enabled 0")) << [&] {
    std::string all;
    for (const std::string& line : host.Journal()) all += line + "\n";
    return all;
  }();
}

// The "Info" menu's About opens the framework's about box in the installer's window styles,
// with the installer's version rows.
TEST_F(WizardTest, TheInfoMenuOpensTheAboutBoxWithoutPatchRowOrClippedChildren) {
  Start({folders.PayloadProduct()});
  HMENU bar = GetMenu(session->Frame());
  ASSERT_TRUE(bar);
  HMENU info = GetSubMenu(bar, GetMenuItemCount(bar) - 1);
  char name[32] = {};
  GetMenuStringA(bar, GetMenuItemCount(bar) - 1, name, sizeof name, MF_BYPOSITION);
  EXPECT_STREQ("Info", name);
  std::vector<std::string> rows;
  LONG_PTR boxStyle = 0, tabStyle = 0;
  UIWhenOpen(kZFKX_AboutDlogID, [&](HWND fAbout) {
    boxStyle = GetWindowLongPtrW(fAbout, GWL_STYLE);
    tabStyle = GetWindowLongPtrW(UIItem(fAbout, 1), GWL_STYLE);
    COS_Dlog* page = session->App().GetDlogMgr().FindDlogByResID(kZFKX_AboutVersionPageID);
    auto* list = page ? static_cast<COS_DlogItem_Uni_List*>(page->FindListItem(1)) : nullptr;
    for (int32 r = 0; list && r < list->GetRowCount(); ++r) {
      CString type;
      list->GetCellText(type, 0, r);
      rows.push_back(type.Get());
    }
    UIScreenshot("installer_about", fAbout);
    UICloseBox(fAbout);
  });
  SendMessageA(session->Frame(), WM_COMMAND, GetMenuItemID(info, 0), 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ("Version", rows[0]);
  EXPECT_EQ(rows.end(), std::find(rows.begin(), rows.end(), "Patch ID"));
  EXPECT_EQ(0, boxStyle & WS_CLIPCHILDREN);
  EXPECT_EQ(WS_CAPTION | WS_SYSMENU, boxStyle & (WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(0, tabStyle & WS_CLIPCHILDREN);
}

// Where the system renders pages, the licence and information pages show them in the browser
// item and keep the text item hidden.
TEST_F(WizardTest, PagesGoToTheBrowserWhereTheSystemRendersThem) {
  TestProduct product = folders.PayloadProduct();
  product.mInfoPage = "\\InstData\\Info_en.htm";
  Start({product});
  CInstallerPage::sPagesInBrowser = 1;
  session->App().NextPage(kPageLanguage);
  HWND license = WaitForPage(kPageLicense);
  ASSERT_TRUE(license);
  EXPECT_TRUE(UIVisible(license, 2));
  EXPECT_FALSE(UIVisible(license, 8));
  session->App().mProgramToRun.Assign("\\InstData\\Tools\\Set up.exe");
  session->App().ShowInformationPage();
  HWND information = WaitForPage(kPageRunExternal);
  ASSERT_TRUE(information);
  EXPECT_TRUE(UIVisible(information, 2));
  EXPECT_FALSE(UIVisible(information, 6));
}

// A page opened as an MDI child of the frame: its child frame never minimises or maximises,
// keeps the page's size limits, and its close box asks the page first.
TEST_F(WizardTest, APageInAnMdiChildFrameAsksBeforeItCloses) {
  Start({folders.PayloadProduct()});
  COS_DlogMgr& mgr = session->App().GetDlogMgr();
  for (int32 pageID : {kPageLicense, kPageFinish}) {
    SCOPED_TRACE(pageID);
    COS_Dlog* dlog = mgr.OpenDlog(kDlogFromResource | kDlogMdiChild, pageID, &session->App(), nullptr);
    ASSERT_TRUE(dlog);
    HWND page = dlog->GetHwnd();
    HWND child = GetParent(page);
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    ASSERT_STREQ("MdiChild_Class", name);
    SendMessageA(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessageA(child, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsZoomed(child));
    EXPECT_FALSE(IsIconic(child));
    int32 width = 0, height = 0;
    dlog->GetSizeLimits(&width, &height, nullptr, nullptr);
    MINMAXINFO limits = {};
    SendMessageA(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(width + 6, limits.ptMinTrackSize.x);
    EXPECT_EQ(height + 33, limits.ptMinTrackSize.y);
    if (pageID == kPageLicense) {
      AnswerAbortQuestion(false);  // the licence page asks: No keeps it
      SendMessageA(child, WM_CLOSE, 0, 0);
      UIPump(30);
      EXPECT_TRUE(IsWindow(page));
      dlog->Close();
    } else {
      SendMessageA(child, WM_CLOSE, 0, 0);  // the completion page closes without a question
    }
    UIPump(30);
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(IsWindow(child));
  }
}

// A layout program in a folder whose letters the code page cannot carry: the search finds it
// and the files arrive below it, not below a name mangled into question marks.
TEST_F(WizardTest, ALayoutProgramInAFolderOfAnyLettersIsFoundAndInstalledInto) {
  const std::string root = folders.Root() + "\\Wide";
  const std::wstring host =
      TestWideText(root) + L"\\" + TestWideUTF8("Programme \xD0\x96 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x99\x82");
  ASSERT_TRUE(CreateDirectoryW(TestWideText(root).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((host + L"\\Plug-Ins").c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(TestWideText(FixturePath("LayoutHostStub.exe")).c_str(), (host + L"\\LayoutHostStub.exe").c_str(),
                        FALSE));
  folders.WriteDataFile({folders.PayloadProduct()});
  session.reset(new InstallerSession(folders));
  CInstallerMain& app = session->App();
  HWND page = SearchForPrograms(root);
  ASSERT_TRUE(page);
  EXPECT_NE(std::wstring::npos, UITextW(page, 11).find(host + L"\\LayoutHostStub.exe")) << UITextW(page, 11);
  UIClick(page, 17);
  ASSERT_TRUE(WaitForPage(kPageFinish)) << ErrorTexts(app);
  const std::wstring quenvar = host + L"\\Plug-Ins\\Quenvar";
  EXPECT_EQ("new module", TestReadTextW(quenvar + L"\\Pixtrovar.xdll"));
  EXPECT_EQ("new image module", TestReadTextW(quenvar + L"\\Pixtrovar\\Plugins\\ZFK_Images.xdll"));
  // Copied by the folder's own name, never by a short alias (a volume may have none).
  ASSERT_EQ(4u, gTargets.size());
  for (const std::wstring& target : gTargets) EXPECT_EQ(0u, target.find(quenvar + L"\\")) << target;
}

// The host program typed into the path field or picked with Browse, in a folder whose letters
// the code page cannot carry: Continue takes it, the files arrive under exactly that name, and
// the post-install command gets that folder whole.
TEST_F(WizardTest, AProgramTypedOrBrowsedInAFolderOfAnyLettersIsInstalledIntoByItsName) {
  for (const char* road : {"typed", "browsed"}) {
    SCOPED_TRACE(road);
    SetUp();
    InstallerFolders fresh;
    const std::wstring host = TestWideText(fresh.Root()) + L"\\" +
                              TestWideUTF8(std::string("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 ") + road);
    const std::wstring program = host + L"\\LayoutHostStub.exe", quenvar = host + L"\\Plug-Ins\\Quenvar";
    ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((host + L"\\Plug-Ins").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(TestWideText(FixturePath("LayoutHostStub.exe")).c_str(), program.c_str(), FALSE));
    const std::string tools = fresh.Setup() + "\\InstData\\Tools", probe = fresh.Root() + "\\probe.txt";
    CreateDirectoryA(tools.c_str(), nullptr);
    CopyFileA(FixturePath("LayoutHostStub.exe").c_str(), (tools + "\\Register.exe").c_str(), FALSE);
    TestProduct product = fresh.PayloadProduct();
    product.mComponents[0].mCommand = "\\InstData\\Tools\\Register.exe";
    SetEnvironmentVariableA("INSTALLPROBE_OUT", probe.c_str());
    fresh.WriteDataFile({product});
    session.reset(new InstallerSession(fresh));
    HWND page = SearchForPrograms(fresh.Programs());
    ASSERT_TRUE(page);
    UIClick(page, 14);  // by hand
    if (std::string(road) == "typed") {
      UIType(page, 12, program.c_str());
    } else {
      UIWhenWindow(L"Select Application", [&](HWND fDialog) {
        for (int id : {0x47c, 0x480}) SetDlgItemTextW(fDialog, id, program.c_str());
        PostMessageA(fDialog, WM_COMMAND, IDOK, 0);
      });
      UIClick(page, 13);
      PumpUntil([&] { return UITextW(page, 12) == program; });
    }
    UIPump(50);
    EXPECT_EQ(program, UITextW(page, 12));
    ASSERT_TRUE(Enabled(page, 17)) << UIText(page, 12);
    UIScreenshot((std::string("installer_20003_components_any_letters_") + road).c_str(), page);
    UIClick(page, 17);
    ASSERT_TRUE(WaitForPage(kPageFinish)) << ErrorTexts(session->App());
    EXPECT_EQ("new module", TestReadTextW(quenvar + L"\\Pixtrovar.xdll"));
    EXPECT_EQ("new image module", TestReadTextW(quenvar + L"\\Pixtrovar\\Plugins\\ZFK_Images.xdll"));
    ASSERT_EQ(4u, gTargets.size());
    for (const std::wstring& target : gTargets) EXPECT_EQ(0u, target.find(quenvar + L"\\")) << target;
    EXPECT_EQ(TestWideUTF8("arg:") + quenvar + L"\\\n" + TestWideUTF8("stdin:eof\n"),
              TestWideUTF8(TestReadTextW(TestWideText(probe))));
    session.reset();
  }
}
