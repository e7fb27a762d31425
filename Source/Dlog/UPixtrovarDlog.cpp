// The main dialog: opening, the step machine, Start/Stop, the assignment and closing.
#include "UPixtrovarDlog.h"

#include <algorithm>
#include <ctime>

#include "IOS_Application.h"
#include "UExistsWait.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_Uni_Splitter.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_HelpTools.h"
#include "UOS_HostCalls.h"
#include "UPictureArray.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UStringTools.h"
#include "UTickBudget.h"
#include "UZFKGlobal.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"
#include "UZFKX_StdMsgWap.h"
#include "UZFKX_StdWapTools.h"

namespace {

// The splitters' minimum distances from the dialog's client edges, in pixels; the minimum
// tracking size keeps them too.
constexpr int32 kMinLeftOfVert = 550, kMinRightOfVert = 200;
constexpr int32 kMinAboveHori = 110, kMinBelowHori = 320;
constexpr int32 kMinAboveHori2 = 280, kMinBelowHori2 = 120;

// Message kinds of the alerts.
const int32 kInfoMessage = kMsgOK | kMsgInformation;  // 258

void LogLine(const char* fText) { ZFK_LogText(kLogSrcUser1, __FILE__, __LINE__, fText, ""); }

// Marks a tick as running while it lives.
class CTickScope {
public:
  explicit CTickScope(int16& fFlag) : mFlag(fFlag) { mFlag = 1; }
  ~CTickScope() { mFlag = 0; }
  CTickScope(const CTickScope&) = delete;
  CTickScope& operator=(const CTickScope&) = delete;

private:
  int16& mFlag;
};

}  // namespace

CPixtrovarDlog::CPixtrovarDlog(int32 fResID, int32 fOpenFlags, COS_Dlog_Paras* fParams, COS_Dlog* fFather)
    : COS_Dlog(fResID, fOpenFlags, fParams, fFather), mControl(this), mPicList(mControl), mPicScan(&Settings()),
      mShownSet(0), mCloseRequest(0), mFirstRun(1), mRescanPending(1), mAbort(0), mRunning(0), mLastStartStop(0),
      mSwapRecord(nullptr), mSwapCandidate(nullptr), mProgressMax(0), mProgressCount(0), mRowCounter(0),
      mLayoutReady(0), mTimerID(0), mItemsOK(0), mUnsearchedFolders(0), mChoosing(kChoiceNone),
      mSwapCounting(kCountNone), mBoxRowStepMs(0), mInTick(0), mIdleAt(0), mSearchPageAt(0) {}

CPixtrovarDlog::~CPixtrovarDlog() {}

CPrefSettings& CPixtrovarDlog::Settings() { return GetPixtrovarMain()->PREFSET; }

int16 CPixtrovarDlog::PreviewsOn() { return Settings().mShowPicturePreview != 0; }

void CPixtrovarDlog::ShowNoPreview() { ZFK_WapSetBitmap(this, kPicturePreviewPic, kBmpNoPreview); }

// ---- opening ----

void CPixtrovarDlog::WAPInitialize() {
  mItemsOK = ZFK_WapHasItems(this, {kLogoLinePic, kProgressBarTxt, kProgressBar, kAssignPictureTxt, kAssignYesBtn,
                                    kAssignNoBtn, kHori2Splitter, kReassignPicturesBtn, kSearchWaitAni, kPicTreeList,
                                    kInfoBrowser, kSearchBtn, kVertSplitter, kHoriSplitter, kPicturePreviewPic,
                                    kPrefPopup, kConfigBrowser, kEditCfgBtn, kDelCfgBtn, kNumDocs, kNumPages,
                                    kNumPics, kAddCfgBtn, kCopyCfgBtn, kNumFound, kInfoTextGrp, kProgressBarGrp});
  if (!mItemsOK) return;
  mPicList.Attach(static_cast<COS_DlogItem_Uni_TreeList*>(FindTreeListItem(kPicTreeList)));
  const int32 bitmaps[][2] = {{kDelCfgBtn, kBmpDeleteSet}, {kAddCfgBtn, kBmpNewSet}, {kEditCfgBtn, kBmpEditSet},
                              {kSearchBtn, kBmpStart}, {kCopyCfgBtn, kBmpCopySet}, {kReassignPicturesBtn, kBmpAssign},
                              {kPicturePreviewPic, kBmpNoPreview}, {kLogoLinePic, kBmpLogoLine}};
  for (const auto& b : bitmaps) ZFK_WapSetBitmap(this, b[0], b[1]);
}

