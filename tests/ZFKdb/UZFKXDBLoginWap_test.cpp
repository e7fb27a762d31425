// The database login dialogs, opened modally from the module's own resources and driven by
// window messages while their loop runs; the router login logs in to the router stand-in.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "StandinRouter.h"
#include "UB_LLArray.h"
#include "UITestKit.h"
#include "UOS_DlogMgr.h"
#include "UZFKXODBCRouterLoginWap.h"
#include "UZFKdb_RouterClient.h"
#include "UZFKdb_Secret.h"

// Every module supplies its application object; this program's is made by the environment.
int16 CreateMainObject(HINSTANCE) { return 0; }

namespace {

// These are the item numbers of the router login dialog. User, password and source have the same
// numbers in the four other dialogs, but three of those use 8 for the login button, so kServer and
// kPort may be filled in only where a case has server fields.
enum { kUser = 2, kPass = 4, kSource = 6, kServer = 8, kPort = 10, kClose = 12, kLogin = 13, kGetDSN = 14, kWait = 15 };

// One application object serves the whole run, so its preference tree carries over from test to
// test unless a test empties it.
UITestApp* gApp = nullptr;

// googletest calls SetUp after the program has started and before the first test, so the
// application object is not made during static initialisation. The framework owns the registered
// environment and deletes it, so no code here may do so.
class LoginEnvironment : public ::testing::Environment {
public:
  void SetUp() override { gApp = new UITestApp(1); }
  void TearDown() override {
    delete gApp;
    gApp = nullptr;
  }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LoginEnvironment);

// The remembered logins, emptied for each test.
CB_LLArray* FreshLogins() {
  // Without this, the fields one test had the dialog remember would prefill the dialog of the
  // next. The child is fetched again after the deletion, so the caller gets a node it can write to
  // at once.
  gApp->GetPrefTree()->DeleteItems(kDBLoginTree);
  return gApp->GetPrefChild(kDBLoginTree);
}
// Fetches the node without emptying it, to see what a dialog has stored there.
CB_LLArray* Logins() { return gApp->GetPrefChild(kDBLoginTree); }

// The default text tells a key that is absent from one that is present but empty. Both occur
// below: an emptied ConnectionString reads as "", an entry never written as "<missing>".
std::string Ini(const char* fSection, const char* fKey, CString& fOptions) {
  CString value;
  ZFK_IniGetValue(fSection, fKey, "<missing>", value, fOptions);
  return value.Get();
}

// Widens char by char without any code page, which is right for ASCII such as the digits of a port
// but not for other letters.
std::wstring Wide(const std::string& fText) { return std::wstring(fText.begin(), fText.end()); }

// Waits (dispatching messages) until the dialog window is gone; false after the time-out.
bool ClosesWithin(HWND fDialog, int32 fMs) {
  // The pumping matters as much as the waiting: the dialog's timer tick arrives as a message. A
  // limit of 3000 gives at most 60 rounds of 50 ms, and the loop ends as soon as the window is
  // gone.
  for (int32 waited = 0; IsWindow(fDialog) && waited < fMs; waited += 50) UIPump(50);
  return !IsWindow(fDialog);
}

// Finds the first request whose item 10 holds the given kind. A request without that item reads as
// -1 and so does not match 1. The result lies inside the record, which must outlive it.
CB_LLArray* Request(CB_LLArray* fRecord, int32 fKind) {
  int32 id = 0;
  // The list keeps its own reading position, so an earlier search would otherwise make this one
  // start in the middle.
  fRecord->Rewind();
  while (CB_LLArray* request = fRecord->GetNextCB_LLArray(100, &id))
    if (request->GetValue<int32>(10, -1) == fKind) return request;
  return nullptr;
}

// The cast is unchecked and relies on the resource id alone, so call this only while the router
// login is open, from within a UIWhenOpen callback.
CZFKXODBCRouterLoginWap* RouterDlog() {
  return static_cast<CZFKXODBCRouterLoginWap*>(gApp->GetDlogMgr().FindDlogByResID(kZFKXODBCRouterLoginDlogID));
}

}  // namespace

