/*
 * Ties the tool to its host application. Start loads the settings and builds the menu, whose item
 * ids are kept as members; UpdateMenus enables items by those ids and DoMenuCommand compares the
 * incoming action with them to open a dialog by resource id. NewDialog maps such resource ids to
 * controller objects. The static helpers at the end read a frame's picture path and reduce it to
 * the name used for lookup, all under the settings passed in.
 */
#include "UPixtrovarMain.h"

#include <new>

#include "UCfgTabs.h"
#include "UExistsWait.h"
#include "UFindReplaceListWap.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarTexts.h"
#include "UPrefWap.h"
#include "USearchCfgTab.h"
#include "IOS_Application.h"
#include "UOS_HelpTools.h"
#include "UOS_HostCalls.h"
#include "UOS_MenuWrap.h"
#include "UStringTools.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdMsgWap.h"

namespace {

// Indexes of the menu table XSTR 20000.
enum { kMenuShowTool = 0, kMenuTitle = 1, kMenuFindReplace = 4, kMenuAbout = 6, kMenuHelp = 8 };
const int32 kModalFromResource = kDlogModal | kDlogFromResource;  // 66
const int32 kGerman = 1;

}  // namespace

CPixtrovarMain* GetPixtrovarMain() { return dynamic_cast<CPixtrovarMain*>(ZFK_GetMainApp()); }

// The null menu reference matters until BuildMenu has succeeded: UpdateMenus returns early on it.
CPixtrovarMain::CPixtrovarMain(HINSTANCE fInst)
    : CAppMain(fInst), mToolMenu(nullptr), mMenuRoot(nullptr), mShowToolItem(-1), mFindReplaceItem(-1),
      mDocumentationItem(-1), mAboutItem(-1) {
  mDevID = kDevID;
  mModuleName.Assign("Pixtrovar");
}

CPixtrovarMain::~CPixtrovarMain() {}

// A terminate from the host always behaves as a host unload.
int16 CPixtrovarMain::Terminate(int32) { return CAppMain::Terminate(0); }

int32 CPixtrovarMain::GetAboutVideoID() { return kAboutVideo; }

int16 CPixtrovarMain::WantsLogging() { return 1; }

// Ids without a case here, kAboutDlog among them, go to the base class. A failed allocation
// answers null instead of throwing.
COS_Dlog* CPixtrovarMain::NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) {
  switch (fResID) {
    case kPixtrovarDlog: return new (std::nothrow) CPixtrovarDlog(fResID, fOpenFlags, fParams, fFather);
    case kPrefDlog: return new (std::nothrow) CPrefWap(fResID, fOpenFlags, fParams, fFather);
    case kSearchCfgPage: return new (std::nothrow) CSearchCfgTab(fResID, fOpenFlags, fParams, fFather);
    case kDocCfgPage: return new (std::nothrow) CDocCfgTab(fResID, fOpenFlags, fParams, fFather);
    case kAutomationCfgPage: return new (std::nothrow) CAutomatisationCfgTab(fResID, fOpenFlags, fParams, fFather);
    case kMiscCfgPage: return new (std::nothrow) CMiscCfgTab(fResID, fOpenFlags, fParams, fFather);
    case kFindReplaceDlog: return new (std::nothrow) CFindReplaceListWap(fResID, fOpenFlags, fParams, fFather);
    default: return CAppMain::NewDialog(fFather, fOpenFlags, fResID, fParams);
  }
}

// Both paths answer 0, so a missing image module shows only in the alert and the state flag. In
// that case neither the settings are loaded nor the menu built.
int16 CPixtrovarMain::Start(int32) {
  if (!GetImageModule()) {
    ZFK_Alert(kMsgError | kMsgOK, kStrings, kMsgImageMissing);
    SetStateFlags(kImageModuleMissing);
    return 0;
  }
  PREFSET.Load(GetToolSettings());
  BuildMenu();
  return 0;
}

// Language 1 gets Pixtrovar_D.pdf and every other language Pixtrovar_GB.pdf, both in the Quenvar
// folder below the module's folder.
void CPixtrovarMain::MakeManualPath() {
  mManualPath.Format("%s%s%s%s", GetModuleFolder().Get(), "\\", "Quenvar", "\\");
  mManualPath.Append(GetLanguage() == kGerman ? "Pixtrovar_D.pdf" : "Pixtrovar_GB.pdf");
}

void CPixtrovarMain::BuildMenu() {
  COS_MenuWrap menu(0);
  if (menu.mConstructFailed) return;
  mMenuRoot = menu.GetMenuRoot(0);
  // The title must be added first, because the submenu is attached to the item id it returns.
  int32 title = menu.AddItemRes(mMenuRoot, kMenuStrings, kMenuTitle);
  mToolMenu = menu.MakeSubMenu(mMenuRoot, title);
  if (!mToolMenu) return;
  mShowToolItem = menu.AddItemRes(mToolMenu, kMenuStrings, kMenuShowTool);
  mFindReplaceItem = menu.AddItemRes(mToolMenu, kMenuStrings, kMenuFindReplace);
  MakeManualPath();
  CWString manual(mManualPath);
  // The help item is added only when the manual is found within the timeout; otherwise its id
  // stays -1.
  if (ZFK_FileExistsTimeout(manual, kExistsTimeoutMs, nullptr) == 1)
    mDocumentationItem = menu.AddItemRes(mToolMenu, kMenuStrings, kMenuHelp);
  menu.AddItem(mToolMenu, "-");
  mAboutItem = menu.AddItemRes(mToolMenu, kMenuStrings, kMenuAbout);
}