void CPixtrovarDlog::WAPFillItems() {
  if (!mItemsOK) return;
  FillSetPopup();
  mShownSet = Settings().mCurSet;
  ShowSetInPopup(mShownSet);
  Settings().SelectSetOrManual(Settings().mCurSet);
  mPicScan.SetPrefSet(&Settings());
  if (!PreviewsOn()) ShowNoPreview();
  if (COS_DlogItem_Uni_TreeList* list = mPicList.Item()) {
    list->SetStyle(kTreeListShadeNodes);
    list->SetOleDrag(1);
  }
  IOS_Application* host = ZFK_GetHostApplication();
  int32 kind = host ? host->GetHostKind() : 0;
  if (kind == kHostKindLayoutApp) ZFK_WapSetBitmap(this, kReassignPicturesBtn, kBmpAssignLayout);
  else if (kind == kHostKindOtherLayoutApp) ZFK_WapSetBitmap(this, kReassignPicturesBtn, kBmpAssignOther);
}

void CPixtrovarDlog::WAPStart() {
  if (!mItemsOK) return;
  AttachSplitters();
  mControl.SetState(CDlogControl::kCountFolders);
  mLayoutReady = 1;
}

// ---- the tick ----

// An alert shown by a step runs a modal loop that delivers the timer again: the step must not
// start over inside its own alert (it would alert again, without end). A step that moved the
// machine on early in its tick is followed by the next state's step at once: the timer period
// between two such steps would pass idle (12 ms under Wine), most of what a small job spends in
// the dialog. Only within a timer period of the tick's start, and never past waiting input or a
// posted command (Stop), so a tick grows by that much at most.
void CPixtrovarDlog::WAPTimer(int32) {
  if (!mItemsOK || mInTick) return;
  CTickScope tick(mInTick);
  if (mEmptying) {
    StepClosing();
    EndTick();
    return;
  }
  CTickBudget chain(1, CDlogControl::kStepPeriodMs);
  for (int32 steps = 0; chain.More(steps) && (steps == 0 || !HIWORD(GetQueueStatus(QS_POSTMESSAGE))); ++steps) {
    int32 state = mControl.GetState();
    if (!RunStep() || !mTimerID || mEmptying || mControl.GetState() == state) break;
  }
  EndTick();
}

// The state's step; 0 when the tick let the held list go, repainted its bands or made the
// previews of the rows in sight instead.
int16 CPixtrovarDlog::RunStep() {
  int32 state = mControl.GetState();
  if (mPicList.ReleaseRedrawIfDue()) return 0;
  if (mPicList.RepaintBandsIfDue()) return 0;
  if (state != CDlogControl::kClosing && mPicList.CompleteRowsInSight()) return 0;
  mPicList.BeginTick();
  if (state != CDlogControl::kDiskSearch && state != CDlogControl::kClosing) mPicList.ListFoundCandidates();
  switch (state) {
    case CDlogControl::kCountFolders: StepCountFolders(); break;
    case CDlogControl::kVerifyFolder: StepVerifyFolder(); break;
    case CDlogControl::kSaveSet: StepSaveSet(); break;
    case CDlogControl::kBoxScan: StepBoxScan(); break;
    case CDlogControl::kAddBoxRows: StepAddBoxRows(); break;
    case CDlogControl::kStartDiskSearch: StepStartDiskSearch(); break;
    case CDlogControl::kDiskSearch: StepDiskSearch(); break;
    case CDlogControl::kFinishSearch: StepFinishSearch(); break;
    case CDlogControl::kStartSwap: StepStartSwap(); break;
    case CDlogControl::kSwap: StepSwap(); break;
    case CDlogControl::kSwapConfirmed: StepSwapConfirmed(); break;
    case CDlogControl::kSwapFinished: StepSwapFinished(); break;
    case CDlogControl::kIdle:
      if (mPicList.HasUnlistedFound()) break;  // a stopped search's files are still being listed
      mPicList.ReleaseRedraw();
      if (mPicList.RepaintPending()) break;  // its bands come with the next ticks
      if (mPicList.CompleteNextRows()) break;  // the other rows' previews, as idle ticks allow
      if (mTimerID) StopTimer(mTimerID);
      mTimerID = 0;
      break;
    default: break;
  }
  return 1;
}