// The callback runs while doDBLoginWithDlog is still inside the modal loop. It therefore fills
// captured locals, which are checked once the call has returned.
TEST(RouterLogin, FilledAndAcceptedLogsInAndIsRememberedWithASealedPassword) {
  StandinRouter router;
  ASSERT_TRUE(router.Running());
  FreshLogins();
  const std::string port = std::to_string(router.Port());
  bool closed = false, waitShown = false, fieldsLocked = false;
  UIWhenOpen(kZFKXODBCRouterLoginDlogID, [&](HWND dlg) {
    EXPECT_EQ(std::string(""), UIText(dlg, kUser));
    // An edit field without a password character answers 0 here, so this shows that typed text is
    // masked.
    EXPECT_EQ('*', static_cast<wchar_t>(SendDlgItemMessageW(dlg, kPass, EM_GETPASSWORDCHAR, 0, 0)));
    UIType(dlg, kUser, L"anna");
    // Brackets, a semicolon and a quote could be taken for syntax in the options text; the
    // password must reach the router and come back from the tree unchanged.
    UIType(dlg, kPass, L"pa[ss];'");
    UIType(dlg, kSource, L"StandinDSN");
    UIType(dlg, kServer, L"127.0.0.1");
    UIType(dlg, kPort, Wide(port).c_str());
    UIScreenshot("RouterLogin", dlg);
    UIClick(dlg, kLogin);
    // The login waits for the timer tick: the busy line shows and the fields are locked.
    waitShown = UIVisible(dlg, kWait);
    UIScreenshot("RouterLoginBusy", dlg);
    fieldsLocked = !IsWindowEnabled(UIItem(dlg, kUser)) && !IsWindowEnabled(UIItem(dlg, kLogin));
    // The busy state has to be read before this line, because the pumping lets the tick arrive,
    // and after the login the window no longer exists.
    closed = ClosesWithin(dlg, 3000);
  });
  CZFKdb_RouterClient db(0);
  // The old connection string is there to be emptied: the chosen data source must take its place,
  // not stand beside it.
  CString options("[ODBC-Setup]\r\nConnectionString=DSN=old\r\n");
  EXPECT_EQ(0, db.doDBLoginWithDlog(options));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(waitShown);
  EXPECT_TRUE(fieldsLocked);

  // The caller owns the tree, and the smart pointer frees it even when an ASSERT leaves the test
  // early.
  std::unique_ptr<CB_LLArray> record(router.ReadRecord());
  ASSERT_NE(nullptr, record);
  CB_LLArray* login = Request(record.get(), 1);
  ASSERT_NE(nullptr, login);
  EXPECT_STREQ("anna", login->GetCStringText(200));
  EXPECT_STREQ("pa[ss];'", login->GetCStringText(201));

  EXPECT_EQ("", Ini("ODBC-Setup", "ConnectionString", options));
  EXPECT_EQ("StandinDSN", Ini("ODBC-Setup", "SystemDSN", options));
  EXPECT_EQ(port, Ini("Login", "Port", options));

  CB_LLArray* logins = Logins();
  EXPECT_STREQ("anna", logins->GetCStringText(kDBLoginUser));
  EXPECT_STREQ("StandinDSN", logins->GetCStringText(kDBLoginSource));
  EXPECT_STREQ("127.0.0.1", logins->GetCStringText(kDBLoginServer));
  EXPECT_STREQ(port.c_str(), logins->GetCStringText(kDBLoginPort));
  std::string sealed = logins->GetCStringText(kDBLoginPassword);
  // The stored text must not show the password, yet ZFK_OpenSecret must give back the whole of it.
  EXPECT_EQ(std::string::npos, sealed.find("pa[ss]"));
  CString opened;
  EXPECT_EQ(0, ZFK_OpenSecret(sealed.c_str(), opened));
  EXPECT_STREQ("pa[ss];'", opened.Get());
}

