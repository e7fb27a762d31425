#pragma once
// The main job's two aids beside the layout program, used by JobAssist (for scripts/run.sh) and
// by the main job's test:
// - WriteJobSettings gives the tool its settings for the job through the tool's own settings
//   code: the staged module is started as the plug-in starts it (same host kind and version,
//   so the same preference file), its current set gets the job's folders and the automatic
//   run, and the set and the preference file are written.
// - MainDialogWatch stands in for the user at the main dialog while the program runs it
//   unattended: it answers the dialog's messages by their text (a message it does not know with
//   the box's Cancel or No), saves a screenshot and the report pages once the choice is made (a
//   run that closes on its own: its first look with the relink under way), presses Assign when
//   the search's report is over and Assign can be pressed (the automatic run stopped after the
//   search: some pictures not found), closes the dialog when it cannot, after a failed relink
//   (shot first, as its user then sees it), and when the run listed no frame and stands idle (a
//   second run on relinked documents). It tells
//   the program's script where it is by flag files in the work folder: dialog-seen,
//   dialog-chosen, dialog-closed (the script waits for each), and writes what happened to
//   dialog.txt.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "UIShot.h"

// Fails with the reason in fError; fPagesFolder is where the dialog writes its report pages.
// The settings land in the Wine user's preference file of the tool under the layout program.
bool WriteJobSettings(const std::vector<std::wstring>& fFolders, std::wstring& fPagesFolder, std::string& fError);
// The job's set gets the wildcard rule (the mask, and how many leading characters of a picture's
// name a file must share), as a user gives it in the tool's settings: the job keeps a set's name
// rules.
bool WriteJobWildcard(const std::wstring& fMask, int fCount, std::string& fError);

std::wstring JobPreferenceFile();

// The tool's main dialog, shown by another program; null while none is.
HWND FindMainDialog();

class MainDialogWatch {
public:
  // The screenshot goes to <build>/screenshots/<fShotName>.png and to dialog.png in the work
  // folder; fJournal is the program's journal.
  MainDialogWatch(const std::wstring& fWorkFolder, const std::wstring& fPagesFolder, const std::wstring& fJournal,
                  const char* fShotName = "mainjob_dialog");
  // Watches until the dialog is closed, however long its work takes; false when it did not
  // open (the program's menu command returned or the program ended first), the program ended
  // while it was open, or a relink failed.
  bool Run();
  // Whoever runs the program tells the watch of the work folder that the program has ended
  // (a flag file there: scripts/run.sh makes it itself).
  static void ProgramEnded(const std::wstring& fWorkFolder);

  std::vector<std::string> mMessages;  // the texts of the dialog's messages, in order
  bool mAssignPressed = false;         // the automatic run stopped after the search
  bool mRelinkFailed = false;
  std::wstring mShot;                  // the screenshot's file in the work folder, empty when none
  const char* mShotShows = "";         // what the screenshot shows, one of these:
  static const char kShotChoiceWaits[], kShotRelinking[], kShotRelinkFailed[], kShotIdleNoFrame[],
      kShotBeforeChoice[], kShotAfterSearch[];
  std::string mFailure;

private:
  bool Watch();
  void Choose(HWND fDialog, const char* fMoment, const std::function<void()>& fAct);
  void KeepShot();
  void KeepPages();
  bool ShootRun(HWND fDialog);
  UIShot ShootWaiting(HWND fDialog);
  void SaveShot(const UIShot& fShot, const char* fMoment);
  void Flag(const wchar_t* fName);
  void Report();
  bool HasProgramEnded() const;
  bool MenuReturned();

  std::wstring mWork, mPages, mJournal;
  std::string mShotName;
  unsigned long long mJournalRead = 0;
  std::string mJournalTail;
  bool mMenuReturned = false;
  UIShot mRunShot;  // the last shot of a run that closes on its own
};

// Script lines of the program that wait for the watcher from the menu command to the close.
std::string MainDialogWaitLines(const std::string& fWorkFolder);