// A tick that used its time finds the step timer due again at its end, so the thread's queue
// never runs empty while the dialog works: every loop that pumps messages until none is left (the
// host's idle work, a modal loop's idle message, a nested pump) would not end. So every
// kIdleEveryMs the next tick is made due a timer period after this one's work and the paints it
// caused are done; in between the ticks follow each other. Waiting input or a posted command
// (Stop) comes before the paints, as it would without them.
void CPixtrovarDlog::EndTick() {
  HWND window = GetHwnd();
  if (!mTimerID || !window || GetTickCount() - mIdleAt < static_cast<DWORD>(kIdleEveryMs)) return;
  MSG waiting;
  if (!PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE))
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  mTimerID = StartTimer(CDlogControl::kStepPeriodMs, CDlogControl::kStepTimer);
  mIdleAt = GetTickCount();
}

void CPixtrovarDlog::StepCountFolders() {
  mAbort = 0;
  CheckTempFolder();
  CPrefSettings& s = Settings();
  s.RewindPaths();
  CWString path;
  int32 valid = 0, count = 0;
  while (s.NextPath(path, valid)) ++count;
  s.RewindPaths();
  mProgressCount = 0;
  mProgressMax = count;
  mControl.SetState(CDlogControl::kVerifyFolder);
  mControl.SetProgress(0, count);
}

// Previews, the information of every picture and the report pages are made in the module's
// temporary folder: when it cannot be written (a full disk) the job finds and relinks nothing,
// so the user is told once, with the dialog on screen.
void CPixtrovarDlog::CheckTempFolder() {
  if (mTempFolderChecked) return;
  mTempFolderChecked = 1;
  COS_ZFKMain* main = ZFK_GetMainApp();
  CString folder(main ? main->GetTempFolder().Get() : "");
  if (ZFK_CanWriteFolder(folder.Get()) != 1)
    ZFK_Alert(kMsgWarning | kMsgOK, CPixtrovarMain::kStrings, kMsgTempFolderNotWritable, folder.Get());
}

void CPixtrovarDlog::StepVerifyFolder() {
  CPrefSettings& s = Settings();
  CWString path;
  int32 valid = 0;
  if (mAbort || !s.NextPath(path, valid)) {
    mControl.SetState(CDlogControl::kSaveSet);
    return;
  }
  mControl.SetProgress(++mProgressCount, mProgressMax);
  // A folder that does not answer within the time-out counts as missing.
  int16 exists = ZFK_FolderExistsTimeout(path, kExistsTimeoutMs, nullptr) == 1;
  if (CB_LLArray* entry = s.CurrentPathEntry()) entry->SetInt32(CPrefSettings::_kPathValid, exists);
}

// A check the user stopped ends the run there: the frames are scanned at the next change of
// settings, as after a stopped frame scan; with the frames listed, Start searches.
void CPixtrovarDlog::StepSaveSet() {
  // A set that cannot be written is logged; the run goes on with the settings it has.
  if (ZFKErr err = Settings().SaveToSet(Settings().mCurSet))
    ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "StepSaveSet", err);
  mControl.WriteConfigPage();
  if (mAbort && !mRescanPending) mAbort = 0;
  if (mRescanPending && !mAbort) {
    mRescanPending = 0;
    mControl.SetState(CDlogControl::kBoxScan);
  } else {
    mControl.SetState(CDlogControl::kBoxScanIdle);
  }
}

void CPixtrovarDlog::SetCountText(int32 fItemID, int32 fString, int32 fNumber) {
  CString format, text;
  ZFK_GetListString(format, CPixtrovarMain::kStrings, fString);
  format.Replace(0, "%_TAB_%", "\t", 0);
  text.Format(format.Get(), static_cast<long>(fNumber));
  if (auto* item = static_cast<COS_DlogItem_Uni_Text*>(FindItem(fItemID))) item->SetText(text.Get());
}

void CPixtrovarDlog::ShowCounts() {
  for (int32 id : {kNumDocs, kNumPics, kNumPages})
    if (COS_DlogItem_Uni* item = FindItem(id)) item->Show(1);
  SetCountText(kNumDocs, kMsgNumDocs, Settings().mAllOpenDocu ? OS_GetOpenDocumentCount() : 1);
  SetCountText(kNumPages, kMsgNumPages, mPicScan.CountPages());
  SetCountText(kNumPics, kMsgNumPics, 0);
  SetCountText(kNumFound, kMsgNumFound, 0);
}

