#include "UInstallCopyJob.h"

#include <windows.h>

#include <cctype>

#include "IWIN_FolderScan.h"
#include "UInstallData.h"
#include "UInstallerFiles.h"
#include "UInstallerMain.h"
#include "UOS_SystemError.h"
#include "UOS_ZFKMain.h"

namespace {

const char* const kSource = "UInstallWap";

std::string LeafOf(const std::string& fPath) {
  size_t cut = fPath.find_last_of('\\');
  return cut == std::string::npos ? fPath : fPath.substr(cut + 1);
}

std::string Lower(std::string fText) {
  for (char& c : fText) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return fText;
}

// Files of version control and of other systems' folders that never belong to an installation.
bool IsForeignFile(const std::string& fPath) {
  std::string leaf = Lower(LeafOf(fPath));
  return leaf == "vssver.scc" || leaf == ".ds_store" || leaf == "icon\r" || leaf == "icon?";
}

// The folder whose files of the same name are old copies: the destination cut right after
// its "Plug-Ins" component, else the destination itself.
std::string SameNamedRoot(const std::string& fDestination) {
  std::string lower = Lower(fDestination) + "\\";
  size_t at = lower.find("\\plug-ins\\");
  return at == std::string::npos ? fDestination : fDestination.substr(0, at + 9);
}

int16 CopyWithFramework(const char* fTarget, const char* fSource) { return ZFK_FileCopy(fTarget, fSource, 0); }

}  // namespace

CInstallCopyJob::CopyProc CInstallCopyJob::sCopyProc = CopyWithFramework;

CInstallCopyJob::CInstallCopyJob(const std::string& fBackupFolder)
    : mBackupFolder(fBackupFolder), mNext(0), mSaved(0), mBackupMade(false) {}

CInstallCopyJob::~CInstallCopyJob() {}

int16 CInstallCopyJob::AddComponent(const std::string& fSource, const std::string& fDestination,
                                    int16 fRemoveSameNamed) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  IWIN_FolderScan* scan = main ? static_cast<IWIN_FolderScan*>(main->NewObject(17, 0)) : nullptr;
  if (!scan) return errPointerNULL;
  mEntries.push_back({fSource, fDestination, 2, fDestination, fRemoveSameNamed, 0});
  scan->Start(fSource.c_str(), kFolderScanDescend);
  int16 err = 0;
  while (!err && scan->Next()) {
    std::string path = scan->GetPath();
    std::string relative;
    if (IsForeignFile(path)) continue;
    if (!InnwRelativePath(fSource, path, relative) || relative.empty()) {
      err = errBadArgument;
      InstallerReport(kSource, __LINE__, err, "Outside the component folder: %s", path.c_str());
      break;
    }
    int32 kind = scan->GetKind() == kFolderScanFolder ? 2 : 1;
    mEntries.push_back({path, InnwJoinPath(fDestination, relative), kind, fDestination, fRemoveSameNamed, 0});
  }
  scan->Release();
  return err;
}

bool CInstallCopyJob::IsListedTarget(const std::string& fPath) const {
  for (const CInstallEntry& entry : mEntries)
    if (entry.mKind == 1 && _stricmp(entry.mTarget.c_str(), fPath.c_str()) == 0) return true;
  return false;
}

int16 CInstallCopyJob::Step() {
  if (Done()) return 0;
  CInstallEntry& entry = mEntries[mNext++];
  int16 err = entry.mKind == 2 ? MakeFolderChain(entry.mTarget) : CopyEntryFile(entry);
  if (err) InstallerReport(kSource, __LINE__, err, "Could not copy: %s", entry.mTarget.c_str());
  return err;
}

