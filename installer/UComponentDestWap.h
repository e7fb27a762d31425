#pragma once
// The component and destination page (20003): one check box per component of the chosen
// product, and the host program to install for, either chosen from the programs the search
// found (the popup, whose found paths are kept beside it, entry for entry) or typed and
// browsed by hand. Its choices go into the data tree in memory (component field 2, product
// field 4) and into the application object (the program to run).
#include <string>
#include <vector>

#include "UInstallerPage.h"
#include "UInstallerOS.h"

class COS_DlogItem_Uni_Check;
class COS_DlogItem_Uni_Edit;
class COS_DlogItem_Uni_Popup;
class CB_LLArray;

class CComponentDestWap : public CInstallerPage {
public:
  using CInstallerPage::CInstallerPage;
  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPUpdateEnabling() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;

  void BrowseProgram();
  void StoreSelection();
  // The chosen program path: the edit field in own-path mode, else the found program of the
  // selected popup entry ("-": none).
  std::wstring ChosenProgram();

private:
  void FillComponents(CB_LLArray* fProduct);
  void FillPrograms(CB_LLArray* fProduct);
  bool OwnPath();

  COS_DlogItem_Uni_Check* mBoxes[8] = {};
  COS_DlogItem_Uni_Popup* mFound = nullptr;
  COS_DlogItem_Uni_Edit* mPath = nullptr;
  COS_DlogItem_Uni* mBrowse = nullptr;
  COS_DlogItem_Uni_Check* mOwnPath = nullptr;
  COS_DlogItem_Uni* mBack = nullptr;
  COS_DlogItem_Uni* mNext = nullptr;
  COS_DlogItem_Uni* mHeading = nullptr;
  COS_DlogItem_Uni* mGroup = nullptr;
  std::vector<OS_FoundProgram> mPrograms;  // entry i + 1 of the popup
  int32 mShown = 0;  // check boxes in use
  int16 mSearchMode = 1;
  int16 mOnlyRun = 0;
};

// Makes doubled backslashes single, keeping a leading "\\" of a network path.
std::wstring InstallerCollapseBackslashes(const std::wstring& fPath);