// The whole frame scan in one tick. It pumps the window messages whenever a tick's time has
// passed, so Stop and a close are handled meanwhile; their handlers only set flags and states.
void CPixtrovarDlog::StepBoxScan() {
  if (PreviewsOn()) ShowNoPreview();
  mPicScan.SetPrefSet(&Settings());
  mPicList.Restart();
  mAbort = 0;
  mRowCounter = 0;
  ShowCounts();
  ZFKErr err = mPicScan.StartBoxScan();
  if (err) {
    ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "StartBoxScan", err);
    mControl.SetState(CDlogControl::kBoxScanIdle);
    return;
  }
  CPictureArray* record = nullptr;
  for (CTickBudget budget(0); mPicScan.NextBox(record);) {
    if (budget.More(0)) continue;
    OS_PumpMessages();
    if (mAbort) return;  // Stop or close: the handler has set the state already
    budget = CTickBudget(0);
  }
  err = mPicScan.BeginCollectInfo();
  if (err) ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "BeginCollectInfo", err);
  mControl.SetState(err ? CDlogControl::kBoxScanIdle : CDlogControl::kAddBoxRows);
}

// A tick adds rows while its time lasts, a frame's information read only while the last one's
// time still fits: on a busy machine a row costs many times its idle cost, so a count of rows
// would hold the dialog's answers for as many.
void CPixtrovarDlog::StepAddBoxRows() {
  CTickBudget budget(1);
  int32 taken = 0;
  mPicList.HoldRedraw();
  CPictureArray* record = nullptr;
  while (!mAbort && budget.More(taken, mBoxRowStepMs)) {
    CTickBudget step(0);
    if (!mPicScan.LoadNextBoxInfo(record)) break;
    ++taken;
    if (record) {
      ++mRowCounter;
      mPicList.AddBoxRow(record);
    }
    mBoxRowStepMs = step.ElapsedMs();
  }
  if (taken > 0) SetCountText(kNumPics, kMsgNumPics, mRowCounter);
  if (taken > 0 && !mAbort) return;
  CPrefSettings& s = Settings();
  if (s.mShowPictureInformation && s.mAutoSearchAndAssign && mFirstRun && !mAbort) {
    mFirstRun = 0;
    mRunning = 0;
    // With no frame listed this counts as Stop: the run ends as a stopped frame scan, the
    // dialog idle and open.
    StartOrStop();
    return;
  }
  mPicList.SelectFirstRow();
  mControl.SetState(CDlogControl::kBoxScanIdle);
}

// The last search's candidate rows go first, for a tick's time each tick.
void CPixtrovarDlog::StepStartDiskSearch() {
  if (mPicList.HasCandidateRows()) {
    mPicList.HoldRedraw();
    CTickBudget budget(1);
    if (!mPicList.RemoveCandidateRows(budget)) return;
  }
  mLastFoundPath.Assign(L"");
  mLastShownFolder.Assign(L"");
  mLastWrittenPath.Assign(L"");
  mPicScan.SetPrefSet(&Settings());
  mRowCounter = 0;
  mChoosing = kChoiceNone;
  // Folders the verification found missing are not searched: the result cannot be clean.
  mUnsearchedFolders = 0;
  CWString path;
  int32 valid = 0;
  for (Settings().RewindPaths(); Settings().NextPath(path, valid);) mUnsearchedFolders += valid ? 0 : 1;
  mPicList.NoteRowsInSight();  // their "#" cells show 0, as every count is now
  ZFKErr err = mPicScan.StartDiskSearch();
  if (err) ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "StartDiskSearch", err);
  mControl.SetState(err ? CDlogControl::kSearchAborted : CDlogControl::kDiskSearch);
}

