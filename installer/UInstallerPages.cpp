/*
 * Runs the first three wizard pages, from language through licence to product. Each page looks up
 * its items in WAPInitialize, fills them from the application object in WAPFillItems and reacts in
 * WAPItemHit. On leaving, a page first stores its choice, then calls NextPage or PreviousPage with
 * its own page id, and closes last. Cancel only asks the abort question and leaves the closing to
 * the application object.
 */
#include "UInstallerPages.h"

#include "UInstallData.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UInstallerOS.h"
#include "UOS_DlogItem_Uni_List.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogMgr.h"

namespace {
enum { kLangPopup = 5, kLangNext = 6, kLangCancel = 7 };
enum { kLicBrowser = 2, kLicAccept = 3, kLicBack = 4, kLicNext = 5, kLicCancel = 6, kLicText = 8 };
enum { kProdList = 3, kProdSearching = 4, kProdWait = 5, kProdBack = 6, kProdNext = 7, kProdCancel = 8 };
}  // namespace

// ---- language page ----

void CSelectLanguageWap::WAPInitialize() {
  // Only the popup is kept for later; the buttons are looked up so that a missing one raises the
  // alert in FinishLookup.
  mLanguage = Need<COS_DlogItem_Uni_Popup>(kLangPopup);
  Need<COS_DlogItem_Uni>(kLangNext);
  Need<COS_DlogItem_Uni>(kLangCancel);
  FinishLookup(1, 20004);
}

void CSelectLanguageWap::WAPFillItems() {
  if (!mLanguage) return;
  bool german = App()->GetLanguage() == kLanguageGerman;
  // The list is emptied first because a refused language switch fills it a second time.
  mLanguage->DeleteAllEntries();
  mLanguage->AppendEntry(german ? "Deutsch" : "German");
  mLanguage->AppendEntry(german ? "Englisch" : "English");
  // WAPItemHit hands this entry data to SwitchLanguage, so position 0 must keep 1 for German and
  // position 1 must keep 2 for English.
  mLanguage->SetEntryData(0, 1);
  mLanguage->SetEntryData(1, 2);
  mLanguage->Select(german ? 0 : 1);
}

void CSelectLanguageWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  switch (fItemID) {
    case kLangPopup:
      // Choosing the language already in use must not restart the page.
      if (!mLanguage || mLanguage->GetEntryData(-1) == app->GetLanguage()) break;
      if (!app->SwitchLanguage(static_cast<int16>(mLanguage->GetEntryData(-1)))) {
        WAPFillItems();  // the popup names the language that stays
        break;
      }
      app->NextPage(kPageLanguageAgain);
      Close();
      break;
    case kLangNext:
      app->NextPage(kPageLanguage);
      Close();
      break;
    case kLangCancel: app->AskAbort(); break;
  }
}

// ---- licence page ----

void CLicenseWap::WAPInitialize() {
  mNext = Need<COS_DlogItem_Uni>(kLicNext);
  Need<COS_DlogItem_Uni>(kLicCancel);
  mAccept = Need<COS_DlogItem_Uni_Check>(kLicAccept);
  Need<COS_DlogItem_Uni>(kLicBack);
  Need<COS_DlogItem_Uni>(kLicBrowser);
  Need<COS_DlogItem_Uni>(kLicText);
  FinishLookup(1, 20005);
}

void CLicenseWap::WAPFillItems() {
  CInstallerMain* app = App();
  ShowPageFile(kLicBrowser, kLicText, app->GetLicensePage(app->GetLanguage()).Get());
  if (mAccept) mAccept->SetChecked(app->mLicenseAccepted);
}

// Without the check box nothing can be accepted, so Next stays disabled.
void CLicenseWap::WAPUpdateEnabling() { Enable(mNext, mAccept && mAccept->GetChecked()); }

void CLicenseWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  if (fItemID == kLicCancel) {
    app->AskAbort();
    return;
  }
  if (fItemID != kLicBack && fItemID != kLicNext) return;
  // Stored for Back as well as Next, so WAPFillItems can restore the tick when the page is opened
  // again.
  app->mLicenseAccepted = mAccept ? mAccept->GetChecked() : 0;
  if (fItemID == kLicBack) app->PreviousPage(kPageLicense);
  else app->NextPage(kPageLicense);
  Close();
}

// ---- product page ----

int16 InstallerCheckWindowsVersion(CB_LLArray* fProduct, int32 fMajor, int32 fMinor, CString& fMessage) {
  int32 major = 0, minor = 0;
  const char* lowest = InnwText(fProduct, kProdMinWindows);
  if (*lowest && InnwParseWindowsVersion(lowest, major, minor) &&
      (fMajor < major || (fMajor == major && fMinor < minor))) {
    fMessage.Format("Product requires Windows %s!", lowest);
    return 0;
  }
  const char* highest = InnwText(fProduct, kProdMaxWindows);
  if (*highest && InnwParseWindowsVersion(highest, major, minor) &&
      (fMajor > major || (fMajor == major && fMinor > minor))) {
    fMessage.Format("Product does not run above Windows %s", highest);
    return 0;
  }
  return 1;
}

void CSelectProductWap::WAPInitialize() {
  Need<COS_DlogItem_Uni>(kProdNext);
  Need<COS_DlogItem_Uni>(kProdCancel);
  mProducts = Need<COS_DlogItem_Uni_List>(kProdList);
  Need<COS_DlogItem_Uni>(kProdBack);
  mSearching = Need<COS_DlogItem_Uni>(kProdSearching);
  mSearchWait = Need<COS_DlogItem_Uni>(kProdWait);
  FinishLookup(1, 20006);
}

void CSelectProductWap::WAPFillItems() {
  Show(mSearching, false);
  Show(mSearchWait, false);
  if (!mProducts) return;
  CInstallerMain* app = App();
  // Rows are appended in product order up to the first null, so a row number serves as the product
  // index.
  for (int32 i = 0; CB_LLArray* product = app->GetProduct(i); ++i)
    mProducts->AddRowFormatted("%s", InnwText(product, kProdName));
  // A stored index outside the list falls back to the first row: with 3 rows, both -1 and 5 select
  // row 0.
  int32 row = app->mSelectedProduct >= 0 && app->mSelectedProduct < mProducts->GetRowCount() ? app->mSelectedProduct : 0;
  if (mProducts->GetRowCount() > 0) mProducts->SelectRow(row);
}

void CSelectProductWap::StoreSelection() {
  if (mProducts) App()->mSelectedProduct = mProducts->FirstSelectedRow();
}

int16 CSelectProductWap::CheckWindowsVersion() {
  int32 major = 0, minor = 0;
  CB_LLArray* product = App()->GetSelectedProduct();
  // With no product, or when the system version cannot be read, the check passes, so the user is
  // not held up.
  if (!product || OS_GetVersion(&major, &minor, nullptr)) return 1;
  return InstallerCheckWindowsVersion(product, major, minor, mMessage);
}

void CSelectProductWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  switch (fItemID) {
    case kProdBack:
      StoreSelection();
      app->PreviousPage(kPageProduct);
      Close();
      break;
    case kProdNext:
      // The selection must be stored first, since the version check asks the application object
      // for the selected product.
      StoreSelection();
      if (!CheckWindowsVersion()) {
        app->GetDlogMgr().Alert(2, mMessage.Get(), "Info");
        break;
      }
      Show(mSearching, true);
      Show(mSearchWait, true);
      // NextPage waits for the timer, so control returns to the message loop and the two search
      // notices can be painted.
      mTimer = StartTimer(1, 0);
      break;
    case kProdCancel: app->AskAbort(); break;
  }
}

void CSelectProductWap::WAPTimer(int32) {
  // Stopped before moving on, so a further tick cannot advance the page flow twice.
  StopTimer(mTimer);
  App()->NextPage(kPageProduct);
  Close();
}
