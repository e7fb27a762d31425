#include "IWIN_FolderScan.h"

#include "UOS_FileSystem.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

IWIN_FolderScan::IWIN_FolderScan()
    : mFlags(0), mFind(INVALID_HANDLE_VALUE), mFoundUnread(0), mKind(0), mPending(nullptr),
      mActive(nullptr) {
  memset(&mFound, 0, sizeof mFound);
}

IWIN_FolderScan::~IWIN_FolderScan() {
  if (mFind != INVALID_HANDLE_VALUE) FindClose(mFind);
  delete mPending;
  delete mActive;
}

void IWIN_FolderScan::Release() { delete this; }

void IWIN_FolderScan::Start(const char* fFolder, int32 fFlags) {
  mFlags = fFlags;
  mFolder.Assign(fFolder ? fFolder : "");
  // A colon path names its folder with a closing colon; a backslash would become part of it.
  int32 n = mFolder.GetLength();
  char last = n > 0 ? mFolder.GetAt(n - 1) : 0;
  if (last != '\\' && last != ':') mFolder.Append("\\");
  COS_FileSystem(&mFolder).Resolve();
  n = mFolder.GetLength();
  if (n == 0 || mFolder.GetAt(n - 1) != '\\') mFolder.Append("\\");

  std::wstring pattern = OS_LongPathW(mFolder.Get()) + L"*.*";
  mFind = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &mFound, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
  // At a drive root the first entry is a real one, so it is reported like every other.
  mFoundUnread = mFind != INVALID_HANDLE_VALUE;
}

static bool IsDotEntry(const wchar_t* fName) {
  return wcscmp(fName, L".") == 0 || wcscmp(fName, L"..") == 0;
}

bool IWIN_FolderScan::TakeName() {
  std::string name;
  bool named = OS_NarrowText(mFound.cFileName, name);
  if (!named) {
    // The short name is plain ASCII, and the system takes it wherever it takes the long one.
    std::wstring full = OS_LongPathW(mFolder.Get()) + mFound.cFileName;
    wchar_t shortPath[MAX_PATH * 4];
    DWORD units = GetShortPathNameW(full.c_str(), shortPath, sizeof shortPath / sizeof shortPath[0]);
    if (units > 0 && units < sizeof shortPath / sizeof shortPath[0]) {
      const wchar_t* leaf = wcsrchr(shortPath, L'\\');
      std::string shortName;
      named = OS_NarrowText(leaf ? leaf + 1 : shortPath, shortName) && shortName != name;
      if (named) name = shortName;
    }
  }
  mPath.Assign(mFolder.Get());
  mPath.Append(name.c_str());
  return named;
}

int16 IWIN_FolderScan::Next() {
  if (mFind == INVALID_HANDLE_VALUE) return 0;
  if (mPending) {
    mActive = mPending;
    mPending = nullptr;
  }
  if (mActive) {
    if (mActive->Next()) return 1;
    delete mActive;
    mActive = nullptr;
  }
  for (;;) {
    if (mFoundUnread)
      mFoundUnread = 0;
    else if (!FindNextFileW(mFind, &mFound))
      return 0;
    if (!IsDotEntry(mFound.cFileName)) break;
  }
  if (!TakeName()) {
    mKind = kFolderScanUnnamed;
  } else if (mFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    mKind = kFolderScanFolder;
    if (mFlags & kFolderScanDescend) {
      // The folder is reported now, its contents from the next call on. A child that cannot be
      // made leaves the folder unentered.
      IWIN_FolderScan* child = new (std::nothrow) IWIN_FolderScan();
      if (child) {
        child->Start(mPath.Get(), mFlags);
        mPending = child;
      }
    }
  } else {
    mKind = kFolderScanFile;
  }
  return 1;
}

IWIN_FolderScan* IWIN_FolderScan::Current() {
  IWIN_FolderScan* scan = this;
  while (scan->mActive) scan = scan->mActive;
  return scan;
}

const char* IWIN_FolderScan::GetPath() {
  const char* text = Current()->mPath.Get();
  return text ? text : "";
}

int32 IWIN_FolderScan::GetKind() { return Current()->mKind; }

int32 IWIN_FolderScan::Reserved5() { return 0; }

int32 IWIN_FolderScan::Reserved6() { return 0; }
