/*
 * Copies the listed files one step at a time and records each change to the disk, so that the
 * whole run can be taken back. AddComponent builds the list, repeated Step calls work through it,
 * and then the caller ends with either Commit or Rollback. Each change is journaled right after it
 * has succeeded, and Rollback reads the journal backwards; that order is what lets new files go
 * before old ones return, and files go before their folders. A failing Step undoes only its own
 * half-written target, so the caller must still call Rollback.
 */
#include "UInstallCopyJob.h"

#include <windows.h>

#include <cwctype>
#include <functional>

#include "IWIN_FileSystemItem.h"
#include "UInstallData.h"
#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UOS_ObjectTypes.h"
#include "UOS_SystemError.h"
#include "UWString.h"
#include "UZFKMadeObject.h"

namespace {

const char* const kSource = "UInstallWap";

std::wstring LeafOf(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L'\\');
  return cut == std::wstring::npos ? fPath : fPath.substr(cut + 1);
}

std::wstring Lower(std::wstring fText) {
  for (wchar_t& c : fText) c = static_cast<wchar_t>(towlower(c));
  return fText;
}

// Files of version control and of other systems' folders that never belong to an installation.
bool IsForeignFile(const std::wstring& fPath) {
  std::wstring leaf = Lower(LeafOf(fPath));
  return leaf == L"vssver.scc" || leaf == L".ds_store" || leaf == L"icon\r" || leaf == L"icon?";
}

// The folder whose files of the same name are old copies: the destination cut right after
// its "Plug-Ins" component, else the destination itself.
std::wstring SameNamedRoot(const std::wstring& fDestination) {
  // The added backslash lets a path that ends in Plug-Ins match too. For C:\Host\Plug-Ins\Tool the
  // match is at 7, and 7 + 9 keeps C:\Host\Plug-Ins. Lowering changes letters one for one, so the
  // position also holds in the original text.
  std::wstring lower = Lower(fDestination) + L"\\";
  size_t at = lower.find(L"\\plug-ins\\");
  return at == std::wstring::npos ? fDestination : fDestination.substr(0, at + 9);
}

// Walks the tree below the folder by the framework's wide walk, each folder before what it
// holds, until fEntry answers an error: 0, that error, or 29002 when no walk could be made.
// A folder that cannot be read holds nothing to install.
int16 WalkTree(const std::wstring& fFolder, const std::function<int16(const std::wstring&, bool)>& fEntry) {
  Made<IWIN_FileSystemItem> item(kObjFileSystemItem);
  if (!item) return errPointerNULL;
  CWString folder(fFolder.c_str()), path;
  if (item->SetPath(&folder.mString, 0, 0) || item->StartScan(kFSScanDeep | kFSScanNoProgramTest)) return 0;
  int32 bits = 0;
  while (item->NextEntry(&bits)) {
    // An entry whose path cannot be read is passed over; the walk goes on.
    if (item->GetPath(&path.mString)) continue;
    if (int16 err = fEntry(path.Get(), (bits & kFSItemFolder) != 0)) return err;
  }
  return 0;
}

int16 CopyWithFramework(const wchar_t* fTarget, const wchar_t* fSource) { return ZFK_FileCopy(fTarget, fSource, 0); }