int16 CPixtrovarMain::UpdateMenus(int32) {
  if (!mToolMenu) return 0;
  COS_MenuWrap menu(0);
  if (menu.mConstructFailed) return 0;
  // Showing the tool and find/replace need an open document; the about item is enabled regardless.
  int16 documents = OS_GetOpenDocumentCount() > 0;
  menu.EnableItem(mToolMenu, mAboutItem, 1);
  menu.EnableItem(mToolMenu, mShowToolItem, documents);
  menu.EnableItem(mToolMenu, mFindReplaceItem, documents);
  return 0;
}

int16 CPixtrovarMain::DoMenuCommand(int32 fActionID, int32) {
  IOS_Document* docs = (IOS_Document*)NewObject(kHostObjDocument, 0);
  // Read before any dialog opens, so that it names the document to return to; -1 means there is
  // nothing to restore.
  int32 front = docs ? docs->GetFrontDocument() : -1;
  // Items that were never built carry -1: no command reaches them.
  auto is = [fActionID](int32 fItem) { return fItem != -1 && fItem == fActionID; };
  if (is(mShowToolItem)) {
    mDlogMgr.OpenDlog(kModalFromResource, kPixtrovarDlog, nullptr);
  } else if (is(mFindReplaceItem)) {
    mDlogMgr.OpenDlog(kModalFromResource, kFindReplaceDlog, nullptr);
  } else if (is(mAboutItem)) {
    mDlogMgr.OpenDlog(kModalFromResource, kAboutDlog, nullptr);
  } else if (is(mDocumentationItem)) {
    CWString manual(mManualPath);
    // Checked again because the manual may have gone since the menu was built.
    if (ZFK_FileExistsTimeout(manual, kExistsTimeoutMs, nullptr) == 1) OS_OpenFile(mManualPath.Get());
  }
  // The command leaves the host on the document it started from.
  if (docs && front != -1) docs->SetCurrentDoc(front);
  if (docs) docs->Release();
  return 0;
}

int16 CPixtrovarMain::AskAndSaveSet() {
  if (!PREFSET.IsModified()) return 0;
  int16 saved = 0;
  if (ZFK_Alert(kMsgYesNo | kMsgDefaultRight, kStrings, kMsgSaveActualSet) == kMsgResYes) {
    // A set that cannot be written is said so, never reported as saved.
    saved = PREFSET.SaveToSet(PREFSET.mCurSet) == errNoErr;
    if (saved) WriteXTPref();
    else ZFK_Alert(kMsgWarning | kMsgOK, kStrings, kMsgSetNotSaved);
  }
  // Reads the stored values back into the members, so after a No, or a failed save, the unsaved
  // edits are dropped.
  PREFSET.SelectSetOrManual(PREFSET.mCurSet);
  PREFSET.SetModified(0);
  return saved;
}

// ---- helpers of the scanners ----

ZFKErr CPixtrovarMain::GetBoxPicturePath(int32 fFrame, CWString& fPath, int16 fEmbeddedAllowed, int32* fStatus) {
  fPath.Assign(L"");
  int32 status = kPicNone;
  ZFKErr err = OS_GetPictureBoxStatus(fFrame, &status);
  // Handed out before the error check, so the caller gets a status even when the call fails.
  if (fStatus) *fStatus = status;
  if (err) return err;
  if (status == kPicEmbedded && !fEmbeddedAllowed) return errFailed;
  return OS_GetPictureBoxPath(fFrame, fPath);
}

void CPixtrovarMain::MakeBoxLookupName(CPrefSettings& fSettings, CWString& fPath, CWString& fName) {
  IOS_Application* host = ZFK_GetHostApplication();
  int16 backslash = host && host->GetHostKind() == kHostKindLayoutApp;
  if (!ZFK_GetFileNameW(fPath, &fName, backslash)) {
    fName.Assign(L"");
    return;
  }
  // A wildcard search keeps the whole file name, suffix included.
  if (fSettings.mWildcardSearchChk) return;
  int32 cut = SuffixStart(fSettings, fName.Get(), fName.GetLength());
  // The temporary copy keeps the source characters apart from the string being overwritten.
  if (cut < fName.GetLength()) fName.Assign(CWString(fName).Get(), cut);
}

// Record names and the names of files on disk are cut by this one rule: at the first dot or at
// the last one, unless "use suffix" keeps names whole.
int32 CPixtrovarMain::SuffixStart(CPrefSettings& fSettings, const uchar16* fName, int32 fLength) {
  if (fSettings.mIgnoreSuffix || !fName) return fLength;
  int32 cut = fLength;
  // For "a.b.tif" (length 7) the first-dot rule stops at 1, leaving "a"; otherwise the loop runs
  // on to the last dot at 3, leaving "a.b". A name without a dot answers its full length, and
  // ".tif" answers 0.
  for (int32 i = 0; i < fLength; ++i)
    if (fName[i] == L'.') {
      cut = i;
      if (fSettings.mFirstDotIsSuffixBegin == 1) break;
    }
  return cut;
}