// A tick walks the folders for its time. The files found get their information and rows once
// the search ended or stopped (see the list's ListFoundCandidates): a file's information can
// take the host longer than the whole tick. Their pictures' counts are shown at once in the rows
// in sight; a row out of sight gets its count with the found files' rows, or in the first tick
// after it came into sight (a count written costs a call into the window server, in sight or not).
void CPixtrovarDlog::StepDiskSearch() {
  int32 found = 0;
  mPicList.FollowRowsInSight();
  CTickBudget budget(1);
  for (int32 calls = 0; budget.More(calls); ++calls) {
    CPictureArray* record = nullptr;
    CPictureCandidate* candidate = nullptr;
    if (!mPicScan.NextDiskMatch(record, candidate)) {
      mControl.WriteSearchEndPage(0);
      mControl.SetState(CDlogControl::kFinishSearch);
      break;
    }
    if (!record || !candidate) continue;
    ++found;
    mPicList.KeepFound(record, candidate);
    mLastFoundPath.Assign(candidate->Text(CPictureCandidate::kPath));
  }
  mRowCounter += found;
  if (found > 0) SetCountText(kNumFound, kMsgNumFound, mRowCounter);
  if (mControl.GetState() != CDlogControl::kDiskSearch) return;
  // The page is written again only when what it shows changed, and at most every kSearchPageMs
  // (a write costs a tick a good part of its time); the browser reloads it by itself.
  if (GetTickCount() - mSearchPageAt < static_cast<DWORD>(kSearchPageMs)) return;
  CWString folder;
  mPicScan.GetCurrentFolder(folder);
  bool changed = folder.Compare(mLastShownFolder) != 0 || mLastFoundPath.Compare(mLastWrittenPath) != 0;
  if (!changed) return;
  mSearchPageAt = GetTickCount();
  mLastShownFolder.Assign(folder);
  mLastWrittenPath.Assign(mLastFoundPath);
  mControl.WriteSearchInfoPage(mLastShownFolder, mLastFoundPath, 0);
}

// Waits for the rows of the files found, then makes the choice record by record for a tick's
// time each tick, then selects the first row, then shows the list whole, then reports. Selecting
// (the row's pages), showing the list (turning its redrawing on) and starting the assignment each
// take a good part of a tick with 10^4 rows, so each gets a tick of its own after the one that
// ended the choice: the list is let go by the tick after the one that selected, which touches it
// no more (see CPixtrovarDlogList::ReleaseRedrawIfDue).
void CPixtrovarDlog::StepFinishSearch() {
  if (mPicList.HasUnlistedFound()) return;
  switch (mChoosing) {
    case kChoiceNone:
      mPicScan.RewindRecords();
      mChoosing = kChoosing;
      [[fallthrough]];
    case kChoosing:
      if (mPicList.MarkSelectedCandidates(mPicScan)) mChoosing = kChosen;  // every picture row's icon is set
      return;
    case kChosen:
      mPicList.SelectFirstRow();
      mChoosing = kChoiceShown;  // the list is shown whole before the report
      return;
    default: break;
  }
  mChoosing = kChoiceNone;
  // The idle look comes before the report's box, with Assign enabled for a search that was not
  // stopped: what it found can be assigned, also when it left pictures open.
  mControl.SetState(CDlogControl::kSearchDone);
  SearchResult result = CountSearchResult();
  int16 aborted = mAbort, clean = result.Clean(aborted);
  mAbort = clean ? 0 : 1;
  ReportSearchResult(result, aborted);
  CPrefSettings& s = Settings();
  if (clean && s.mShowPictureInformation && s.mAutoSearchAndAssign) ReassignPictures();
  else mControl.SetState(CDlogControl::kIdle);
}

CPixtrovarDlog::SearchResult CPixtrovarDlog::CountSearchResult() {
  SearchResult r;
  CPictureArray* record = nullptr;
  for (mPicScan.SetupNextPictureArray(); mPicScan.NextPictureArray(record);) {
    if (!record) continue;
    ++r.total;
    if (record->CandidateCount() == 0) ++r.notFound;
    if (record->mCurUsedPic) ++r.chosen;
  }
  r.unsearched = mUnsearchedFolders + mPicScan.CountFailedFolders();
  r.cut = mPicScan.IsSearchCut();
  return r;
}

// Folders that were missing or could not be walked make a search unclean, so the automatic mode
// never assigns after one.
int16 CPixtrovarDlog::SearchResult::Clean(int16 fAborted) const {
  bool complete = notFound == 0 && unsearched == 0 && !cut;
  return (complete && (fAborted || chosen == total)) ? 1 : 0;
}

// Tells the user what the search left open; a stopped search tells nothing.
void CPixtrovarDlog::ReportSearchResult(const SearchResult& fResult, int16 fAborted) {
  if (fAborted) return;
  CPrefSettings& s = Settings();
  bool automatic = s.mShowPictureInformation && s.mAutoSearchAndAssign;
  const SearchResult& r = fResult;
  if (r.unsearched > 0) ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgFoldersNotSearched, (long)r.unsearched);
  if (r.notFound > 0) ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgNotAllFound, (long)r.notFound);
  else if (r.chosen == r.total && !automatic && r.unsearched == 0) ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgSearchFinished);
  else if (r.chosen < r.total) ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgNotAllAssigned, (long)(r.total - r.chosen));
}

