#pragma once
// The pages that frame the wizard: the splash window (20006) shown modally at start, the
// information page (20005) before the external set-up program, and the completion page (20007).
#include "UInstallerPage.h"

class CInstallerStartupWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPTimer(int32 fTimerID) override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }

  static const int32 kTimerID = 10010;

private:
  int32 mCountdown = 50;
  int32 mPhase = 1;
  int16 mTimer = -1;
};

class CRunExternalWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
};

class CInstallerFinishWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  int32 WAPCloseRequest() override { return 0; }
};
