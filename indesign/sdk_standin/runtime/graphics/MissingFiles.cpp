#include "graphics/MissingFiles.h"

#include <cwctype>
#include <vector>

namespace rt {

namespace {

// Only paths from a drive's root are remembered (links are such paths); the root has no parent.
bool FromDriveRoot(const std::wstring& fPath) {
  return fPath.size() > 3 && iswalpha(fPath[0]) && fPath[1] == L':' && (fPath[2] == L'\\' || fPath[2] == L'/');
}

std::wstring Parent(const std::wstring& fPath) {
  size_t last = fPath.find_last_not_of(L"\\/");
  size_t cut = last == std::wstring::npos ? last : fPath.find_last_of(L"\\/", last);
  if (cut == std::wstring::npos || cut < 2) return std::wstring();
  return fPath.substr(0, cut == 2 ? 3 : cut);
}

bool IsNotThere(DWORD fError) { return fError == ERROR_FILE_NOT_FOUND || fError == ERROR_PATH_NOT_FOUND; }

uint64_t Ticks(const FILETIME& fTime) { return static_cast<uint64_t>(fTime.dwHighDateTime) << 32 | fTime.dwLowDateTime; }

}  // namespace

MissingFiles& MissingFiles::Shared() {
  static MissingFiles shared;
  return shared;
}

bool MissingFiles::Settled(const FILETIME& fWritten) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return Ticks(fWritten) + static_cast<uint64_t>(kSettledMs) * 10000 < Ticks(now);
}

bool MissingFiles::Holds(const Watch& fWatch) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExW(fWatch.mFolder.c_str(), GetFileExInfoStandard, &data) &&
         (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Ticks(data.ftLastWriteTime) == Ticks(fWatch.mWritten);
}

bool MissingFiles::StillMissing(const std::wstring& fPath) {
  std::lock_guard<std::mutex> hold(mLock);
  if (mMissing.empty() || !FromDriveRoot(fPath)) return false;
  for (std::wstring at = fPath; !at.empty(); at = Parent(at)) {
    auto known = mMissing.find(at);
    if (known == mMissing.end()) continue;
    if (Holds(known->second)) return true;
    mMissing.erase(known);
    return false;
  }
  return false;
}

// The folders above are looked at until one exists: every missing one on the way is remembered
// too, so the next file below them is known missing without a lookup of its own.
void MissingFiles::Remember(const std::wstring& fPath, DWORD fLookupError) {
  if (!IsNotThere(fLookupError) || !FromDriveRoot(fPath)) return;
  std::vector<std::wstring> missing{fPath};
  for (std::wstring at = Parent(fPath); !at.empty(); at = Parent(at)) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(at.c_str(), GetFileExInfoStandard, &data)) {
      if (!IsNotThere(GetLastError())) return;
      missing.push_back(at);
      continue;
    }
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !Settled(data.ftLastWriteTime)) return;
    std::lock_guard<std::mutex> hold(mLock);
    for (const std::wstring& path : missing) mMissing[path] = Watch{at, data.ftLastWriteTime};
    return;
  }
}

}  // namespace rt