TEST(RouterLogin, SecondOpeningShowsTheFirstLoginAndCancelStoresNothing) {
  CB_LLArray* logins = FreshLogins();
  CString sealed;
  // The tree is filled as an accepted login would leave it, with the password sealed, so the
  // dialog has to open it before showing it.
  ASSERT_EQ(0, ZFK_SealSecret("geheim", sealed));
  logins->SetCStringText(kDBLoginUser, "bert");
  logins->SetCStringText(kDBLoginPassword, sealed.Get());
  logins->SetCStringText(kDBLoginSource, "Lager");
  logins->SetCStringText(kDBLoginServer, "10.0.0.5");
  logins->SetCStringText(kDBLoginPort, "8100");
  std::string user, pass, source, server, portText;
  UIWhenOpen(kZFKXODBCRouterLoginDlogID, [&](HWND dlg) {
    user = UIText(dlg, kUser);
    pass = UIText(dlg, kPass);
    source = UIText(dlg, kSource);
    server = UIText(dlg, kServer);
    portText = UIText(dlg, kPort);
    // This edit is thrown away by the cancel, so the tree must still say "bert" afterwards.
    UIType(dlg, kUser, L"somebody else");
    UIClick(dlg, kClose);
  });
  CZFKdb_RouterClient db(0);
  CString options("[Login]\r\nUser=x\r\n");
  EXPECT_EQ(errUserCancelled, db.doDBLoginWithDlog(options));
  EXPECT_EQ("bert", user);
  EXPECT_EQ("geheim", pass);   // shown only as "*" (checked on the first opening)
  EXPECT_EQ("Lager", source);
  EXPECT_EQ("10.0.0.5", server);
  EXPECT_EQ("8100", portText);
  EXPECT_STREQ("bert", Logins()->GetCStringText(kDBLoginUser));
  EXPECT_EQ("x", Ini("Login", "User", options));
  EXPECT_EQ(0, db.GetSessionID());
}

TEST(RouterLogin, CloseBoxAndCloseButtonAreCancelsWhateverTheCallerPreset) {
  // The router client presets a cancel; another caller may preset an empty result.
  for (int32 way : {0, 1}) {
    FreshLogins();
    UIWhenOpen(kZFKXODBCRouterLoginDlogID, [&](HWND dlg) {
      UIType(dlg, kUser, L"carl");
      if (way == 0) UICloseBox(dlg);
      else UIClick(dlg, kClose);
    });
    // An empty result is what an accepted dialog leaves behind. With that as the preset, a cancel
    // is seen only if the dialog itself writes "false".
    CString options("[Login]\r\nUser=x\r\n"), result("");
    gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXODBCRouterLoginDlogID, &options, &result, nullptr);
    EXPECT_STREQ("false", result.Get()) << way;
    EXPECT_EQ("x", Ini("Login", "User", options)) << way;
    // FindItem is used because an item stored with empty text would look the same as a missing one
    // when read as text.
    EXPECT_EQ(nullptr, Logins()->FindItem(kDBLoginUser)) << way;
  }
}

TEST(RouterLogin, UnreadablePasswordStartsEmpty) {
  // One text is not hexadecimal, one is eight hex digits that no sealing produced, and one has an
  // odd number of digits.
  for (const char* stored : {"not hex", "00ff00ff", "abc"}) {
    FreshLogins()->SetCStringText(kDBLoginPassword, stored);
    std::string pass = "?";
    UIWhenOpen(kZFKXODBCRouterLoginDlogID, [&](HWND dlg) {
      pass = UIText(dlg, kPass);
      UIClick(dlg, kClose);
    });
    CString options, result("false");
    gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXODBCRouterLoginDlogID, &options, &result, nullptr);
    EXPECT_EQ("", pass) << stored;
  }
}

