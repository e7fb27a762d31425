/*
 * Runs the settings dialog around its pages: it switches between them, blocks an unusable wildcard
 * count and works out at closing how much earlier work the changes made stale. The pages edit the
 * shared settings directly, so the folder paths are copied at construction, before a page can
 * change them. A button click selects a page in the stack, and the enabling pass then notices the
 * new page and redraws the buttons. On closing, the count is tested first, then the settings are
 * saved, and then the result code is computed.
 */
#include "UPrefWap.h"

#include "UCfgTabs.h"
#include "UOS_DlogItem_Uni_Tab.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UPrefSettings.h"
#include "USearchCfgTab.h"
#include "UStringTools.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_StdWapTools.h"

namespace {

const int32 kMsgInfoOK = kMsgInformation | kMsgOK;  // 258
const int32 kPageButtons[CPrefWap::kPageCount] = {CPrefWap::kSearchCfgViewBtn, CPrefWap::kDocCfgViewBtn,
                                                  CPrefWap::kAutomatisationCfgViewBtn, CPrefWap::kMiscCfgViewBtn};

}  // namespace

// The -1 matches no page, so the first WAPUpdateEnabling takes the page shown as new and draws the
// buttons for it.
CPrefWap::CPrefWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mCurPage(-1),
      mResult(fParams ? static_cast<int32*>(fParams->Param(0)) : nullptr) {
  SnapshotPathList();
}

// A count of 0 passes while wildcard search is off; the alert appears only when the search is on.
int16 CPrefWap::RefuseBadWildcardCount(CPrefSettings& fSet) {
  if (!fSet.mWildcardSearchChk || fSet.mWildcardMatchCnt > 0) return 0;
  ZFK_Alert(kMsgInfoOK, CPixtrovarMain::kStrings, kMsgBadWildcardCount);
  return 1;
}

COS_DlogItem_Uni_Tab* CPrefWap::Pages() {
  COS_DlogItem_Uni* item = FindItem(kCfgTab);
  return item && item->GetType() == kItemTab ? static_cast<COS_DlogItem_Uni_Tab*>(item) : nullptr;
}

template <class T> T* CPrefWap::Page(int32 fIndex) {
  COS_DlogItem_Uni_Tab* pages = Pages();
  return pages ? dynamic_cast<T*>(pages->GetPage(fIndex)) : nullptr;
}

void CPrefWap::WAPInitialize() {
  ZFK_WapHasItems(this, {kCfgDlogPic, kCfgTab, kSearchCfgViewBtn, kDocCfgViewBtn, kAutomatisationCfgViewBtn,
                         kMiscCfgViewBtn});
  ZFK_WapSetBitmap(this, kCfgDlogPic, kSideBitmap);
  for (int32 i = 0; i < kPageCount; ++i) ZFK_WapSetBitmap(this, kPageButtons[i], kPageSelectedBitmap + i);
}

void CPrefWap::WAPFillItems() {
  COS_DlogItem_Uni_Tab* pages = Pages();
  if (pages && pages->GetPageCount() >= 1) pages->SelectPage(kPageSearch);
}

void CPrefWap::WAPItemHit(int32 fItemID, int32) {
  CPrefSettings* set = CfgSettings();
  // The test comes before the page change, so a bad count keeps the user on the page where it can
  // be corrected.
  if (mCurPage == kPageSearch && set && RefuseBadWildcardCount(*set)) return;
  COS_DlogItem_Uni_Tab* pages = Pages();
  for (int32 i = 0; pages && i < kPageCount; ++i)
    if (kPageButtons[i] == fItemID) pages->SelectPage(i);
  if (COS_Dlog* page = pages ? pages->GetPage(pages->GetCurrentPage()) : nullptr) page->WAPUpdateEnabling();
}

// Picture ids run parallel to the page index: page 2 shows 20035 when current and 20039 otherwise.
void CPrefWap::ShowPageButtons() {
  for (int32 i = 0; i < kPageCount; ++i)
    ZFK_WapSetBitmap(this, kPageButtons[i], (i == mCurPage ? kPageSelectedBitmap : kPageBitmap) + i);
}

void CPrefWap::WAPUpdateEnabling() {
  COS_DlogItem_Uni_Tab* pages = Pages();
  if (!pages || pages->GetCurrentPage() == mCurPage) return;
  mCurPage = pages->GetCurrentPage();
  ShowPageButtons();
  RedrawWindow();
}

int32 CPrefWap::WAPCloseRequest() {
  CPrefSettings* set = CfgSettings();
  return set && RefuseBadWildcardCount(*set) ? 3 : 1;
}

// Without a save the opener's variable keeps the value it came with.
void CPrefWap::WAPClosed(int32 fResult) {
  CPixtrovarMain* main = GetPixtrovarMain();
  if (fResult != 1 || !main) return;
  if (!main->AskAndSaveSet() || !mResult) return;
  *mResult = ResultCode();
}

// Checked after the save: the change tests compare the pages' items with their filled values.
int32 CPrefWap::ResultCode() {
  auto* search = Page<CSearchCfgTab>(kPageSearch);
  auto* documents = Page<CDocCfgTab>(kPageDoc);
  auto* automation = Page<CAutomatisationCfgTab>(kPageAutomation);
  auto* misc = Page<CMiscCfgTab>(kPageMisc);
  int32 code = kNothingStale;
  if ((search && search->WildcardChanged()) || (automation && automation->SearchModeChanged()) || PathListChanged())
    code = kResultsStale;
  // Tested last so that it overrides the weaker result: a changed folder list together with a
  // changed suffix option gives 1, not 2.
  if ((search && search->SearchOptionsChanged()) || (documents && documents->DocOptionsChanged()) ||
      (misc && misc->RescanNeeded()))
    code = kFramesStale;
  return code;
}

// The paths as the dialog found them: the change test compares the saved folders with them.
void CPrefWap::SnapshotPathList() {
  mPathArraySave.clear();
  CPrefSettings* set = CfgSettings();
  if (!set) return;
  CWString path;
  int32 valid = 0;
  set->RewindPaths();
  while (set->NextPath(path, valid)) mPathArraySave.push_back(path.Get() ? path.Get() : L"");
}

int16 CPrefWap::PathListChanged() {
  CPrefSettings* set = CfgSettings();
  if (!set) return 0;
  // Equal counts are settled first, so the loop below need not look for leftover paths on either
  // side. The valid flag is read but not compared.
  if ((size_t)set->CountPaths() != mPathArraySave.size()) return 1;
  CWString path;
  int32 valid = 0;
  set->RewindPaths();
  for (size_t i = 0; set->NextPath(path, valid) && i < mPathArraySave.size(); ++i)
    if (ZFK_WStrCompare(path.Get(), mPathArraySave[i].c_str(), 0) != 0) return 1;
  return 0;
}
