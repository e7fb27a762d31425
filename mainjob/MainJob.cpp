#include "MainJob.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>

#include "PixtrovarStage.h"
#include "TestFiles.h"
#include "UIShot.h"
#include "UPixtrovarMain.h"

namespace {

// The plug-in reports the layout program as version code 8: the module keeps its preference
// and temporary folders under that program's name.
const int32 kPluginVersionCode = 8;

// Items of the main dialog and of the framework's message box.
enum { kProgressBar = 3, kAssignBtn = 8, kSearchWaitAni = 9, kPicTreeList = 10, kSearchBtn = 12 };
enum { kBoxText = 4, kBoxLeftButton = 5, kBoxMiddleButton = 6, kBoxRightButton = 7 };
const wchar_t kDialogTitle[] = L"Pixtrovar";
const DWORD kLookMs = 20;  // between two looks at the dialog, which lives in another program
const DWORD kRelinkLookMs = 2;  // between two looks for a relink, which may take a few ticks only

// What a message of the main dialog tells, read by its text in either language of the tool, and
// so what its user does next.
enum class Told { kNothing, kOther, kReportGoesOn, kChoiceWaits, kRelinkFailed, kClosesItself };
const struct {
  const char* mEnglish;
  const char* mGerman;
  Told mTold;
} kMessages[] = {
    // The search's report: folders not searched come first, then at most one of the next three.
    {"folder(s) could not be searched", "Ordner konnten nicht durchsucht werden", Told::kReportGoesOn},
    {"picture(s) could not be found", "konnten nicht gefunden werden", Told::kChoiceWaits},
    {"could not be selected automatically", "keine automatische Vorauswahl", Told::kChoiceWaits},
    {"The search and the selection finished successfully", "Die Suche und die Vorauswahl wurden erfolgreich", Told::kChoiceWaits},
    {"frames could not be relinked", "Rahmen konnten nicht neu verkn", Told::kRelinkFailed},
    {"Picture assignment finished", "Die Zuordnung der Bilder wurde durchgef", Told::kClosesItself},
};

Told TellOf(const std::string& fText) {
  for (const auto& m : kMessages)
    if (fText.find(m.mEnglish) != std::string::npos || fText.find(m.mGerman) != std::string::npos) return m.mTold;
  return Told::kOther;
}

// The job runs on a settings set of its own, found by name or made once, so the dialog's set box
// names what the run uses and the user's own sets stay as they were.
int32 JobSet(CPrefSettings& fSettings) {
  static const wchar_t kName[] = L"Automatic job";
  CWString name;
  fSettings.BeginSetNames();
  for (int32 set = 0; fSettings.NextSetName(name); ++set)
    if (set > 0 && name.Get() && wcscmp(name.Get(), kName) == 0) return set;
  return fSettings.AddSet(kName);
}

// The open main dialog, and a message box of its program over it.
struct Windows {
  HWND mDialog = nullptr;
  HWND mBox = nullptr;
};

// A message box over the dialog. The dialog's own thread makes and runs every box that holds it,
// so only that thread's few windows are asked, at every look, and the box is seen as it comes; a
// look over every window of the desktop is a hundred calls into Wine's server that the program's
// own calls queue behind.
HWND BoxOver(HWND fDialog) {
  Windows look{fDialog, nullptr};
  DWORD thread = GetWindowThreadProcessId(fDialog, nullptr);
  if (!thread) return nullptr;
  EnumThreadWindows(thread, [](HWND w, LPARAM p) -> BOOL {
    Windows& l = *reinterpret_cast<Windows*>(p);
    bool box = w != l.mDialog && IsWindowVisible(w) && GetDlgItem(w, kBoxText) && GetDlgItem(w, kBoxRightButton) &&
               !GetDlgItem(w, kPicTreeList);
    if (!box) return TRUE;
    l.mBox = w;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&look));
  return look.mBox;
}

Windows Find() {
  Windows found;
  EnumWindows([](HWND w, LPARAM p) -> BOOL {
    wchar_t title[32] = {};
    GetWindowTextW(w, title, 32);
    if (IsWindowVisible(w) && GetDlgItem(w, kPicTreeList) && GetDlgItem(w, kSearchBtn) && lstrcmpW(title, kDialogTitle) == 0)
      reinterpret_cast<Windows*>(p)->mDialog = w;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  if (found.mDialog) found.mBox = BoxOver(found.mDialog);
  return found;
}

}  // namespace

HWND FindMainDialog() { return Find().mDialog; }

namespace {

// The known dialog while it is shown, and a box over it.
Windows LookAgain(HWND fDialog) {
  Windows w;
  if (!IsWindow(fDialog) || !IsWindowVisible(fDialog)) return w;
  w.mDialog = fDialog;
  w.mBox = BoxOver(fDialog);
  return w;
}

// The text of another program's item: the message is carried across, unlike GetWindowText.
std::string TextOf(HWND fItem) {
  wchar_t text[2048] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(fItem, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return TestUTF8(text);
}

int RowCount(HWND fDialog) { return static_cast<int>(SendMessageW(GetDlgItem(fDialog, kPicTreeList), LVM_GETITEMCOUNT, 0, 0)); }

// A click as it arrives from the mouse: posted, so this side never waits for the dialog's work.
void PostClick(HWND fWindow, int32 fItemID) {
  PostMessageW(fWindow, WM_COMMAND, MAKEWPARAM(fItemID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(fWindow, fItemID)));
}

// The run listed no frame and stands idle: its search's animation gone and Start/Stop off, as
// after a stopped frame scan. A user closes it.
bool IdleWithNoFrame(HWND fDialog) {
  return RowCount(fDialog) == 0 && !IsWindowVisible(GetDlgItem(fDialog, kSearchWaitAni)) &&
         !IsWindowEnabled(GetDlgItem(fDialog, kSearchBtn));
}

// The dialog has taken every message sent before this one, and neither a box nor another modal
// window holds it: a report that would go on has shown its next box.
bool Settled(HWND fDialog) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(fDialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) && IsWindowEnabled(fDialog) && !BoxOver(fDialog);
}

// The dialog relinks (its progress shown, the search's animation gone, no box over it); the window
// server alone answers, without a round trip to the dialog's thread.
bool Relinking(HWND fDialog) {
  return IsWindowVisible(GetDlgItem(fDialog, kProgressBar)) && !IsWindowVisible(GetDlgItem(fDialog, kSearchWaitAni)) &&
         IsWindowEnabled(fDialog);
}

// Waits a look's time for the relink to start, looking every few milliseconds; true when it has.
bool RelinkStarts(HWND fDialog) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < kLookMs; Sleep(kRelinkLookMs))
    if (Relinking(fDialog)) return true;
  return false;
}

// The answer that changes nothing to a message the job does not know: the box's Cancel or No,
// else its only button.
int32 SafeButton(HWND fBox) {
  for (int32 id : {kBoxLeftButton, kBoxMiddleButton, kBoxRightButton}) {
    HWND button = GetDlgItem(fBox, id);
    std::string label = IsWindowVisible(button) ? TextOf(button) : "";
    for (const char* safe : {"Cancel", "Abbrechen", "No", "Nein"})
      if (label == safe) return id;
  }
  return kBoxRightButton;
}

// Checks the condition at every look (the state lives in another program) until it holds or
// the program has ended; false in the latter case.
bool WaitUntil(const std::function<bool()>& fEnded, const std::function<bool()>& fReady) {
  while (!fReady()) {
    if (fEnded()) return fReady();
    Sleep(kLookMs);
  }
  return true;
}

// A message box: its text is kept and it is answered as the job's user answers it; what it told.
Told Answer(HWND fBox, std::vector<std::string>& fMessages, const std::function<bool()>& fEnded) {
  fMessages.push_back(TextOf(GetDlgItem(fBox, kBoxText)));
  Told told = TellOf(fMessages.back());
  PostClick(fBox, told == Told::kOther ? SafeButton(fBox) : kBoxRightButton);
  WaitUntil(fEnded, [&] { return !IsWindow(fBox) || !IsWindowVisible(fBox); });
  return told;
}

// Another program's window painted before a shot: the repaint's messages are sent to its thread,
// and the message after them returns once that thread has taken them all, so no time is waited.
void Paint(HWND fWindow) {
  RedrawWindow(fWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageTimeoutW(fWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

void CopyFolder(const std::wstring& fFrom, const std::wstring& fTo) {
  CreateDirectoryW(fTo.c_str(), nullptr);
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((fFrom + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileW((fFrom + L"\\" + entry.cFileName).c_str(), (fTo + L"\\" + entry.cFileName).c_str(), FALSE);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

}  // namespace

namespace {

// The job's folders and switches; the set's name rules stay as the user set them. fPagesFolder:
// where the program's module writes its pages.
void SetJobValues(CPixtrovarMain& fApp, ToolSession& fSession, const std::vector<std::wstring>& fFolders,
                  std::wstring& fPagesFolder) {
  CPrefSettings& set = fApp.PREFSET;
  set.ClearPaths();
  for (const std::wstring& folder : fFolders) set.AddPath(folder.c_str(), 1);
  // Every frame of every open document is looked at, hidden layers and master pages included;
  // frames whose file is there (intact or changed) and embedded pictures are left as they are.
  set.mAllOpenDocu = 1;
  set.mUseMasterPages = 1;
  set.mOnlyVisibleLayer = 0;
  set.mUseEmbeddedPicts = 0;
  set.mIgnoreLinkedPictures = 1;
  // The automatic run: information, search, choice by the set's rules, relink and close, no questions.
  set.mShowPictureInformation = 1;
  set.mAutoSearchAndAssign = 1;
  set.mAutoClose = 1;
  set.mAskAssign = 0;
  // The session gives the module a temporary folder of its own: the program's module keeps its
  // pages at the same place below the user's temporary folder (fPagesFolder on entry).
  std::string moduleTemp = fApp.GetTempFolder().Get(), sessionTemp = fSession.TempFolder();
  std::string below = moduleTemp.substr(std::min(moduleTemp.size(), sessionTemp.size()));
  while (!fPagesFolder.empty() && fPagesFolder.back() == L'\\') fPagesFolder.pop_back();
  fPagesFolder += TestWideText(below + "\\HTML");
}

// The job's set of the staged tool, started as the plug-in starts it, changed by fChange and
// written with the preference file.
bool ChangeJobSet(const std::function<void(CPixtrovarMain&, ToolSession&)>& fChange, std::string& fError) {
  ToolSession session(kPluginVersionCode);
  CPixtrovarMain* app = session.Load(false);
  if (!app) {
    fError = "the staged tool could not be started";
    return false;
  }
  CPrefSettings& set = app->PREFSET;
  set.SelectSetOrManual(JobSet(set));
  fChange(*app, session);
  if (set.SaveToSet(set.mCurSet) != errNoErr || app->WriteXTPref() != 0) {
    fError = "the settings could not be written to " + TestUTF8(JobPreferenceFile());
    return false;
  }
  return true;
}

}  // namespace

bool WriteJobSettings(const std::vector<std::wstring>& fFolders, std::wstring& fPagesFolder, std::string& fError) {
  // The user's temporary folder, read before the session makes one of its own the process's.
  wchar_t userTemp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, userTemp);
  fPagesFolder = userTemp;
  return ChangeJobSet([&](CPixtrovarMain& fApp, ToolSession& fSession) { SetJobValues(fApp, fSession, fFolders, fPagesFolder); },
                      fError);
}

bool WriteJobWildcard(const std::wstring& fMask, int fCount, std::string& fError) {
  return ChangeJobSet(
      [&](CPixtrovarMain& fApp, ToolSession&) {
        fApp.PREFSET.mWildcardSearchChk = 1;
        fApp.PREFSET.mWildcardEdit.Assign(fMask.c_str());
        fApp.PREFSET.mWildcardMatchCnt = fCount;
      },
      fError);
}

std::wstring JobPreferenceFile() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\Quenvar\\InDesignCS4\\Pixtrovar.prf";
}

std::string MainDialogWaitLines(const std::string& fWorkFolder) {
  std::string lines;
  for (const char* flag : {"dialog-seen", "dialog-chosen", "dialog-closed"}) lines += "wait-file \"" + fWorkFolder + "\\" + flag + "\"\n";
  return lines;
}

MainDialogWatch::MainDialogWatch(const std::wstring& fWorkFolder, const std::wstring& fPagesFolder, const std::wstring& fJournal,
                                 const char* fShotName)
    : mWork(fWorkFolder), mPages(fPagesFolder), mJournal(fJournal), mShotName(fShotName) {
  for (const wchar_t* flag : {L"dialog-seen", L"dialog-chosen", L"dialog-closed"}) DeleteFileW((mWork + L"\\" + flag).c_str());
}

const wchar_t kProgramEndedFlag[] = L"program-ended";
const char MainDialogWatch::kShotChoiceWaits[] = "the choice, waiting for its user";
const char MainDialogWatch::kShotRelinking[] = "the choice, its relink under way";
const char MainDialogWatch::kShotRelinkFailed[] = "after its relink failed";
const char MainDialogWatch::kShotIdleNoFrame[] = "idle, with no frame listed";
const char MainDialogWatch::kShotBeforeChoice[] = "its rows before the choice: the relink came and went between two looks";
const char MainDialogWatch::kShotAfterSearch[] = "its rows after the search: the relink came and went between two looks";

void MainDialogWatch::ProgramEnded(const std::wstring& fWorkFolder) {
  TestWriteTextW(fWorkFolder + L"\\" + kProgramEndedFlag, "1\n");
}

bool MainDialogWatch::HasProgramEnded() const {
  return GetFileAttributesW((mWork + L"\\" + kProgramEndedFlag).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads only what the journal grew by since the last look: it may be long after a big job.
bool MainDialogWatch::MenuReturned() {
  HANDLE file = CreateFileW(mJournal.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(mJournalRead);
  SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    mJournalTail.append(buffer, got);
    mJournalRead += got;
    if (mJournalTail.find("menu-returned ") != std::string::npos) mMenuReturned = true;
    size_t cut = mJournalTail.rfind('\n');
    if (cut != std::string::npos) mJournalTail.erase(0, cut + 1);
  }
  CloseHandle(file);
  return mMenuReturned;
}

void MainDialogWatch::Flag(const wchar_t* fName) { TestWriteTextW(mWork + L"\\" + fName, "1\n"); }

// The state after the choice (or the idle dialog with no frame, fMoment): shot and its pages
// kept before the user acts (fAct); the shot's picture is written after, so the dialog does not
// wait for its encoding.
void MainDialogWatch::Choose(HWND fDialog, const char* fMoment, const std::function<void()>& fAct) {
  UIShot shot = ShootWaiting(fDialog);
  KeepPages();
  fAct();
  SaveShot(shot, fMoment);
}

// A dialog that waits for its user, shot as it stands once painted, in front of other programs'
// windows. Painted whole: what the move to the front or a box just gone uncovered reaches the
// dialog from the display later, and a shot of only what waits to be painted showed the windows
// that had been over it.
UIShot MainDialogWatch::ShootWaiting(HWND fDialog) {
  SetWindowPos(fDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Paint(fDialog);
  return UITakeShot(fDialog);
}

void MainDialogWatch::SaveShot(const UIShot& fShot, const char* fMoment) {
  if (!UISaveShot(fShot, mShotName.c_str())) return;
  KeepShot();
  mShotShows = fMoment;
}

void MainDialogWatch::KeepShot() {
  mShot = mWork + L"\\dialog.png";
  CopyFileW(TestWideText(WinePath(LH_SHOT_DIR) + "\\" + mShotName + ".png").c_str(), mShot.c_str(), FALSE);
}

void MainDialogWatch::KeepPages() {
  CopyFolder(mPages, mWork + L"\\pages");
  Flag(L"dialog-chosen");
}

// A run that never waits for its user relinks and closes on its own, maybe within a few ticks.
// It is shot, in front of other programs' windows, at the first look with its relink under way:
// the choice is in its rows then. A shot costs more than a small relink takes, so the one kept in
// case the relink comes and goes unseen is taken as soon as rows are listed, and from then on the
// looks for the relink ask the window server only, every few milliseconds; true when this look
// has taken its time so; it is taken once more, in case, at the first look with the search over.
// Each shot is painted first: the list holds its redrawing while rows and the choice go in, and
// shows its check boxes only from the relink on, so unpainted the screen showed an empty list or
// the rows before the search. One repaint a shot is all: a list of 10^4 rows takes a tick to
// repaint.
bool MainDialogWatch::ShootRun(HWND fDialog) {
  if (mShotShows == kShotRelinking) return false;
  const bool waited = mRunShot.mBitmap != nullptr;
  const bool relinking = waited ? RelinkStarts(fDialog) : Relinking(fDialog);
  const bool searched = waited && !relinking && mShotShows == kShotBeforeChoice &&
                        !IsWindowVisible(GetDlgItem(fDialog, kSearchWaitAni));
  // Before its start configured it, the dialog shows its progress too, without rows.
  if ((waited && !relinking && !searched) || RowCount(fDialog) == 0) return waited;
  if (!mRunShot.mBitmap) {
    SetWindowPos(fDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    KeepPages();
  }
  Paint(fDialog);  // between two of the dialog's ticks
  UIShot shot = UITakeShot(fDialog);
  if (!IsWindowVisible(fDialog) || BoxOver(fDialog)) return waited;
  mRunShot = shot;
  mShotShows = relinking ? kShotRelinking : searched ? kShotAfterSearch : kShotBeforeChoice;
  return waited;
}

bool MainDialogWatch::Run() {
  // The screenshot is encoded through the imaging components.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool good = Watch();
  if (SUCCEEDED(com)) CoUninitialize();
  // The program's script waits for these: they are there also when the dialog never came.
  Flag(L"dialog-seen");
  Flag(L"dialog-chosen");
  Flag(L"dialog-closed");
  Report();
  return good;
}

// No time limit: a big job searches and relinks for as long as it needs. The watch ends when
// the dialog closes, when the program's menu command returned without it, or with the program.
// Each message is answered by its text; what it told and the dialog's state say what comes next.
bool MainDialogWatch::Watch() {
  auto ended = [&] { return HasProgramEnded(); };
  Windows w;
  if (!WaitUntil([&] { return ended() || MenuReturned(); }, [&] { return (w = Find()).mDialog != nullptr; })) {
    mFailure = "the main dialog did not open";
    return false;
  }
  Flag(L"dialog-seen");
  const HWND dialog = w.mDialog;
  Told next = Told::kNothing;
  bool closing = false;
  while ((w = LookAgain(dialog)).mDialog) {
    if (w.mBox) {
      Told told = Answer(w.mBox, mMessages, ended);
      if (told != Told::kOther) next = told;
      continue;
    }
    if (next == Told::kReportGoesOn && Settled(dialog)) next = Told::kChoiceWaits;  // no further box came
    if (next == Told::kChoiceWaits && Settled(dialog)) {
      // The report is over: the dialog waits for its user with the choice shown.
      Choose(dialog, kShotChoiceWaits, [&] {
        mAssignPressed = IsWindowEnabled(GetDlgItem(dialog, kAssignBtn)) != FALSE;
        if (mAssignPressed) PostClick(dialog, kAssignBtn);
        else PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      });
      next = Told::kNothing;
    } else if (next == Told::kRelinkFailed && Settled(dialog)) {
      // The dialog stays open for its user to see which frames are left: shot so, then closed.
      mRelinkFailed = true;
      UIShot shot = ShootWaiting(dialog);
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      SaveShot(shot, kShotRelinkFailed);
      next = Told::kNothing;
    } else if (!closing && IdleWithNoFrame(dialog) && Settled(dialog) && IdleWithNoFrame(dialog)) {
      // Seen again once the dialog took its messages: the look fell between no two steps.
      Choose(dialog, kShotIdleNoFrame, [&] { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
      closing = true;
    } else if (mShot.empty() && ShootRun(dialog)) {
      continue;  // it has looked for the relink for a look's time
    }
    Sleep(kLookMs);
  }
  if (mShot.empty() && UISaveShot(mRunShot, mShotName.c_str())) KeepShot();
  // The program's script goes on once the window is gone, not only hidden: its dialog loop has
  // ended by then, so the script's next steps run outside it.
  if (!WaitUntil(ended, [&] { return !IsWindow(dialog); })) mFailure = "the main dialog was hidden but not closed";
  return mFailure.empty() && !mRelinkFailed;
}

void MainDialogWatch::Report() {
  std::string text;
  for (const std::string& m : mMessages) text += "message: " + m + "\n";
  text += std::string("assign pressed: ") + (mAssignPressed ? "yes" : "no") + "\n";
  if (mRelinkFailed) text += "relink failed\n";
  if (!mFailure.empty()) text += "failure: " + mFailure + "\n";
  if (!mShot.empty()) text += "screenshot: " + TestUTF8(mShot) + " (" + mShotShows + ")\n";
  TestWriteTextW(mWork + L"\\dialog.txt", text);
}
