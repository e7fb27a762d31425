#pragma once
// CPixtrovarDlog: the controller of the tool's main dialog (20002). It lists the frames of the
// document(s) as one row per picture, searches the current set's folders for matching files,
// shows them as candidate rows, preselects one per picture and relinks the frames. The long work
// runs as a step machine: the dialog's step timer calls WAPTimer, and each tick does the state's
// steps for a bounded time (see CTickBudget), so the dialog answers Stop at any time. The
// dialog owns its step controller, its picture list (CPixtrovarDlogList) and its scanner (which
// owns the records); the settings are the application object's. Opened modally: the object is
// gone when OpenDlog returns.
#include "UDlogControl.h"
#include "UOS_Dlog.h"
#include "UPicScanners.h"
#include "UPixtrovarDlogList.h"

class CPrefSettings;
class CTickBudget;

class CPixtrovarDlog : public COS_Dlog {
  friend class CDlogControl;
public:
  // Items of dialog 20002.
  enum {
    kLogoLinePic = 1, kProgressBarTxt = 2, kProgressBar = 3, kAssignPictureTxt = 4, kAssignYesBtn = 5,
    kAssignNoBtn = 6, kHori2Splitter = 7, kReassignPicturesBtn = 8, kSearchWaitAni = 9, kPicTreeList = 10,
    kInfoBrowser = 11, kSearchBtn = 12, kVertSplitter = 13, kHoriSplitter = 14, kPicturePreviewPic = 15,
    kPrefPopup = 16, kConfigBrowser = 17, kEditCfgBtn = 18, kDelCfgBtn = 19, kNumDocs = 20, kNumPages = 21,
    kNumPics = 22, kAddCfgBtn = 23, kCopyCfgBtn = 24, kNumFound = 25, kInfoTextGrp = 27, kProgressBarGrp = 28
  };
  // Columns of the picture list.
  enum {
    kColName = 0, kColCount = 1, kColDimensions = 2, kColFormat = 3, kColModel = 4, kColDPI = 5, kColPreview = 6,
    kColStatus = 7, kColIcon = 8, kColCheck = 9, kColSpare = 10
  };
  // Bitmaps.
  enum {
    kBmpLogoLine = 20016, kBmpFound = 20017, kBmpMissing = 20018, kBmpEditSet = 20022, kBmpNewSet = 20023,
    kBmpDeleteSet = 20024, kBmpStart = 20025, kBmpCopySet = 20026, kBmpStop = 20027, kBmpAssign = 20028,
    kBmpAssignLayout = 20029, kBmpAssignOther = 20030, kBmpNoPreview = 20032
  };
  // How often the ticks leave the thread's queue empty for a moment (see EndTick: each such
  // moment idles a timer period and more, 12 ms under Wine); how often the search page is written
  // and the relink's progress shown at most.
  enum { kIdleEveryMs = 250, kSearchPageMs = 250,
         kProgressEveryMs = 250 };
  enum { kSettingsDlog = 20000 };

  CPixtrovarDlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather);
  ~CPixtrovarDlog() override;

  void WAPInitialize() override;
  void WAPFillItems() override;
  void WAPStart() override;
  void WAPItemHit(int32 fItemID, int32 fValue) override;
  void WAPUpdateEnabling() override;
  int32 WAPCloseRequest() override;
  void WAPClosed(int32 fResult) override;
  void WAPTimer(int32 fTimerID) override;
  void WAPDragFileOW(int32 fItemID, CWString& fNames) override;
  int32 WAPListQuery(int32 fKind, COS_DlogItem_Uni* fList, COS_DlogItem_Uni* fList2, COS_TreeListNode* fRow,
                     COS_TreeListNode* fRow2, int32 fReserved, void* fP1, void* fP2) override;
  int32 WAPListSelect(int32 fListID, COS_TreeListNode* fRow, int32 fColumn, int32 fDoubleClick, int32 fReserved) override;
  void WAPCellState(int32 fListID, COS_TreeListNode* fRow, int32 fColumn, int32* fFlags) override;
  void WAPGetMinMaxSize(int32& fMinHeight, int32& fMaxHeight, int32& fMinWidth, int32& fMaxWidth) override;
  int16 WAPCompareRows(int32 fListID, COS_TreeListNode* fRowA, COS_TreeListNode* fRowB, int32 fColumn) override;
  void GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) override;

  void StartStop();  // the user's press of Start/Stop
  void ReassignPictures();
  void ApplyChangedSettings(int32 fKind);
  void OpenSettings();

  // What the steps and tests read.
  CDlogControl& Control() { return mControl; }
  int16 IsRunning() const { return mRunning; }
  // Its step timer runs; it stops once the dialog is idle and its list is painted.
  int16 IsTicking() const { return mTimerID != 0; }
  int16 IsRescanPending() const { return mRescanPending; }
  int32 GetRowCounter() const { return mRowCounter; }
  COS_DlogItem_Uni_TreeList* PictureList() const { return mPicList.Item(); }

