/*
 * Builds what an installer test runs on: a folder tree on disk, a data file, and a live
 * application object with its frame. The InstallerFolders constructor lays out the payload and an
 * older installation, and WriteDataFile turns product descriptions into an item tree stored beside
 * the payload. InstallerSession then points the application at those folders, so a test that needs
 * the data file writes it before opening a session. The remaining helpers drive the message loop,
 * answer dialogs, and read back the error list or the folder tree for comparison.
 */
#include "InstallerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "UITestKit.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UInstallerShell.h"
#include "UOS_Dlog.h"
#include "UOS_DlogMgr.h"
#include "UWinAppMain.h"
#include "UZFKX_StdMsgWap.h"

namespace {

// Walks depth first and keys each entry by its path below the root. A read-only file "a.xml"
// holding "x" in the subfolder "Plugins" becomes "Plugins\a.xml" -> "R:x".
void Snapshot(const std::string& fRoot, const std::string& fRelative, TreeSnapshot& fOut) {
  WIN32_FIND_DATAA data;
  std::string folder = fRelative.empty() ? fRoot : fRoot + "\\" + fRelative;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  // A folder that cannot be listed adds nothing, so a missing root and an empty one both give an
  // empty map.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    // Following "." would search the same folder again and again, and ".." would leave the tree.
    if (name == "." || name == "..") continue;
    std::string relative = fRelative.empty() ? name : fRelative + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      fOut[relative] = "D";
      Snapshot(fRoot, relative, fOut);
    } else {
      std::vector<unsigned char> bytes = TestReadFile(fRoot + "\\" + relative);
      // The prefix makes a changed read-only attribute show up as a difference. It also keeps a
      // file apart from a folder: a file holding just "D" is stored as "W:D".
      std::string value = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? "R:" : "W:";
      fOut[relative] = value + std::string(bytes.begin(), bytes.end());
    }
  } while (FindNextFileA(search, &data));
  FindClose(search);
}

// The search starts at index 3 to pass the drive's "C:\". For "C:\a\b" the loop creates "C:\a" and
// the last call "C:\a\b". Results are not looked at, since levels that already exist make the call
// fail.
void MakeFolders(const std::string& fPath) {
  for (size_t at = fPath.find('\\', 3); at != std::string::npos; at = fPath.find('\\', at + 1))
    CreateDirectoryA(fPath.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(fPath.c_str(), nullptr);
}

// An empty text writes no item at all, so a product's unset fields, such as its Windows versions,
// are absent from the tree instead of present and empty.
void Text(CB_LLArray* fNode, int32 fID, const std::string& fText) {
  if (!fText.empty()) fNode->AddCString(fID, fText.c_str());
}

}  // namespace

TreeSnapshot SnapshotTree(const std::string& fRoot) {
  TreeSnapshot out;
  Snapshot(fRoot, "", out);
  return out;
}

std::string FixturePath(const char* fName) { return std::string(INSTALLER_TEST_BUILD) + "\\" + fName; }

void BuildDataFile(CB_LLArray& fTree, const std::vector<TestProduct>& fProducts, const std::string& fLicenseDe,
                   const std::string& fLicenseEn) {
  CB_LLArray* list = fTree.AddCB_LLArray(kInnwLicenseList, 0);
  // The licence pages are numbered by their order in the list: German is 1 and English 2, matching
  // the two language blocks below.
  int32 language = 1;
  for (const std::string& page : {fLicenseDe, fLicenseEn}) {
    CB_LLArray* license = list->AddCB_LLArray(kInnwLicense, 0);
    license->AddCString(kLicensePath, page.c_str());
    license->AddInt32(kLicenseLanguage, language++);
  }
  // Both blocks hold the same products in the same order and differ only in the name, for example
  // "Pixtrovar (de)" in block 1 and "Pixtrovar" in block 2.
  for (int32 block = 1; block <= 2; ++block) {
    CB_LLArray* node = fTree.AddCB_LLArray(kInnwLanguageBlock, 0);
    node->AddInt32(kBlockLanguage, block);
    for (const TestProduct& p : fProducts) {
      CB_LLArray* product = node->AddCB_LLArray(kInnwProduct, 0);
      Text(product, kProdName, block == 1 ? p.mName + " (de)" : p.mName);
      Text(product, kProdDocType, p.mDocType);
      Text(product, kProdDefaultProgram, p.mDefault);
      Text(product, kProdSection, p.mSection);
      Text(product, kProdNameFilter, p.mFilter);
      Text(product, kProdMinVersion, p.mMin);
      Text(product, kProdMaxVersion, p.mMax);
      Text(product, kProdInfoPage, p.mInfoPage);
      Text(product, kProdMinWindows, p.mMinWindows);
      Text(product, kProdMaxWindows, p.mMaxWindows);
      for (const TestComponent& c : p.mComponents) {
        CB_LLArray* component = product->AddCB_LLArray(kInnwComponent, 0);
        Text(component, kCompCaption, c.mCaption);
        // Numbers are written even when they are 0, unlike the texts.
        component->AddInt32(kCompSelected, c.mSelected);
        Text(component, kCompSource, c.mSource);
        Text(component, kCompDestination, c.mDestination);
        component->AddInt32(kCompRemoveSameNamed, c.mRemoveSameNamed);
        Text(component, kCompPostInstall, c.mCommand);
      }
    }
  }
}