// ---- Start/Stop ----

// The user's press: a second one within the same calendar second is taken as a double click and
// ignored. The automatic start is no press, so it neither counts nor is counted.
void CPixtrovarDlog::StartStop() {
  double now = static_cast<double>(std::time(nullptr));
  double elapsed = now - mLastStartStop;
  mLastStartStop = now;
  if (elapsed < 1) return;
  if (mRunning || !mPicList.HasRows()) mFirstRun = 0;  // the user has taken the run over
  StartOrStop();
}

// While a phase runs it stops, keeping what it found; else a disk search starts. The found files'
// rows and the choice after a search are the search's own end, so they stop as the search does.
void CPixtrovarDlog::StartOrStop() {
  int32 state = mControl.GetState();
  if (mRunning || !mPicList.HasRows()) {
    mAbort = 1;
    if (state >= CDlogControl::kCountFolders && state <= CDlogControl::kSaveSet) {
      LogLine("User Abort VerifySearchFolder");
      mControl.SetState(CDlogControl::kSaveSet);
    } else if (state == CDlogControl::kBoxScan || state == CDlogControl::kAddBoxRows) {
      LogLine("User Abort BoxScan");
      mRescanPending = 1;
      mControl.SetState(CDlogControl::kBoxScanIdle);
    } else if (state >= CDlogControl::kStartSwap && state <= CDlogControl::kAskSwap) {
      LogLine("User Abort PictureSwap");
      mControl.SetState(CDlogControl::kSwapFinished);
    } else {
      LogLine("User Abort HD Search");
      if (state == CDlogControl::kDiskSearch) mControl.WriteSearchEndPage(1);
      mChoosing = kChoiceNone;
      mPicList.ListFoundWithoutInformation();
      mControl.SetState(CDlogControl::kSearchAborted);
    }
    return;
  }
  mAbort = 0;
  if (PreviewsOn()) ShowNoPreview();
  if (mPicList.HasCandidateRows()) mPicList.BeginRemovingCandidateRows();
  mControl.SetState(CDlogControl::kStartDiskSearch);
}

// ---- the assignment ----

int16 CPixtrovarDlog::AskBeforeSwap() {
  CPrefSettings& s = Settings();
  return s.mAskAssign && !s.mAllOpenDocu && !(s.mShowPictureInformation && s.mAutoSearchAndAssign);
}

void CPixtrovarDlog::ReassignPictures() {
  mProgressMax = 0;
  mProgressCount = 0;
  mSwapCounting = kCountNone;
  mControl.SetState(CDlogControl::kStartSwap);
  mControl.SetProgress(0, 0);
}

// Counts the frames to relink for a tick's time each tick (the count walks every frame of the
// documents: 0.4 s at 10^4 frames), then starts the relink.
void CPixtrovarDlog::StepStartSwap() {
  if (mSwapCounting == kCountNone) {
    mAbort = 0;
    mSwapCounting = kCounting;
    if (mPicScan.StartSwap()) mSwapCounting = kCounted;  // nothing to count; the start below tells why
  }
  CPictureArray* record = nullptr;
  CPictureCandidate* candidate = nullptr;
  CTickBudget budget(1);
  for (int32 done = 0; mSwapCounting == kCounting && budget.More(done); ++done) {
    if (mPicScan.NextSwapBox(record, candidate, 0)) ++mProgressMax;
    else mSwapCounting = kCounted;
  }
  if (mSwapCounting == kCounting) return;
  mSwapCounting = kCountNone;
  mControl.SetProgress(0, mProgressMax);
  ZFKErr err = mPicScan.StartSwap();
  mSwapRecord = nullptr;
  mSwapCandidate = nullptr;
  if (err) ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "StartSwap", err);
  mControl.SetState(err ? CDlogControl::kSwapFinished : CDlogControl::kSwap);
}

void CPixtrovarDlog::SwapKept() {
  ZFKErr err = mPicScan.SwapPicture(mSwapRecord, mSwapCandidate);
  if (err) ZFK_CheckErr(kLogCheckWarning, kLogSrcUser1, __FILE__, __LINE__, "SwapPicture", err);
  mPicList.ShowRelinkResult(mSwapRecord, err == errNoErr);
}

