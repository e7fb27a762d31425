/*
 * Carries out the installation from a timer, a small piece per tick, so that the page can show
 * progress and take Cancel in between. The first tick lists the selected components through
 * BuildCopyList, each later tick runs one CInstallCopyJob::Step, and FinishInstall ends the run by
 * success, error or Cancel. It runs the post-install commands and commits, or rolls everything
 * back. Once mFinished is set, later ticks and cancel requests do nothing.
 */
#include "UInstallWap.h"

#include "UInstallData.h"
#include "UInstallerIds.h"
#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UInstallerOS.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_FileSystem.h"
#include "UWString.h"

namespace {

enum { kLabelTxt = 2, kFileTxt = 3, kProgressBar = 4, kCancelBtn = 6 };
const char* const kSource = "UInstallWap";

// Empty when the system call fails or the result does not fit the 1040 characters;
// ResolveDestination then refuses the destination.
std::wstring FullPath(const std::wstring& fPath) {
  wchar_t full[MAX_PATH * 4];
  DWORD n = GetFullPathNameW(fPath.c_str(), MAX_PATH * 4, full, nullptr);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(full) : std::wstring();
}

std::wstring FolderOf(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L'\\');
  return cut == std::wstring::npos ? std::wstring() : fPath.substr(0, cut);
}

// A backup folder of this run beside the installer's other temporary files.
std::wstring BackupFolder() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  CString folder;
  // Process number and tick count keep the folders of separate runs apart.
  folder.Format("%s\\InstallBackup-%ld-%ld", main ? main->GetTempFolder().Get() : "",
                static_cast<long>(GetCurrentProcessId()), static_cast<long>(GetTickCount()));
  return InstallerWidePath(folder.Get());
}

}  // namespace

// The backup folder's name is settled here, but the folder itself is made when the first file is
// moved aside.
CInstallWap::CInstallWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : CInstallerPage(fResID, fOpenFlags, fParams, fFather), mJob(new CInstallCopyJob(BackupFolder())) {}

CInstallWap::~CInstallWap() {
  // The application must not keep a pointer to a page that is gone, also when the page ends
  // without FinishInstall.
  if (CInstallerMain* app = App()) app->SetCopyPage(nullptr);
}

void CInstallWap::WAPInitialize() {
  Need<COS_DlogItem_Uni>(1);
  mLabel = Need<COS_DlogItem_Uni_Text>(kLabelTxt);
  mFileName = Need<COS_DlogItem_Uni_Text>(kFileTxt);
  mProgress = Need<COS_DlogItem_Uni_ProgressBar>(kProgressBar);
  Need<COS_DlogItem_Uni>(kCancelBtn);
  FinishLookup(5, 20008);
}

void CInstallWap::WAPFillItems() {
  if (mFileName) mFileName->SetText("");
  if (mLabel) mLabel->SetText("");
}

void CInstallWap::WAPStart() {
  App()->SetCopyPage(this);
  mTimer = StartTimer(1, 0);
}

// Turns a destination from the data into a full folder path. With the host in C:\Host,
// %Prog%\Plug-Ins gives C:\Host\Plug-Ins. On failure fFolder is empty.
int16 CInstallWap::ResolveDestination(const char* fDestination, std::wstring& fFolder) {
  std::string placeholder, rest;
  fFolder.clear();
  if (!InnwSplitDestination(fDestination, placeholder, rest)) return errBadArgument;
  if (placeholder.empty()) {
    fFolder = InstallerWidePath(InstallerPath(rest.c_str()).Get());
    return 0;
  }
  std::wstring base;
  if (_stricmp(placeholder.c_str(), "%Prog%") == 0) {
    base = mProgramFolder;
  } else if (int16 err = OS_GetSpecialFolderW(base, InstallerWidePath(placeholder).c_str())) {
    return err;
  }
  // The usual cause is %Prog% without a chosen host program, where mProgramFolder is empty.
  if (base.empty()) return errPointerNULL;
  // The system's own reading of the joined path must lie inside the folder as well.
  std::wstring full = FullPath(InnwJoinPath(base, InstallerWidePath(rest))), below;
  // Both sides go through FullPath, so they are compared in the same form.
  if (!InnwRelativePath(FullPath(base), full, below)) return errBadArgument;
  fFolder = full;
  return 0;
}

void CInstallWap::SetProgramFolder(CB_LLArray* fProduct) {
  mProgramFolder = FolderOf(fProduct->GetCWStringText(kProdChosenProgram));
}

int16 CInstallWap::BuildCopyList() {
  CInstallerMain* app = App();
  CB_LLArray* product = app->GetSelectedProduct();
  if (!product) return errPointerNULL;
  SetProgramFolder(product);
  for (int32 i = 0; CB_LLArray* component = CInstallerMain::GetComponent(product, i); ++i) {
    // Components past kMaxComponents have no check box, so the user could not choose them; they
    // are left out.
    if (i >= kMaxComponents || !InnwNumber(component, kCompSelected)) continue;
    // Noted before the next test, because a component that copies nothing can still have a
    // command. The pointers are borrowed from the product's tree, which must stay in place until
    // the commands have run.
    if (*InnwText(component, kCompPostInstall)) mCommands.push_back(component);
    if (CInstallerMain::IsRunComponent(component)) continue;
    std::wstring destination;
    int16 err = ResolveDestination(InnwText(component, kCompDestination), destination);
    if (!err) err = mJob->AddComponent(InstallerWidePath(InstallerPath(InnwText(component, kCompSource)).Get()), destination,
                                       static_cast<int16>(InnwNumber(component, kCompRemoveSameNamed)));
    if (err) {
      InstallerReport(kSource, __LINE__, err, "Could not list: %s to %s", InnwText(component, kCompSource),
                      InnwText(component, kCompDestination));
      return err;
    }
  }
  if (mProgress) mProgress->SetRange(mJob->Count(), 0);
  // Cleared only once the whole list stands; on an earlier return WAPTimer ends the installation
  // instead.
  mFirstTick = 0;
  if (mLabel) mLabel->SetText(CString(kInstallerStrings, kStrCopy).Get());
  app->StartErrorCollection();
  return 0;
}

