/*
 * Steers the installer from its start to its end. Start prepares the data, shows the splash and
 * opens the language page; after that the pages call NextPage or PreviousPage with a page id, and
 * NewDialog builds the object for each page opened. Two members decide how a quit request is met:
 * mCopyPage sends it to the copy page's cancel road, and mAskAbort says whether the user is asked.
 * QuitInstaller clears mAskAbort first, so an end that is already decided brings no second
 * question.
 */
#include "UInstallerMain.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "UComponentDestWap.h"
#include "UFolderScan.h"
#include "UInstallerFiles.h"
#include "UInstallerAboutPages.h"
#include "UInstallWap.h"
#include "UInstallerIds.h"
#include "UInstallerInfoPages.h"
#include "UInstallerOS.h"
#include "UInstallerPages.h"
#include "UInstallerShell.h"
#include "UOS_DlogMgr.h"
#include "UOS_Dlog_W2K.h"
#include "UStringTools.h"
#include "UZFKX_StdUeberWap.h"

namespace {

const char* const kDefaultDeveloperFile = "H:\\Quenvar\\Developer\\Installer.ini";

// Each page class needs a constructor with these four arguments in this order. A failed allocation
// gives null instead of an exception.
template <class T> COS_Dlog* Make(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather) {
  return new (std::nothrow) T(fResID, fOpenFlags, fParams, fFather);
}

}  // namespace

// Answers null when there is no main application or when it is of another class, so callers that
// may run in such a state must check.
CInstallerMain* InstallerMain() { return dynamic_cast<CInstallerMain*>(ZFK_GetMainApp()); }

CInstallerMain::CInstallerMain(HINSTANCE fInstance)
    : CInstallerAppBase(fInstance),
      mDeveloperFile(kDefaultDeveloperFile),
      mLicenseAccepted(0),
      mSelectedProduct(-1),
      mAskAbort(1),
      mBlocks{nullptr, nullptr},
      mAboutItem(-1),
      mInfoMenu(nullptr),
      mCopyPage(nullptr) {
  mDevID = 29;
  mModuleName.Assign("Installer");
  mLanguage = OS_GetUILanguage();
  COS_Dlog_W2K::SetClipChildren(false);
}

CInstallerMain::~CInstallerMain() {
  mData.DeleteFirst(-1);
}

// Answers 1 once the object exists and 0 when memory is short. The pointer is not handed back;
// other code reaches the object through InstallerMain.
int16 CreateInstallerMain(HINSTANCE fInstance) {
  CInstallerMain* app = new (std::nothrow) CInstallerMain(fInstance);
  if (!app) return 0;
  app->AddHostApplication(nullptr);
  app->InitModule();
  return 1;
}

int16 CInstallerMain::AppendInfoMenu() {
  mInfoMenu = OS_AppendMenu("Info");
  if (!mInfoMenu) return -1;
  mAboutItem = OS_AppendMenuItem(mInfoMenu, "About");
  return 0;
}

int16 CInstallerMain::IsPrefDelActive() {
  CString text, value;
  if (ZFK_FileRead(mDeveloperFile.Get(), text)) return 0;
  ZFK_IniGetValue("Installer", "PrefDelActive", "Dummy", value, text);
  // Text that is not a number, such as "Dummy", makes atol answer 0, so only a non-zero number
  // switches the deletion on. A file that cannot be read leaves it off as well.
  return atol(value.Get()) != 0 ? 1 : 0;
}

// Works on the parent of the preference folder, not on the folder itself: "D:\Data\Quenvar\Prefs\"
// loses its trailing backslash and last part, and the files below "D:\Data\Quenvar" are deleted,
// those of sibling folders included. The parent must contain "quenvar" in some spelling of upper
// and lower case, otherwise nothing is touched; this keeps an unexpected preference path from
// emptying a foreign tree.
void CInstallerMain::DeletePreferenceFiles() {
  std::string folder = GetPrefFolder().Get();
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  size_t cut = folder.find_last_of('\\');
  if (cut == std::string::npos) return;
  std::string parent = folder.substr(0, cut), lower = parent;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (lower.find("quenvar") == std::string::npos) return;
  CFolderScan scan(parent.c_str(), "*.*", CFolderScan::kScanRecursive);
  scan.DeleteAllFiles();
  mDlogMgr.Alert(2, "Pr\xE4" "ferenz Files deleted!", "Info");
}

// Answers 0 both on success and when the menu could not be made, so a caller must look at
// fMenuMade to tell the two apart. The data is checked only after it was read without an error,
// and the first error is the one returned.
int16 CInstallerMain::PrepareData(bool* fMenuMade) {
  bool menu = AppendInfoMenu() == 0;
  if (fMenuMade) *fMenuMade = menu;
  if (!menu) return 0;
  if (IsPrefDelActive()) DeletePreferenceFiles();
  return ShowingFaults([&] {
    int16 err = ReadInstallData();
    return err ? err : CheckInstallData();
  });
}