// Relinks for a tick's time; a frame the user is asked about ends the tick.
void CPixtrovarDlog::StepSwap() {
  int16 ask = AskBeforeSwap();
  int32 done = 0;
  for (CTickBudget budget(1); budget.More(done); ++done) {
    CPictureArray* record = nullptr;
    CPictureCandidate* candidate = nullptr;
    if (mAbort || !mPicScan.NextSwapBox(record, candidate, ask)) {
      mControl.SetState(CDlogControl::kSwapFinished);
      break;
    }
    ++mProgressCount;
    if (!record || !candidate) continue;
    mSwapRecord = record;
    mSwapCandidate = candidate;
    if (ask) {
      mPicList.SelectAndShowRow(mPicList.RowOfCandidate(candidate));
      mControl.SetState(CDlogControl::kAskSwap);
      break;
    }
    SwapKept();
  }
  // Setting the bar and its line repaints them at once, a tenth of a tick: while the relink goes
  // on they follow every kProgressEveryMs; its end and a question show them at once.
  if (mControl.GetState() == CDlogControl::kSwap && GetTickCount() - mProgressShownAt < static_cast<DWORD>(kProgressEveryMs)) return;
  mControl.SetProgress(mProgressCount, mProgressMax);
  mProgressShownAt = GetTickCount();
}

void CPixtrovarDlog::StepSwapConfirmed() {
  SwapKept();
  mControl.SetState(CDlogControl::kSwap);
}

// Runs on every tick until the dialog closes. A relink that failed is told with its count and
// keeps the dialog open, so the user sees which frames are left.
void CPixtrovarDlog::StepSwapFinished() {
  if (mAbort) {
    mControl.SetState(CDlogControl::kIdle);
    return;
  }
  int32 failed = mPicScan.CountRelinkFailed();
  if (failed > 0) {
    mPicList.PaintWhole();  // the rows' status under the message: which were relinked, which failed
    ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgNotAllRelinked, (long)failed,
              (long)(failed + mPicScan.CountRelinked()));
    mAbort = 1;
    mControl.SetState(CDlogControl::kIdle);
    return;
  }
  CPrefSettings& s = Settings();
  if (!s.mAutoClose) {
    ZFK_Alert(kInfoMessage, CPixtrovarMain::kStrings, kMsgAssignFinished);
    s.mAutoClose = 1;  // the current value only: the stored set keeps its own
  }
  mCloseRequest = 1;
}

// ---- enabling and closing ----

void CPixtrovarDlog::WAPUpdateEnabling() {
  if (!mItemsOK || mEmptying || mControl.GetState() == CDlogControl::kClosing) return;
  int32 phase = mControl.GetSecondaryState();
  // Only a change reaches the list: enabling it again repaints all its rows, after every tick.
  BOOL enable = !(phase >= CDlogControl::kStartSwap && phase <= CDlogControl::kAskSwap);
  COS_DlogItem_Uni_TreeList* list = mPicList.Item();
  if (list && (IsWindowEnabled(list->GetWindow()) != FALSE) != (enable != FALSE)) list->Enable(enable ? 1 : 0);
  if (Settings().mAutoClose && mCloseRequest && mPicList.HasRows()) BeginClosing();
}

// The automatic close hides the dialog at once and frees its rows, then its records' candidates,
// for a tick's time each tick before the window goes: at 10^4 pictures freeing them in one go held
// the program 0.2 s, the list window's own removal of all its items growing with their square.
void CPixtrovarDlog::BeginClosing() {
  mEmptying = 1;
  if (COS_DlogItem_Uni_TreeList* list = mPicList.Item()) list->DeselectAll();
  ::ShowWindow(GetHwnd(), SW_HIDE);
  mPicScan.RewindRecords();
  if (!mTimerID) mTimerID = StartTimer(CDlogControl::kStepPeriodMs, CDlogControl::kStepTimer);
}

void CPixtrovarDlog::StepClosing() {
  CTickBudget budget(1);
  if (!mPicList.RemoveRowsForClose(budget)) return;
  CPictureArray* record = nullptr;
  for (int32 done = 0; budget.More(done); ++done) {
    if (!mPicScan.NextPictureArray(record)) {
      mPicScan.FreeRecords();
      CloseOK();
      return;
    }
    if (record) record->ClearCandidates();
  }
}

int32 CPixtrovarDlog::WAPCloseRequest() {
  mAbort = 1;
  return 0;
}

