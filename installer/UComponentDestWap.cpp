/*
 * Fills the page from the selected product's node, keeps its controls in step with the choices,
 * and writes the choices back when the user leaves by Back or Next. WAPFillItems decides by the
 * document type whether a host program is needed at all and keeps the answer in mSearchMode, which
 * the enabling and storing code then follows. FillPrograms fills mPrograms and the popup in the
 * same order, and ChosenProgram turns the popup selection back into a path. StoreSelection has to
 * run before the page changes, because it copies the controls into the tree and the application
 * object.
 */
#include "UComponentDestWap.h"

#include "UInstallData.h"
#include "UInstallerFiles.h"
#include "UInstallerIds.h"
#include "UInstallerMain.h"
#include "UOS_DlogItem_Uni_Popup.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UStringTools.h"
#include "UWString.h"

namespace {
enum {
  kFirstBox = 3, kFoundPopup = 11, kPathEdit = 12, kBrowseBtn = 13, kOwnPathCheck = 14, kBackBtn = 16,
  kNextBtn = 17, kHeadingTxt = 18, kCancelBtn = 19, kComponentGroup = 20
};

// A popup row of a found program: its version, description and path, in their own letters.
CWString ProgramRow(const OS_FoundProgram& fProgram) {
  return CWString((OS_VersionText(fProgram.mVersion) + L"   " + fProgram.mDescription + L"   " + fProgram.mPath).c_str());
}
}  // namespace

// Drops a backslash that follows one already written, so C:\\Apps\\Host.exe becomes
// C:\Apps\Host.exe. A leading pair is copied first and kept: \\server\\share becomes
// \\server\share. An empty path stays empty.
std::wstring InstallerCollapseBackslashes(const std::wstring& fPath) {
  size_t keep = fPath.compare(0, 2, L"\\\\") == 0 ? 2 : 0;
  std::wstring out = fPath.substr(0, keep);
  for (size_t i = keep; i < fPath.size(); ++i)
    if (!(fPath[i] == L'\\' && !out.empty() && out.back() == L'\\' && out.size() > keep)) out += fPath[i];
  return out;
}

void CComponentDestWap::WAPInitialize() {
  mNext = Need<COS_DlogItem_Uni>(kNextBtn);
  Need<COS_DlogItem_Uni>(kCancelBtn);
  mBack = Need<COS_DlogItem_Uni>(kBackBtn);
  for (int32 i = 0; i < kMaxComponents; ++i) {
    // Boxes 3..10 run left, right, left, right: component i is item 3 + i.
    mBoxes[i] = Need<COS_DlogItem_Uni_Check>(kFirstBox + i);
  }
  mPath = Need<COS_DlogItem_Uni_Edit>(kPathEdit);
  mBrowse = Need<COS_DlogItem_Uni>(kBrowseBtn);
  mOwnPath = Need<COS_DlogItem_Uni_Check>(kOwnPathCheck);
  mFound = Need<COS_DlogItem_Uni_Popup>(kFoundPopup);
  mHeading = Need<COS_DlogItem_Uni>(kHeadingTxt);
  mGroup = Need<COS_DlogItem_Uni>(kComponentGroup);
  FinishLookup(1, 20003);
}

void CComponentDestWap::WAPFillItems() {
  // Every box is cleared and hidden first, so boxes beyond the product's components stay out of
  // sight, also when no product is selected.
  for (COS_DlogItem_Uni_Check* box : mBoxes)
    if (box) box->SetChecked(0), box->Show(0);
  mShown = 0;
  CB_LLArray* product = App()->GetSelectedProduct();
  if (!product) return;
  FillComponents(product);
  // This document type marks a product without a host program: with mSearchMode at 0 the program
  // controls are hidden and an empty program path is stored.
  if (_stricmp(InnwText(product, kProdDocType), kNotUsedDocType) == 0) {
    mSearchMode = 0;
    return;
  }
  FillPrograms(product);
}

void CComponentDestWap::FillComponents(CB_LLArray* fProduct) {
  COS_DlogItem_Uni* last = nullptr;
  for (int32 i = 0; i < kMaxComponents; ++i) {
    CB_LLArray* component = CInstallerMain::GetComponent(fProduct, i);
    // Stopping at the first gap keeps the boxes in use at 0 to mShown - 1, the range
    // WAPUpdateEnabling looks at.
    if (!component || !mBoxes[i]) break;
    mBoxes[i]->SetTitle(InnwText(component, kCompCaption));
    mBoxes[i]->SetChecked(InnwNumber(component, kCompSelected) ? 1 : 0);
    mBoxes[i]->Show(1);
    last = mBoxes[i];
    mShown = i + 1;
  }
  if (!last || !mGroup) return;
  RECT box, group;
  last->GetRect(box);
  mGroup->GetRect(group);
  group.bottom = box.bottom + 10;
  mGroup->SetRect(group, 1);
}