TEST(RouterLogin, GetDSNNeedsServerAndPortAndListsTheRoutersSources) {
  StandinRouter router;
  ASSERT_TRUE(router.Running());
  FreshLogins();
  // Each start value is the opposite of what is expected, so the test also fails if the callback
  // never runs.
  bool emptyPort = true, bothSet = false, noServer = true;
  int16 err = -1;
  std::string list;
  UIWhenOpen(kZFKXODBCRouterLoginDlogID, [&](HWND dlg) {
    UIType(dlg, kServer, L"127.0.0.1");
    emptyPort = IsWindowEnabled(UIItem(dlg, kGetDSN));
    UIType(dlg, kPort, Wide(std::to_string(router.Port())).c_str());
    bothSet = IsWindowEnabled(UIItem(dlg, kGetDSN));
    CString sources;
    // The listing is called directly, without a click on the button, and returns the names
    // separated by tabs.
    err = RouterDlog()->ListDataSources(sources);
    list = sources.Get();
    // The port stays filled in, so the button's state now depends on the missing server alone.
    UIType(dlg, kServer, L"");
    noServer = IsWindowEnabled(UIItem(dlg, kGetDSN));
    UIClick(dlg, kClose);
  });
  CString options, result("false");
  gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXODBCRouterLoginDlogID, &options, &result, nullptr);
  EXPECT_FALSE(emptyPort);
  EXPECT_TRUE(bothSet);
  EXPECT_FALSE(noServer);
  EXPECT_EQ(0, err);
  EXPECT_EQ("StandinDSN\tOtherDSN", list);
}

TEST(RouterLogin, NoPromptLogsInWithoutTheDialog) {
  StandinRouter router;
  ASSERT_TRUE(router.Running());
  CZFKdb_RouterClient db(0);
  // No callback is registered here, so nothing would answer a dialog if one opened; the login must
  // take all it needs from these options.
  CString options((router.Options() + "[ODBC-Setup]\r\nPrompt=NoPrompt\r\n").c_str());
  EXPECT_EQ(0, db.doDBLoginWithDlog(options));
  EXPECT_EQ(17, db.GetSessionID());
}

// The other four logins: what each writes into the options and keeps in the tree.
TEST(DBLogins, EachDialogWritesItsKeysAndRemembersItsFields) {
  struct Case {
    int32 resID;
    const char* title;
    int32 login;
    // Section and key. The same field, item 6, goes to a different entry depending on the
    // database, for iBase even to TCPIP.
    const char* sourceKey[2];       // the data-source field's options entry
    int32 sourceItem;               // its remembered item, or kDBLoginNone
    bool server;                    // has server and port (items 8, 10)
    bool clearsConnectionString;
  } cases[] = {
      {kZFKXmySQLLoginDlogID, "Anmelden an MySQL", 12, {"ODBC-Setup", "SystemDSN"}, kDBLoginSource, true, true},
      {kZFKXFileMakerLoginDlogID, "Anmelden an FileMaker", 8, {"ODBC-Setup", "SystemDSN"}, kDBLoginSource, false, true},
      {kZFKXOracleLoginDlogID, "Anmelden an Oracle", 8, {"Login", "Alias"}, kDBLoginAlias, false, true},
      {kZFKXiBaseLoginDlogID, "Anmelden an iBase", 8, {"Login", "TCPIP"}, kDBLoginNone, false, false},
  };
  for (const Case& c : cases) {
    FreshLogins();
    std::string title;
    UIWhenOpen(c.resID, [&](HWND dlg) {
      char text[128] = {0};
      GetWindowTextA(dlg, text, sizeof text);
      title = text;
      UIType(dlg, kUser, L"dora");
      UIType(dlg, kPass, L"pw");
      UIType(dlg, kSource, L"quelle");
      if (c.server) {
        UIType(dlg, kServer, L"db.local");
        UIType(dlg, kPort, L"3306");
      }
      if (c.resID == kZFKXmySQLLoginDlogID) UIScreenshot("MySQLLogin", dlg);
      UIClick(dlg, c.login);
    });
    // The preset is "false", so the empty result checked below must have been written by the
    // accepted dialog.
    CString options("[ODBC-Setup]\r\nConnectionString=DSN=old\r\n"), result("false");
    gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, c.resID, &options, &result, nullptr);
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.title, title);
    EXPECT_STREQ("", result.Get());
    EXPECT_EQ("dora", Ini("Login", "User", options));
    EXPECT_EQ("pw", Ini("Login", "Pass", options));
    EXPECT_EQ("quelle", Ini(c.sourceKey[0], c.sourceKey[1], options));
    if (c.server) {
      EXPECT_EQ("db.local", Ini("Login", "TCPIP", options));
      EXPECT_EQ("3306", Ini("Login", "Port", options));
    } else if (c.sourceItem != kDBLoginNone) {
      // iBase is kept out of this check because its source field is itself written to TCPIP, so
      // there the entry exists.
      EXPECT_EQ("<missing>", Ini("Login", "TCPIP", options));
    }
    EXPECT_EQ(c.clearsConnectionString ? "" : "DSN=old", Ini("ODBC-Setup", "ConnectionString", options));
    CB_LLArray* logins = Logins();
    if (c.sourceItem == kDBLoginNone) {
      EXPECT_EQ(nullptr, logins->FindItem(kDBLoginUser));   // the iBase login keeps nothing
      continue;
    }
    EXPECT_STREQ("dora", logins->GetCStringText(kDBLoginUser));
    EXPECT_STREQ("quelle", logins->GetCStringText(c.sourceItem));
    EXPECT_STRNE("pw", logins->GetCStringText(kDBLoginPassword));
    EXPECT_STREQ(c.server ? "3306" : "", logins->GetCStringText(kDBLoginPort));
  }
}

