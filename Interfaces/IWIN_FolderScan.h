#pragma once
// IWIN_FolderScan (factory type 17): walks the entries of one folder, and with flag bit 0 of
// all its subfolders too, one entry per Next, depth first in the order the system returns
// them; each folder is reported before its contents. Narrow (system code page) paths; the
// folder may be a framework path (":PREF:", ":TEMP:", module-relative colon paths). The walk
// itself runs on the wide calls with long-path names, so nothing below 260 characters is lost.
// An entry whose name has no form in the code page is reported by its short name; when the
// system has none either, it is reported as kind 3 with "?" in place of what cannot be written.
#include <windows.h>

#include "UString.h"
#include "UZFKObject.h"

enum {
  kFolderScanDescend = 1,  // Start flag: enter subfolders
  kFolderScanFile = 1,     // GetKind answers
  kFolderScanFolder = 2,
  kFolderScanUnnamed = 3   // a name the code page cannot carry (see above)
};

class IWIN_FolderScan : public virtual CZFKObject {
public:
  IWIN_FolderScan();

  // ---- slot order is a contract ----
  virtual void Start(const char* fFolder, int32 fFlags);  // 0
  void Release() override;                                // 1: deletes the scanner and its children
  virtual int16 Next();                                   // 2: 1 with a further entry, 0 at the end
  virtual const char* GetPath();                          // 3: full path of the current entry ("" before the first)
  virtual int32 GetKind();                                // 4: 1 file, 2 folder
  virtual int32 Reserved5();                              // 5: 0
  virtual int32 Reserved6();                              // 6: 0
  ~IWIN_FolderScan() override;

  IWIN_FolderScan(const IWIN_FolderScan&) = delete;
  IWIN_FolderScan& operator=(const IWIN_FolderScan&) = delete;

private:
  IWIN_FolderScan* Current();  // the deepest walking scanner
  bool TakeName();             // sets the current path from the found entry; false when unnamed

  CString mFolder;  // ends in a backslash once started
  int32 mFlags;
  HANDLE mFind;
  WIN32_FIND_DATAW mFound;
  int16 mFoundUnread;  // the entry that opening the search returned is still to be reported
  CString mPath;
  int32 mKind;
  IWIN_FolderScan* mPending;  // started on the folder just reported; takes over at the next Next
  IWIN_FolderScan* mActive;
};
