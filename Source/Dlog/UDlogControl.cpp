#include "UDlogControl.h"

#include "IWIN_FileSystemItem.h"
#include "UFileLog.h"
#include "UOS_DlogItem_Uni_Simple.h"
#include "UOS_DlogItem_Uni_TreeList.h"
#include "UOS_DlogItem_W2K_Browser.h"
#include "UOS_Handle.h"
#include "UOS_XBinArray.h"
#include "UOS_ZFKMain.h"
#include "UPictureArray.h"
#include "UPixtrovarDlog.h"
#include "UPixtrovarMain.h"
#include "UPixtrovarTexts.h"
#include "UZFKGlobal.h"
#include "UStringTools.h"
#include "UZFKLog.h"
#include "UZFK_FileTools.h"

namespace {

// A switch of a configuration: leave it, off, on, or on under a condition of the dialog.
enum Switch : int8 { kKeep = -1, kOff = 0, kOn = 1, kIfClean = 2, kIfCleanWithRows = 3, kIfAsking = 4 };

// The tree list counts its top-level rows, the pictures, as depth 1; candidates lie below them.
const int32 kPictureRowDepth = 1;

const char* const kPicInfoPage = "PicInfo.html";
const char* const kConfigPage = "config.html";
const char* const kSearchInfoPage = "HDSearchInfo.html";

}  // namespace

struct CDlogControl::Look {
  int32 state;
  Switch animation, startStop, assign, running, setControls, progress, question, timer;
};

namespace {

// The dialog's look per state; states not listed change nothing but the stored state.
const CDlogControl::Look* FindLook(int32 fState);

}  // namespace

CDlogControl::CDlogControl(CPixtrovarDlog* fDlog) : mpDlog(fDlog), mState(0), mSecondary(kIdle) {
  if (mpDlog) mpDlog->mTimerID = 0;
  PrepareHtmlFolder();
}

CDlogControl::~CDlogControl() {
  if (mpDlog && mpDlog->mTimerID) mpDlog->StopTimer(mpDlog->mTimerID);
}

namespace {

const CDlogControl::Look kLooks[] = {
    // state animation startStop assign running setControls progress question timer
    {CDlogControl::kCountFolders, kOn, kOff, kOff, kOn, kOff, kOn, kOff, kOn},
    {CDlogControl::kVerifyFolder, kOn, kOn, kOff, kOn, kOff, kOn, kOff, kOn},
    {CDlogControl::kBoxScan, kOn, kOn, kOff, kOn, kOff, kOff, kOff, kOn},
    {CDlogControl::kBoxScanIdle, kOff, kIfCleanWithRows, kOff, kOff, kOn, kOff, kOff, kOff},
    {CDlogControl::kStartDiskSearch, kOn, kOn, kOff, kOn, kOff, kOff, kOff, kOn},
    {CDlogControl::kSearchAborted, kOff, kOn, kIfClean, kOff, kOn, kOff, kOff, kOff},
    // The found files' rows and the choice (112) keep the search's look: they stop as it does.
    {CDlogControl::kSearchDone, kOff, kOn, kIfClean, kOff, kOn, kOff, kOff, kOff},
    {CDlogControl::kStartSwap, kOff, kOn, kOff, kOn, kOff, kOn, kOff, kOn},
    {CDlogControl::kSwapConfirmed, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kOff, kKeep},
    {CDlogControl::kAskSwap, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kIfAsking, kKeep},
    {CDlogControl::kSwapFinished, kOff, kOn, kOn, kOff, kOn, kOff, kOff, kOff},
};

const CDlogControl::Look* FindLook(int32 fState) {
  for (const CDlogControl::Look& look : kLooks)
    if (look.state == fState) return &look;
  return nullptr;
}

}  // namespace

int16 CDlogControl::SetState(int32 fState) {
  if (!mpDlog) {
    ZFK_TraceFailedAt(__FILE__, __LINE__);
    return 0;
  }
  const int32 before = mState;
  mState = fState;
  const Look* look = FindLook(fState);
  if (look) ConfigureItems(*look);
  switch (fState) {
    case kCountFolders: ShowItem(CPixtrovarDlog::kNumFound, 0); break;
    case kBoxScanIdle:
      mSecondary = kBoxScanDone;
      mState = kIdle;
      break;
    case kStartDiskSearch:
      ShowItem(CPixtrovarDlog::kNumFound, 1);
      mSecondary = kStartDiskSearch;
      break;
    case kDiskSearch: WriteSearchInfoPage(CWString(L""), CWString(L""), 1); break;
    case kSearchAborted:
      UpdatePreviewAndInfo();
      mState = kIdle;
      break;
    case kSearchDone:  // its look, while the state stays 112 until the search's report is over
      mSecondary = kSearchDone;
      mState = kFinishSearch;
      break;
    case kStartSwap: mSecondary = kStartSwap; break;
    case kSwapFinished:
      // A failed relink keeps the dialog open for its user, with the count of the files found.
      ShowItem(CPixtrovarDlog::kNumFound, mpDlog->mPicScan.CountRelinkFailed() > 0 ? 1 : 0);
      mSecondary = kSwapFinished;
      break;
    case kClosing:
      // The pages go too: they name the user's files and are made again at the next opening.
      DeleteTmpFiles();
      RemoveFolder(mHtmlFolder);
      break;
    default: break;
  }
  // The check cells come or go with the state, and nothing else about the rows changes then.
  if (ChecksShown(before) != ChecksShown(mState)) mpDlog->mPicList.RepaintChecks();
  return (look || fState == kDiskSearch || fState == kFinishSearch || fState == kClosing) ? 1 : 0;
}