TEST(DBLogins, FillsFromTheTreeOrTheOptions) {
  FreshLogins()->SetCStringText(kDBLoginAlias, "orcl");
  std::string alias, fmSource, ibFile, ibUser, dropped;
  UIWhenOpen(kZFKXOracleLoginDlogID, [&](HWND dlg) {
    alias = UIText(dlg, kSource);
    UICloseBox(dlg);
  });
  // All three dialogs share these options. The first two are cancelled and leave them as they are,
  // so the iBase dialog still finds its user and file.
  CString options("[Login]\r\nUser=ivo\r\nTCPIP=C:\\db\\a.gdb\r\n"), result("");
  gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXOracleLoginDlogID, &options, &result, nullptr);
  EXPECT_EQ("orcl", alias);
  EXPECT_STREQ("false", result.Get());

  UIWhenOpen(kZFKXFileMakerLoginDlogID, [&](HWND dlg) {
    fmSource = UIText(dlg, kSource);   // none remembered: the build's default
    // The close button is item 7 in this dialog, not kClose.
    UIClick(dlg, 7);
  });
  gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXFileMakerLoginDlogID, &options, &result, nullptr);
  EXPECT_EQ("FileMaker", fmSource);

  UIWhenOpen(kZFKXiBaseLoginDlogID, [&](HWND dlg) {
    ibFile = UIText(dlg, kSource);
    ibUser = UIText(dlg, kUser);
    // Dropped names arrive in one text, separated by carriage returns. Only the first,
    // D:\neu\b.gdb, goes into the field.
    CString names("D:\\neu\\b.gdb\rD:\\neu\\c.gdb");
    gApp->GetDlogMgr().FindDlogByResID(kZFKXiBaseLoginDlogID)->DlogDragFile(kSource, names);
    dropped = UIText(dlg, kSource);
    UIClick(dlg, 7);
  });
  gApp->GetDlogMgr().OpenDlog(kDlogModal | kDlogFromResource, kZFKXiBaseLoginDlogID, &options, &result, nullptr);
  EXPECT_EQ("C:\\db\\a.gdb", ibFile);
  EXPECT_EQ("ivo", ibUser);
  EXPECT_EQ("D:\\neu\\b.gdb", dropped);
}