int16 CInstallCopyJob::MakeFolder(const std::string& fPath) {
  DWORD attributes = GetFileAttributesW(InstallerWidePath(fPath).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 183;
  if (!CreateDirectoryW(InstallerWidePath(fPath).c_str(), nullptr)) return OS_LastSystemErr();
  mJournal.push_back({Action::kCreatedFolder, fPath, ""});
  return 0;
}

// The folder and every missing folder above it.
int16 CInstallCopyJob::MakeFolderChain(const std::string& fPath) {
  size_t cut = fPath.find_last_of('\\');
  if (cut != std::string::npos && cut > 2 && GetFileAttributesW(InstallerWidePath(fPath.substr(0, cut)).c_str()) == INVALID_FILE_ATTRIBUTES)
    if (int16 err = MakeFolderChain(fPath.substr(0, cut))) return err;
  return MakeFolder(fPath);
}

int16 CInstallCopyJob::MoveAside(const std::string& fPath) {
  if (!mBackupMade) {
    if (!CreateDirectoryW(InstallerWidePath(mBackupFolder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return OS_LastSystemErr();
    mBackupMade = true;
  }
  std::string saved = mBackupFolder + "\\" + std::to_string(++mSaved);
  if (!MoveFileExW(InstallerWidePath(fPath).c_str(), InstallerWidePath(saved).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return OS_LastSystemErr();
  mJournal.push_back({Action::kMovedAside, fPath, saved});
  return 0;
}

int16 CInstallCopyJob::RemoveSameNamed(const CInstallEntry& fEntry) {
  COS_ZFKMain* main = ZFK_GetMainApp();
  IWIN_FolderScan* scan = main ? static_cast<IWIN_FolderScan*>(main->NewObject(17, 0)) : nullptr;
  if (!scan) return errPointerNULL;
  std::string name = LeafOf(fEntry.mTarget);
  std::vector<std::string> old;
  scan->Start(SameNamedRoot(fEntry.mDestination).c_str(), kFolderScanDescend);
  while (scan->Next()) {
    std::string path = scan->GetPath();
    if (scan->GetKind() == kFolderScanFile && LeafOf(path) == name && !IsListedTarget(path)) old.push_back(path);
  }
  scan->Release();
  // Collected first, so that moving files does not disturb the running search.
  for (const std::string& path : old)
    if (int16 err = MoveAside(path)) return err;
  return 0;
}

int16 CInstallCopyJob::CopyEntryFile(CInstallEntry& fEntry) {
  if (fEntry.mRemoveSameNamed == 1)
    if (int16 err = RemoveSameNamed(fEntry)) return err;
  if (GetFileAttributesW(InstallerWidePath(fEntry.mTarget).c_str()) != INVALID_FILE_ATTRIBUTES)
    if (int16 err = MoveAside(fEntry.mTarget)) return err;
  int16 err = sCopyProc(fEntry.mTarget.c_str(), fEntry.mSource.c_str());
  if (err == kFileCopySkipped) return 0;
  if (err) {
    // A half-written target is this run's and goes; the file it replaced comes back on rollback.
    SetFileAttributesW(InstallerWidePath(fEntry.mTarget).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(InstallerWidePath(fEntry.mTarget).c_str());
    return err;
  }
  mJournal.push_back({Action::kCopiedFile, fEntry.mTarget, ""});
  fEntry.mCopied = 1;
  SetFileAttributesW(InstallerWidePath(fEntry.mTarget).c_str(), FILE_ATTRIBUTE_NORMAL);
  return 0;
}

int16 CInstallCopyJob::Rollback() {
  int16 first = 0;
  for (auto it = mJournal.rbegin(); it != mJournal.rend(); ++it) {
    BOOL done = TRUE;
    switch (it->mKind) {
      case Action::kCopiedFile:
        SetFileAttributesW(InstallerWidePath(it->mPath).c_str(), FILE_ATTRIBUTE_NORMAL);
        done = DeleteFileW(InstallerWidePath(it->mPath).c_str());
        break;
      case Action::kMovedAside:
        done = MoveFileExW(InstallerWidePath(it->mSaved).c_str(), InstallerWidePath(it->mPath).c_str(),
                           MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
        break;
      case Action::kCreatedFolder:
        done = RemoveDirectoryW(InstallerWidePath(it->mPath).c_str());
        break;
    }
    if (!done && !first) {
      first = OS_LastSystemErr();
      InstallerReport(kSource, __LINE__, first, "Could not restore: %s", it->mPath.c_str());
    }
  }
  for (CInstallEntry& entry : mEntries) entry.mCopied = 0;
  mJournal.clear();
  if (!first && mBackupMade) RemoveDirectoryW(InstallerWidePath(mBackupFolder).c_str());
  return first;
}

bool CInstallCopyJob::Commit() {
  mJournal.clear();
  if (!mBackupMade) return true;
  mBackupMade = false;
  ZFK_DeleteFolder(mBackupFolder.c_str());
  if (GetFileAttributesW(InstallerWidePath(mBackupFolder).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  InstallerReport(kSource, __LINE__, -1, "Old files still in use are kept in: %s (remove the folder once they are closed)",
                  mBackupFolder.c_str());
  return false;
}
