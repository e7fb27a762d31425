#pragma once
// The copy job of one installation: the list of every folder and file of the chosen
// components with its target, copied one entry per step, and the journal that makes the run
// undoable. Nothing the host had is lost: a file about to be replaced, and an old file of the
// same name removed from the host's "Plug-Ins" folder, is moved aside into a backup folder
// first; Rollback deletes what this run copied, moves every saved file back and removes the
// folders this run created, in reverse order, so the host folders are as before the run;
// Commit deletes the saved files once the installation has succeeded; a saved file still in use
// (an old module a running program holds) keeps the backup folder, whose place is reported.
// Every path is a wide Windows path: folders of any letters are reached by their own names.
#include <string>
#include <vector>

#include "UZFKTypes.h"

struct CInstallEntry {
  std::wstring mSource;       // as the folder walk reported it
  std::wstring mTarget;       // the destination folder joined with the path below the source folder
  int32 mKind;                // 1 file, 2 folder
  std::wstring mDestination;  // the component's resolved destination folder
  int16 mRemoveSameNamed;    // remove old files of the same name below "Plug-Ins" first
  int16 mCopied;             // 1 once this run copied the file (a skipped file stays 0)
};

class CInstallCopyJob {
public:
  // The copy of one file: 0, kFileCopySkipped, or the failure. Tests put in their own.
  typedef int16 (*CopyProc)(const wchar_t* fTarget, const wchar_t* fSource);
  static CopyProc sCopyProc;
  // The move of a file into the backup folder (MoveFileExW allowing a copy). Across volumes
  // Windows copies, and answers success though a file held open stays where it was.
  typedef bool (*MoveProc)(const wchar_t* fFrom, const wchar_t* fTo);
  static MoveProc sMoveProc;

  explicit CInstallCopyJob(const std::wstring& fBackupFolder);
  ~CInstallCopyJob();
  CInstallCopyJob(const CInstallCopyJob&) = delete;
  CInstallCopyJob& operator=(const CInstallCopyJob&) = delete;

  // Lists the destination folder and the tree below the source folder (both Windows paths).
  // 29002 when no folder walk could be made, 29007 when an entry lies outside the source.
  int16 AddComponent(const std::wstring& fSource, const std::wstring& fDestination, int16 fRemoveSameNamed);

  int32 Count() const { return static_cast<int32>(mEntries.size()); }
  int32 Position() const { return mNext; }
  bool Done() const { return mNext >= Count(); }
  const CInstallEntry& Entry(int32 fIndex) const { return mEntries[fIndex]; }

  // Copies (or creates) the next entry: 0, or the failure, reported to the error list.
  int16 Step();
  int16 Rollback();  // 0, or the first restore that failed (the backup is then kept)
  bool Commit();  // false when the backup folder stays (reported with its place)

private:
  struct Action {
    enum Kind { kCreatedFolder, kCopiedFile, kMovedAside } mKind;
    std::wstring mPath;
    std::wstring mSaved;
  };

  int16 MakeFolder(const std::wstring& fPath);
  int16 MakeFolderChain(const std::wstring& fPath);
  int16 MoveAside(const std::wstring& fPath);
  int16 RemoveSameNamed(const CInstallEntry& fEntry);
  int16 CopyEntryFile(CInstallEntry& fEntry);
  bool IsListedTarget(const std::wstring& fPath) const;

  std::vector<CInstallEntry> mEntries;
  std::vector<Action> mJournal;
  std::wstring mBackupFolder;
  int32 mNext;
  int32 mSaved;
  bool mBackupMade;
};