void CDlogControl::ShowItem(int32 fItemID, int16 fShow) {
  if (COS_DlogItem_Uni* item = mpDlog->FindItem(fItemID)) item->Show(fShow);
}

void CDlogControl::EnableItem(int32 fItemID, int16 fEnable) {
  if (COS_DlogItem_Uni* item = mpDlog->FindItem(fItemID)) item->Enable(fEnable);
}

void CDlogControl::ConfigureItems(const Look& fLook) {
  CPixtrovarDlog& d = *mpDlog;
  auto value = [&d](Switch fSwitch) -> int16 {
    switch (fSwitch) {
      case kIfClean: return d.mAbort == 0;
      case kIfCleanWithRows: return d.mAbort == 0 && d.mPicList.HasRows();
      case kIfAsking: return d.Settings().mAskAssign != 0;
      default: return fSwitch == kOn;
    }
  };
  if (fLook.animation != kKeep) ShowItem(CPixtrovarDlog::kSearchWaitAni, value(fLook.animation));
  if (fLook.startStop != kKeep) EnableItem(CPixtrovarDlog::kSearchBtn, value(fLook.startStop));
  if (fLook.assign != kKeep) EnableItem(CPixtrovarDlog::kReassignPicturesBtn, value(fLook.assign));
  if (fLook.running != kKeep) {
    d.mRunning = value(fLook.running);
    // The button repaints itself, as every item that changes does. Redrawing the whole dialog
    // at a change of state erased every item, and the transparent group boxes, painted after all
    // the others, then stayed blank while the run kept the items busy; and an item hidden while
    // the whole dialog waited for its repaint had the whole dialog erased there and then.
    if (auto* button = static_cast<COS_DlogItem_Uni_Btn*>(d.FindItem(CPixtrovarDlog::kSearchBtn)))
      button->SetPicture(d.mRunning ? CPixtrovarDlog::kBmpStop : CPixtrovarDlog::kBmpStart);
  }
  if (fLook.setControls != kKeep)
    for (int32 id : {CPixtrovarDlog::kPrefPopup, CPixtrovarDlog::kEditCfgBtn, CPixtrovarDlog::kDelCfgBtn,
                     CPixtrovarDlog::kAddCfgBtn, CPixtrovarDlog::kCopyCfgBtn})
      EnableItem(id, value(fLook.setControls));
  if (fLook.progress != kKeep)
    for (int32 id : {CPixtrovarDlog::kProgressBar, CPixtrovarDlog::kProgressBarTxt, CPixtrovarDlog::kProgressBarGrp})
      ShowItem(id, value(fLook.progress));
  if (fLook.question != kKeep)
    for (int32 id : {CPixtrovarDlog::kAssignYesBtn, CPixtrovarDlog::kAssignNoBtn, CPixtrovarDlog::kAssignPictureTxt})
      ShowItem(id, value(fLook.question));
  if (fLook.timer == kOn && !d.mTimerID) d.mTimerID = d.StartTimer(kStepPeriodMs, kStepTimer);
}

void CDlogControl::SetProgress(int32 fCurrent, int32 fMaximum) {
  if (!mpDlog) return;
  if (auto* bar = static_cast<COS_DlogItem_Uni_ProgressBar*>(mpDlog->FindItem(CPixtrovarDlog::kProgressBar)))
    bar->SetRange(fMaximum, fCurrent);
  int32 text = 0;
  if (mState >= kCountFolders && mState <= kSaveSet) text = kMsgVerifying;
  else if (mState == kSwap || mState == kSwapConfirmed) text = kMsgAssigning;
  CString line;
  if (text) {
    CString format;
    ZFK_GetListString(format, CPixtrovarMain::kStrings, text);
    line.Format(format.Get(), static_cast<long>(fCurrent), static_cast<long>(fMaximum));
  }
  if (auto* label = static_cast<COS_DlogItem_Uni_Text*>(mpDlog->FindItem(CPixtrovarDlog::kProgressBarTxt)))
    label->SetText(line.Get());
}

// ---- pages and preview ----

void CDlogControl::NamePage(CFileLog& fPage, const char* fName) {
  CString path(mHtmlFolder);
  path.Append(fName);
  fPage.SetFileName(CWString(path));
}

void CDlogControl::ShowPage(int32 fBrowserID, const char* fName) {
  auto* browser = dynamic_cast<COS_DlogItem_W2K_Browser*>(mpDlog->FindItem(fBrowserID));
  if (!browser) return;
  CString path(mHtmlFolder);
  path.Append(fName);
  browser->Navigate(path.Get());
}

