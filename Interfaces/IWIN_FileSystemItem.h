#pragma once
// The Windows file-system item (factory type 36): one UTF-16 path with the file and folder
// operations of the framework, and a depth-first folder walk, which reports a folder that is a
// link (kFSItemLink) or that it cannot open (kFSItemNotWalked) without entering it. Paths are
// Windows paths with backslashes. The virtual operations below are in their fixed slot order: modules call them
// through the table, so never reorder, insert or remove one.
//
// While a walk has descended into a subfolder, the operations marked (child) answer for the
// entry the walk reported last.
#include <string>

#include "IUNI_Object.h"
#include "UZFKObject.h"
#include "UZFKTypes.h"

class IUNI_WString;
class IWIN_DateTime;
struct _WIN32_FILE_ATTRIBUTE_DATA;

// Attribute bits of GetAttributes and NextEntry.
enum {
  kFSItemFile = 0x01,
  kFSItemFolder = 0x02,
  kFSItemReadOnly = 0x08,
  kFSItemProgram = 0x20,    // reported with kFSItemFile, for walk entries only
  kFSItemLink = 0x40,       // a link (OS_IsLinkEntry: symbolic link, junction, mount point): a deep walk never enters such a folder
  kFSItemNotWalked = 0x80   // a folder a deep walk could not open (reported, not entered), for walk entries only
};
// Walk flags of StartScan.
enum { kFSScanDeep = 1, kFSScanNoProgramTest = 4 };

class IWIN_FileSystemItem : public IUNI_Object, public virtual CZFKObject {
public:
  IWIN_FileSystemItem();

  void Release() override;                                                       // 1
  virtual IWIN_FileSystemItem* Clone();                                          // 2 (child)
  virtual int16 SetPath(IUNI_WString* fPath, int32 fReserved1, int32 fReserved2);  // 3 ends a walk
  virtual int16 GetParent(IUNI_WString* fOut);                                   // 4 (child)
  virtual int16 MakeRelativePath(IUNI_WString* fOut, IUNI_WString* fBase, IWIN_FileSystemItem* fBaseItem);  // 5
  virtual int16 ResolveRelativePath(IUNI_WString* fOut, IUNI_WString* fRelative);  // 6
  virtual int16 Reserved7();                                                     // 7 -1
  virtual int16 GetPath(IUNI_WString* fOut);                                     // 8 (child)
  virtual int16 GetFolder(IUNI_WString* fOut);                                   // 9 (child)
  virtual int16 Reserved10();                                                    // 10 -1
  virtual int16 Reserved11();                                                    // 11 -1
  virtual int16 GetName(IUNI_WString* fOut);                                     // 12 (child)
  virtual int16 GetExtension(IUNI_WString* fOut);                                // 13 (child) ".txt"
  virtual int16 Delete();                                                        // 14 (child)
  virtual int16 Move(IUNI_WString* fNewPath);                                    // 15 (child)
  virtual int16 CreateFolder();                                                  // 16 (child)
  virtual int16 DeleteFolder(int16 bContents);                                   // 17 (child) 1 removed
  virtual int16 Rename(IUNI_WString* fNewPath);                                  // 18 (child)
  virtual int16 CopyTo(IWIN_FileSystemItem* fTarget, IUNI_WString* fNewName);    // 19 (child)
  virtual int16 XCopyTo(IWIN_FileSystemItem* fTarget, IUNI_WString* fNewName);   // 20 folder tree
  virtual int16 GetModificationDate(IWIN_DateTime* fOut);                        // 21 (child)
  virtual int16 GetAttributes(int32* fOut);                                      // 22 (child)
  virtual int16 Touch();                                                         // 23 (child)
  virtual int16 GetSize(int64* fOut);                                            // 24 (child)
  virtual int16 SetCurrentFolder();                                              // 25 (child)
  virtual int16 Reserved26(int32 fIgnored);                                      // 26 0
  virtual int16 StartScan(int32 fFlags);                                         // 27
  virtual int16 NextEntry(int32* fOutAttributes);                                // 28 1 entry, 0 done
  virtual int16 OpenDialog(IUNI_WString* fOut, IUNI_WString* fTitle, IUNI_WString* fFilter, int16 bMulti);  // 29
  virtual int16 SaveDialog(IUNI_WString* fOut, IUNI_WString* fTitle, IUNI_WString* fDefaultName,
                           IUNI_WString* fFilter);                               // 30
  virtual int16 BrowseForFolder(IUNI_WString* fOut, IUNI_WString* fTitle);       // 31
  ~IWIN_FileSystemItem() override;                                               // 32, 33

  // Runs a command line and waits for it. Answers 0 when it ended, with its exit code in
  // fExitCode (kept apart: a child may exit with any number, also one that looks like a code
  // here); errTimeOut when it outlived fTimeout ms (< 0 waits without limit; the child runs on),
  // errBadArgument when the exit code cannot be read, or the Windows error when it cannot be
  // started or waited for.
  [[nodiscard]] static ZFKErr RunProcess(const uchar16* fCommandLine, int16 bHidden, int32* fExitCode,
                                         int32 fTimeout = -1);
  // Deletes every file and subfolder below a folder, a link as itself (OS_DeleteTreeContents);
  // single failures are ignored.
  static void DeleteTree(const std::wstring& fFolder);
  // The initial folder of the open and save dialogs (its folder when bFile).
  static void SetLastFolder(IUNI_WString* fPath, int16 bFile);

private:
  IWIN_FileSystemItem* Current();  // the deepest walking child, or this item
  bool StartChild();
  int16 ReadFileData(_WIN32_FILE_ATTRIBUTE_DATA& fOut);  // of the current item; 0 or the system error
  std::wstring FolderText();  // what GetFolder answers for this item itself
  void EndScan();
  bool IsFolder();  // the current entry's kind during a walk, else asked of the system
  // fReparseTag: the tag a folder listing hands with a reparse point (OS_IsLinkEntry).
  int32 AttributesOf(uint32 fWin32Attributes, uint32 fReparseTag, const std::wstring& fPath, bool fTestProgram) const;

  std::wstring mPath;
  void* mFind;             // HANDLE of the open search, null when none
  bool mFindPending;       // the search's first record is still to be reported
  void* mFindData;         // WIN32_FIND_DATAW of the last entry
  int32 mScanFlags;
  std::wstring mScanFolder;  // walked folder, ending in a backslash
  int32 mEntryKind;          // 1 file, 2 folder, 0 outside a walk
  int32 mAttributes;         // cached bits of the current entry, 0 when not known
  IWIN_FileSystemItem* mPendingChild;
  IWIN_FileSystemItem* mActiveChild;
};
