#pragma once
// The framework's narrow-path folder object: creates folders, and walks the entries of one
// folder that match a filter, with flag bit 0 (kScanRecursive) also those of its subfolders.
// A recursive walk answers files only and descends into every folder the filter matches that
// is no link (OS_WalkEntersFolder); a flat walk answers files and folders. The walk runs on the wide calls with long-path names;
// a name the code page cannot carry has "?" in its path.
#include <memory>
#include <string>

#include "UZFKObject.h"
#include "UZFKTypes.h"
#include "UString.h"

// The member CreateDirectory meets the Win32 macro of the same name; every user sees the
// same expansion when this header brings the macro along.
#include <windows.h>

class CFolderScan : public virtual CZFKObject {
public:
  enum { kScanRecursive = 1 };

  // The folder is a framework path, normalised into a Windows path here.
  CFolderScan(const char* path, const char* filter, int16 flags);
  ~CFolderScan() override;

  // Creates the one folder level named by the path: 0 or the system's error as a framework code
  // (183 when it exists; errFailed when the system named none).
  int32 CreateDirectory(const char* path);

  const char* GetPath() { return mPath.Get(); }

  int16 Next();                    // 1 with a further entry, 0 at the end
  void GetFullPath(CString& out);  // the current entry: its folder, a backslash and its name
  int16 IsFolder();                // 1 when the current entry is a folder
  // Deletes every file the walk (from where it stands) yields, a file link itself, never what
  // it shows (OS_DeleteFileItself); the paths are collected first, so the deletions never
  // disturb the running searches. Answers the number not deleted.
  int32 DeleteAllFiles();

private:
  CFolderScan* Current();  // the deepest scan that walks
  bool FindEntry();        // the next search result, "." and ".." included

  CString mPath;
  CString mFilter;
  int16 mFlags;
  HANDLE mFind;
  WIN32_FIND_DATAW mFound;
  std::unique_ptr<CFolderScan> mChild;
};