private:
  // Steps of the machine (one tick each, see WAPTimer), and the end of every tick.
  int16 RunStep();
  void StartOrStop();
  void EndTick();
  void StepCountFolders();
  void CheckTempFolder();
  void StepVerifyFolder();
  void StepSaveSet();
  void StepBoxScan();
  void StepAddBoxRows();
  void StepStartDiskSearch();
  void StepDiskSearch();
  void StepFinishSearch();
  void StepStartSwap();
  void StepSwap();
  void StepSwapConfirmed();
  void StepSwapFinished();
  void BeginClosing();
  void StepClosing();
  void SwapKept();
  // What a search found: the records, those without a candidate and those with a choice, and the
  // folders it could not search; clean when nothing is left open.
  struct SearchResult {
    int32 total = 0, notFound = 0, chosen = 0, unsearched = 0;
    bool cut = false;
    int16 Clean(int16 fAborted) const;
  };
  SearchResult CountSearchResult();
  void ReportSearchResult(const SearchResult& fResult, int16 fAborted);
  void ShowCounts();
  void SetCountText(int32 fItemID, int32 fString, int32 fNumber);
  void ShowNoPreview();
  int16 PreviewsOn();
  int16 AskBeforeSwap();

  // The settings sets.
  void FillSetPopup();
  void SelectSetFromPopup();
  void NewOrCopySet(int16 fCopy);
  void DeleteSet();
  void ShowSetInPopup(int32 fIndex);

  void AttachSplitters();
  CPrefSettings& Settings();

  CDlogControl mControl;
  CPixtrovarDlogList mPicList;
  CPicScanner mPicScan;
  int32 mShownSet;
  int16 mCloseRequest;
  int16 mFirstRun;
  int16 mRescanPending;
  int16 mAbort;
  int16 mRunning;
  double mLastStartStop;
  CWString mLastFoundPath;
  CWString mLastShownFolder;
  CWString mLastWrittenPath;  // the last found path the search page shows
  CPictureArray* mSwapRecord;
  CPictureCandidate* mSwapCandidate;
  int32 mProgressMax;
  int32 mProgressCount;
  int32 mRowCounter;
  int16 mLayoutReady;
  int16 mTimerID;
  int16 mItemsOK;
  int32 mUnsearchedFolders;
  int16 mTempFolderChecked = 0;  // the module's temporary folder is probed once per opening
  // The choice after a search: made record by record, then the list shown, then the report.
  enum { kChoiceNone = 0, kChoosing = 1, kChosen = 2, kChoiceShown = 3 };
  int16 mChoosing;
  // The frames to relink, counted over ticks before the relink starts.
  enum { kCountNone = 0, kCounting = 1, kCounted = 2 };
  int16 mSwapCounting;
  double mBoxRowStepMs;  // what the last frame's information and row took
  int16 mInTick;        // WAPTimer runs
  int16 mEmptying = 0;  // the automatic close frees the rows and records before the window goes
  DWORD mIdleAt;        // the ticks last left the queue empty
  DWORD mSearchPageAt;  // the search page was last written
  DWORD mProgressShownAt = 0;  // the relink's progress was last shown
};
