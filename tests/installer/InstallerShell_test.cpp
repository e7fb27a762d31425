// The installer's shell and system helpers against the real system: the window icon of the
// version text, document types in the prefix's HKEY_CLASSES_ROOT, the DDE "open" conversation
// with a client window, the open-file dialog, and the program of a document type.
#include <windows.h>
#include <dde.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "TestAppObject.h"
#include "UB_LLArray.h"
#include "UITestKit.h"
#include "UInstallerOS.h"
#include "UInstallerShell.h"
#include "UString.h"
#include "UWString.h"

namespace {

std::string ClassesRootValue(const std::string& fKey) {
  char value[1024] = {};
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, fKey.c_str(), value, &size) != ERROR_SUCCESS) return "<missing>";
  return value;
}

std::string ThisProgram() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// A client window of the DDE conversation that keeps every acknowledgement it gets.
struct DdeClient {
  struct Ack { HWND from; LPARAM param; };
  static std::vector<Ack> sAcks;
  static LRESULT CALLBACK Proc(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) {
    if (fMessage == WM_DDE_ACK) {
      sAcks.push_back({reinterpret_cast<HWND>(fWParam), fLParam});
      return 0;
    }
    return DefWindowProcA(fWindow, fMessage, fWParam, fLParam);
  }
  DdeClient() {
    sAcks.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "InstallerDdeClient";
    RegisterClassA(&wc);
    mWindow = CreateWindowA("InstallerDdeClient", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~DdeClient() { DestroyWindow(mWindow); }
  HWND mWindow;
};
std::vector<DdeClient::Ack> DdeClient::sAcks;

}  // namespace

TEST(InstallerShell, TheFrameCarriesTheIconTheVersionTextNames) {
  InstallerFolders folders;
  folders.WriteDataFile({folders.PayloadProduct()});
  InstallerSession session(folders);
  EXPECT_EQ(0, CInstallerShell::LoadAppIcon(GetModuleHandleW(nullptr)));
  HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(session.Frame(), GCLP_HICON));
  ASSERT_TRUE(icon);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(32, bitmap.bmWidth);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// The shipped version text lists no type and writes nothing; a list writes each extension, the
// type's icon, its open command and its DDE command under HKEY_CLASSES_ROOT.
TEST(InstallerShell, DocumentTypesOfTheVersionTextGoToTheClassesRoot) {
  InstallerFolders folders;
  folders.WriteDataFile({folders.PayloadProduct()});
  InstallerSession session(folders);
  EXPECT_EQ(29003, CInstallerShell::RegisterDocumentTypes());
  EXPECT_EQ("<missing>", ClassesRootValue("Installer.Project\\Shell\\Open\\Command"));

  CB_LLArray version;
  version.AddCString(11, " pxa; pxb ");
  version.AddInt32(12, 20000);
  ASSERT_EQ(0, CInstallerShell::RegisterDocumentTypes(version));
  EXPECT_EQ("Installer.Project", ClassesRootValue(".pxa"));
  EXPECT_EQ("Installer.Project", ClassesRootValue(".pxb"));
  EXPECT_EQ(ThisProgram() + ",0", ClassesRootValue("Installer.Project\\DefaultIcon"));
  EXPECT_EQ("\"" + ThisProgram() + "\" /dde", ClassesRootValue("Installer.Project\\Shell\\Open\\Command"));
  EXPECT_EQ("[open(\"%1\")]", ClassesRootValue("Installer.Project\\Shell\\Open\\ddeexec"));
  for (const char* key : {".pxa", ".pxb"}) RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
  for (const char* key : {"Installer.Project\\Shell\\Open\\Command", "Installer.Project\\Shell\\Open\\ddeexec",
                          "Installer.Project\\Shell\\Open", "Installer.Project\\Shell", "Installer.Project\\DefaultIcon",
                          "Installer.Project"})
    RegDeleteKeyA(HKEY_CLASSES_ROOT, key);

  // Regression: every registry failure was ignored and the registration answered 0. A key name
  // beyond the registry's 255 characters is refused.
  CB_LLArray refused;
  refused.AddCString(11, ("pxa;" + std::string(300, 'x')).c_str());
  EXPECT_NE(0, CInstallerShell::RegisterDocumentTypes(refused));
  EXPECT_EQ("<missing>", ClassesRootValue("Installer.Project\\Shell\\Open\\Command")) << "nothing more is written";
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".pxa");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "Installer.Project");
}

