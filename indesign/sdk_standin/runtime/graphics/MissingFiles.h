#pragma once
// MissingFiles: the runtime's memory of link files it found missing. A link's state is asked at
// every query (the tool's frame scan, its rows, the relink's count and walk, each drawing), and
// under Wine asking for a file that is not there costs five times asking for one that is: the
// folder above it is searched for the name in other letter case, and that grows with the folder.
// A path found missing stays missing while the nearest folder above it that exists keeps its time
// of change (a file or folder made, renamed or deleted in it moves that time), which one look at
// that folder tells. A folder changed within the last kSettledMs is not trusted, as a change right
// after may leave its time where it was: such a path is looked up again at every query.
#include <windows.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace rt {

class MissingFiles {
public:
  enum { kSettledMs = 2000 };

  static MissingFiles& Shared();

  // True only while a remembered answer still holds for fPath or for a folder above it.
  bool StillMissing(const std::wstring& fPath);
  // After a lookup of fPath that failed with fLookupError: kept when it found no such file.
  void Remember(const std::wstring& fPath, DWORD fLookupError);

private:
  struct Watch {
    std::wstring mFolder;  // the nearest folder above that exists
    FILETIME mWritten;
  };
  static bool Holds(const Watch& fWatch);
  static bool Settled(const FILETIME& fWritten);

  std::unordered_map<std::wstring, Watch> mMissing;
  std::mutex mLock;
};

}  // namespace rt
