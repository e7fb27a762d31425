#pragma once
// The first three wizard pages: the language page (20000), the licence agreement (20001) and
// the product choice (20002). Each writes its choice into the application object and calls
// its page flow; nothing else of a page outlives it.
#include "UInstallerPage.h"
#include "UString.h"

class COS_DlogItem_Uni_Popup;
class COS_DlogItem_Uni_Check;
class COS_DlogItem_Uni_List;
class CB_LLArray;

class CSelectLanguageWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;

private:
  COS_DlogItem_Uni_Popup* mLanguage = nullptr;
};

class CLicenseWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPUpdateEnabling() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;

private:
  COS_DlogItem_Uni_Check* mAccept = nullptr;
  COS_DlogItem_Uni* mNext = nullptr;
};

// The Windows version check of a product: 1 when the running version lies inside the product's
// range (fields 10 and 11, "major.minor", empty: no bound), else 0 with the message filled.
int16 InstallerCheckWindowsVersion(CB_LLArray* fProduct, int32 fMajor, int32 fMinor, CString& fMessage);

class CSelectProductWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPTimer(int32 fTimerID) override;

  void StoreSelection();
  int16 CheckWindowsVersion();

private:
  COS_DlogItem_Uni_List* mProducts = nullptr;
  COS_DlogItem_Uni* mSearching = nullptr;
  COS_DlogItem_Uni* mSearchWait = nullptr;
  CString mMessage;
  int16 mTimer = 0;
};
