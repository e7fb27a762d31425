/*
 * Drives the splash by a timer and lets the other two pages hand their buttons on to the
 * application object. The pages look up their items in WAPInitialize, and item hits then start the
 * external program, ask about aborting, or move through the wizard.
 */
#include "UInstallerInfoPages.h"

#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UOS_DlogItem_Uni_Simple.h"

// ---- splash ----

void CInstallerStartupWap::WAPInitialize() { FinishLookup(1, kBmpSplash); }

void CInstallerStartupWap::WAPFillItems() {
  mCountdown = 50;
  mPhase = 1;
  mTimer = StartTimer(200, kTimerID);
}

void CInstallerStartupWap::WAPTimer(int32 fTimerID) {
  if (fTimerID != kTimerID) return;
  if (mPhase == 1) {
    // The first 49 ticks only count down; the fiftieth hides the window, and the tick after it
    // stops the timer and closes the page.
    if (--mCountdown > 0) return;
    mPhase = 2;
    HideWindow();
    return;
  }
  StopTimer(mTimer);
  mTimer = -1;
  Close();
}

void CInstallerStartupWap::WAPItemHit(int32, int32) {
  // A timer number of -1 means that none is running, so it is not stopped twice.
  if (mTimer != -1) StopTimer(mTimer);
  mTimer = -1;
  Close();
}

// ---- information page ----

void CRunExternalWap::WAPInitialize() {
  Need<COS_DlogItem_Uni>(3);
  Need<COS_DlogItem_Uni>(4);
  Need<COS_DlogItem_Uni>(2);
  Need<COS_DlogItem_Uni>(5);
  Need<COS_DlogItem_Uni>(6);
  FinishLookup(1, 20003);
}

void CRunExternalWap::WAPFillItems() {
  ShowPageFile(2, 6, App()->GetInfoPage(App()->GetLanguage()).Get());
}

void CRunExternalWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  if (fItemID == 3) {
    if (app->RunExternalInstaller()) return;  // the failure is shown; the page stays
    Close();
    app->QuitInstaller();
  } else if (fItemID == 4) {
    app->AskAbort();
  }
}

// ---- completion page ----

void CInstallerFinishWap::WAPInitialize() {
  Need<COS_DlogItem_Uni>(2);
  Need<COS_DlogItem_Uni>(3);
  Need<COS_DlogItem_Uni>(4);
  FinishLookup(1, 20009);
}

void CInstallerFinishWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  if (fItemID == 3) {
    Close();
    app->NextPage(kPageFinish);
  } else if (fItemID == 4) {
    // Passing the copy page's id (20004) makes PreviousPage open the component page (20003).
    app->PreviousPage(kPageInstall);
    Close();
  }
}
