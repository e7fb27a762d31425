#pragma once
// The copy page (20004): builds the copy job of the chosen components on its first timer tick,
// copies one entry per tick while the progress bar advances, runs the post-install commands
// once everything is copied (a failed command is reported and leaves the copied files in
// place), and on any failure, on Cancel and on a close of the frame window puts the host
// folders back as they were (CInstallCopyJob), running no command. The page cannot be closed by its
// own close box while it copies.
#include <memory>
#include <string>
#include <vector>

#include "UInstallCopyJob.h"
#include "UInstallerPage.h"
#include "UString.h"

class COS_DlogItem_Uni_ProgressBar;
class COS_DlogItem_Uni_Text;
class CB_LLArray;

class CInstallWap : public CInstallerPage {
public:
  CInstallWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  ~CInstallWap() override;

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPStart() override;
  void WAPTimer(int32 fTimerID) override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 3; }

  // The Cancel road, also taken when the frame window is closed: the question, then (Yes) the
  // rollback and the end of the installer. 1 when the installation was cancelled.
  int16 RequestCancel();

  // The destination of a component with its placeholder resolved, joined as paths: "%Prog%"
  // is the host program's folder, the folder tokens the Windows folders. 0, or the failure.
  int16 ResolveDestination(const char* fDestination, std::wstring& fFolder);
  int16 BuildCopyList();
  int16 RunPostInstallCommands();  // 0, or the first failure (each is reported)
  void FinishInstall(int16 fCode);

  const CInstallCopyJob* Job() const { return mJob.get(); }

private:
  void SetProgramFolder(CB_LLArray* fProduct);
  void ShowFileName(const std::wstring& fPath);

  std::unique_ptr<CInstallCopyJob> mJob;
  std::vector<CB_LLArray*> mCommands;  // selected components with a post-install command
  std::wstring mProgramFolder;         // "%Prog%"
  COS_DlogItem_Uni_Text* mLabel = nullptr;
  COS_DlogItem_Uni_Text* mFileName = nullptr;
  COS_DlogItem_Uni_ProgressBar* mProgress = nullptr;
  int16 mTimer = 0;
  int16 mFirstTick = 1;
  int16 mFinished = 0;
};