bool MoveWithCopy(const wchar_t* fFrom, const wchar_t* fTo) {
  return MoveFileExW(fFrom, fTo, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

// Both are static and so shared by all jobs. Rollback calls MoveFileExW itself, so a replaced
// sMoveProc changes only the moves into the backup folder.
CInstallCopyJob::CopyProc CInstallCopyJob::sCopyProc = CopyWithFramework;
CInstallCopyJob::MoveProc CInstallCopyJob::sMoveProc = MoveWithCopy;

CInstallCopyJob::CInstallCopyJob(const std::wstring& fBackupFolder)
    : mBackupFolder(fBackupFolder), mNext(0), mSaved(0), mBackupMade(false) {}

CInstallCopyJob::~CInstallCopyJob() {}

int16 CInstallCopyJob::AddComponent(const std::wstring& fSource, const std::wstring& fDestination,
                                    int16 fRemoveSameNamed) {
  // The destination folder comes first in the list, so it is made before its contents, and also
  // when the source holds nothing.
  mEntries.push_back({fSource, fDestination, 2, fDestination, fRemoveSameNamed, 0});
  // An error ends the walk but leaves the entries listed so far in mEntries; the caller has to
  // give the job up.
  return WalkTree(fSource, [&](const std::wstring& fPath, bool fFolder) -> int16 {
    std::wstring relative;
    if (IsForeignFile(fPath)) return 0;
    if (!InnwRelativePath(fSource, fPath, relative) || relative.empty()) {
      InstallerReport(kSource, __LINE__, errBadArgument, "Outside the component folder: %s",
                      InstallerReportText(fPath).c_str());
      return errBadArgument;
    }
    mEntries.push_back({fPath, InnwJoinPath(fDestination, relative), fFolder ? 2 : 1, fDestination, fRemoveSameNamed, 0});
    return 0;
  });
}

// Tells whether this run writes the file itself, ignoring case as Windows does for names.
// RemoveSameNamed leaves such files alone, so one component's new file is not taken for an old
// copy while another is installed.
bool CInstallCopyJob::IsListedTarget(const std::wstring& fPath) const {
  for (const CInstallEntry& entry : mEntries)
    if (entry.mKind == 1 && _wcsicmp(entry.mTarget.c_str(), fPath.c_str()) == 0) return true;
  return false;
}

int16 CInstallCopyJob::Step() {
  if (Done()) return 0;
  // The position moves on before the work is done, so a failed entry is not tried again by the
  // next call.
  CInstallEntry& entry = mEntries[mNext++];
  int16 err = entry.mKind == 2 ? MakeFolderChain(entry.mTarget) : CopyEntryFile(entry);
  if (err) InstallerReport(kSource, __LINE__, err, "Could not copy: %s", InstallerReportText(entry.mTarget).c_str());
  return err;
}

// A folder that already exists is a success without a journal entry, so Rollback leaves it in
// place; a file of that name is an error.
int16 CInstallCopyJob::MakeFolder(const std::wstring& fPath) {
  DWORD attributes = GetFileAttributesW(fPath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 183;
  if (!CreateDirectoryW(fPath.c_str(), nullptr)) return OS_LastSystemErr();
  mJournal.push_back({Action::kCreatedFolder, fPath, L""});
  return 0;
}

// The folder and every missing folder above it.
int16 CInstallCopyJob::MakeFolderChain(const std::wstring& fPath) {
  size_t cut = fPath.find_last_of(L'\\');
  // Works upwards until a parent exists or the drive root is reached. For C:\A\B with A missing,
  // the cut at 4 leads to C:\A, whose own cut at 2 ends the recursion; A is then made before B,
  // and Rollback removes B before A.
  if (cut != std::wstring::npos && cut > 2 && GetFileAttributesW(fPath.substr(0, cut).c_str()) == INVALID_FILE_ATTRIBUTES)
    if (int16 err = MakeFolderChain(fPath.substr(0, cut))) return err;
  return MakeFolder(fPath);
}

int16 CInstallCopyJob::MoveAside(const std::wstring& fPath) {
  if (!mBackupMade) {
    // The backup folder is made when the first file needs it, so a run that replaces nothing
    // leaves none behind. Its parent folder must already exist.
    if (!CreateDirectoryW(mBackupFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return OS_LastSystemErr();
    mBackupMade = true;
  }
  // Saved files are named 1, 2, 3 and so on, so files of the same name from different folders do
  // not collide. A failed move uses up its number.
  std::wstring saved = mBackupFolder + L"\\" + std::to_wstring(++mSaved);
  int16 err = sMoveProc(fPath.c_str(), saved.c_str()) ? 0 : OS_LastSystemErr();
  if (GetFileAttributesW(fPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Still there (held open, copied across volumes): nothing was moved, and a copy goes.
    SetFileAttributesW(saved.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(saved.c_str());
    return err ? err : OS_ErrFromSystem(ERROR_SHARING_VIOLATION);
  }
  // The original is gone but no saved file exists, so there is nothing Rollback could move back
  // and no journal entry is made.
  if (GetFileAttributesW(saved.c_str()) == INVALID_FILE_ATTRIBUTES) return err ? err : static_cast<int16>(errFailed);
  mJournal.push_back({Action::kMovedAside, fPath, saved});
  return 0;
}

// Moves aside old files with the target's name anywhere below the root found by SameNamedRoot. The
// target itself is a listed one and is left to CopyEntryFile.
int16 CInstallCopyJob::RemoveSameNamed(const CInstallEntry& fEntry) {
  std::wstring name = LeafOf(fEntry.mTarget);
  std::vector<std::wstring> old;
  // Collected first, so that moving files does not disturb the running walk.
  int16 err = WalkTree(SameNamedRoot(fEntry.mDestination), [&](const std::wstring& fPath, bool fFolder) -> int16 {
    if (!fFolder && LeafOf(fPath) == name && !IsListedTarget(fPath)) old.push_back(fPath);
    return 0;
  });
  // After the first failure the remaining files stay where they are; those already moved are in
  // the journal.
  for (const std::wstring& path : old)
    if (!err) err = MoveAside(path);
  return err;
}

int16 CInstallCopyJob::CopyEntryFile(CInstallEntry& fEntry) {
  if (fEntry.mRemoveSameNamed == 1)
    if (int16 err = RemoveSameNamed(fEntry)) return err;
  // The old file leaves before the copy starts, so a failed copy cannot damage it.
  if (GetFileAttributesW(fEntry.mTarget.c_str()) != INVALID_FILE_ATTRIBUTES)
    if (int16 err = MoveAside(fEntry.mTarget)) return err;
  int16 err = sCopyProc(fEntry.mTarget.c_str(), fEntry.mSource.c_str());
  // A skipped copy counts as success but gets no journal entry, so Rollback does not delete a file
  // this run never wrote.
  if (err == kFileCopySkipped) return 0;
  if (err) {
    // A half-written target is this run's and goes; the file it replaced comes back on rollback.
    SetFileAttributesW(fEntry.mTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(fEntry.mTarget.c_str());
    return err;
  }
  // Stands after the entry of the replaced file, so Rollback deletes the new file first. The move
  // back does not allow replacing and would fail while the new file is there.
  mJournal.push_back({Action::kCopiedFile, fEntry.mTarget, L""});
  fEntry.mCopied = 1;
  SetFileAttributesW(fEntry.mTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
  return 0;
}

// Goes on after a failure so that as much as possible is restored, and answers the first error.
int16 CInstallCopyJob::Rollback() {
  int16 first = 0;
  for (auto it = mJournal.rbegin(); it != mJournal.rend(); ++it) {
    BOOL done = TRUE;
    switch (it->mKind) {
      case Action::kCopiedFile:
        SetFileAttributesW(it->mPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        done = DeleteFileW(it->mPath.c_str());
        break;
      case Action::kMovedAside:
        done = MoveFileExW(it->mSaved.c_str(), it->mPath.c_str(),
                           MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
        break;
      case Action::kCreatedFolder:
        // Windows removes only empty folders, so a folder that has since received other files
        // stays and counts as a failed restore.
        done = RemoveDirectoryW(it->mPath.c_str());
        break;
    }
    if (!done && !first) {
      // Read before anything else is called, since a later system call could change the last
      // error.
      first = OS_LastSystemErr();
      InstallerReport(kSource, __LINE__, first, "Could not restore: %s", InstallerReportText(it->mPath).c_str());
    }
  }
  for (CInstallEntry& entry : mEntries) entry.mCopied = 0;
  mJournal.clear();
  if (!first && mBackupMade) RemoveDirectoryW(mBackupFolder.c_str());
  return first;
}

bool CInstallCopyJob::Commit() {
  // With the journal empty, a later Rollback has nothing left to undo.
  mJournal.clear();
  if (!mBackupMade) return true;
  mBackupMade = false;
  ZFK_DeleteFolder(mBackupFolder);
  // Success is judged by whether the folder is gone, not by what the delete call answers.
  if (GetFileAttributesW(mBackupFolder.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  InstallerReport(kSource, __LINE__, -1, "Old files still in use are kept in: %s (remove the folder once they are closed)",
                  InstallerReportText(mBackupFolder).c_str());
  return false;
}