void CInstallWap::ShowFileName(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L'\\');
  CWString name(fPath.substr(cut == std::wstring::npos ? 0 : cut + 1).c_str());
  if (mFileName) mFileName->SetTextW(name);
}

void CInstallWap::WAPTimer(int32) {
  if (mFinished) return;
  if (mFirstTick) {
    if (int16 err = BuildCopyList()) FinishInstall(err);
    return;
  }
  if (mJob->Done()) {
    FinishInstall(0);
    return;
  }
  // Taken before Step, which moves the position on. Read afterwards it would name the next entry,
  // and after the last one it would lie past the end of the list.
  int32 index = mJob->Position();
  int16 err = mJob->Step();
  if (mProgress) mProgress->SetValue(mJob->Position());
  ShowFileName(mJob->Entry(index).mTarget);
  if (err) FinishInstall(err);
}

// Runs the commands one after the other, going on after a failure so that one bad command does not
// hold back the rest, and answers the first error.
int16 CInstallWap::RunPostInstallCommands() {
  int16 first = 0;
  for (CB_LLArray* component : mCommands) {
    if (!*InnwText(component, kCompDestination) || !*InnwText(component, kCompPostInstall)) continue;
    std::wstring argument;
    int16 err = ResolveDestination(InnwText(component, kCompDestination), argument);
    // A destination reaches the command as a folder, with its closing backslash; the program of
    // a set-up component as written.
    bool folder = !CInstallerMain::IsRunComponent(component);
    if (!err && folder && !argument.empty() && argument.back() != L'\\') argument += L'\\';
    std::string program = InstallerPath(InnwText(component, kCompPostInstall)).Get();
    DWORD exitCode = 0;
    // A refused command is reported and not started at all.
    if (!err && !InnwSafeBatchArgument(program, argument)) {
      InstallerReport(kSource, __LINE__, errBadArgument, "Command refused: %s %s (the command shell would change the argument)",
                      program.c_str(), InstallerReportText(argument).c_str());
      if (!first) first = errBadArgument;
      continue;
    }
    // Program and argument are handed over as separate parts to be quoted, since either path may
    // hold blanks.
    std::wstring line = OS_QuoteCommandLine(InstallerWidePath(program), {argument});
    if (!err) err = OS_RunCommandCaptureOutput(line, nullptr, kRunNoTimeLimit, &exitCode);
    // A program that ran but ended with a code other than 0 counts as failed. In the report below,
    // 0 in brackets means that the error arose elsewhere, such as in the destination or the start.
    if (!err && exitCode != 0) err = errFailed;
    if (!err) continue;
    InstallerReport(kSource, __LINE__, err, "Command failed: %s %s (%ld)", program.c_str(), InstallerReportText(argument).c_str(),
                    static_cast<long>(exitCode));
    if (!first) first = err;
  }
  return first;
}

void CInstallWap::FinishInstall(int16 fCode) {
  if (mFinished) return;
  // Set before the commands run, so that a tick or a cancel request arriving meanwhile returns at
  // once instead of finishing a second time.
  mFinished = 1;
  CInstallerMain* app = App();
  StopTimer(mTimer);
  // The commands run on a complete copy only: after a failure or Cancel the rollback removes
  // what they would work on. A failed command is reported, but the copied files stay.
  bool commandsClean = fCode != 0 || RunPostInstallCommands() == 0;
  if (mProgress) mProgress->SetValue(mJob->Count());
  app->SetCopyPage(nullptr);
  if (fCode == 0) {
    // Comes after the commands, so the replaced files still exist while they run; from here on
    // nothing can be rolled back.
    bool clean = mJob->Commit();
    app->StopErrorCollection();
    if (!clean || !commandsClean) app->ShowStartupErrors();  // where the old files stay, which command failed
    app->NextPage(kPageInstall);
    Close();
    return;
  }
  // Done before the errors are shown, so a file that could not be restored is in the same list.
  mJob->Rollback();
  // A Cancel was the user's own choice and gets no error message.
  if (fCode != errUserCancelled) {
    InstallerReport(kSource, __LINE__, fCode, "%s", CString(kInstallerStrings, kStrInstallAborted).Get());
    app->StopErrorCollection();
    app->ShowStartupErrors();
  }
  // A program chosen on the component page must not be started after an installation that did not
  // happen.
  app->mProgramToRun.Clear();
  Close();
  app->NextPage(kPageFinish);
}

int16 CInstallWap::RequestCancel() {
  if (mFinished) return 0;
  // Stops the copying while the question is open; otherwise ticks could go on installing behind
  // it.
  StopTimer(mTimer);
  // Answer 5 confirms the abort and gives 1 to the caller; after any other answer the copying
  // resumes at the same entry.
  if (App()->AskAbortQuestion() == 5) {
    FinishInstall(errUserCancelled);
    return 1;
  }
  // The new timer replaces the old one in mTimer, because FinishInstall stops the timer kept
  // there.
  mTimer = StartTimer(1, 0);
  return 0;
}

void CInstallWap::WAPItemHit(int32 fItemID, int32) {
  if (fItemID == kCancelBtn) RequestCancel();
}