int16 CInstallerMain::Start(int32) {
  CInstallerShell::InstallGradientBackground();
  CInstallerShell::SetGradientColors(0, 70, 170, 0, 146, 231);
  bool menu = false;
  int16 err = PrepareData(&menu);
  if (!menu) return 0;
  if (err) {
    // Cleared before Quit, so that bad data ends the installer without the abort question.
    mAskAbort = 0;
    Quit();
    return err;
  }
  // The splash is modal, so the language page opens only after it has closed.
  mDlogMgr.OpenDlog(kDlogModal | kDlogFromResource, kPageSplash, this, nullptr);
  OpenPage(kPageLanguage);
  return 0;
}

int16 CInstallerMain::DoMenuCommand(int32 fActionID, int32) {
  // mAboutItem stays -1 until the menu is made, and the second test keeps an action id of -1 from
  // opening the about box.
  if (fActionID == mAboutItem && mAboutItem != -1) ShowAbout();
  return 0;
}

// A new page needs its case here; an id that is not listed gets null. The about box's version page
// is listed too, so that the installer's own class is used for it.
COS_Dlog* CInstallerMain::NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) {
  switch (fResID) {
    case kPageLanguage: return Make<CSelectLanguageWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageLicense: return Make<CLicenseWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageProduct: return Make<CSelectProductWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageComponents: return Make<CComponentDestWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageInstall: return Make<CInstallWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageRunExternal: return Make<CRunExternalWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageSplash: return Make<CInstallerStartupWap>(fResID, fOpenFlags, fParams, fFather);
    case kPageFinish: return Make<CInstallerFinishWap>(fResID, fOpenFlags, fParams, fFather);
    case kZFKX_AboutVersionPageID: return Make<CInstallerVersionTab>(fResID, fOpenFlags, fParams, fFather);
    default: return nullptr;
  }
}

int16 CInstallerMain::ShowAbout() {
  mDlogMgr.OpenDlog(kDlogModal | kDlogFromResource, kZFKX_AboutDlogID, nullptr);
  return 0;
}

int16 CInstallerMain::OpenDocument(const char*) { return 0; }

int32 CInstallerMain::GetAboutPictureID() { return kBmpAbout; }

COS_Dlog* CInstallerMain::OpenPage(int32 fPageID) {
  return mDlogMgr.OpenDlog(kDlogFromResource, fPageID, this, nullptr);
}

void CInstallerMain::NextPage(int32 fCurrentPage) {
  switch (fCurrentPage) {
    case kPageLanguage: OpenPage(kPageLicense); break;
    case kPageLicense: OpenPage(kPageProduct); break;
    case kPageProduct: OpenPage(kPageComponents); break;
    case kPageComponents:
      // From here on the copy page asks its own question, so the general one is switched off.
      mAskAbort = 0;
      OpenPage(kPageInstall);
      break;
    case kPageInstall:
      // The information page opens only when a program to run is set; the completion page is
      // opened in either case.
      ShowInformationPage();
      OpenPage(kPageFinish);
      break;
    case kPageFinish: QuitInstaller(); break;
    case kPageLanguageAgain: OpenPage(kPageLanguage); break;
    default: break;
  }
}

void CInstallerMain::PreviousPage(int32 fCurrentPage) {
  // Relies on the page ids being consecutive: 20003 opens 20002. The language page has nothing
  // before it, and ids outside the range are ignored.
  if (fCurrentPage >= kPageLicense && fCurrentPage <= kPageInstall) OpenPage(fCurrentPage - 1);
}

int16 CInstallerMain::AskAbortQuestion() {
  CString question(kInstallerStrings, kStrAskAbort);
  return static_cast<int16>(mDlogMgr.Alert(1040, question.Get(), "Installer"));
}

int16 CInstallerMain::AskAbort() {
  // Answer 5 is the consent to abort; any other answer leaves the installer running.
  if (AskAbortQuestion() != 5) return 0;
  QuitInstaller();
  return 1;
}

void CInstallerMain::QuitInstaller() {
  mAskAbort = 0;
  Quit();
}

// Answers 0 to let the quit go on and -1 to stop it. The copy page is tested before mAskAbort
// because NextPage has already cleared that flag when it opens the page; in the other order the
// quit would pass without a rollback.
int16 CInstallerMain::OnQuitRequest() {
  if (mCopyPage) {
    // Closing the frame while files are copied takes the page's cancel road (question, rollback);
    // that road ends the installer itself, so this quit stops here.
    mCopyPage->RequestCancel();
    return -1;
  }
  if (!mAskAbort) return 0;
  return AskAbortQuestion() == 5 ? 0 : -1;
}

void CInstallerMain::ShowInformationPage() {
  if (mProgramToRun.GetLength() > 0) OpenPage(kPageRunExternal);
}

int16 CInstallerMain::RunExternalInstaller() {
  CString program = InstallerPath(mProgramToRun.Get());
  CWString wide(program);
  // The path is quoted as a whole, so blanks in it do not split the command, and no arguments are
  // added. The installer does not wait for the program.
  int16 err = OS_RunCommandDetached(OS_QuoteCommandLine(reinterpret_cast<const wchar_t*>(wide.Get()), {}));
  if (err) {
    CString text;
    text.Format("Could not start: %s (%ld)", program.Get(), static_cast<long>(err));
    mDlogMgr.Alert(2, text.Get(), "Info");
  }
  // The failure has already been shown here, so a caller only decides what to do next; the
  // information page stays open on a non-zero code.
  return err;
}
