#pragma once
// CPrefWap: the settings dialog (dialog 20000). A side picture, four picture buttons that
// choose the page, and a borderless page stack with the search-folder, documents, automation
// and miscellaneous pages. The pages write their changes straight into PREFSET; closing the
// window asks whether to keep them (CPixtrovarMain::AskAndSaveSet) and, when they were saved,
// writes into the opener's int32 (parameter 0) how much of the main dialog's work they made
// stale. The dialog owns its snapshot of the folder paths; the pages close with it.
#include <string>
#include <vector>

#include "UOS_Dlog.h"

class COS_DlogItem_Uni_Tab;
class CPrefSettings;

class CPrefWap : public COS_Dlog {
public:
  enum {
    kCfgDlogPic = 1, kCfgTab = 2, kSearchCfgViewBtn = 3, kDocCfgViewBtn = 4, kAutomatisationCfgViewBtn = 5,
    kMiscCfgViewBtn = 6
  };
  enum { kPageSearch = 0, kPageDoc = 1, kPageAutomation = 2, kPageMisc = 3, kPageCount = 4 };
  enum { kSideBitmap = 20031, kPageSelectedBitmap = 20033, kPageBitmap = 20037 };
  // What the result tells the main dialog: 1 the frame list is stale, 2 only the search
  // results, 3 nothing (the new values only reach the scanners); 0 nothing was saved.
  enum { kNothingSaved = 0, kFramesStale = 1, kResultsStale = 2, kNothingStale = 3 };

  CPrefWap(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override;  // 1: closing the window is the dialog's OK
  void WAPClosed(int32 fResult) override;

  // 1 when the folder paths differ (in number, order or text) from those at construction.
  int16 PathListChanged();
  // 1 (after saying so) when wildcard search is on without a usable character count.
  static int16 RefuseBadWildcardCount(CPrefSettings& fSet);

private:
  void SnapshotPathList();
  int32 ResultCode();
  COS_DlogItem_Uni_Tab* Pages();
  template <class T> T* Page(int32 fIndex);
  void ShowPageButtons();

  int32 mCurPage;
  int32* mResult;                           // the opener's variable; null when not given
  std::vector<std::wstring> mPathArraySave;  // the folder paths at construction, in order
};