// Files that exist in both the payload and the older installation have different bytes, so a
// snapshot tells whether one was replaced. The older installation has no Settings.xml; the one
// under "Other" belongs to a different folder and only shares the name.
InstallerFolders::InstallerFolders() {
  std::string data = Setup() + "\\InstData";
  MakeFolders(data + "\\Payload\\Pixtrovar\\Plugins");
  TestWriteText(data + "\\License_en.htm", "<html><body><h1>Licence</h1><p>Use it well.</p></body></html>");
  TestWriteText(data + "\\License_de.htm", "<html><body><h1>Lizenz</h1><p>Gut nutzen.</p></body></html>");
  TestWriteText(data + "\\Info_en.htm", "<p>The set-up program starts next.</p>");
  TestWriteText(data + "\\Info_de.htm", "<p>Das Einrichtungsprogramm startet.</p>");
  TestWriteText(data + "\\Payload\\Pixtrovar.xdll", "new module");
  TestWriteText(data + "\\Payload\\ReadMe.txt", "new read-me");
  TestWriteText(data + "\\Payload\\Pixtrovar\\Plugins\\ZFK_Images.xdll", "new image module");
  TestWriteText(data + "\\Payload\\Pixtrovar\\Plugins\\Settings.xml", "new settings");
  TestWriteText(data + "\\Payload\\vssver.scc", "version control");
  TestWriteText(data + "\\Payload\\.DS_Store", "other system");

  std::string quenvar = PlugIns() + "\\Quenvar";
  MakeFolders(quenvar + "\\Pixtrovar\\Plugins");
  // This also creates the host's own folder on the way, which the copy of the host program in the
  // next line needs.
  MakeFolders(PlugIns() + "\\Other");
  CopyFileA(FixturePath("LayoutHostStub.exe").c_str(), HostProgram().c_str(), FALSE);
  TestWriteText(quenvar + "\\Pixtrovar.xdll", "old module");
  TestWriteText(quenvar + "\\ReadMe.txt", "old read-me, read-only");
  // The attribute is set after the text is written, because a read-only file cannot be opened for
  // writing.
  SetFileAttributesA((quenvar + "\\ReadMe.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  TestWriteText(quenvar + "\\Pixtrovar\\Plugins\\ZFK_Images.xdll", "old image module");
  TestWriteText(PlugIns() + "\\Other\\Settings.xml", "another product's settings of the same name");
  TestWriteText(PlugIns() + "\\Other\\Pixtrovar.xdll", "a stray old copy");
}

TestProduct InstallerFolders::PayloadProduct() const {
  TestProduct product;
  // The 1 lands in mRemoveSameNamed and the empty text in mCommand; mSelected is left out and
  // keeps its default of 1.
  product.mComponents.push_back({"Pixtrovar plug-in", "\\InstData\\Payload", "%Prog%\\Plug-Ins\\Quenvar", 1, ""});
  return product;
}

void InstallerFolders::WriteDataFile(const std::vector<TestProduct>& fProducts) {
  CB_LLArray tree;
  BuildDataFile(tree, fProducts, "\\InstData\\License_de.htm", "\\InstData\\License_en.htm");
  // A failed write marks the test as failed but returns only from this function, so the calling
  // test runs on.
  ASSERT_EQ(0, tree.WriteToFile((Setup() + "\\InstData\\Installer.innw").c_str(), 0));
}

// The application object is made by CreateInstallerMain and fetched through InstallerMain, but the
// session owns it and deletes it. Folders and language are set before the frame is created, so
// that the start already sees the test's own tree.
InstallerSession::InstallerSession(const InstallerFolders& fFolders, int16 fLanguage) : mApp(nullptr) {
  UIPrepareDisplay();
  CWinAppMain::SetInstance(GetModuleHandleW(nullptr));
  CreateInstallerMain(GetModuleHandleW(nullptr));
  mApp = InstallerMain();
  mApp->SetWritePrefsOnDelete(0);
  mApp->GetModuleFolder().Assign(fFolders.Setup().c_str());
  mApp->mProgramSearchRoot.Assign(fFolders.Programs().c_str());
  mApp->SetLanguage(fLanguage, 0);
  CWinAppMain::InitWindowing();
  CInstallerShell::CreateFrame(GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE, false);
}

InstallerSession::~InstallerSession() {
  // The dialogs are collected first, because closing one may take it out of the list being walked.
  std::vector<COS_Dlog*> open;
  for (CB_LLItem* it = mApp->GetDlogMgr().GetFirst(); it; it = it->GetNext()) open.push_back(static_cast<COS_Dlog*>(it));
  for (COS_Dlog* dlog : open) dlog->Close();
  // The frame is already gone when the installer has quit by itself. Pumping afterwards lets
  // messages left by the closing windows be handled while the application object still exists.
  if (HWND frame = CInstallerShell::GetFrame()) DestroyWindow(frame);
  UIPump(20);
  delete mApp;
}

HWND InstallerSession::Frame() const { return CInstallerShell::GetFrame(); }
bool InstallerSession::FrameGone() const { return CInstallerShell::GetFrame() == nullptr; }

// The condition is tested before the clock, so one that already holds returns without pumping, and
// one met by the last pump still counts. The unsigned subtraction survives a wrap of the tick
// count: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool PumpUntil(const std::function<bool()>& fCondition, int32 fTimeoutMs) {
  DWORD start = GetTickCount();
  while (!fCondition()) {
    if (GetTickCount() - start > static_cast<DWORD>(fTimeoutMs)) return false;
    UIPump(5);
  }
  return true;
}

// Asks the dialog class which answer each button from 5 to 7 gives, and returns the first match or
// -1 if none fits.
int32 MessageButton(int32 fKind, int32 fAnswer) {
  for (int32 id = 5; id <= 7; ++id)
    if (CZFKX_StdMsgWap::ButtonResult(fKind, id) == fAnswer) return id;
  return -1;
}

// Call this before the step that raises the question. The handler runs after this function has
// returned, so it holds fYes by value.
void AnswerAbortQuestion(bool fYes) {
  UIWhenOpen(kZFKX_StdMsgDlogID, [fYes](HWND fDialog) {
    UIClick(fDialog, MessageButton(1040, fYes ? kMsgResYes : kMsgResNo));
  });
}

void CloseErrorList() {
  UIWhenOpen(kZFKX_ErrorListDlogID, [](HWND fDialog) { UIClick(fDialog, 3); });
}

// Rewinding first makes each call return the complete list, whatever was read before; it leaves
// the reading position at the end. An empty list gives an empty string.
std::string ErrorTexts(CInstallerMain& fApp) {
  std::string out;
  int32 kind = 0, line = 0, osErr = 0, zfkErr = 0;
  CString file, text;
  fApp.RewindErrors();
  while (fApp.NextError(&kind, &file, &line, &osErr, &zfkErr, &text)) out += std::string(text.Get()) + "\n";
  return out;
}

// The framework's module export asks for this hook; the tests make the installer's object themselves.
int16 CreateMainObject(HINSTANCE fInstance) { return CreateInstallerMain(fInstance); }
