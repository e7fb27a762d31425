#include "MainJob.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>

#include "PixtrovarStage.h"
#include "TestFiles.h"
#include "UITestKit.h"
#include "UPixtrovarMain.h"

namespace {

// The plug-in reports the layout program as version code 8: the module keeps its preference
// and temporary folders under that program's name.
const int32 kPluginVersionCode = 8;

// Items of the main dialog and of the framework's message box.
enum { kProgressBar = 3, kAssignBtn = 8, kSearchWaitAni = 9, kPicTreeList = 10, kSearchBtn = 12, kBoxText = 4, kBoxRightButton = 7 };
const wchar_t kDialogTitle[] = L"Pixtrovar";
// With nothing to assign after the search the dialog waits for the user: it is closed after that long.
const DWORD kNothingToAssignMs = 2000;
// A run that never waits for the user is shot again that often until its relink is seen to start:
// a relink of a few frames may begin and end between two looks.
const DWORD kRunningShotMs = 2000;

std::string Narrow(const std::wstring& fWide) {
  std::string out;
  for (wchar_t c : fWide) out.push_back(c < 256 ? static_cast<char>(c) : '?');
  return out;
}

// The open main dialog, and a message box of its program over it.
struct Windows {
  HWND mDialog = nullptr;
  HWND mBox = nullptr;
};

Windows Find() {
  Windows found;
  EnumWindows([](HWND w, LPARAM p) -> BOOL {
    wchar_t title[32] = {};
    GetWindowTextW(w, title, 32);
    if (IsWindowVisible(w) && GetDlgItem(w, kPicTreeList) && GetDlgItem(w, kSearchBtn) && lstrcmpW(title, kDialogTitle) == 0)
      reinterpret_cast<Windows*>(p)->mDialog = w;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  if (!found.mDialog) return found;
  EnumWindows([](HWND w, LPARAM p) -> BOOL {
    Windows& f = *reinterpret_cast<Windows*>(p);
    DWORD mine = 0, its = 0;
    GetWindowThreadProcessId(f.mDialog, &mine);
    GetWindowThreadProcessId(w, &its);
    if (its == mine && IsWindowVisible(w) && !GetDlgItem(w, kPicTreeList) && GetDlgItem(w, kBoxText) && GetDlgItem(w, kBoxRightButton))
      f.mBox = w;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The text of another program's item: the message is carried across, unlike GetWindowText.
std::string TextOf(HWND fItem) {
  wchar_t text[2048] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(fItem, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return Narrow(text);
}

int RowCount(HWND fDialog) { return static_cast<int>(SendMessageW(GetDlgItem(fDialog, kPicTreeList), LVM_GETITEMCOUNT, 0, 0)); }

// The relink runs: the list has rows, its progress shows and the search's animation does not (it
// shows while the folders are checked, the frames listed and the disk searched; before the first
// step the progress shows too). The choice is in the rows then.
bool Relinking(HWND fDialog) {
  return RowCount(fDialog) > 0 && IsWindowVisible(GetDlgItem(fDialog, kProgressBar)) &&
         !IsWindowVisible(GetDlgItem(fDialog, kSearchWaitAni));
}

// A click as it arrives from the mouse: posted, so this side never waits for the dialog's work.
void PostClick(HWND fWindow, int32 fItemID) {
  PostMessageW(fWindow, WM_COMMAND, MAKEWPARAM(fItemID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(fWindow, fItemID)));
}

// Checks the condition every 20 ms (the state lives in another program) until it holds or the
// program has ended; false in the latter case.
bool WaitUntil(const std::function<bool()>& fEnded, const std::function<bool()>& fReady) {
  while (!fReady()) {
    if (fEnded()) return fReady();
    Sleep(20);
  }
  return true;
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

bool WriteJobSettings(const std::vector<std::wstring>& fFolders, std::wstring& fPagesFolder, std::string& fError) {
  // The session gives the module a temporary folder of its own: the program's module keeps its
  // pages at the same place below the user's temporary folder.
  wchar_t userTemp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, userTemp);
  ToolSession session(kPluginVersionCode);
  CPixtrovarMain* app = session.Load(false);
  if (!app) {
    fError = "the staged tool could not be started";
    return false;
  }
  CPrefSettings& set = app->PREFSET;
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
  if (set.SaveToSet(set.mCurSet) != errNoErr || app->WriteXTPref() != 0) {
    fError = "the settings could not be written to " + Narrow(JobPreferenceFile());
    return false;
  }
  std::string moduleTemp = app->GetTempFolder().Get(), sessionTemp = session.TempFolder();
  std::string below = moduleTemp.substr(std::min(moduleTemp.size(), sessionTemp.size()));
  std::wstring user = userTemp;
  while (!user.empty() && user.back() == L'\\') user.pop_back();
  fPagesFolder = user + TestWideText(below + "\\HTML");
  return true;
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

// The state after the choice: the screenshot and the pages go to the work folder first.
void MainDialogWatch::Choose(HWND fDialog) {
  if (UIScreenshot(mShotName.c_str(), fDialog)) {
    mShot = mWork + L"\\dialog.png";
    CopyFileW(TestWideText(WinePath(LH_SHOT_DIR) + "\\" + mShotName + ".png").c_str(), mShot.c_str(), FALSE);
  }
  CopyFolder(mPages, mWork + L"\\pages");
  Flag(L"dialog-chosen");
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
bool MainDialogWatch::Watch() {
  auto ended = [&] { return HasProgramEnded(); };
  Windows w;
  if (!WaitUntil([&] { return ended() || MenuReturned(); }, [&] { return (w = Find()).mDialog != nullptr; })) {
    mFailure = "the main dialog did not open";
    return false;
  }
  Flag(L"dialog-seen");
  const HWND dialog = w.mDialog;
  bool chosen = false, closing = false, shotAfterChoice = false;
  DWORD lastMessage = 0, lastShot = 0;
  while ((w = Find()).mDialog) {
    if (w.mBox) {
      // After the choice only a failed relink speaks: the dialog then stays open for the user.
      mMessages.push_back(TextOf(GetDlgItem(w.mBox, kBoxText)));
      mRelinkFailed = mRelinkFailed || chosen;
      PostClick(w.mBox, kBoxRightButton);
      WaitUntil(ended, [&] { return !IsWindow(w.mBox) || !IsWindowVisible(w.mBox); });
      lastMessage = GetTickCount();
      continue;
    }
    bool stopped = !mMessages.empty() && !chosen;
    if (stopped && IsWindowEnabled(GetDlgItem(w.mDialog, kAssignBtn))) {
      Choose(w.mDialog);
      chosen = mAssignPressed = true;
      PostClick(w.mDialog, kAssignBtn);
    } else if (!closing && ((stopped && GetTickCount() - lastMessage > kNothingToAssignMs) || mRelinkFailed)) {
      // The search is over and nothing can be assigned: the dialog as the user leaves it.
      if (stopped) Choose(w.mDialog);
      PostMessageW(w.mDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      closing = true;
    } else if (!chosen && !shotAfterChoice && mMessages.empty() && Relinking(w.mDialog)) {
      // A run that never waits for the user closes on its own: it is shot once its choice shows.
      Choose(w.mDialog);
      shotAfterChoice = true;
    } else if (!chosen && !shotAfterChoice && mMessages.empty() && GetTickCount() - lastShot > kRunningShotMs && RowCount(w.mDialog) > 0) {
      Choose(w.mDialog);
      lastShot = GetTickCount();
    }
    Sleep(20);
  }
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
  if (!mShot.empty()) text += "screenshot: " + Narrow(mShot) + "\n";
  TestWriteTextW(mWork + L"\\dialog.txt", text);
}
