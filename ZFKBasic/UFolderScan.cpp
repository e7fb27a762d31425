/*
 * Walks the matching entries of a folder, with one search handle per level, and creates folders or
 * deletes the files found. In a recursive walk each entered subfolder gets a child scan with the
 * same filter and flags, so the chain of children is the way down to the current entry. Next
 * advances the deepest scan first, and the getters read from that same scan, so they need a Next
 * that answered 1.
 */
#include "UFolderScan.h"

#include <cwchar>
#include <vector>

#include "UOS_FileSystem.h"
#include "UOS_SystemError.h"
#include "UZFKTrace.h"
#include "UZFK_FileTools.h"

namespace {

bool IsDots(const wchar_t* fName) { return wcscmp(fName, L".") == 0 || wcscmp(fName, L"..") == 0; }

}  // namespace

CFolderScan::CFolderScan(const char* path, const char* filter, int16 flags)
    : mFilter(filter ? filter : ""), mFlags(flags), mFind(INVALID_HANDLE_VALUE), mFound{} {
  // Closing backslashes are cut because the search pattern and GetFullPath each add their own; a
  // lone backslash stays.
  ZFK_ResolvePath(path ? path : "", mPath);
  while (mPath.GetLength() > 1 && mPath.Get()[mPath.GetLength() - 1] == '\\') mPath.CutRight(1);
  if (mPath.mConstructFailed || mFilter.mConstructFailed) {
    ZFK_TraceConstructFailed(__FILE__, __LINE__);
    ZFK_SetLastError(errConstructFailed);
    mConstructFailed = 1;
    ZFK_TraceFailedAt(__FILE__, __LINE__);
  }
}

CFolderScan::~CFolderScan() {
  if (mFind != INVALID_HANDLE_VALUE) FindClose(mFind);
}

int32 CFolderScan::CreateDirectory(const char* path) {
  if (!path) return ERROR_INVALID_PARAMETER;
  return ::CreateDirectoryW(OS_LongPathW(path).c_str(), nullptr) ? 0 : OS_LastSystemErr();
}

bool CFolderScan::FindEntry() {
  // The search starts with the first call, not in the constructor; a failed start leaves the
  // handle invalid, so another call tries again.
  if (mFind == INVALID_HANDLE_VALUE) {
    std::string pattern = std::string(mPath.Get()) + "\\" + mFilter.Get();
    mFind = FindFirstFileW(OS_LongPathW(pattern.c_str()).c_str(), &mFound);
    return mFind != INVALID_HANDLE_VALUE;
  }
  return FindNextFileW(mFind, &mFound) != FALSE;
}

int16 CFolderScan::Next() {
  if (mChild) {
    if (mChild->Next()) return 1;
    // With the finished child gone, this level's search goes on behind the folder it had entered.
    mChild.reset();
  }
  while (FindEntry()) {
    if (IsDots(mFound.cFileName)) continue;
    if (!(mFlags & kScanRecursive) || !(mFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    if (!OS_WalkEntersFolder(mFound.dwFileAttributes, mFound.dwReserved0)) continue;
    CString folder;
    // No child exists at this point, so the path is that of this scan's own entry.
    GetFullPath(folder);
    mChild.reset(new CFolderScan(folder.Get(), mFilter.Get(), mFlags));
    if (mChild->Next()) return 1;
    mChild.reset();
  }
  return 0;
}

CFolderScan* CFolderScan::Current() { return mChild ? mChild->Current() : this; }

void CFolderScan::GetFullPath(CString& out) {
  CFolderScan* scan = Current();
  std::string name;
  OS_NarrowText(scan->mFound.cFileName, name);
  out.Assign((std::string(scan->mPath.Get()) + "\\" + name).c_str());
}

int16 CFolderScan::IsFolder() { return (Current()->mFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0; }

int32 CFolderScan::DeleteAllFiles() {
  std::vector<std::string> paths;
  CString path;
  while (Next()) {
    if (IsFolder()) continue;
    GetFullPath(path);
    paths.push_back(path.Get());
  }
  int32 failed = 0;
  for (const std::string& p : paths)
    if (!OS_DeleteFileItself(OS_LongPathW(p.c_str()))) ++failed;
  return failed;
}