void CDlogControl::WriteConfigPage() {
  if (!mpDlog) return;
  CFileLog page(&mpDlog->Settings());
  NamePage(page, kConfigPage);
  if (page.WriteConfig() == errNoErr) ShowPage(CPixtrovarDlog::kConfigBrowser, kConfigPage);
}

void CDlogControl::WriteSearchInfoPage(const CWString& fFolder, const CWString& fLastFound, int16 fShow) {
  if (!mpDlog || (mState != kStartDiskSearch && mState != kDiskSearch)) return;
  CFileLog page(&mpDlog->Settings());
  NamePage(page, kSearchInfoPage);
  if (page.WriteSearchInfo(fFolder, fLastFound) == errNoErr && fShow) ShowPage(CPixtrovarDlog::kInfoBrowser, kSearchInfoPage);
}

// The page is read after the dialog too (the job keeps it): it must not say a folder is being
// searched once none is.
void CDlogControl::WriteSearchEndPage(int16 fStopped) {
  if (!mpDlog) return;
  CFileLog page(&mpDlog->Settings());
  NamePage(page, kSearchInfoPage);
  const CPicScanner& scan = mpDlog->mPicScan;
  if (page.WriteSearchEnd(fStopped, scan.CountSearchedFolders(), scan.CountSearchedFiles(), mpDlog->mLastFoundPath))
    ZFK_TraceFailedAt(__FILE__, __LINE__);
}

void CDlogControl::WritePicInfoPage(CPictureArray* fRecord, CPictureCandidate* fCandidate) {
  if (!mpDlog) return;
  CFileLog page(&mpDlog->Settings());
  NamePage(page, kPicInfoPage);
  ZFKErr err = fRecord ? page.WritePicInfo(fRecord) : page.WriteCandidateInfo(fCandidate);
  if (err == errNoErr) ShowPage(CPixtrovarDlog::kInfoBrowser, kPicInfoPage);
}

void CDlogControl::ShowPreview(CString& fPath) {
  auto* preview = static_cast<COS_DlogItem_Uni_Picture*>(mpDlog->FindItem(CPixtrovarDlog::kPicturePreviewPic));
  if (!preview) return;
  // The picture item repaints itself; the rest of the dialog keeps its paint (see ConfigureItems).
  if (fPath.GetLength() > 0) preview->SetPictureFile(fPath.Get());
  else preview->SetPictureID(CPixtrovarDlog::kBmpNoPreview);
}

void CDlogControl::UpdatePreviewAndInfo() {
  COS_DlogItem_Uni_TreeList* list = mpDlog ? mpDlog->PictureList() : nullptr;
  if (!list) return;
  CPixtrovarDlogList& rows = mpDlog->mPicList;
  list->BeginSelectedRows();
  COS_TreeListNode* row = list->NextSelectedRow();
  CPictureArray* record = nullptr;
  CPictureCandidate* candidate = nullptr;
  CString preview;
  if (row && list->GetRowDepth(row) == kPictureRowDepth) {
    record = rows.RecordOf(row);
    if (record) preview.Assign(rows.PreviewOfRow(row));
  } else if (row) {
    candidate = rows.CandidateOf(row);
    if (candidate) preview.Assign(rows.PreviewOfRow(row));
  }
  if (mpDlog->PreviewsOn()) ShowPreview(preview);
  if (mState != kDiskSearch) WritePicInfoPage(record, candidate);
}

// ---- files ----

void CDlogControl::RemoveFolder(const CString& fFolder) {
  CWString wide(fFolder);
  IWIN_FileSystemItem::DeleteTree(wide.Get());
  RemoveDirectoryW(wide.Get());
}

void CDlogControl::DeleteTmpFiles() {
  CString folder;
  GetTmpFilesFolder(folder);
  RemoveFolder(folder);
}

void CDlogControl::PrepareHtmlFolder() {
  COS_ZFKMain* main = ZFK_GetMainApp();
  mHtmlFolder.Assign(main ? main->GetTempFolder().Get() : "");
  mHtmlFolder.Append("\\HTML");
  RemoveFolder(mHtmlFolder);
  ZFK_CreateFolder(mHtmlFolder.Get());
  mHtmlFolder.Append("\\");
  ZFKErr err = WriteEmbeddedFile(kPageBackground, "verlauf_Hintergrund.jpg");
  if (err == errNoErr) err = WriteEmbeddedFile(kPageBullet, "bulletBig.gif");
  if (err) ZFK_CheckErr(kLogCheckError, kLogSrcUser1, __FILE__, __LINE__, "PrepareHtmlFolder", err);
}

ZFKErr CDlogControl::WriteEmbeddedFile(int32 fResID, const char* fName) {
  if (mHtmlFolder.GetLength() == 0 || !fName) return errBadArgument;
  COS_XBinArray file;
  ZFKErr err = file.LoadResource(fResID);
  COS_Handle bytes;
  if (!err) err = file.GetData(bytes);
  CString path(mHtmlFolder);
  path.Append(fName);
  if (!err) err = ZFK_WriteTextFile(path.Get(), bytes, "CWIE");
  bytes.Dispose();
  return err;
}