void CPixtrovarDlog::WAPClosed(int32) {
  mControl.SetState(CDlogControl::kClosing);
  mCloseRequest = 1;
}

void CPixtrovarDlog::GetSizeLimits(int32* fWidth, int32* fHeight, int32* fMaxWidth, int32* fMaxHeight) {
  if (fWidth) *fWidth = 1;
  if (fHeight) *fHeight = 1;
  if (fMaxWidth) *fMaxWidth = 2000;
  if (fMaxHeight) *fMaxHeight = 2000;
}

// ---- layout ----

void CPixtrovarDlog::AttachSplitters() {
  struct Attachment { int32 item, side, anchors; };
  auto attach = [this](int32 fSplitter, std::initializer_list<Attachment> fItems, int32 fMin1, int32 fMin2) {
    auto* splitter = static_cast<COS_DlogItem_Uni_Splitter*>(FindItem(fSplitter));
    if (!splitter) return;
    for (const Attachment& a : fItems)
      if (COS_DlogItem_Uni* item = FindItem(a.item)) splitter->AttachItem(item, a.side, a.anchors);
    if (fSplitter == kVertSplitter) {
      splitter->mMinLeft = fMin1;
      splitter->mMinRight = fMin2;
    } else {
      splitter->mMinTop = fMin1;
      splitter->mMinBottom = fMin2;
    }
  };
  // An item that follows the bar with one edge grows or shrinks; with both edges it moves.
  constexpr int32 kRight = kItemAnchorRight, kLeft = kItemAnchorLeft, kSideways = kItemAnchorLeft | kItemAnchorRight;
  constexpr int32 kTop = kItemAnchorTop, kBottom = kItemAnchorBottom, kUpDown = kItemAnchorTop | kItemAnchorBottom;
  constexpr int32 kL = kSplitterSideLeft, kR = kSplitterSideRight, kAbove = kSplitterSideAbove,
                  kBelow = kSplitterSideBelow;
  attach(kVertSplitter,
         {{kInfoBrowser, kL, kRight}, {kSearchBtn, kL, kSideways}, {kPicturePreviewPic, kR, kLeft},
          {kHoriSplitter, kR, kLeft}, {kHori2Splitter, kL, kRight}, {kPrefPopup, kR, kLeft},
          {kConfigBrowser, kR, kLeft}, {kEditCfgBtn, kR, kSideways}, {kSearchWaitAni, kL, kSideways},
          {kReassignPicturesBtn, kL, kSideways}, {kAssignPictureTxt, kL, kSideways}, {kAssignYesBtn, kL, kSideways},
          {kAssignNoBtn, kL, kSideways}, {kInfoTextGrp, kR, kLeft}, {kNumDocs, kR, kLeft}, {kNumPages, kR, kLeft},
          {kNumPics, kR, kLeft}, {kNumFound, kR, kLeft}, {kProgressBar, kL, kRight}, {kProgressBarGrp, kL, kRight},
          {kPicTreeList, kL, kRight}},
         kMinLeftOfVert, kMinRightOfVert);
  attach(kHoriSplitter, {{kPicturePreviewPic, kAbove, kBottom}, {kPrefPopup, kBelow, kUpDown},
                         {kConfigBrowser, kBelow, kTop}},
         kMinAboveHori, kMinBelowHori);
  attach(kHori2Splitter, {{kInfoBrowser, kBelow, kTop}, {kPicTreeList, kAbove, kBottom}}, kMinAboveHori2,
         kMinBelowHori2);
}

void CPixtrovarDlog::WAPGetMinMaxSize(int32& fMinHeight, int32&, int32& fMinWidth, int32&) {
  if (!mLayoutReady) return;
  COS_DlogItem_Uni* vertical = FindItem(kVertSplitter);
  COS_DlogItem_Uni* list = FindItem(kHori2Splitter);
  COS_DlogItem_Uni* preview = FindItem(kHoriSplitter);
  RECT client = {}, v = {}, l = {}, p = {};
  if (!vertical || !list || !preview || !::GetClientRect(GetHwnd(), &client)) return;
  vertical->GetRect(v);
  list->GetRect(l);
  preview->GetRect(p);
  fMinWidth = (client.right - v.right) + kMinLeftOfVert;
  fMinHeight = std::max<int32>((client.bottom - l.bottom) + kMinAboveHori2, p.top + kMinBelowHori);
}