// The frame answers an initiate for its own application and topic only, and acknowledges an
// "open" command (which the installer ignores) at once, reusing the client's parameter.
TEST(InstallerShell, TheDdeOpenConversationIsAcknowledgedAndEnded) {
  InstallerFolders folders;
  folders.WriteDataFile({folders.PayloadProduct()});
  InstallerSession session(folders);
  DdeClient client;
  ATOM app = GlobalAddAtomA("Installer"), topic = GlobalAddAtomA("system"), other = GlobalAddAtomA("Other");
  SendMessageA(session.Frame(), WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client.mWindow), MAKELPARAM(other, topic));
  EXPECT_TRUE(DdeClient::sAcks.empty());
  SendMessageA(session.Frame(), WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client.mWindow), MAKELPARAM(app, topic));
  ASSERT_EQ(1u, DdeClient::sAcks.size());
  EXPECT_EQ(session.Frame(), DdeClient::sAcks[0].from);
  char name[64] = {};
  GlobalGetAtomNameA(LOWORD(DdeClient::sAcks[0].param), name, sizeof name);
  EXPECT_STREQ("Installer", name);

  const char command[] = "[open(\"C:\\Documents\\harbour.lhd\")]";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof command);
  memcpy(GlobalLock(memory), command, sizeof command);
  GlobalUnlock(memory);
  DdeClient::sAcks.clear();
  PostMessageA(session.Frame(), WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client.mWindow),
               PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(memory)));
  ASSERT_TRUE(PumpUntil([] { return !DdeClient::sAcks.empty(); }, 5000)) << "no acknowledgement of the command";
  UINT_PTR status = 0, handle = 0;
  UnpackDDElParam(WM_DDE_ACK, DdeClient::sAcks[0].param, &status, &handle);
  EXPECT_EQ(0x8000u, status & 0x8000);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(memory), handle);
  EXPECT_TRUE(session.Frame());  // the document is ignored: the installer goes on
  FreeDDElParam(WM_DDE_ACK, DdeClient::sAcks[0].param);
  GlobalFree(memory);
  for (ATOM atom : {app, topic, other}) GlobalDeleteAtom(atom);
}

// The dialog shows the framework filter without its Macintosh type, answers the chosen path,
// and the next one starts in the folder chosen before (a bare name is found there).
TEST(InstallerShell, TheOpenFileDialogAnswersThePathAndStartsWhereTheLastEnded) {
  TestTempDir dir;
  TestWriteText(dir.File("a.exe"), "a");
  TestWriteText(dir.File("b.exe"), "b");
  TestAppObject app;  // the dialog is the framework's file item, made by the factory
  UIPrepareDisplay();
  struct Case { std::string typed, expected; };
  const Case cases[] = {{dir.File("a.exe"), dir.File("a.exe")}, {"b.exe", dir.File("b.exe")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string filter;
    UIWhenWindow(L"Select Application", [&](HWND fDialog) {
      char text[128] = {};
      SendDlgItemMessageA(fDialog, 0x470, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
      filter = text;
      for (int id : {0x47c, 0x480}) SetDlgItemTextA(fDialog, id, c.typed.c_str());
      UIScreenshot("installer_open_file", fDialog);
      PostMessageA(fDialog, WM_COMMAND, IDOK, 0);
    });
    CWString result;
    EXPECT_EQ(1, OS_OpenFileDialog(result, "Select Application", "Program (*.exe)|*.exe|$APPL", 0));
    EXPECT_EQ(TestWideText(c.expected), result.Get());
    EXPECT_EQ("Program (*.exe)", filter);
  }
  UIWhenWindow(L"Select Application", [](HWND fDialog) { PostMessageA(fDialog, WM_COMMAND, IDCANCEL, 0); });
  CWString result;
  EXPECT_EQ(0, OS_OpenFileDialog(result, "Select Application", "Program (*.exe)|*.exe|$APPL", 0));
}

TEST(InstallerShell, TheProgramOfADocumentTypeComesFromItsOpenCommand) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CLASSES_ROOT, ".pxdoc", &key));
  RegSetValueA(key, nullptr, REG_SZ, "Pixtrovar.TestDocument", 0);
  RegCloseKey(key);
  std::string program = FixturePath("LayoutHostStub.exe"), command = "\"" + program + "\" \"%1\"";
  RegSetValueA(HKEY_CLASSES_ROOT, "Pixtrovar.TestDocument\\shell\\open\\command", REG_SZ, command.c_str(), 0);
  std::wstring found;
  EXPECT_EQ(0, OS_GetAssociatedExecutable(found, ".pxdoc"));
  EXPECT_EQ(0, _wcsicmp(TestWideText(program).c_str(), found.c_str())) << found;
  EXPECT_EQ(-43, OS_GetAssociatedExecutable(found, ".pxnone"));
  EXPECT_TRUE(found.empty());
  for (const char* k : {".pxdoc", "Pixtrovar.TestDocument\\shell\\open\\command", "Pixtrovar.TestDocument\\shell\\open",
                        "Pixtrovar.TestDocument\\shell", "Pixtrovar.TestDocument"})
    RegDeleteKeyA(HKEY_CLASSES_ROOT, k);
}