// Tries three sources in turn, with err telling whether a program is still wanted: the search by
// name filter, the program associated with the document type, then the product's default path with
// an alert. After a successful search path stays empty, and the edit field is set to that empty
// text.
void CComponentDestWap::FillPrograms(CB_LLArray* fProduct) {
  CInstallerMain* app = App();
  if (mOwnPath) mOwnPath->SetChecked(1);
  int16 err = errFileNotFound;
  const char* filter = InnwText(fProduct, kProdNameFilter);
  mPrograms.clear();
  if (!*filter) {
    // Without a filter there is no search and nothing to pick from, so the own-path box stays
    // checked and locked.
    Enable(mOwnPath, false);
  } else {
    err = OS_FindPrograms(app->mProgramSearchRoot.Get(), filter, InnwText(fProduct, kProdMinVersion),
                          InnwText(fProduct, kProdMaxVersion), mPrograms);
    if (!err && mFound) {
      mFound->DeleteAllEntries();
      // Entry 0 means no program, so found program i stands at entry i + 1. With two programs
      // found the entries are 0 to 2, and the last one, entry 2, is selected.
      mFound->AppendEntry("-");
      for (const OS_FoundProgram& program : mPrograms) {
        CWString row = ProgramRow(program);
        mFound->AppendEntryW(row);
      }
      mFound->Select(mFound->GetEntryCount() - 1);
      if (mOwnPath) mOwnPath->SetChecked(0);
    }
  }
  std::wstring path;
  const char* docType = InnwText(fProduct, kProdDocType);
  if (err && *docType) err = OS_GetAssociatedExecutable(path, docType);
  if (err) {
    path = InstallerWidePath(InnwText(fProduct, kProdDefaultProgram));
    ZFK_Alert(2, kInstallerStrings, kStrAppNotFound);
  }
  CWString shown(InstallerCollapseBackslashes(path).c_str());
  if (mPath) mPath->SetTextW(shown);
}

bool CComponentDestWap::OwnPath() { return mOwnPath && mOwnPath->GetChecked(); }

std::wstring CComponentDestWap::ChosenProgram() {
  if (OwnPath()) {
    CWString text;
    if (mPath) mPath->GetTextW(text);
    return text.Get() ? text.Get() : L"";
  }
  int32 entry = mFound ? mFound->GetSelection() : -1;
  // Entry 3 gives mPrograms[2]; the dash at 0, a missing popup (-1) and an entry past the list
  // give an empty path.
  return entry >= 1 && entry <= static_cast<int32>(mPrograms.size()) ? mPrograms[entry - 1].mPath : L"";
}

void CComponentDestWap::WAPUpdateEnabling() {
  bool any = false;
  for (int32 i = 0; i < mShown; ++i)
    if (mBoxes[i] && mBoxes[i]->GetChecked()) any = true;
  bool own = OwnPath();
  // A product that needs a host program also needs a path to an existing file before Next is
  // enabled; a checked component alone is not enough.
  if (mSearchMode) {
    any = any && ZFK_IsExistingFile(ChosenProgram());
  }
  Enable(mNext, any);
  Show(mPath, mSearchMode && own);
  Show(mBrowse, mSearchMode && own);
  Show(mFound, mSearchMode && !own);
  Show(mHeading, mSearchMode && !own);
  Show(mOwnPath, mSearchMode != 0);
}

void CComponentDestWap::BrowseProgram() {
  CWString chosen;
  if (OS_OpenFileDialog(chosen, "Select Application", "Program (*.exe)|*.exe|$APPL", 0) && mPath)
    mPath->SetTextW(chosen);
}

void CComponentDestWap::StoreSelection() {
  CInstallerMain* app = App();
  mOnlyRun = 0;
  CB_LLArray* product = app->GetSelectedProduct();
  if (!product) return;
  int32 on = 0;
  bool runOn = false;
  app->mProgramToRun.Clear();  // a deselected set-up program is not started later
  for (int32 i = 0; i < kMaxComponents; ++i) {
    CB_LLArray* component = CInstallerMain::GetComponent(product, i);
    if (!component || !mBoxes[i]) break;
    int16 checked = mBoxes[i]->GetChecked() ? 1 : 0;
    component->SetInt32(kCompSelected, checked);
    if (!checked) continue;
    ++on;
    // The destination of such a component names a program to start, not a folder; when several are
    // checked, the last one is kept.
    if (CInstallerMain::IsRunComponent(component)) {
      runOn = true;
      app->mProgramToRun.Assign(InnwText(component, kCompDestination));
    }
  }
  // Set when the one checked component is a program to run, so there is nothing to copy. Next then
  // passes kPageInstall, the value the install page itself passes when it is done, and so moves on
  // from there. A second checked component keeps it at 0.
  if (runOn && on == 1) mOnlyRun = 1;
  product->SetCWStringText(kProdChosenProgram, mSearchMode ? ChosenProgram().c_str() : L"");
}

void CComponentDestWap::WAPItemHit(int32 fItemID, int32) {
  CInstallerMain* app = App();
  switch (fItemID) {
    case kBrowseBtn: BrowseProgram(); break;
    case kBackBtn:
      StoreSelection();
      app->PreviousPage(kPageComponents);
      Close();
      break;
    case kNextBtn:
      StoreSelection();
      app->NextPage(mOnlyRun ? kPageInstall : kPageComponents);
      Close();
      break;
    case kCancelBtn: app->AskAbort(); break;
  }
}
