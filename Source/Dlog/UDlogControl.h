#pragma once
// CDlogControl: the step state of the main dialog and the look that goes with it. Every change
// of state configures the dialog's items at once (animation, Start/Stop and its running look,
// Assign, set controls, progress, the assignment question, the step timer). It also owns the
// dialog's HTML folder with the pages' two images, writes the pages its browsers show, keeps
// preview and information page in step with the selected row, and removes the tool's temporary
// files when the dialog closes. One per open main dialog, owned by it; the dialog is borrowed.
#include "UString.h"
#include "UWString.h"
#include "UZFKTypes.h"

class CPictureCandidate;
class CFileLog;
class CPictureArray;
class CPixtrovarDlog;

class CDlogControl {
public:
  // Step states of the main dialog. 113 is the search's end once its choice is shown: its look
  // is set and 112 stays stored until the report is over, with 113 the secondary state.
  enum {
    kCountFolders = 100, kVerifyFolder = 101, kSaveSet = 102, kBoxScan = 103, kAddBoxRows = 104,
    kBoxScanIdle = 105, kBoxScanDone = 106, kStartDiskSearch = 107, kDiskSearch = 108, kSearchAborted = 109,
    kFinishSearch = 112, kSearchDone = 113, kStartSwap = 114, kSwap = 115, kSwapConfirmed = 116, kAskSwap = 117,
    kSwapFinished = 118, kIdle = 119, kClosing = 120
  };
  // Embedded files of the pages (XBIN) and the step timer, whose period is the least a window
  // timer has (USER_TIMER_MINIMUM): see CPixtrovarDlog::EndTick.
  enum { kPageBackground = 20002, kPageBullet = 20003, kStepTimer = 1, kStepPeriodMs = 10 };

  explicit CDlogControl(CPixtrovarDlog* fDlog);
  ~CDlogControl();
  CDlogControl(const CDlogControl&) = delete;
  CDlogControl& operator=(const CDlogControl&) = delete;

  // Stores the state and configures the dialog for it; 1 when a configuration was applied.
  int16 SetState(int32 fState);
  int32 GetState() const { return mState; }
  // The picture list's check boxes are shown once the search and its choice are over.
  static bool ChecksShown(int32 fState) { return fState > kFinishSearch; }
  int32 GetSecondaryState() const { return mSecondary; }

  void SetProgress(int32 fCurrent, int32 fMaximum);
  void UpdatePreviewAndInfo();
  void WriteConfigPage();
  void WriteSearchInfoPage(const CWString& fFolder, const CWString& fLastFound, int16 fShow);
  // The search page once the search is done or stopped: the folders and files it searched.
  void WriteSearchEndPage(int16 fStopped);
  // The page of a record, else of a candidate, else an empty one.
  void WritePicInfoPage(CPictureArray* fRecord, CPictureCandidate* fCandidate);
  void DeleteTmpFiles();

  // The look of one state: which switches it sets (the table is in the source).
  struct Look;

private:
  void ConfigureItems(const Look& fLook);
  void ShowItem(int32 fItemID, int16 fShow);
  void EnableItem(int32 fItemID, int16 fEnable);
  void PrepareHtmlFolder();
  static void RemoveFolder(const CString& fFolder);
  [[nodiscard]] ZFKErr WriteEmbeddedFile(int32 fResID, const char* fName);
  void NamePage(CFileLog& fPage, const char* fName);
  void ShowPage(int32 fBrowserID, const char* fName);
  void ShowPreview(CString& fPath);

  CPixtrovarDlog* mpDlog;
  int32 mState;
  int32 mSecondary;
  CString mHtmlFolder;
};
