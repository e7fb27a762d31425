#pragma once
// CInstallerMain: the installer's one application object. It holds the data file's tree (the
// language blocks and every node the walking operations hand out belong to it), the page
// paths, the user's choices across pages (licence, product, program to run) and drives the
// wizard's page flow; the pages reach it through the framework's process-wide pointer. It is
// made by the program shell before the frame window exists and deleted after the loop ends.
#include <windows.h>

#include <functional>
#include <string>

#include "UB_LLArray.h"
#include "UInstallerAppBase.h"
#include "UString.h"

class CInstallWap;

class CInstallerMain : public CInstallerAppBase {
public:
  explicit CInstallerMain(HINSTANCE fInstance);
  ~CInstallerMain() override;

  // Framework operations.
  int16 Start(int32 fReserved) override;
  int16 DoMenuCommand(int32 fActionID, int32 fReserved) override;
  COS_Dlog* NewDialog(COS_Dlog* fFather, int32 fOpenFlags, int32 fResID, COS_Dlog_Paras* fParams) override;
  int16 ShowAbout() override;
  int16 OpenDocument(const char* fPath) override;
  int32 GetAboutPictureID() override;
  int16 HideUpdateButton() override { return 1; }
  int16 WantsLogging() override { return 1; }
  int16 OnQuitRequest() override;

  // Start-up without the splash and the first page: the "Info" menu, the developer switch, the
  // data file read and checked, the error list shown when it holds faults. 0, or the read or
  // check result. fMenuMade (when given) says whether the menu was made: without it nothing
  // after the menu is done and the answer is 0.
  int16 PrepareData(bool* fMenuMade = nullptr);

  // The developer switch: on when the developer file holds a non-zero number under
  // "PrefDelActive" in the section "Installer". It then deletes the files below the parent of
  // the preference folder, but only when that parent's path names "Quenvar".
  int16 IsPrefDelActive();
  void DeletePreferenceFiles();
  CString mDeveloperFile;  // the developer file's path, a setting (default on drive H:)

  // Page flow.
  COS_Dlog* OpenPage(int32 fPageID);
  void NextPage(int32 fCurrentPage);
  void PreviousPage(int32 fCurrentPage);
  int16 AskAbort();  // 1 when the installer is quitting
  int16 AskAbortQuestion();  // the question only: 5 for Yes
  void QuitInstaller();
  void ShowInformationPage();
  int16 RunExternalInstaller();  // 0, or the start's failure (shown to the user)

  // The data file.
  int16 ReadInstallData();
  // The same from the file's bytes (the data file is outside input: any bytes give a tree or a
  // reported error).
  int16 ReadInstallDataFrom(const void* fBytes, int32 fCount);
  int16 CheckInstallData();  // 0, or -1 when a failing check fired (the current language's block)
  // The user's choice of language: its block is checked, its faults shown; 1 switched, 0 the
  // language stays as it was (a failing check fired).
  int16 SwitchLanguage(int16 fLanguage);
  CB_LLArray& GetData() { return mData; }

  // Walking the block of the current language (none: the walks give nothing).
  CB_LLArray* GetBlock();
  CB_LLArray* GetProduct(int32 fIndex);
  int32 CountProducts();
  static CB_LLArray* GetComponent(CB_LLArray* fProduct, int32 fIndex);
  static int32 CountComponents(CB_LLArray* fProduct);
  static int16 IsRunComponent(CB_LLArray* fComponent);
  CB_LLArray* GetSelectedProduct() { return GetProduct(mSelectedProduct); }

  // Installed entries.
  static int16 IsCopyableEntry(int32 fKind) { return (fKind & 1) ? 1 : 0; }
  static int16 DeleteEntry(const char* fPath, int32 fKind);

  // State shared by the pages.
  void ClearAbortConfirmation() { mAskAbort = 0; }
  int16 mLicenseAccepted;
  int32 mSelectedProduct;
  CString mProgramToRun;
  CString& GetLicensePage(int16 fLanguage) { return mLicensePage[fLanguage == kLanguageGerman ? 0 : 1]; }
  CString& GetInfoPage(int16 fLanguage) { return mInfoPage[fLanguage == kLanguageGerman ? 0 : 1]; }

  // The copy page while it copies: a quit request goes to its cancel road.
  void SetCopyPage(CInstallWap* fPage) { mCopyPage = fPage; }
  // The folder the program search walks (empty: the program-files folder).
  CString mProgramSearchRoot;

private:
  int16 AppendInfoMenu();
  void ForgetInstallData();
  int16 CheckBlock(CB_LLArray* fBlock);
  int16 CheckProduct(CB_LLArray* fProduct, int16 fLanguage);
  int16 CheckComponent(CB_LLArray* fComponent, int32 fNumber, const char* fSection, int16 fLanguage);
  void CheckPagePresent(CString& fPath, const char* fFormat, int16& fFailed);
  void ReportFault(int32 fLine, const char* fFormat, ...);  // a fault of the data file's check
  // The check run with the error collection on; the error list is shown when it holds faults.
  int16 ShowingFaults(const std::function<int16()>& fCheck);
  int16 mAskAbort;
  CString mLicensePage[2];
  CString mInfoPage[2];
  CB_LLArray mData;
  CB_LLArray* mBlocks[2];
  int32 mAboutItem;
  HMENU mInfoMenu;
  CInstallWap* mCopyPage;
};

// The one installer object, when it is the current application object.
CInstallerMain* InstallerMain();

// Resolves a framework path of the data file into a Windows path.
CString InstallerPath(const char* fFrameworkPath);

// Reports one fault of kind 100 with the installer's source name.
void InstallerReport(const char* fSource, int32 fLine, int32 fError, const char* fFormat, ...);

// Creates the application object (the shell's first step): 1 when it was made.
int16 CreateInstallerMain(HINSTANCE fInstance);
